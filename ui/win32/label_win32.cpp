/*
 * A static text label: MakeLabel maps the alignment to a STATIC style and creates the window with
 * its caption, and PutCaption sets the text and, for an auto-sized label, resizes the window to
 * fit it.
 */
#include "ui/label.h"
#include "ui/win32/form_window.h"

namespace ui {

struct Label::Impl {
  HWND hwnd = nullptr;
};

Label::Label(const ControlDesc& desc, std::unique_ptr<Impl> impl)
    : Control(desc.name), impl_(std::move(impl)), caption_(desc.caption), autoSize_(desc.autoSize) {
  // MakeChild has already given the window the caption; only an auto-sized label also pushes it
  // here.
  if (autoSize_) Push();
}
Label::~Label() = default;

bool Label::OnScreen() const { return IsWindowVisible(impl_->hwnd) != 0; }

void Label::PutCaption() {
  HWND hwnd = impl_->hwnd;
  SetWindowTextA(hwnd, caption_.c_str());
  if (!autoSize_) return;
  // Sized to its text, as the text is drawn in the label's font.
  HDC dc = GetDC(hwnd);
  // Measures in the font the label draws with, so the size matches the painted text.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  // An empty caption is measured as one blank, so the label keeps a line's height instead of
  // shrinking to zero.
  DrawTextA(dc, caption_.empty() ? " " : caption_.c_str(), -1, &r,
            DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // DT_CALCRECT from a rectangle at 0,0 leaves right and bottom as the text's width and height;
  // the position is kept.
  SetWindowPos(hwnd, nullptr, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Label::Repaint() {
  if (IsWindowVisible(impl_->hwnd))
    RepaintNow(impl_->hwnd);
}

std::unique_ptr<Control> backend::MakeLabel(const ControlDesc& d, Form& form) {
  auto impl = std::make_unique<Label::Impl>();
  // Any other alignment falls back to left.
  DWORD align = d.alignment == TextAlign::Center  ? SS_CENTER
                : d.alignment == TextAlign::Right ? SS_RIGHT
                                                  : SS_LEFT;
  impl->hwnd = MakeChild(form, "STATIC", d.caption, align | SS_NOPREFIX, d);
  return std::make_unique<Label>(d, std::move(impl));
}

}  // namespace ui
