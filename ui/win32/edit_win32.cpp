/*
 * A text field backed by a Win32 EDIT child of a form. MakeEdit builds the window, gives it a
 * sunken client edge, wraps it in an Edit, and enters a double-click handler in the form's
 * dblclicks map under the field's window; the destructor takes that entry out again. Tooltips
 * share one tooltip window per form, made on first use. The focus is recorded in the form's focus
 * field and applied on screen only while the form is visible.
 */
#include "ui/edit.h"
#include "ui/win32/form_window.h"

namespace ui {

struct Edit::Impl {
  HWND hwnd = nullptr;
  Form* form = nullptr;
};

Edit::Edit(const ControlDesc& desc, std::unique_ptr<Impl> impl)
    : Control(desc.name), impl_(std::move(impl)) {
  Start(desc);
}
Edit::~Edit() {
  // Drops the handler that MakeEdit entered, so the form's map keeps no lambda that points at this
  // Edit once it is gone.
  if (impl_->hwnd) impl_->form->impl().dblclicks.erase(impl_->hwnd);
}

void Edit::PutText(const std::string& text) { SetWindowTextA(impl_->hwnd, text.c_str()); }

std::string Edit::FieldText() const { return WindowText(impl_->hwnd); }

void Edit::PutPasswordChar() {
  // Cast through unsigned char so that a character above 127 is not sign-extended into the WPARAM;
  // a zero character shows the text unmasked.
  SendMessageA(impl_->hwnd, EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar_), 0);
  // Redraws the field so the new mask shows at once.
  InvalidateRect(impl_->hwnd, nullptr, TRUE);
}

// One tooltip window per form; the field's tool is there only while it has a tip.
void Edit::PutTooltip(const std::string& tip) {
  Form::Impl& f = impl_->form->impl();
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
  ti.uId = reinterpret_cast<UINT_PTR>(impl_->hwnd);
  // The old tool is deleted first, so repeated calls leave at most one tool, and an empty tip only
  // removes it.
  SendMessageA(f.tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  if (!tip.empty()) {
    ti.lpszText = const_cast<char*>(tip.c_str());
    SendMessageA(f.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void Edit::SetFocus() {
  impl_->form->impl().focus = impl_->hwnd;
  // While the form is hidden only the record changes; FocusOnShow and WM_ACTIVATE apply it later.
  if (IsWindowVisible(impl_->form->impl().hwnd)) ::SetFocus(impl_->hwnd);
}

bool Edit::Focused() const { return impl_->form->impl().focus == impl_->hwnd; }

std::unique_ptr<Control> backend::MakeEdit(const ControlDesc& d, Form& form) {
  auto impl = std::make_unique<Edit::Impl>();
  impl->form = &form;
  impl->hwnd = MakeChild(form, "EDIT", "", WS_BORDER | ES_AUTOHSCROLL, d);
  SetWindowLongPtrA(impl->hwnd, GWL_EXSTYLE,
                    GetWindowLongPtrA(impl->hwnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  // SWP_FRAMECHANGED makes the window pick up the client edge just added to its extended style.
  SetWindowPos(impl->hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Kept before impl is moved into the Edit.
  HWND hwnd = impl->hwnd;
  auto edit = std::make_unique<Edit>(d, std::move(impl));
  Edit* raw = edit.get();
  // The lambda reads OnDblClick when it runs, so a handler set after creation still fires.
  form.impl().dblclicks[hwnd] = [raw] {
    if (raw->OnDblClick) raw->OnDblClick();
  };
  return edit;
}

}  // namespace ui
