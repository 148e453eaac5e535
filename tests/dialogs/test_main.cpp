// The dialogs' application lives on main's stack: destroyed at exit time instead, Qt's
// input devices would outlive the registry they unregister from.
#include <gtest/gtest.h>

#include "tests/dialogs/owner.h"
#include "ui/application.h"
#include "ui/form.h"

namespace {
ui::Form* owner = nullptr;
}

namespace testing_support {
ui::Form& OwnerForm() { return *owner; }
}  // namespace testing_support

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ui::Application app(argc, argv);
  app.SetDriven(true);  // the cases answer the dialogs themselves
  ui::FormDesc d;
  d.name = "Hoved";
  d.caption = "Hoved";
  d.left = 100;
  d.top = 200;
  d.width = 600;  // on the offscreen platform's screen, 800 x 600, with room for a dialog
  d.height = 163;
  ui::Form main_form(d);
  owner = &main_form;
  app.AddForm(main_form);  // the first form is the main form, which owns the dialogs
  const int result = RUN_ALL_TESTS();
  owner = nullptr;
  return result;
}
