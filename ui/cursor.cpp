#include "ui/cursor.h"

#include "ui/backend.h"

namespace ui {
namespace {
Cursor current = Cursor::Default;
}

void SetScreenCursor(Cursor cursor) {
  // Only a change reaches the toolkit: a deep walk sets the same cursor many times.
  if (cursor == current) return;
  current = cursor;
  backend::ApplyCursor(cursor);
}

Cursor ScreenCursor() { return current; }

}  // namespace ui
