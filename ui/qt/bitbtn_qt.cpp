/*
 * Realises a BitBtn as a QPushButton on its form's widget, and relays caption, focus and clicks
 * between the control and that button. The maker gives an OK button the form's default role and
 * hands a Cancel button to the form, so that Escape presses it.
 */
#include <QApplication>
#include <QPushButton>
#include <QStyle>

#include "ui/bitbtn.h"
#include "ui/qt/bitbtn_impl.h"
#include "ui/qt/form_widget.h"

namespace ui {

BitBtn::BitBtn(std::string name, ButtonKind kind, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), kind_(kind), impl_(std::move(impl)) {}
BitBtn::~BitBtn() = default;

void BitBtn::SetCaption(const std::string& caption) { impl_->widget->setText(ToQt(caption)); }

std::string BitBtn::Caption() const { return FromQt(impl_->widget->text()); }

// The form widget knows its Form, so the button reaches its owner through it.
Form& BitBtn::Owner() { return *impl_->form->owner(); }

void BitBtn::SetFocus() { impl_->widget->setFocus(Qt::OtherFocusReason); }

// Compares against the window's focus widget, so this is true even while the window is not active.
bool BitBtn::Focused() const {
  QWidget* w = impl_->widget;
  return w->window()->focusWidget() == w;
}

std::unique_ptr<Control> backend::MakeBitBtn(const ControlDesc& d, Form& owner) {
  FormWidget* form = owner.impl().widget;
  auto impl = std::make_unique<BitBtn::Impl>();
  auto* w = new QPushButton(ToQt(d.caption), form);
  w->setObjectName(ToQt(d.name));
  w->setGeometry(d.left, d.top, d.width, d.height);
  // A tab order of -1 means no focus, so neither Tab nor a click moves focus onto the button.
  w->setFocusPolicy(d.tabOrder >= 0 ? Qt::StrongFocus : Qt::NoFocus);
  // A focused button takes Enter itself; otherwise Enter goes to the default one.
  w->setAutoDefault(true);
  QStyle* style = QApplication::style();
  if (d.buttonKind == ButtonKind::OK) {
    w->setIcon(style->standardIcon(QStyle::SP_DialogOkButton, nullptr, w));
    w->setDefault(true);
  } else if (d.buttonKind == ButtonKind::Cancel) {
    w->setIcon(style->standardIcon(QStyle::SP_DialogCancelButton, nullptr, w));
    form->AddCancelButton(w);
  }
  impl->widget = w;
  impl->form = form;
  auto button = std::make_unique<BitBtn>(d.name, d.buttonKind, std::move(impl));
  BitBtn* raw = button.get();
  // The widget is the connection's context, so the connection goes when the widget goes; raw
  // points to the BitBtn returned to the caller.
  QObject::connect(w, &QPushButton::clicked, w, [raw] { raw->Click(); });
  return button;
}

}  // namespace ui
