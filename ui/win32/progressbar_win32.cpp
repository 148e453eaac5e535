/*
 * A progress bar on a Win32 progress control: the constructor starts with the given range, and
 * Show writes the range and position to the control.
 */
#include "ui/progressbar.h"
#include "ui/win32/form_window.h"

namespace ui {

struct ProgressBar::Impl {
  HWND hwnd = nullptr;
};

ProgressBar::ProgressBar(std::string name, std::unique_ptr<Impl> impl, int min, int max)
    : Control(std::move(name)), impl_(std::move(impl)) {
  Start(min, max);
}
ProgressBar::~ProgressBar() = default;

// An empty range stays an empty bar.
void ProgressBar::Show() {
  HWND hwnd = impl_->hwnd;
  // For example, min 0 and max 0 set the range 0 to 1 at position 0, so the bar is drawn empty.
  if (max_ > min_) {
    // PBM_SETRANGE32 takes full 32-bit limits, unlike PBM_SETRANGE's 16-bit pair.
    SendMessageA(hwnd, PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
    SendMessageA(hwnd, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
  } else {
    SendMessageA(hwnd, PBM_SETRANGE32, 0, 1);
    SendMessageA(hwnd, PBM_SETPOS, 0, 0);
  }
}

void ProgressBar::Repaint() {
  if (IsWindowVisible(impl_->hwnd))
    RepaintNow(impl_->hwnd);
}

std::unique_ptr<Control> backend::MakeProgressBar(const ControlDesc& d, Form& form) {
  auto impl = std::make_unique<ProgressBar::Impl>();
  // PBS_SMOOTH draws a continuous bar instead of blocks.
  impl->hwnd = MakeChild(form, PROGRESS_CLASSA, "", d.smooth ? PBS_SMOOTH : 0, d);
  return std::make_unique<ProgressBar>(d.name, std::move(impl), d.min, d.max);
}

}  // namespace ui
