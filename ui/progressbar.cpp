// The bar's range and position, kept beside the toolkit's bar.
#include "ui/progressbar.h"

namespace ui {
namespace {
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

// Start keeps min no greater than max: a max below min collapses the range, so Start(10, 5) gives
// 10..10 with the position at 10, which Show draws as an empty bar.
void ProgressBar::Start(int min, int max) {
  min_ = min;
  max_ = max < min ? min : max;
  position_ = min;
  Show();
}

// Raising min past max drags max with it, so min 120 over 0..100 gives 120..120. The position is
// then clamped again, here to 120.
void ProgressBar::SetMin(int value) {
  min_ = value;
  if (max_ < value) max_ = value;
  position_ = Clamp(position_, min_, max_);
  Show();
}

// Lowering max below min drags min down with it, keeping min no greater than max before the
// position is clamped again.
void ProgressBar::SetMax(int value) {
  max_ = value;
  if (min_ > value) min_ = value;
  position_ = Clamp(position_, min_, max_);
  Show();
}

// With a range of 0..100, a value of 150 is kept as 100.
void ProgressBar::SetPosition(int value) {
  position_ = Clamp(value, min_, max_);
  Show();
}

int ProgressBar::Min() const { return min_; }
int ProgressBar::Max() const { return max_; }
int ProgressBar::Position() const { return position_; }

}  // namespace ui
