#include "ui/label.h"
#include "ui/win32/form_window.h"

namespace ui {

struct Label::Impl {
  HWND hwnd = nullptr;
  std::string caption;
  bool dirty = false;
  bool autoSize = false;

  void Push() {
    SetWindowTextA(hwnd, caption.c_str());
    dirty = false;
    if (!autoSize) return;
    // Sized to its text, as the text is drawn in the label's font.
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, caption.empty() ? " " : caption.c_str(), -1, &r,
              DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    SetWindowPos(hwnd, nullptr, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
};

Label::Label(std::string name, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), impl_(std::move(impl)) {}
Label::~Label() = default;

void Label::SetCaption(const std::string& caption) {
  impl_->caption = caption;
  // A hidden label gets its text when the form appears; a walk sets it for every entry.
  if (IsWindowVisible(impl_->hwnd))
    impl_->Push();
  else
    impl_->dirty = true;
}

const std::string& Label::Caption() const { return impl_->caption; }

void Label::Repaint() {
  if (IsWindowVisible(impl_->hwnd))
    RepaintNow(impl_->hwnd);
}

std::unique_ptr<Control> MakeLabel(const ControlDesc& d, Form& form) {
  auto impl = std::make_unique<Label::Impl>();
  DWORD align = d.alignment == TextAlign::Center  ? SS_CENTER
                : d.alignment == TextAlign::Right ? SS_RIGHT
                                                  : SS_LEFT;
  impl->hwnd = MakeChild(form, "STATIC", d.caption, align | SS_NOPREFIX, d);
  impl->caption = d.caption;
  impl->autoSize = d.autoSize;
  if (d.autoSize) impl->Push();
  Label::Impl* raw = impl.get();
  form.impl().show_hooks.push_back([raw] {
    if (raw->dirty) raw->Push();
  });
  return std::make_unique<Label>(d.name, std::move(impl));
}

}  // namespace ui
