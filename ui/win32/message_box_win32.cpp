#include <cstdio>

#include "ui/application.h"
#include "ui/message_box.h"
#include "ui/win32/form_window.h"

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
  if (app ? app->Headless() : NoVisibleDesktop()) {
    // Nobody can press OK: say it where an unattended run can read it, and go on.
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return;
  }
  MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK);
}

}  // namespace ui
