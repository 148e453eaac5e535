#include "ui/bitbtn.h"
#include "ui/win32/form_window.h"

namespace ui {

struct BitBtn::Impl {
  HWND hwnd = nullptr;
  Form* form = nullptr;
  ButtonKind kind = ButtonKind::Custom;
};

BitBtn::BitBtn(std::string name, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), impl_(std::move(impl)) {}
BitBtn::~BitBtn() {
  if (impl_->hwnd) impl_->form->impl().clicks.erase(GetDlgCtrlID(impl_->hwnd));
}

void BitBtn::SetCaption(const std::string& caption) {
  SetWindowTextA(impl_->hwnd, caption.c_str());
}

std::string BitBtn::Caption() const {
  int n = GetWindowTextLengthA(impl_->hwnd);
  std::string t(static_cast<std::size_t>(n) + 1, '\0');
  n = GetWindowTextA(impl_->hwnd, t.data(), n + 1);
  t.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return t;
}

ButtonKind BitBtn::Kind() const { return impl_->kind; }

ModalResult BitBtn::GetModalResult() const {
  switch (impl_->kind) {
    case ButtonKind::OK: return ModalResult::OK;
    case ButtonKind::Cancel: return ModalResult::Cancel;
    default: return ModalResult::None;
  }
}

void BitBtn::Click() {
  if (OnClick) OnClick();
  ModalResult result = GetModalResult();
  // A button without a result leaves the form's result alone.
  if (result != ModalResult::None) impl_->form->SetModalResult(result);
}

void BitBtn::SetFocus() {
  impl_->form->impl().focus = impl_->hwnd;
  if (IsWindowVisible(impl_->form->impl().hwnd)) ::SetFocus(impl_->hwnd);
}

bool BitBtn::Focused() const { return impl_->form->impl().focus == impl_->hwnd; }

std::unique_ptr<Control> MakeBitBtn(const ControlDesc& d, Form& form) {
  Form::Impl& f = form.impl();
  auto impl = std::make_unique<BitBtn::Impl>();
  impl->form = &form;
  impl->kind = d.buttonKind;
  // The OK kind answers Enter (IDOK), the Cancel kind Escape (IDCANCEL), as in a dialog.
  int id = 0;
  if (d.buttonKind == ButtonKind::OK && !f.clicks.count(IDOK)) id = IDOK;
  if (d.buttonKind == ButtonKind::Cancel && !f.clicks.count(IDCANCEL)) id = IDCANCEL;
  DWORD style = d.buttonKind == ButtonKind::OK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  impl->hwnd = MakeChild(form, "BUTTON", d.caption, style, d, id);
  id = GetDlgCtrlID(impl->hwnd);
  if (d.buttonKind == ButtonKind::OK && !f.default_button) f.default_button = impl->hwnd;
  f.buttons[id] = impl->hwnd;
  auto button = std::make_unique<BitBtn>(d.name, std::move(impl));
  BitBtn* raw = button.get();
  f.clicks[id] = [raw] { raw->Click(); };
  return button;
}

}  // namespace ui
