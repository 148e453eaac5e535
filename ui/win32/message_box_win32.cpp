/*
 * Reports whether no desktop is visible, and shows a plain OK box over the active window.
 */
#include "ui/backend.h"
#include "ui/win32/form_window.h"

namespace ui::backend {

bool HeadlessWithoutApplication() { return NoVisibleDesktop(); }

void ShowMessageBox(const std::string& text, const std::string& caption) {
  MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK);
}

}  // namespace ui::backend
