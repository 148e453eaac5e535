#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <cstdlib>
#include <string>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/qt/form_widget.h"

namespace ui {
namespace {
bool IsSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The platforms the toolkit tries in turn, ending with the offscreen one: a display that is
// named but cannot be opened (a stale ssh or cron environment) must not end the run. A
// platform the user chose is left as it is.
void ChoosePlatform() {
  if (IsSet("QT_QPA_PLATFORM")) return;
  std::string platforms;
  const char* session = std::getenv("XDG_SESSION_TYPE");
  bool wayland_session = session && std::string(session) == "wayland";
  if (IsSet("WAYLAND_DISPLAY") && (wayland_session || !IsSet("DISPLAY"))) platforms += "wayland;";
  if (IsSet("DISPLAY")) platforms += "xcb;";
  platforms += "offscreen";
  setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
}
}  // namespace

struct Application::Impl {
  // The toolkit keeps these for its lifetime. It gets the program's name alone: the
  // argument list is the program's, and the toolkit would take "-platform", "-style" and
  // the like out of it for itself.
  int argc = 1;
  std::string name;
  char* argv[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> app;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  ChoosePlatform();
  impl_->name = argc > 0 && argv[0] ? argv[0] : "cleaner";
  impl_->argv[0] = impl_->name.data();
  impl_->app = std::make_unique<QApplication>(impl_->argc, impl_->argv);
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
