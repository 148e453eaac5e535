#include "tests/support/app.h"

#include "ui/application.h"

namespace testing_support {

ui::Application& TestApplication() {
  static int argc = 1;
  static char name[] = "tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing the toolkit down at exit, after simulated input, is not worth
  // the risk to a test binary's exit code.
  static ui::Application* app = new ui::Application(argc, argv);
  return *app;
}

}  // namespace testing_support
