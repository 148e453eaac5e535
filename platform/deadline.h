// Time-outs as deadlines: an operation made of several waits gives each what is left.
#pragma once
#include <chrono>

namespace platform {

using Clock = std::chrono::steady_clock;

// A negative time-out is none at all.
inline Clock::time_point Deadline(int timeout_ms) {
  return Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
}

// Milliseconds to the deadline, 0 once it has passed.
inline int MsLeft(Clock::time_point deadline) {
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace platform
