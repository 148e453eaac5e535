#include <QProgressBar>

#include "ui/progressbar.h"
#include "ui/qt/form_widget.h"

namespace ui {

struct ProgressBar::Impl {
  QProgressBar* widget = nullptr;
  int min = 0, max = 100, position = 0;

  // Qt draws an empty range as a busy indicator; the system's bar just stays empty.
  void Push() {
    if (max > min) {
      widget->setRange(min, max);
      widget->setValue(position);
    } else {
      widget->setRange(0, 1);
      widget->setValue(0);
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
  if (impl_->widget->isVisible()) impl_->widget->repaint();
}

std::unique_ptr<Control> MakeProgressBar(const ControlDesc& d, FormWidget* form) {
  auto impl = std::make_unique<ProgressBar::Impl>();
  auto* w = new QProgressBar(form);
  w->setObjectName(ToQt(d.name));
  w->setGeometry(d.left, d.top, d.width, d.height);
  w->setTextVisible(false);
  if (d.tabOrder < 0) w->setFocusPolicy(Qt::NoFocus);
  if (d.align != Align::None) form->AddAligned(w, d.align, d.height);
  impl->widget = w;
  impl->min = d.min;
  impl->max = d.max < d.min ? d.min : d.max;
  impl->position = d.min;
  impl->Push();
  return std::make_unique<ProgressBar>(d.name, std::move(impl));
}

}  // namespace ui
