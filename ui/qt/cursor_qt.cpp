/*
 * Turns the hourglass on by pushing Qt's wait cursor; any other cursor pops the last one pushed.
 */
#include <QCursor>
#include <QGuiApplication>

#include "ui/backend.h"

namespace ui::backend {

void ApplyCursor(Cursor cursor) {
  if (!qGuiApp) return;
  if (cursor == Cursor::HourGlass)
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace ui::backend
