// Drives and inspects the forms the way a person at the keyboard and a test would see them,
// with one implementation per backend, so window tests run unchanged on every toolkit. For
// tests only: the shipping program does not link it.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ui {
class Form;
}

namespace ui::testing {

enum class Key { Return, Enter, Escape, Tab, End, Delete, SelectAll };

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};
struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};
struct Point {
  int x = 0, y = 0;
};

// Input reaches the control with the keyboard focus, or the named control of the form, and
// has been handled when the call returns.
void Press(Key key);
void Press(Form& form, const std::string& control, Key key);
void Type(const std::string& utf8);
void Type(Form& form, const std::string& control, const std::string& utf8);
void Click(Form& form, const std::string& control);
void DoubleClick(Form& form, const std::string& control);
// The close box of the window.
void CloseBox(Form& form);
// Ends a modal form at once, without its close handling; for watchdogs.
void EndModal(Form& form);

// The name of the form's control that has the keyboard focus; empty when none of them has.
std::string FocusedControl(Form& form);
// The form whose modal loop is running, if any.
Form* ActiveModalForm();
// Waits a little for the form to be on the screen, or to be the active window.
bool WaitExposed(Form& form);
bool WaitActive(Form& form);

// Runs `fn` once, from the event loop that is running after `ms` milliseconds (a modal
// form's loop included). Cancel stops one that has not run yet.
int After(int ms, std::function<void()> fn);
void Cancel(int timer);
void ProcessEvents();

// What the toolkit shows.
Size ClientSize(Form& form);
Point FrameCenter(Form& form);  // the window with its frame, in screen coordinates
bool HasCloseBox(Form& form);
bool HasSystemMenu(Form& form);
bool HasMinMaxBoxes(Form& form);
bool HasControl(Form& form, const std::string& control);
Rect Geometry(Form& form, const std::string& control);  // in the form's client area
bool HasGlyph(Form& form, const std::string& button);
bool IsDefaultButton(Form& form, const std::string& button);
bool Masked(Form& form, const std::string& edit);
// The text as the field draws it: the masking character in place of each character, if masked.
std::string ShownText(Form& form, const std::string& edit);

// What the window asks of the window system for its frame: the kind of window, whether it
// belongs to the main form, and the boxes of its title bar. On X11, read back from the server.
struct Framing {
  bool dialog = false;
  bool owned = false;
  bool close = false, minimize = false, maximize = false;
  bool operator==(const Framing&) const = default;
};
Framing AskedFraming(Form& form);

// A panel of a status bar, in the form's client area.
Rect PanelGeometry(Form& form, const std::string& statusBar, int panel);
// The caption of a label, button or status bar panel ("StatusBar1.Panel0"), as drawn.
std::string ControlText(Form& form, const std::string& control);
// How wide the text is drawn in the control's font, and how wide the control leaves it room.
int TextWidth(Form& form, const std::string& control, const std::string& text);
int TextRoom(Form& form, const std::string& control);

// The pixels of the form's client area as the screen shows them now (not painted afresh for
// the grab), 0xRRGGBB each.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned> pixels;
  unsigned At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  Image Crop(const Rect& r) const;
  bool Save(const std::string& png_path) const;
};
Image GrabScreen(Form& form);
// The whole window with its frame, as the screen shows it. Where a window lies beyond the
// screen's edge, the picture is black.
Image GrabWindow(Form& form);
// Puts this program's windows on a screen of their own, width by height, where the window
// system makes one on the display the program runs on (a virtual desktop under Wine); on X11 the
// test's own display is that screen already. Before the first window; false when it cannot.
bool OwnScreen(int width, int height);
// The screen, and a window with its frame and its client area, in screen pixels. Where the
// window system draws no frame on the test's display, the frame is the client area.
Size ScreenSize();
Rect FrameOnScreen(Form& form);
Rect ClientOnScreen(Form& form);
// The text of an edit that is selected.
std::string SelectedText(Form& form, const std::string& edit);
std::string Tooltip(Form& form, const std::string& edit);
// The field's text as the toolkit holds it, in UTF-8, and a change to it as a user's paste
// would make it, past the layer's Edit.
std::string FieldText(Form& form, const std::string& edit);
void SetFieldText(Form& form, const std::string& edit, const std::string& utf8);
void SelectAllText(Form& form, const std::string& edit);

}  // namespace ui::testing
