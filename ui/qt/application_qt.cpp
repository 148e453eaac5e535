#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <cstdlib>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/qt/form_widget.h"

namespace ui {
namespace {
Application* instance = nullptr;

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}
}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> app;
  Form* main = nullptr;
  bool terminated = false;
  bool headless = false;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (!HasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  impl_->app = std::make_unique<QApplication>(argc, argv);
  QString platform = QGuiApplication::platformName();
  impl_->headless = platform == "offscreen" || platform == "minimal";
  instance = this;
}

Application::~Application() {
  if (instance == this) instance = nullptr;
}

Application* Application::Instance() { return instance; }

void Application::AddForm(Form& form) {
  if (!impl_->main) impl_->main = &form;
}

Form* Application::MainForm() const { return impl_->main; }

void Application::Run() {
  if (impl_->main && !impl_->terminated) {
    impl_->main->Show();
    if (impl_->headless && impl_->main->Visible() && !impl_->terminated) impl_->main->Close();
  }
  if (!impl_->terminated) impl_->app->exec();
}

void Application::ProcessMessages() { QCoreApplication::processEvents(); }

void Application::Terminate() {
  if (impl_->terminated) return;
  impl_->terminated = true;
  // Queued, so the loop ends when it reaches the request.
  QMetaObject::invokeMethod(impl_->app.get(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool Application::Terminated() const { return impl_->terminated; }

bool Application::Headless() const { return impl_->headless; }

void Application::ShowException(const std::exception& e) {
  std::string title = FromQt(QCoreApplication::applicationName());
  MessageBox(e.what(), title);
}

}  // namespace ui
