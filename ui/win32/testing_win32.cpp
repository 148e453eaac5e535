/*
 * Test drivers for forms. Controls are found by name in the form's named list, and input is
 * simulated with window messages. Keys are posted, while characters and mouse messages are sent.
 * Each action then calls Pump, which serves the queue through DispatchToForm as the running loop
 * would. Timers are thread timers whose callbacks wait in a static map. Queries read styles,
 * selections, tooltips and status bar panels directly from the windows.
 */
#include <map>
#include <stdexcept>

#include "ui/testing.h"
#include "ui/win32/form_window.h"

namespace ui::testing {
namespace {

// An unknown name throws, so a test with a wrong control name fails at once.
HWND Control(Form& form, const std::string& name) {
  HWND w = form.impl().Named(name);
  if (!w) throw std::logic_error("no control " + name);
  return w;
}

// With no focused control, keys go to the active window, as the keyboard's would.
HWND Focused() {
  HWND w = GetFocus();
  if (!w) w = GetActiveWindow();
  if (!w) throw std::logic_error("no window has the focus");
  return w;
}

// Serves what is queued, the way the loop that is running would.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit request is posted again so the loop outside, such as RunModal's, still sees it,
      // and pumping stops.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    DispatchToForm(msg);
  }
}

LPARAM KeyData(UINT vk, bool extended, bool up) {
  // Bits 0 to 15 hold the repeat count 1 and bits 16 to 23 the scan code; bit 24 marks an extended
  // key, and bits 30 and 31 mark a release.
  LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16);
  if (extended) lp |= 1 << 24;
  if (up) lp |= (1u << 30) | (1u << 31);
  return lp;
}

// Keys are posted, so they pass through the loop's dialog handling (Tab, Enter, Escape) as
// typed keys do; characters are sent straight to the control.
void KeyTo(HWND w, Key key) {
  UINT vk = 0;
  bool extended = false;
  switch (key) {
    case Key::Return: vk = VK_RETURN; break;
    // The keypad's Enter: the same virtual key as Return, but with the extended bit set.
    case Key::Enter: vk = VK_RETURN; extended = true; break;
    case Key::Escape: vk = VK_ESCAPE; break;
    case Key::Tab: vk = VK_TAB; break;
    case Key::End: vk = VK_END; extended = true; break;
    case Key::Delete: vk = VK_DELETE; extended = true; break;
    case Key::SelectAll: {
      // Control held down for the control's own reading of the keyboard state.
      BYTE saved[256], held[256];
      GetKeyboardState(saved);
      GetKeyboardState(held);
      // Both the generic and the left Control entries are marked down, and the saved state is
      // restored afterwards.
      held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
      SetKeyboardState(held);
      SendMessageA(w, WM_KEYDOWN, 'A', KeyData('A', false, false));
      // Character code 1 is the one Ctrl+A produces.
      SendMessageA(w, WM_CHAR, 1, KeyData('A', false, false));  // ^A
      SendMessageA(w, WM_KEYUP, 'A', KeyData('A', false, true));
      SetKeyboardState(saved);
      return;
    }
  }
  // Posted, not sent, so Pump carries the keys through DispatchToForm's dialog handling.
  PostMessageA(w, WM_KEYDOWN, vk, KeyData(vk, extended, false));
  PostMessageA(w, WM_KEYUP, vk, KeyData(vk, extended, true));
  Pump();
}

void TypeTo(HWND w, const std::string& text) {
  // The window layer's controls are ANSI windows: the text goes byte by byte, as it reads back.
  for (unsigned char c : text) SendMessageA(w, WM_CHAR, c, 1);
  Pump();
}

LPARAM Middle(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  // The centre of the client area, in client coordinates.
  return MAKELPARAM(r.right / 2, r.bottom / 2);
}

std::map<UINT_PTR, std::function<void()>>& Timers() {
  static std::map<UINT_PTR, std::function<void()>> timers;
  return timers;
}

void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
  // Killed first, so each timer fires only once. The function is moved out and erased before it
  // runs, so it may itself call After or Cancel.
  KillTimer(nullptr, id);
  auto it = Timers().find(id);
  if (it == Timers().end()) return;
  auto fn = std::move(it->second);
  Timers().erase(it);
  fn();
}

struct ModalSearch {
  Form* found = nullptr;
};

BOOL CALLBACK FindModal(HWND hwnd, LPARAM lp) {
  char cls[64];
  // Only windows of the form class carry a Form pointer in GWLP_USERDATA.
  if (!GetClassNameA(hwnd, cls, sizeof cls) || lstrcmpA(cls, FormClassName()) != 0) return TRUE;
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (form && form->impl().modal_running && IsWindowVisible(hwnd)) {
    reinterpret_cast<ModalSearch*>(lp)->found = form;
    // FALSE stops the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

DWORD Style(Form& form) { return static_cast<DWORD>(GetWindowLongPtrA(form.impl().hwnd, GWL_STYLE)); }

}  // namespace

void Press(Key key) { KeyTo(Focused(), key); }
void Press(Form& form, const std::string& control, Key key) { KeyTo(Control(form, control), key); }
void Type(const std::string& utf8) { TypeTo(Focused(), utf8); }
void Type(Form& form, const std::string& control, const std::string& utf8) {
  TypeTo(Control(form, control), utf8);
}

void Click(Form& form, const std::string& control) {
  HWND w = Control(form, control);
  SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, Middle(w));
  SendMessageA(w, WM_LBUTTONUP, 0, Middle(w));
  Pump();
}

void DoubleClick(Form& form, const std::string& control) {
  HWND w = Control(form, control);
  SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, Middle(w));
  SendMessageA(w, WM_LBUTTONUP, 0, Middle(w));
  // Down, up, double-click, up is the order the system delivers for a double click.
  SendMessageA(w, WM_LBUTTONDBLCLK, MK_LBUTTON, Middle(w));
  SendMessageA(w, WM_LBUTTONUP, 0, Middle(w));
  Pump();
}

void CloseBox(Form& form) {
  // Goes through the system command, so the default window procedure turns it into WM_CLOSE, the
  // path the real close box takes.
  SendMessageA(form.impl().hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
}

void EndModal(Form& form) {
  // Ends the modal loop and hides the form, as StopModal does.
  form.impl().modal_running = false;
  ShowWindow(form.impl().hwnd, SW_HIDE);
}

std::string FocusedControl(Form& form) {
  // Empty when the focus is on no named control of this form.
  HWND focus = GetFocus();
  for (const auto& [name, w] : form.impl().named)
    if (w == focus) return name;
  return {};
}

Form* ActiveModalForm() {
  ModalSearch search;
  // Scans only the calling thread's top-level windows.
  EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool WaitExposed(Form& form) {
  Pump();
  // One round of pumping, then the visibility check.
  return IsWindowVisible(form.impl().hwnd) != 0;
}

// As long as the Qt side waits: activation passes through the display server.
bool WaitActive(Form& form) {
  // At most 500 rounds of 10 ms, about five seconds.
  for (int i = 0; i < 500 && GetActiveWindow() != form.impl().hwnd; ++i) {
    Pump();
    Sleep(10);
  }
  return GetActiveWindow() == form.impl().hwnd;
}

int After(int ms, std::function<void()> fn) {
  // A thread timer with no window: the system picks the id, and Fire runs when its WM_TIMER is
  // dispatched.
  UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(ms), Fire);
  if (!id) throw std::runtime_error("no timer");
  Timers()[id] = std::move(fn);
  return static_cast<int>(id);
}

void Cancel(int timer) {
  const auto id = static_cast<UINT_PTR>(timer);
  // Only a pending id is killed; a timer that fired or was already cancelled is gone from the map,
  // so Cancel then does nothing.
  if (Timers().erase(id)) KillTimer(nullptr, id);
}

void ProcessEvents() { Pump(); }

Size ClientSize(Form& form) {
  RECT r;
  GetClientRect(form.impl().hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

Point FrameCenter(Form& form) {
  RECT r;
  GetWindowRect(form.impl().hwnd, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The close box comes with the system menu.
bool HasCloseBox(Form& form) { return Style(form) & WS_SYSMENU; }
// Tests the same style bit as HasCloseBox.
bool HasSystemMenu(Form& form) { return Style(form) & WS_SYSMENU; }
// Either box makes this true.
bool HasMinMaxBoxes(Form& form) { return Style(form) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX); }

bool HasControl(Form& form, const std::string& control) {
  return form.impl().Named(control) != nullptr;
}

Rect Geometry(Form& form, const std::string& control) {
  RECT r;
  GetWindowRect(Control(form, control), &r);
  // Converts from screen coordinates to the form's client coordinates.
  MapWindowPoints(nullptr, form.impl().hwnd, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

bool HasGlyph(Form& form, const std::string& button) {
  return SendMessageA(Control(form, button), BM_GETIMAGE, IMAGE_ICON, 0) != 0;
}

bool IsDefaultButton(Form& form, const std::string& button) {
  // The low four style bits hold the button type.
  return (GetWindowLongPtrA(Control(form, button), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
}

bool Masked(Form& form, const std::string& edit) {
  return SendMessageA(Control(form, edit), EM_GETPASSWORDCHAR, 0, 0) != 0;
}

std::string Tooltip(Form& form, const std::string& edit) {
  Form::Impl& f = form.impl();
  if (!f.tooltip) return {};
  char text[512] = {};
  TOOLINFOA ti{};
  // The same size, owner and id that Edit::PutTooltip registers with, so the same tool is found.
  ti.cbSize = TTTOOLINFOA_V1_SIZE;
  ti.hwnd = f.hwnd;
  ti.uId = reinterpret_cast<UINT_PTR>(Control(form, edit));
  ti.lpszText = text;
  // An edit with no tool gives an empty string.
  if (!SendMessageA(f.tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti))) return {};
  ti.lpszText = text;
  SendMessageA(f.tooltip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  return text;
}

std::string FieldText(Form& form, const std::string& edit) { return WindowText(Control(form, edit)); }

void SetFieldText(Form& form, const std::string& edit, const std::string& utf8) {
  SetWindowTextA(Control(form, edit), utf8.c_str());
}

std::string SelectedText(Form& form, const std::string& edit) {
  HWND w = Control(form, edit);
  DWORD from = 0, to = 0;
  SendMessageA(w, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  // from and to are character offsets; with nothing selected they are equal and the result is
  // empty.
  return WindowText(w).substr(from, to - from);
}

void SelectAllText(Form& form, const std::string& edit) {
  SendMessageA(Control(form, edit), EM_SETSEL, 0, -1);
}

}  // namespace ui::testing

namespace ui::testing {
namespace {
// "StatusBar1.Panel0": the status bar and the panel's index; -1 for any other control.
int PanelOf(const std::string& control, std::string& bar) {
  const auto dot = control.find(".Panel");
  if (dot == std::string::npos) return -1;
  bar = control.substr(0, dot);
  // For "StatusBar1.Panel0", bar becomes "StatusBar1" and the index is read after the six
  // characters of ".Panel", giving 0.
  return std::stoi(control.substr(dot + 6));
}
}  // namespace

std::string ShownText(Form& form, const std::string& edit) {
  HWND w = Control(form, edit);
  const auto mask = static_cast<char>(SendMessageA(w, EM_GETPASSWORDCHAR, 0, 0));
  const std::string text = WindowText(w);
  // Zero means unmasked; otherwise every byte shows as the mask character.
  return mask ? std::string(text.size(), mask) : text;
}

Framing AskedFraming(Form& form) {
  Framing f;
  HWND w = form.impl().hwnd;
  const DWORD style = Style(form);
  f.dialog = GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME;
  // Place sets the main form as owner for dialogs.
  f.owned = GetWindow(w, GW_OWNER) != nullptr;
  f.close = style & WS_SYSMENU;
  f.minimize = style & WS_MINIMIZEBOX;
  f.maximize = style & WS_MAXIMIZEBOX;
  return f;
}

Rect PanelGeometry(Form& form, const std::string& statusBar, int panel) {
  HWND bar = Control(form, statusBar);
  RECT r{};
  SendMessageA(bar, SB_GETRECT, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&r));
  // SB_GETRECT gives bar coordinates; these are mapped into the form's client area.
  MapWindowPoints(bar, form.impl().hwnd, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::string ControlText(Form& form, const std::string& control) {
  std::string bar;
  const int panel = PanelOf(control, bar);
  if (panel < 0) return WindowText(Control(form, control));
  char text[512] = {};
  SendMessageA(Control(form, bar), SB_GETTEXTA, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text));
  std::string shown = text;
  const auto tabs = shown.find_first_not_of('\t');
  // Shown adds one tab to centre and two to right-align. For example, "\t\tReady " becomes
  // "Ready". A text of nothing but tabs is cleared, since npos erases to the end.
  shown.erase(0, tabs);  // the alignment tabs
  // and the blank that keeps a right-aligned text off the edge
  if (tabs == 2 && !shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

int TextWidth(Form& form, const std::string& control, const std::string& text) {
  std::string bar;
  // A panel is measured in its status bar's font.
  HWND w = PanelOf(control, bar) < 0 ? Control(form, control) : Control(form, bar);
  HDC dc = GetDC(w);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(w, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  return size.cx;
}

int TextRoom(Form& form, const std::string& control) {
  std::string bar;
  const int panel = PanelOf(control, bar);
  if (panel >= 0)
    return PanelGeometry(form, bar, panel).width - 2 * GetSystemMetrics(SM_CXEDGE) - 4;
  RECT r{};
  GetClientRect(Control(form, control), &r);
  // Any other control offers its whole client width.
  return r.right - r.left;
}

}  // namespace ui::testing
