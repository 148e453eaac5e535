#include <QCursor>
#include <QGuiApplication>

#include "ui/cursor.h"

namespace ui {
namespace {
Cursor current = Cursor::Default;
}

void SetScreenCursor(Cursor cursor) {
  // Only a change reaches the toolkit: a deep walk sets the same cursor many times.
  if (cursor == current) return;
  current = cursor;
  if (!qGuiApp) return;
  if (cursor == Cursor::HourGlass)
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else
    QGuiApplication::restoreOverrideCursor();
}

Cursor ScreenCursor() { return current; }

}  // namespace ui
