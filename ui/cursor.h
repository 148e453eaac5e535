// The screen cursor.
#pragma once

namespace ui {

enum class Cursor { Default = 0, HourGlass = -11 };

void SetScreenCursor(Cursor cursor);
Cursor ScreenCursor();

}  // namespace ui
