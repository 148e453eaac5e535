#pragma once
#include <memory>
#include <string>

#include "ui/control.h"

namespace ui {

class Label final : public Control {
 public:
  struct Impl;
  Label(std::string name, std::unique_ptr<Impl> impl);
  ~Label() override;

  void SetCaption(const std::string& caption);
  const std::string& Caption() const;
  // Paints the label at once, without waiting for the window loop.
  void Repaint();

  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
