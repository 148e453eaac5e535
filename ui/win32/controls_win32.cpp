#include <stdexcept>

#include "ui/application.h"
#include "ui/win32/form_window.h"

namespace ui {
namespace {
// Every control: the form remembers which of its controls has the focus, and a control's
// double-click handler runs after the control's own handling of the click.
LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                             DWORD_PTR data) {
  auto* form = reinterpret_cast<Form*>(data);
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, ControlProc, 1);
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  if (msg == WM_SETFOCUS) form->impl().focus = hwnd;
  if (msg == WM_LBUTTONDBLCLK) {
    LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
    auto& handlers = form->impl().dblclicks;
    auto it = handlers.find(hwnd);
    if (it != handlers.end() && it->second) {
      try {
        auto handler = it->second;
        handler();
      } catch (const std::exception& e) {
        if (auto* app = Application::Instance()) app->ShowException(e);
      }
    }
    return r;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}
}  // namespace

// Wine keeps what a busy program paints off the display until the program next looks at its
// message queue; a look that takes nothing out is enough.
void PutOnDisplay(HWND hwnd) {
  MSG msg;
  PeekMessageA(&msg, hwnd, WM_NULL, WM_NULL, PM_NOREMOVE | PM_NOYIELD);
}

void RepaintNow(HWND hwnd, UINT flags) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | flags);
  PutOnDisplay(hwnd);
}

std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  std::string t(static_cast<std::size_t>(n) + 1, '\0');
  n = GetWindowTextA(hwnd, t.data(), n + 1);
  t.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return t;
}

HWND MakeChild(Form& form, const char* window_class, const std::string& text, DWORD style,
               const ControlDesc& d, int id) {
  Form::Impl& impl = form.impl();
  if (id == 0) id = impl.next_id++;
  if (d.tabOrder >= 0) style |= WS_TABSTOP;
  HWND hwnd = CreateWindowExA(0, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                              impl.Scale(d.left), impl.Scale(d.top), impl.Scale(d.width),
                              impl.Scale(d.height), impl.hwnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) throw std::runtime_error("cannot create the control " + d.name);
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(impl.font), FALSE);
  SetWindowSubclass(hwnd, ControlProc, 1, reinterpret_cast<DWORD_PTR>(&form));
  impl.named.emplace_back(d.name, hwnd);
  if (d.align != Align::None) impl.aligned.push_back({hwnd, d.align, impl.Scale(d.height)});
  return hwnd;
}

}  // namespace ui
