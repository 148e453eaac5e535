#include <algorithm>
#include <utility>

#include "ui/application.h"
#include "ui/cursor.h"
#include "ui/win32/form_window.h"

namespace ui {
namespace {

constexpr char kFormClass[] = "CleanerForm";
constexpr int kProgramIconId = 1;  // the executable's ICON resource

Form* FormOf(HWND hwnd) {
  return reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

void ReportError(const std::exception& e) {
  if (auto* app = Application::Instance()) app->ShowException(e);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  Form* form = FormOf(hwnd);
  if (!form) return DefWindowProcA(hwnd, msg, wp, lp);
  Form::Impl& impl = form->impl();
  // No error may unwind through the system's code: it ends in the standard error box.
  try {
    switch (msg) {
      case WM_CLOSE:
        // The close box and the system's close command go through the form's own close; a
        // form without a system menu has neither, and keeps to its own ways of closing.
        if (form->Desc().borderIcons & biSystemMenu) form->Close();
        return 0;
      case WM_SIZE:
        impl.Relayout();
        break;
      case WM_SETCURSOR:
        if (ScreenCursor() == Cursor::HourGlass) {
          SetCursor(LoadCursor(nullptr, IDC_WAIT));
          return TRUE;
        }
        break;
      case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE && impl.focus && IsWindow(impl.focus)) {
          SetFocus(impl.focus);
          return 0;
        }
        break;
      case DM_GETDEFID: {
        // A focused button takes Enter itself; otherwise Enter goes to the default one.
        HWND focus = GetFocus();
        for (const auto& [id, button] : impl.buttons)
          if (button == focus) return MAKELRESULT(id, DC_HASDEFID);
        if (impl.default_button)
          return MAKELRESULT(GetDlgCtrlID(impl.default_button), DC_HASDEFID);
        return 0;
      }
      case WM_COMMAND: {
        int id = LOWORD(wp);
        if (HIWORD(wp) == BN_CLICKED || (lp == 0 && HIWORD(wp) == 0)) {
          // Escape on a form without a cancel button does nothing.
          auto it = impl.clicks.find(id);
          if (it != impl.clicks.end()) {
            auto click = it->second;  // the handler may change the map
            click();
          }
          return 0;
        }
        break;
      }
      default:
        break;
    }
  } catch (const std::exception& e) {
    ReportError(e);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void RegisterFormClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FormProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);  // clBtnFace
  wc.lpszClassName = kFormClass;
  // The program's own icon for the title bar and the task bar, where its executable has one.
  wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(kProgramIconId));
  if (!wc.hIcon) wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  RegisterClassExA(&wc);
  done = true;
}

void StylesFor(const FormDesc& d, DWORD& style, DWORD& ex) {
  ex = 0;
  if (d.border == BorderStyle::None) {
    style = WS_POPUP;
    return;
  }
  style = WS_CAPTION | WS_CLIPCHILDREN;
  if (d.borderIcons & biSystemMenu) style |= WS_SYSMENU;
  if (d.border == BorderStyle::Dialog) {
    ex = WS_EX_DLGMODALFRAME;  // a dialog frame has no boxes beside close
    return;
  }
  if (d.border == BorderStyle::Sizeable) style |= WS_THICKFRAME;
  if (d.borderIcons & biMinimize) style |= WS_MINIMIZEBOX;
  if (d.borderIcons & biMaximize) style |= WS_MAXIMIZEBOX;
}

// The control with the focus takes it on the screen; an edit that gets it as the form appears
// has its text selected, so typing replaces what it proposes (as entering it by Tab does).
void FocusOnShow(Form::Impl& impl) {
  if (!impl.focus) return;
  SetFocus(impl.focus);
  if (SendMessageA(impl.focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageA(impl.focus, EM_SETSEL, 0, -1);
}

struct Disabled {
  HWND self;
  std::vector<HWND>& windows;
};

BOOL CALLBACK DisableOther(HWND hwnd, LPARAM lp) {
  auto* d = reinterpret_cast<Disabled*>(lp);
  if (hwnd != d->self && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    d->windows.push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

void Form::Place() {
  Form::Impl& impl = *impl_;
  const FormDesc& desc = desc_;
  RECT screen{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
  RECT r;
  GetWindowRect(impl.hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  // A form designed for a less dense screen may be wider or higher than this one: one that
  // may be sized is made to fit.
  if (desc.border == BorderStyle::Sizeable) {
    w = std::min(w, static_cast<int>(screen.right - screen.left));
    h = std::min(h, static_cast<int>(screen.bottom - screen.top));
  }
  int x = r.left, y = r.top;
  if (desc.position == FormPosition::OwnerFormCenter ||
      desc.position == FormPosition::ScreenCenter) {
    RECT area{};
    if (Form* main = CentreOver())
      GetWindowRect(main->impl().hwnd, &area);
    else
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    x = area.left + (area.right - area.left - w) / 2;
    y = area.top + (area.bottom - area.top - h) / 2;
  }
  // A form near the screen's edge (a dialog centred over it, or a form whose designed place
  // was meant for a less dense screen) would hang over it, its title bar and boxes out of
  // reach: it is kept on the screen.
  x = std::max(static_cast<int>(screen.left), std::min(x, static_cast<int>(screen.right) - w));
  y = std::max(static_cast<int>(screen.top), std::min(y, static_cast<int>(screen.bottom) - h));
  if (x != r.left || y != r.top || w != r.right - r.left || h != r.bottom - r.top)
    SetWindowPos(impl.hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // A dialog belongs to the main form: it stays above that form and has no task-bar button.
  if (Form* main = OwningForm())
    SetWindowLongPtrA(impl.hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(main->impl().hwnd));
}

void Form::FocusFirst(const std::string& control) {
  if (HWND focus = impl_->Named(control)) impl_->focus = focus;
}

void Form::TabAfter(const std::string& previous, const std::string& next) {
  HWND first = impl_->Named(previous), second = impl_->Named(next);
  if (first && second)
    SetWindowPos(second, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

const char* FormClassName() { return kFormClass; }

int ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  int ppi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return ppi > 0 ? ppi : 96;
}

HWND Form::Impl::Named(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const auto& [n, w] : named)
    if (n == name) return w;
  return nullptr;
}

void Form::Impl::Relayout() {
  RECT rc;
  GetClientRect(hwnd, &rc);
  for (auto& a : aligned) {
    switch (a.align) {
      case Align::Bottom:
        MoveWindow(a.hwnd, 0, rc.bottom - a.height, rc.right, a.height, TRUE);
        break;
      case Align::Top: MoveWindow(a.hwnd, 0, 0, rc.right, a.height, TRUE); break;
      case Align::Client: MoveWindow(a.hwnd, 0, 0, rc.right, rc.bottom, TRUE); break;
      default: break;
    }
  }
}

Form::Form(const FormDesc& desc) : desc_(desc), impl_(std::make_unique<Impl>()) {
  RegisterFormClass();
  impl_->owner = this;
  impl_->ppi = ScreenPixelsPerInch();
  DWORD style, ex;
  StylesFor(desc, style, ex);
  int w = impl_->Scale(desc.width), h = impl_->Scale(desc.height);
  if (desc.clientSize) {
    RECT r{0, 0, w, h};
    AdjustWindowRectEx(&r, style, FALSE, ex);
    w = r.right - r.left;
    h = r.bottom - r.top;
  }
  impl_->hwnd = CreateWindowExA(ex, kFormClass, desc.caption.c_str(), style, desc.left, desc.top,
                                w, h, nullptr, nullptr, GetModuleHandleA(nullptr), this);
  if (!impl_->hwnd) throw std::runtime_error("cannot create the window " + desc.name);
  impl_->font = CreateFontA(impl_->Scale(desc.font.height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, desc.font.name.c_str());
  SendMessageA(impl_->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(impl_->font), FALSE);
  AddControls();
  impl_->Relayout();
}

Form::~Form() {
  controls_.clear();
  if (impl_->hwnd) {
    SetWindowLongPtrA(impl_->hwnd, GWLP_USERDATA, 0);
    DestroyWindow(impl_->hwnd);
  }
  if (impl_->font) DeleteObject(impl_->font);
}

void Form::Appear() {
  ShowWindow(impl_->hwnd, SW_SHOW);
  UpdateWindow(impl_->hwnd);
  FocusOnShow(*impl_);
  PutOnDisplay(impl_->hwnd);
}

void Form::Hide() { ShowWindow(impl_->hwnd, SW_HIDE); }

// The other windows of the program wait while the modal one is up.
void Form::BeginModal() {
  impl_->modal_running = true;
  Disabled disabled{impl_->hwnd, impl_->disabled};
  EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&disabled));
}

void Form::RunModal() {
  Appear();
  MSG msg;
  while (impl_->modal_running) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // The program is ending: the loop outside must see the request too.
      PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);
      if (result_ == ModalResult::None) result_ = ModalResult::Cancel;
      break;
    }
    DispatchToForm(msg);
  }
  ShowWindow(impl_->hwnd, SW_HIDE);
}

void Form::StopModal() {
  impl_->modal_running = false;
  ShowWindow(impl_->hwnd, SW_HIDE);
}

void Form::LeaveModal() {
  impl_->modal_running = false;
  for (HWND w : impl_->disabled) EnableWindow(w, TRUE);
  impl_->disabled.clear();
}

bool Form::Visible() const { return IsWindowVisible(impl_->hwnd) != 0; }

void Form::SetCaption(const std::string& caption) { SetWindowTextA(impl_->hwnd, caption.c_str()); }

std::string Form::Caption() const { return WindowText(impl_->hwnd); }

void Form::Repaint() {
  RepaintNow(impl_->hwnd, RDW_ALLCHILDREN);
}

}  // namespace ui
