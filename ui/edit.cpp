// The field's text, mask and hint, kept beside the toolkit's field.
#include "ui/edit.h"

namespace ui {

void Edit::Start(const ControlDesc& desc) {
  SetText(desc.caption);
  SetPasswordChar(desc.passwordChar);
  SetHint(desc.hint);
  SetShowHint(desc.showHint);
}

void Edit::SetText(const std::string& text) {
  text_ = text;
  PutText(text);
  // The field may not hold the text exactly (a NUL, bytes that are no text): what it holds is
  // compared, not the text itself.
  shown_ = FieldText();
}

std::string Edit::Text() const {
  std::string now = FieldText();
  if (now == shown_) return text_;
  return now;
}

void Edit::SetPasswordChar(char c) {
  passwordChar_ = c;
  PutPasswordChar();
}

char Edit::PasswordChar() const { return passwordChar_; }

void Edit::SetHint(const std::string& hint) {
  hint_ = hint;
  PutTooltip(showHint_ ? hint_ : std::string());
}

const std::string& Edit::Hint() const { return hint_; }

void Edit::SetShowHint(bool show) {
  showHint_ = show;
  PutTooltip(showHint_ ? hint_ : std::string());
}

bool Edit::ShowHint() const { return showHint_; }

}  // namespace ui
