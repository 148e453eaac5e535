#include "ui/progressbar.h"
#include "ui/win32/form_window.h"

namespace ui {

struct ProgressBar::Impl {
  HWND hwnd = nullptr;
  int min = 0, max = 100, position = 0;

  // An empty range stays an empty bar.
  void Push() {
    if (max > min) {
      SendMessageA(hwnd, PBM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
      SendMessageA(hwnd, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    } else {
      SendMessageA(hwnd, PBM_SETRANGE32, 0, 1);
      SendMessageA(hwnd, PBM_SETPOS, 0, 0);
    }
  }
};

ProgressBar::ProgressBar(std::string name, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), impl_(std::move(impl)) {}
ProgressBar::~ProgressBar() = default;

namespace {
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

void ProgressBar::SetMin(int value) {
  impl_->min = value;
  if (impl_->max < value) impl_->max = value;
  impl_->position = Clamp(impl_->position, impl_->min, impl_->max);
  impl_->Push();
}

void ProgressBar::SetMax(int value) {
  impl_->max = value;
  if (impl_->min > value) impl_->min = value;
  impl_->position = Clamp(impl_->position, impl_->min, impl_->max);
  impl_->Push();
}

void ProgressBar::SetPosition(int value) {
  impl_->position = Clamp(value, impl_->min, impl_->max);
  impl_->Push();
}

int ProgressBar::Min() const { return impl_->min; }
int ProgressBar::Max() const { return impl_->max; }
int ProgressBar::Position() const { return impl_->position; }

void ProgressBar::Repaint() {
  if (IsWindowVisible(impl_->hwnd))
    RedrawWindow(impl_->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

std::unique_ptr<Control> MakeProgressBar(const ControlDesc& d, Form& form) {
  auto impl = std::make_unique<ProgressBar::Impl>();
  impl->hwnd = MakeChild(form, PROGRESS_CLASSA, "", d.smooth ? PBS_SMOOTH : 0, d);
  impl->min = d.min;
  impl->max = d.max < d.min ? d.min : d.max;
  impl->position = d.min;
  impl->Push();
  return std::make_unique<ProgressBar>(d.name, std::move(impl));
}

}  // namespace ui
