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
    if (hint == SH_LineEdit_PasswordCharacter && widget) {
      const QVariant c = widget->property(kMaskProperty);
      if (c.isValid()) return c.toInt();
    }
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

QStyle* Masking() {
  static QPointer<MaskStyle> style;
  if (!style) {
    style = new MaskStyle;
    style->setParent(qApp);  // goes with the application
  }
  return style;
}
}  // namespace

Edit::Edit(std::string name, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), impl_(std::move(impl)) {}
Edit::~Edit() = default;

void Edit::SetText(const std::string& text) {
  impl_->text = text;
  impl_->shown = ToQt(text);
  impl_->widget->setText(impl_->shown);
}

std::string Edit::Text() const {
  QString now = impl_->widget->text();
  if (now == impl_->shown) return impl_->text;
  return FromQt(now);
}

void Edit::SetPasswordChar(char c) {
  impl_->passwordChar = c;
  QLineEdit* w = impl_->widget;
  if (c) {
    // The field asks its style for the character when the style changes.
    w->setProperty(kMaskProperty, int(QChar::fromLatin1(c).unicode()));
    if (w->style() != Masking()) {
      w->setStyle(Masking());
    } else {
      QEvent changed(QEvent::StyleChange);
      QCoreApplication::sendEvent(w, &changed);
    }
  }
  w->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

char Edit::PasswordChar() const { return impl_->passwordChar; }

namespace {
void ApplyHint(Edit::Impl& impl) {
  impl.widget->setToolTip(impl.showHint ? ToQt(impl.hint) : QString());
}
}  // namespace

void Edit::SetHint(const std::string& hint) {
  impl_->hint = hint;
  ApplyHint(*impl_);
}

const std::string& Edit::Hint() const { return impl_->hint; }

void Edit::SetShowHint(bool show) {
  impl_->showHint = show;
  ApplyHint(*impl_);
}

bool Edit::ShowHint() const { return impl_->showHint; }

void Edit::SetFocus() { impl_->widget->setFocus(Qt::OtherFocusReason); }

bool Edit::Focused() const {
  QWidget* w = impl_->widget;
  return w->window()->focusWidget() == w;
}

std::unique_ptr<Control> MakeEdit(const ControlDesc& d, FormWidget* form) {
  auto impl = std::make_unique<Edit::Impl>();
  auto* w = new EditWidget(form);
  w->setObjectName(ToQt(d.name));
  w->setGeometry(d.left, d.top, d.width, d.height);
  w->setFocusPolicy(d.tabOrder >= 0 ? Qt::StrongFocus : Qt::ClickFocus);
  impl->widget = w;
  auto edit = std::make_unique<Edit>(d.name, std::move(impl));
  edit->SetText(d.caption);
  edit->SetPasswordChar(d.passwordChar);
  edit->SetHint(d.hint);
  edit->SetShowHint(d.showHint);
  w->owner = edit.get();
  return edit;
}

}  // namespace ui
