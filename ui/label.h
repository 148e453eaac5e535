#pragma once
#include <memory>
#include <string>

#include "ui/control.h"
#include "ui/form_desc.h"

namespace ui {

class Label final : public Control {
 public:
  struct Impl;
  Label(const ControlDesc& desc, std::unique_ptr<Impl> impl);
  ~Label() override;

  void SetCaption(const std::string& caption);
  const std::string& Caption() const;
  // Paints the label at once, without waiting for the window loop.
  void Repaint();

  Impl& impl() { return *impl_; }

 private:
  void BeforeShow() override;
  void Push();
  // Whether the toolkit's label is on the screen.
  bool OnScreen() const;
  // Puts the caption into the toolkit's label; a label sized to its caption follows it.
  void PutCaption();

  std::unique_ptr<Impl> impl_;
  std::string caption_;
  bool autoSize_ = false;
  bool dirty_ = false;  // the toolkit's label shows an older caption
};

}  // namespace ui
