// The application's own logic, the same for every toolkit: the main form, the start of the
// loop, termination.
#include "ui/application.h"

#include <cstdio>

#include "ui/form.h"

namespace ui {

Application* Application::instance_ = nullptr;

Application* Application::Instance() { return instance_; }

void Application::AddForm(Form& form) {
  if (!main_) main_ = &form;
}

Form* Application::MainForm() const { return main_; }

void Application::Run() {
  if (main_ && !terminated_) {
    main_->Show();
    if (headless_ && main_->Visible() && !terminated_) main_->Close();
  }
  if (!terminated_) RunLoop();
}

void Application::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  QuitLoop();
}

bool Application::Terminated() const { return terminated_; }

bool Application::Headless() const { return headless_; }

void Application::SetDriven(bool driven) { driven_ = driven; }

bool Application::CloseUnanswered(Form& form) {
  if (!headless_ || driven_) return false;
  // An unattended run must never wait: the form is closed as its close box would close it.
  std::fprintf(stderr, "[%s] closed at once: no display to answer it on\n", form.Caption().c_str());
  std::fflush(stderr);
  form.Close();
  return true;
}

}  // namespace ui
