#include "tests/support/app.h"

#include "ui/application.h"

namespace testing_support {

ui::Application& TestApplication() {
  static int argc = 1;
  static char name[] = "tests";
  static char* argv[] = {name, nullptr};
  static ui::Application app(argc, argv);
  return app;
}

}  // namespace testing_support
