// Program entry: the units start, the four windows are created in order, the loop runs, and
// the units shut down in reverse.
#include "cleaner/forms.h"
#include "common/startup.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "ui/application.h"
#include "xmldata/xmldata.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  platform::InitLocale();
  XmlDataStartup();
  if (!CommonStartup()) return 0;

  {
    ui::Application app(argc, argv);
    CreateForms(app);
    app.Run();
    DestroyForms();
  }
  CommonShutdown();
  return 0;
}
