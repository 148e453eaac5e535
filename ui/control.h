// Base of the controls a form holds. Each control keeps its toolkit object behind an Impl
// that only the backend defines.
#pragma once
#include <string>

namespace ui {

class Form;

class Control {
 public:
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  const std::string& Name() const { return name_; }

 protected:
  explicit Control(std::string name) : name_(std::move(name)) {}

 private:
  friend class Form;
  // Runs before the form appears, so changes made while it was hidden reach the toolkit once.
  virtual void BeforeShow() {}

  std::string name_;
};

}  // namespace ui
