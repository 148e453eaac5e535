// What a window backend (ui/qt, ui/win32) provides to the toolkit-neutral files of the layer.
#pragma once
#include <memory>
#include <string>

#include "ui/cursor.h"
#include "ui/form_desc.h"

namespace ui {
class Control;
class Form;
}  // namespace ui

namespace ui::backend {

// Whether a message box could be answered before an application object exists.
bool HeadlessWithoutApplication();
// The toolkit's own modal box, OK only, no icon.
void ShowMessageBox(const std::string& text, const std::string& caption);
// Puts the cursor on the screen; called only when it changes.
void ApplyCursor(Cursor cursor);

// Realise one control of a description on the form's window.
std::unique_ptr<Control> MakeLabel(const ControlDesc& desc, Form& form);
std::unique_ptr<Control> MakeEdit(const ControlDesc& desc, Form& form);
std::unique_ptr<Control> MakeBitBtn(const ControlDesc& desc, Form& form);
std::unique_ptr<Control> MakeProgressBar(const ControlDesc& desc, Form& form);
std::unique_ptr<Control> MakeStatusBar(const ControlDesc& desc, Form& form);

}  // namespace ui::backend
