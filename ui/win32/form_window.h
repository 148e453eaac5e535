// Win32 side of a form: the top-level window and what the controls need of it.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/backend.h"
#include "ui/form.h"
#include "ui/win32/win.h"

namespace ui {

// True when no user can see a window (see Application::Headless).
bool NoVisibleDesktop();
// Serves one message the way the window loop does; keys go the dialog way in a form.
bool DispatchToForm(MSG& msg);

// The screen's pixels per inch (the program is DPI aware, so this is the real figure).
int ScreenPixelsPerInch();

// Puts what the window has painted on the display, while the program keeps working; and
// paints it first.
void PutOnDisplay(HWND hwnd);
void RepaintNow(HWND hwnd, UINT flags = 0);

// The text of a window or control, as the layer's controls hold it (the system's code page).
std::string WindowText(HWND hwnd);

// The window class of every form.
const char* FormClassName();
// Makes a control window of a form, with the form's font, the common sub-class that tracks the
// focus, and the id given (0: the next free id).
HWND MakeChild(Form& form, const char* window_class, const std::string& text, DWORD style,
               const ControlDesc& d, int id = 0);

struct Form::Impl {
  Form* owner = nullptr;
  HWND hwnd = nullptr;
  // Forms are designed at 96 pixels per inch; sizes, places and the font grow with the screen's.
  int ppi = 96;
  int Scale(int designed) const { return MulDiv(designed, ppi, 96); }
  HFONT font = nullptr;
  // A modal showing serves messages while this is set; the windows it disabled.
  bool modal_running = false;
  std::vector<HWND> disabled;
  HWND focus = nullptr;  // the control that has, or gets, the focus in this form
  int next_id = 100;
  // Buttons by id; Enter goes to the default one, Escape to IDCANCEL when there is one.
  std::map<int, std::function<void()>> clicks;
  std::map<int, HWND> buttons;
  HWND default_button = nullptr;
  struct Aligned {
    HWND hwnd;
    Align align;
    int height;
  };
  std::vector<Aligned> aligned;
  HWND tooltip = nullptr;
  std::map<HWND, std::function<void()>> dblclicks;
  std::vector<std::pair<std::string, HWND>> named;  // the controls by their names

  HWND Named(const std::string& name) const;

  void Relayout();
};

}  // namespace ui
