/*
 * Realises a Label as a plain-text QLabel on the form widget. The constructor keeps the
 * description's caption and auto-size flag, and pushes the caption at once when the label is
 * auto-sized, so its size follows its text from the start. A label with an alignment is handed to
 * the form, which lays it out again on each resize.
 */
#include <QLabel>

#include "ui/label.h"
#include "ui/qt/form_widget.h"
#include "ui/qt/label_impl.h"

namespace ui {

Label::Label(const ControlDesc& desc, std::unique_ptr<Impl> impl)
    : Control(desc.name), impl_(std::move(impl)), caption_(desc.caption), autoSize_(desc.autoSize) {
  if (autoSize_) Push();
}
Label::~Label() = default;

bool Label::OnScreen() const { return impl_->widget->isVisible(); }

void Label::PutCaption() {
  impl_->widget->setText(ToQt(caption_));
  // adjustSize fits the geometry to the text, replacing the designed width and height.
  if (autoSize_) impl_->widget->adjustSize();
}

void Label::Repaint() {
  // A hidden label is not repainted.
  if (impl_->widget->isVisible()) impl_->widget->repaint();
}

std::unique_ptr<Control> backend::MakeLabel(const ControlDesc& d, Form& form) {
  auto impl = std::make_unique<Label::Impl>();
  FormWidget* f = form.impl().widget;
  auto* w = new QLabel(ToQt(d.caption), f);
  w->setObjectName(ToQt(d.name));
  w->setTextFormat(Qt::PlainText);  // a file name that looks like markup is still a file name
  Qt::Alignment h = d.alignment == TextAlign::Center  ? Qt::AlignHCenter
                    : d.alignment == TextAlign::Right ? Qt::AlignRight
                                                      : Qt::AlignLeft;
  // The text keeps to the label's top edge, whatever its horizontal alignment.
  w->setAlignment(h | Qt::AlignTop);
  w->setGeometry(d.left, d.top, d.width, d.height);
  if (d.align != Align::None) f->AddAligned(w, d.align, d.height);
  impl->widget = w;
  return std::make_unique<Label>(d, std::move(impl));
}

}  // namespace ui
