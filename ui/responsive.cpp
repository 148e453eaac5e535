/*
 * Processes pending messages at most once per five milliseconds, however many callers ask.
 */
#include <chrono>

#include "ui/application.h"

namespace ui {

void Application::KeepResponsive() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last;
  const Clock::time_point now = Clock::now();
  if (now - last < std::chrono::milliseconds(5)) return;
  last = now;
  ProcessMessages();
}

}  // namespace ui
