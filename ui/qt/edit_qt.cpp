/*
 * Realises an Edit as a QLineEdit subclass that passes double clicks on to the control's
 * OnDblClick. It masks the field with the character the description names: a shared proxy style
 * reads that character from a property on the widget, because the line edit otherwise takes its
 * style's own. The maker builds the widget, then the Edit, whose constructor runs Start with the
 * description, and then links the widget back to that Edit.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>

#include "ui/edit.h"
#include "ui/qt/edit_impl.h"
#include "ui/qt/form_widget.h"

namespace ui {
namespace {
class EditWidget final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // Null until the maker sets it, so a double click on a field without an owner only selects the
  // word.
  Edit* owner = nullptr;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QLineEdit::mouseDoubleClickEvent(event);  // selects the word, as a double click does
    if (owner && owner->OnDblClick) owner->OnDblClick();
  }
};

// Qt masks with its style's own character (a dot); the form says which one masks the field.
constexpr char kMaskProperty[] = "cleanerPasswordChar";

class MaskStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    // Only the mask-character hint is answered from the property. Other hints, and widgets without
    // the property, get the base style's answer.
    if (hint == SH_LineEdit_PasswordCharacter && widget) {
      const QVariant c = widget->property(kMaskProperty);
      if (c.isValid()) return c.toInt();
    }
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

// One MaskStyle is shared by every masked field. If the application deletes it, the QPointer goes
// null and the next call makes a fresh one.
QStyle* Masking() {
  static QPointer<MaskStyle> style;
  if (!style) {
    style = new MaskStyle;
    style->setParent(qApp);  // goes with the application
  }
  return style;
}
}  // namespace

Edit::Edit(const ControlDesc& desc, std::unique_ptr<Impl> impl)
    : Control(desc.name), impl_(std::move(impl)) {
  Start(desc);
}
Edit::~Edit() = default;

void Edit::PutText(const std::string& text) { impl_->widget->setText(ToQt(text)); }

std::string Edit::FieldText() const { return FromQt(impl_->widget->text()); }

void Edit::PutPasswordChar() {
  const char c = passwordChar_;
  QLineEdit* w = impl_->widget;
  // A zero character leaves the property and style as they are and only switches echoing back to
  // plain text.
  if (c) {
    // The field asks its style for the character when the style changes.
    w->setProperty(kMaskProperty, int(QChar::fromLatin1(c).unicode()));
    // A field already on the mask style would see no style change from setStyle, so it is sent a
    // StyleChange event to make it read the new character.
    if (w->style() != Masking()) {
      w->setStyle(Masking());
    } else {
      QEvent changed(QEvent::StyleChange);
      QCoreApplication::sendEvent(w, &changed);
    }
  }
  w->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void Edit::PutTooltip(const std::string& tip) { impl_->widget->setToolTip(ToQt(tip)); }

void Edit::SetFocus() { impl_->widget->setFocus(Qt::OtherFocusReason); }

bool Edit::Focused() const {
  QWidget* w = impl_->widget;
  return w->window()->focusWidget() == w;
}

std::unique_ptr<Control> backend::MakeEdit(const ControlDesc& d, Form& form) {
  auto impl = std::make_unique<Edit::Impl>();
  auto* w = new EditWidget(form.impl().widget);
  w->setObjectName(ToQt(d.name));
  w->setGeometry(d.left, d.top, d.width, d.height);
  // Unlike a button, an edit without a tab order still takes focus from a click; only Tab passes
  // it by.
  w->setFocusPolicy(d.tabOrder >= 0 ? Qt::StrongFocus : Qt::ClickFocus);
  impl->widget = w;
  auto edit = std::make_unique<Edit>(d, std::move(impl));
  w->owner = edit.get();
  return edit;
}

}  // namespace ui
