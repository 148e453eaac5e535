#include <QMessageBox>

#include "ui/backend.h"
#include "ui/qt/form_widget.h"

namespace ui::backend {

// Without the application object there is no Qt to show a box with.
bool HeadlessWithoutApplication() { return true; }

void ShowMessageBox(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::NoIcon, ToQt(caption), ToQt(text), QMessageBox::Ok);
  box.exec();
}

}  // namespace ui::backend
