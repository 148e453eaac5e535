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

StatusBar::StatusBar(std::string name, std::vector<std::string> texts, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), texts_(std::move(texts)), impl_(std::move(impl)) {}
StatusBar::~StatusBar() = default;

void StatusBar::ShowPanel(int index) {
  impl_->panels[static_cast<std::size_t>(index)]->setText(ToQt(texts_[static_cast<std::size_t>(index)]));
}

void StatusBar::Repaint() {
  if (impl_->widget->isVisible()) impl_->widget->repaint();
}

std::unique_ptr<Control> MakeStatusBar(const ControlDesc& d, FormWidget* form) {
  auto impl = std::make_unique<StatusBar::Impl>();
  std::vector<std::string> texts;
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
    texts.push_back(p.text);
  }
  if (d.align != Align::None) form->AddAligned(w, d.align, d.height);
  impl->widget = w;
  return std::make_unique<StatusBar>(d.name, std::move(texts), std::move(impl));
}

}  // namespace ui
