// What a window backend (ui/qt, ui/win32) provides to the toolkit-neutral files of the layer.
#pragma once
#include <string>

#include "ui/cursor.h"

namespace ui::backend {

// Whether a message box could be answered before an application object exists.
bool HeadlessWithoutApplication();
// The toolkit's own modal box, OK only, no icon.
void ShowMessageBox(const std::string& text, const std::string& caption);
// Puts the cursor on the screen; called only when it changes.
void ApplyCursor(Cursor cursor);

}  // namespace ui::backend
