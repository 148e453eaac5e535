#include <cstdlib>

#include "platform/env.h"
#include "platform/fs.h"
#include "ui/application.h"
#include "ui/message_box.h"
#include "ui/win32/form_window.h"

namespace ui {

// True when no user can see a window: a process in a window station without a display (a
// service), or a run that asks for it (CLEANER_HEADLESS, for unattended runs and tests).
bool NoVisibleDesktop() {
  const char* v = std::getenv("CLEANER_HEADLESS");
  if (v && *v) return true;
  USEROBJECTFLAGS flags{};
  HWINSTA station = GetProcessWindowStation();
  if (station && GetUserObjectInformationA(station, UOI_FLAGS, &flags, sizeof flags, nullptr))
    return !(flags.dwFlags & WSF_VISIBLE);
  return false;
}

// Keys are handled the dialog way (Tab, Enter, Escape) in every form.
bool DispatchToForm(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  char cls[64];
  if (root && GetClassNameA(root, cls, sizeof cls) && lstrcmpA(cls, FormClassName()) == 0 &&
      IsDialogMessageA(root, &msg))
    return true;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return true;
}

struct Application::Impl {};

Application::Application(int&, char**) : impl_(std::make_unique<Impl>()) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  headless_ = NoVisibleDesktop();
  instance_ = this;
}

Application::~Application() {
  if (instance_ == this) instance_ = nullptr;
}

void Application::RunLoop() {
  MSG msg;
  while (!terminated_) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;  // WM_QUIT, or no queue any more
    DispatchToForm(msg);
  }
  terminated_ = true;
}

// Queued, so the loop ends when it reaches the request.
void Application::QuitLoop() { PostQuitMessage(0); }

void Application::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    DispatchToForm(msg);
  }
}

void Application::ShowException(const std::exception& e) {
  std::string title = platform::ExtractFileName(platform::ExePath());
  if (auto dot = title.rfind('.'); dot != std::string::npos) title.resize(dot);
  MessageBox(e.what(), title);
}

}  // namespace ui
