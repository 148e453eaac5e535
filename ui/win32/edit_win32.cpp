#include "ui/edit.h"
#include "ui/win32/form_window.h"

namespace ui {

struct Edit::Impl {
  HWND hwnd = nullptr;
  Form* form = nullptr;
  std::string text;   // as last set
  std::string shown;  // what the field showed for it
  char passwordChar = 0;
  std::string hint;
  bool showHint = false;

  std::string WindowText() const {
    int n = GetWindowTextLengthA(hwnd);
    std::string t(static_cast<std::size_t>(n) + 1, '\0');
    n = GetWindowTextA(hwnd, t.data(), n + 1);
    t.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return t;
  }

  // One tooltip window per form; the field's tool is there only while its hint is on.
  void ApplyHint() {
    Form::Impl& f = form->impl();
    if (!f.tooltip) {
      f.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  f.hwnd, nullptr, GetModuleHandleA(nullptr), nullptr);
      if (!f.tooltip) return;
    }
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = f.hwnd;
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
    SendMessageA(f.tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    if (showHint && !hint.empty()) {
      ti.lpszText = const_cast<char*>(hint.c_str());
      SendMessageA(f.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }
};

Edit::Edit(std::string name, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), impl_(std::move(impl)) {}
Edit::~Edit() {
  if (impl_->hwnd) impl_->form->impl().dblclicks.erase(impl_->hwnd);
}

void Edit::SetText(const std::string& text) {
  impl_->text = text;
  // The field cannot hold a NUL; what it shows is compared, not the text itself.
  SetWindowTextA(impl_->hwnd, text.c_str());
  impl_->shown = impl_->WindowText();
}

std::string Edit::Text() const {
  std::string now = impl_->WindowText();
  if (now == impl_->shown) return impl_->text;
  return now;
}

void Edit::SetPasswordChar(char c) {
  impl_->passwordChar = c;
  SendMessageA(impl_->hwnd, EM_SETPASSWORDCHAR, static_cast<unsigned char>(c), 0);
  InvalidateRect(impl_->hwnd, nullptr, TRUE);
}

char Edit::PasswordChar() const { return impl_->passwordChar; }

void Edit::SetHint(const std::string& hint) {
  impl_->hint = hint;
  impl_->ApplyHint();
}

const std::string& Edit::Hint() const { return impl_->hint; }

void Edit::SetShowHint(bool show) {
  impl_->showHint = show;
  impl_->ApplyHint();
}

bool Edit::ShowHint() const { return impl_->showHint; }

void Edit::SetFocus() {
  impl_->form->impl().focus = impl_->hwnd;
  if (IsWindowVisible(impl_->form->impl().hwnd)) ::SetFocus(impl_->hwnd);
}

bool Edit::Focused() const { return impl_->form->impl().focus == impl_->hwnd; }

std::unique_ptr<Control> MakeEdit(const ControlDesc& d, Form& form) {
  auto impl = std::make_unique<Edit::Impl>();
  impl->form = &form;
  impl->hwnd = MakeChild(form, "EDIT", "", WS_BORDER | ES_AUTOHSCROLL, d);
  SetWindowLongPtrA(impl->hwnd, GWL_EXSTYLE,
                    GetWindowLongPtrA(impl->hwnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  SetWindowPos(impl->hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  HWND hwnd = impl->hwnd;
  auto edit = std::make_unique<Edit>(d.name, std::move(impl));
  edit->SetText(d.caption);
  edit->SetPasswordChar(d.passwordChar);
  edit->SetHint(d.hint);
  edit->SetShowHint(d.showHint);
  Edit* raw = edit.get();
  form.impl().dblclicks[hwnd] = [raw] {
    if (raw->OnDblClick) raw->OnDblClick();
  };
  return edit;
}

}  // namespace ui
