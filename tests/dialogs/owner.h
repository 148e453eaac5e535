// The application's main form in the dialog tests: hidden unless a test shows it.
#pragma once

namespace ui {
class Form;
}

namespace testing_support {
ui::Form& OwnerForm();
}
