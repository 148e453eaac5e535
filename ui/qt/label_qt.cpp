#include <QLabel>

#include "ui/label.h"
#include "ui/qt/form_widget.h"
#include "ui/qt/label_impl.h"

namespace ui {

Label::Label(std::string name, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), impl_(std::move(impl)) {}
Label::~Label() = default;

void Label::Impl::Push() {
  widget->setText(ToQt(caption));
  dirty = false;
  if (autoSize) widget->adjustSize();
}

void Label::SetCaption(const std::string& caption) {
  impl_->caption = caption;
  // A hidden label gets its text when the form appears (a walk sets it for every entry); one
  // sized to its caption takes its size at once, so callers can place things by it.
  if (impl_->widget->isVisible() || impl_->autoSize)
    impl_->Push();
  else
    impl_->dirty = true;
}

const std::string& Label::Caption() const { return impl_->caption; }

void Label::Repaint() {
  if (impl_->widget->isVisible()) impl_->widget->repaint();
}

std::unique_ptr<Control> MakeLabel(const ControlDesc& d, FormWidget* form) {
  auto impl = std::make_unique<Label::Impl>();
  auto* w = new QLabel(ToQt(d.caption), form);
  w->setObjectName(ToQt(d.name));
  w->setTextFormat(Qt::PlainText);  // a file name that looks like markup is still a file name
  Qt::Alignment h = d.alignment == TextAlign::Center  ? Qt::AlignHCenter
                    : d.alignment == TextAlign::Right ? Qt::AlignRight
                                                      : Qt::AlignLeft;
  w->setAlignment(h | Qt::AlignTop);
  w->setGeometry(d.left, d.top, d.width, d.height);
  if (d.align != Align::None) form->AddAligned(w, d.align, d.height);
  impl->widget = w;
  impl->caption = d.caption;
  impl->autoSize = d.autoSize;
  if (d.autoSize) impl->Push();
  Label::Impl* raw = impl.get();
  form->AddShowHook([raw] {
    if (raw->dirty) raw->Push();
  });
  return std::make_unique<Label>(d.name, std::move(impl));
}

}  // namespace ui
