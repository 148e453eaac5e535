/*
 * Creates the four windows in a fixed order, adding each to the application as soon as it exists,
 * and deletes them in reverse. Each global pointer is cleared only after all four are gone.
 */
#include "cleaner/forms.h"

#include "cleaner/slettform.h"
#include "transfer/ftpform.h"
#include "transfer/inputform.h"
#include "transfer/serveroppsett.h"
#include "ui/application.h"

void CreateForms(ui::Application& app) {
  SlettForm = new TSlettForm;
  app.AddForm(SlettForm->Form());
  FTPform = new TFTPform;
  app.AddForm(FTPform->Form());
  InputForm = new TInputForm;
  app.AddForm(InputForm->Form());
  ServerOppsettForm = new TServerOppsettForm;
  app.AddForm(ServerOppsettForm->Form());
}

void DestroyForms() {
  // Reverse of creation: the window created last is deleted first.
  delete ServerOppsettForm;
  delete InputForm;
  delete FTPform;
  delete SlettForm;
  ServerOppsettForm = nullptr;
  InputForm = nullptr;
  FTPform = nullptr;
  SlettForm = nullptr;
}
