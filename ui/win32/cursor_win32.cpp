#include "ui/cursor.h"
#include "ui/win32/win.h"

namespace ui {
namespace {
Cursor current = Cursor::Default;
}

// The forms keep this cursor over their windows (WM_SETCURSOR) while it is not the default.
void SetScreenCursor(Cursor cursor) {
  // Only a change reaches the system: a deep walk sets the same cursor many times.
  if (cursor == current) return;
  current = cursor;
  SetCursor(LoadCursor(nullptr, cursor == Cursor::HourGlass ? IDC_WAIT : IDC_ARROW));
}

Cursor ScreenCursor() { return current; }

}  // namespace ui
