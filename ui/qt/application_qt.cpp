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
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (!HasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  impl_->app = std::make_unique<QApplication>(argc, argv);
  QString platform = QGuiApplication::platformName();
  headless_ = platform == "offscreen" || platform == "minimal";
  instance_ = this;
}

Application::~Application() {
  if (instance_ == this) instance_ = nullptr;
}

void Application::RunLoop() { impl_->app->exec(); }

void Application::QuitLoop() {
  QMetaObject::invokeMethod(impl_->app.get(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void Application::ProcessMessages() { QCoreApplication::processEvents(); }

void Application::ShowException(const std::exception& e) {
  std::string title = FromQt(QCoreApplication::applicationName());
  MessageBox(e.what(), title);
}

}  // namespace ui
