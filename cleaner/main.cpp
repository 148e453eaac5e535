// Program entry: the units start, the four windows are created in order, the loop runs, and
// the units shut down in reverse.
#include "cleaner/slettform.h"
#include "common/startup.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "transfer/ftpform.h"
#include "transfer/inputform.h"
#include "transfer/serveroppsett.h"
#include "ui/application.h"
#include "xmldata/xmldata.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  platform::InitLocale();
  XmlDataStartup();
  CommonStartup();

  {
    ui::Application app(argc, argv);
    SlettForm = new TSlettForm;
    app.AddForm(SlettForm->Form());
    FTPform = new TFTPform;
    app.AddForm(FTPform->Form());
    InputForm = new TInputForm;
    app.AddForm(InputForm->Form());
    ServerOppsettForm = new TServerOppsettForm;
    app.AddForm(ServerOppsettForm->Form());

    app.Run();

    delete ServerOppsettForm;
    delete InputForm;
    delete FTPform;
    delete SlettForm;
    ServerOppsettForm = nullptr;
    InputForm = nullptr;
    FTPform = nullptr;
    SlettForm = nullptr;
  }
  CommonShutdown();
  return 0;
}
