// A push button with the standard glyph of its kind. An OK kind is the form's default button
// (Enter presses it), a Cancel kind its cancel button (Escape presses it); either closes a
// modal showing with its result.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/control.h"
#include "ui/form_desc.h"

namespace ui {

class Form;

class BitBtn final : public Control {
 public:
  struct Impl;
  BitBtn(std::string name, ButtonKind kind, std::unique_ptr<Impl> impl);
  ~BitBtn() override;

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  ButtonKind Kind() const;
  ModalResult GetModalResult() const;

  // Presses the button: OnClick runs, then the form takes the button's modal result.
  void Click();
  void SetFocus();
  bool Focused() const;

  std::function<void()> OnClick;

  Impl& impl() { return *impl_; }

 private:
  Form& Owner();  // the form the button sits on

  ButtonKind kind_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
