// The program's four windows, created in their order (the first, the cleaner window, is the
// main form) and destroyed in reverse.
#pragma once

namespace ui {
class Application;
}

void CreateForms(ui::Application& app);
void DestroyForms();
