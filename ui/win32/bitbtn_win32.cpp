#include "ui/bitbtn.h"
#include "ui/win32/form_window.h"

namespace ui {
namespace {

// The kind's standard glyph, 16 by 16 at 96 pixels per inch and drawn larger, not stretched,
// on a denser screen: a green tick for OK, a red cross for Cancel. An icon carries its own
// mask, so the button's face shows around the strokes.
HICON MakeGlyph(ButtonKind kind) {
  const int ppi = ScreenPixelsPerInch();
  auto px = [ppi](int designed) { return MulDiv(designed, ppi, 96); };
  const int kSize = px(16);
  const POINT tick[] = {{px(3), px(8)}, {px(6), px(11)}, {px(12), px(4)}};
  const POINT cross[][2] = {{{px(4), px(4)}, {px(12), px(12)}},
                            {{px(12), px(4)}, {px(4), px(12)}}};
  auto strokes = [&](HDC dc, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, px(3), colour);
    HGDIOBJ old = SelectObject(dc, pen);
    if (kind == ButtonKind::OK) {
      Polyline(dc, tick, 3);
    } else {
      for (const auto& line : cross) Polyline(dc, line, 2);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP colour = CreateCompatibleBitmap(screen, kSize, kSize);
  HBITMAP mask = CreateBitmap(kSize, kSize, 1, 1, nullptr);
  ReleaseDC(nullptr, screen);
  RECT all{0, 0, kSize, kSize};
  // Colour: the strokes on black; mask: black strokes on white (white keeps the face).
  HGDIOBJ old = SelectObject(dc, colour);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  strokes(dc, kind == ButtonKind::OK ? RGB(0, 128, 0) : RGB(192, 0, 0));
  SelectObject(dc, mask);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  strokes(dc, RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

// One icon of each kind for the whole process.
HICON Glyph(ButtonKind kind) {
  static const HICON ok = MakeGlyph(ButtonKind::OK);
  static const HICON cancel = MakeGlyph(ButtonKind::Cancel);
  return kind == ButtonKind::OK ? ok : kind == ButtonKind::Cancel ? cancel : nullptr;
}

}  // namespace

struct BitBtn::Impl {
  HWND hwnd = nullptr;
  Form* form = nullptr;
};

BitBtn::BitBtn(std::string name, ButtonKind kind, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), kind_(kind), impl_(std::move(impl)) {}
BitBtn::~BitBtn() {
  if (impl_->hwnd) impl_->form->impl().clicks.erase(GetDlgCtrlID(impl_->hwnd));
}

void BitBtn::SetCaption(const std::string& caption) {
  SetWindowTextA(impl_->hwnd, caption.c_str());
}

std::string BitBtn::Caption() const { return WindowText(impl_->hwnd); }

Form& BitBtn::Owner() { return *impl_->form; }

void BitBtn::SetFocus() {
  impl_->form->impl().focus = impl_->hwnd;
  if (IsWindowVisible(impl_->form->impl().hwnd)) ::SetFocus(impl_->hwnd);
}

bool BitBtn::Focused() const { return impl_->form->impl().focus == impl_->hwnd; }

std::unique_ptr<Control> backend::MakeBitBtn(const ControlDesc& d, Form& form) {
  Form::Impl& f = form.impl();
  auto impl = std::make_unique<BitBtn::Impl>();
  impl->form = &form;
  // The OK kind answers Enter (IDOK), the Cancel kind Escape (IDCANCEL), as in a dialog.
  int id = 0;
  if (d.buttonKind == ButtonKind::OK && !f.clicks.count(IDOK)) id = IDOK;
  if (d.buttonKind == ButtonKind::Cancel && !f.clicks.count(IDCANCEL)) id = IDCANCEL;
  DWORD style = d.buttonKind == ButtonKind::OK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  impl->hwnd = MakeChild(form, "BUTTON", d.caption, style, d, id);
  // A push button (not BS_ICON) shows the image beside its caption with common controls 6,
  // which the executable's manifest asks for.
  if (HICON glyph = Glyph(d.buttonKind))
    SendMessageA(impl->hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph));
  id = GetDlgCtrlID(impl->hwnd);
  if (d.buttonKind == ButtonKind::OK && !f.default_button) f.default_button = impl->hwnd;
  f.buttons[id] = impl->hwnd;
  auto button = std::make_unique<BitBtn>(d.name, d.buttonKind, std::move(impl));
  BitBtn* raw = button.get();
  f.clicks[id] = [raw] { raw->Click(); };
  return button;
}

}  // namespace ui
