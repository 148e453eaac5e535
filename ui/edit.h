// A one-line text field.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/control.h"

namespace ui {

class Edit final : public Control {
 public:
  struct Impl;
  Edit(std::string name, std::unique_ptr<Impl> impl);
  ~Edit() override;

  void SetText(const std::string& text);
  // The text as last set while the user has not changed it, byte for byte, so a value the
  // toolkit cannot show exactly survives a round trip through the field.
  std::string Text() const;

  // 0 shows the text in clear; any other character masks it.
  void SetPasswordChar(char c);
  char PasswordChar() const;

  // The hint appears only while the field's own ShowHint is on.
  void SetHint(const std::string& hint);
  const std::string& Hint() const;
  void SetShowHint(bool show);
  bool ShowHint() const;

  void SetFocus();
  bool Focused() const;

  std::function<void()> OnDblClick;

  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
