#include "ui/backend.h"
#include "ui/win32/win.h"

namespace ui::backend {

// The forms keep this cursor over their windows (WM_SETCURSOR) while it is not the default.
void ApplyCursor(Cursor cursor) {
  SetCursor(LoadCursor(nullptr, cursor == Cursor::HourGlass ? IDC_WAIT : IDC_ARROW));
}

}  // namespace ui::backend
