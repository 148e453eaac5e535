// A one-line text field.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/control.h"
#include "ui/form_desc.h"

namespace ui {

class Edit final : public Control {
 public:
  struct Impl;
  Edit(const ControlDesc& desc, std::unique_ptr<Impl> impl);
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
  // Takes the description's text, mask and hint.
  void Start(const ControlDesc& desc);

  // The backend's side: the field's text as the toolkit holds it, and what it shows.
  void PutText(const std::string& text);
  std::string FieldText() const;
  void PutPasswordChar();
  // The field's tooltip; none when empty.
  void PutTooltip(const std::string& tip);

  std::unique_ptr<Impl> impl_;
  std::string text_;   // as last set
  std::string shown_;  // what the field held for it
  char passwordChar_ = 0;
  std::string hint_;
  bool showHint_ = false;
};

}  // namespace ui
