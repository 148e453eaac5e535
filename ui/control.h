// Base of the controls a form holds. Each control keeps its toolkit object behind an Impl
// that only the backend defines.
#pragma once
#include <string>

namespace ui {

class Control {
 public:
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  const std::string& Name() const { return name_; }

 protected:
  explicit Control(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

}  // namespace ui
