#include <QLabel>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

#include "ui/qt/form_widget.h"
#include "ui/statusbar.h"

namespace ui {
namespace {
constexpr int kGap = 2;     // between two panels
constexpr int kTop = 2;     // above the panels
constexpr int kIndent = 2;  // between a panel's frame and its text

// The panels side by side from the left, each as wide as the form declares it or as its text
// needs, whichever is more, so no text is ever cut; the last one reaches the right edge.
class StatusBarWidget final : public QWidget {
 public:
  using QWidget::QWidget;
  struct Panel {
    QLabel* label;
    int width;
  };
  std::vector<Panel> panels;

  void Relayout() {
    int x = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
      QLabel* label = panels[i].label;
      // The hint leaves the indent on the aligned side only; the text keeps it on both.
      int w = std::max(panels[i].width, label->sizeHint().width() + kIndent + kGap);
      if (i + 1 == panels.size()) w = std::max(w, width() - x);
      label->setGeometry(x, kTop, w - kGap, height() - kTop);
      x += w;
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    Relayout();
  }
};
}  // namespace

struct StatusBar::Impl {
  StatusBarWidget* widget = nullptr;
};

StatusBar::StatusBar(std::string name, std::vector<std::string> texts, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), texts_(std::move(texts)), impl_(std::move(impl)) {}
StatusBar::~StatusBar() = default;

void StatusBar::ShowPanel(int index) {
  const auto i = static_cast<std::size_t>(index);
  impl_->widget->panels[i].label->setText(ToQt(texts_[i]));
  impl_->widget->Relayout();
}

void StatusBar::Repaint() {
  if (impl_->widget->isVisible()) impl_->widget->repaint();
}

std::unique_ptr<Control> backend::MakeStatusBar(const ControlDesc& d, Form& owner) {
  FormWidget* form = owner.impl().widget;
  auto impl = std::make_unique<StatusBar::Impl>();
  std::vector<std::string> texts;
  auto* w = new StatusBarWidget(form);
  w->setObjectName(ToQt(d.name));
  w->setGeometry(d.left, d.top, d.width, d.height);
  int index = 0;
  for (const auto& p : d.panels) {
    auto* panel = new QLabel(ToQt(p.text), w);
    panel->setObjectName(ToQt(d.name + ".Panel" + std::to_string(index++)));
    panel->setTextFormat(Qt::PlainText);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(kIndent);
    Qt::Alignment h = p.alignment == TextAlign::Center  ? Qt::AlignHCenter
                      : p.alignment == TextAlign::Right ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    panel->setAlignment(h | Qt::AlignVCenter);
    w->panels.push_back({panel, p.width});
    texts.push_back(p.text);
  }
  w->Relayout();
  if (d.align != Align::None) form->AddAligned(w, d.align, d.height);
  impl->widget = w;
  return std::make_unique<StatusBar>(d.name, std::move(texts), std::move(impl));
}

}  // namespace ui
