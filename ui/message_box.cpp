// Where a message box goes: a test's sink, standard error when nobody can answer it, or the
// toolkit's box.
#include "ui/message_box.h"

#include <cstdio>

#include "ui/application.h"
#include "ui/backend.h"

namespace ui {
namespace {
MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}
}  // namespace

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

void MessageBox(const std::string& text, const std::string& caption) {
  if (Sink()) {
    Sink()(text, caption);
    return;
  }
  Application* app = Application::Instance();
  if (app ? app->Headless() : backend::HeadlessWithoutApplication()) {
    // Nobody can press OK: say it where an unattended run can read it, and go on.
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return;
  }
  backend::ShowMessageBox(text, caption);
}

}  // namespace ui
