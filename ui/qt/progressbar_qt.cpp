/*
 * Realises a ProgressBar as a QProgressBar without text. The control keeps the range and position
 * itself, and Show copies them into the widget after every change. The maker hands an aligned bar
 * to the form for relayout, and the constructor's Start applies the described range.
 */
#include <QProgressBar>

#include "ui/progressbar.h"
#include "ui/qt/form_widget.h"

namespace ui {

struct ProgressBar::Impl {
  QProgressBar* widget = nullptr;
};

ProgressBar::ProgressBar(std::string name, std::unique_ptr<Impl> impl, int min, int max)
    : Control(std::move(name)), impl_(std::move(impl)) {
  Start(min, max);
}
ProgressBar::~ProgressBar() = default;

// Qt draws an empty range as a busy indicator; the system's bar just stays empty.
void ProgressBar::Show() {
  // With the range 5..5, the widget gets 0..1 at value 0: an empty bar rather than Qt's busy
  // indicator.
  if (max_ > min_) {
    impl_->widget->setRange(min_, max_);
    impl_->widget->setValue(position_);
  } else {
    impl_->widget->setRange(0, 1);
    impl_->widget->setValue(0);
  }
}

void ProgressBar::Repaint() {
  if (impl_->widget->isVisible()) impl_->widget->repaint();
}

std::unique_ptr<Control> backend::MakeProgressBar(const ControlDesc& d, Form& owner) {
  FormWidget* form = owner.impl().widget;
  auto impl = std::make_unique<ProgressBar::Impl>();
  auto* w = new QProgressBar(form);
  w->setObjectName(ToQt(d.name));
  w->setGeometry(d.left, d.top, d.width, d.height);
  w->setTextVisible(false);
  // Only a bar without a tab order is explicitly set to take no focus.
  if (d.tabOrder < 0) w->setFocusPolicy(Qt::NoFocus);
  if (d.align != Align::None) form->AddAligned(w, d.align, d.height);
  impl->widget = w;
  return std::make_unique<ProgressBar>(d.name, std::move(impl), d.min, d.max);
}

}  // namespace ui
