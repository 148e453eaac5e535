#include <QLabel>
#include <QStatusBar>
#include <vector>

#include "ui/qt/form_widget.h"
#include "ui/statusbar.h"

namespace ui {

struct StatusBar::Impl {
  QStatusBar* widget = nullptr;
  std::vector<QLabel*> panels;
};

StatusBar::StatusBar(std::string name, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), impl_(std::move(impl)) {}
StatusBar::~StatusBar() = default;

int StatusBar::PanelCount() const { return static_cast<int>(impl_->panels.size()); }

void StatusBar::SetPanelText(int index, const std::string& text) {
  if (index < 0 || index >= PanelCount()) return;
  impl_->panels[static_cast<std::size_t>(index)]->setText(ToQt(text));
}

std::string StatusBar::PanelText(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  return FromQt(impl_->panels[static_cast<std::size_t>(index)]->text());
}

void StatusBar::Repaint() {
  if (impl_->widget->isVisible()) impl_->widget->repaint();
}

std::unique_ptr<Control> MakeStatusBar(const ControlDesc& d, FormWidget* form) {
  auto impl = std::make_unique<StatusBar::Impl>();
  auto* w = new QStatusBar(form);
  w->setObjectName(ToQt(d.name));
  w->setSizeGripEnabled(false);
  w->setGeometry(d.left, d.top, d.width, d.height);
  for (const auto& p : d.panels) {
    auto* panel = new QLabel(ToQt(p.text), w);
    panel->setFixedWidth(p.width);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Qt::Alignment h = p.alignment == TextAlign::Center  ? Qt::AlignHCenter
                      : p.alignment == TextAlign::Right ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    panel->setAlignment(h | Qt::AlignVCenter);
    w->addWidget(panel);
    impl->panels.push_back(panel);
  }
  if (d.align != Align::None) form->AddAligned(w, d.align, d.height);
  impl->widget = w;
  return std::make_unique<StatusBar>(d.name, std::move(impl));
}

}  // namespace ui
