#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <map>
#include <stdexcept>

#include "ui/qt/form_widget.h"
#include "ui/testing.h"

namespace ui::testing {
namespace {

QWidget& Widget(Form& form, const std::string& name) {
  auto* w = form.impl().widget->findChild<QWidget*>(ToQt(name));
  if (!w) throw std::logic_error("no control " + name);
  return *w;
}

QLineEdit& Field(Form& form, const std::string& name) {
  auto* e = qobject_cast<QLineEdit*>(&Widget(form, name));
  if (!e) throw std::logic_error("not an edit: " + name);
  return *e;
}

// With no focus widget, QTest gives the key to the active window, as the keyboard would.
QWidget* Focused() { return QApplication::focusWidget(); }

void KeyTo(QWidget* w, Key key) {
  switch (key) {
    case Key::Return: QTest::keyClick(w, Qt::Key_Return); break;
    case Key::Enter: QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); break;
    case Key::Escape: QTest::keyClick(w, Qt::Key_Escape); break;
    case Key::Tab: QTest::keyClick(w, Qt::Key_Tab); break;
    case Key::End: QTest::keyClick(w, Qt::Key_End); break;
    case Key::Delete: QTest::keyClick(w, Qt::Key_Delete); break;
    case Key::SelectAll: QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier); break;
  }
}

std::map<int, QTimer*>& Timers() {
  static std::map<int, QTimer*> timers;
  return timers;
}

}  // namespace

void Press(Key key) { KeyTo(Focused(), key); }
void Press(Form& form, const std::string& control, Key key) { KeyTo(&Widget(form, control), key); }
void Type(const std::string& utf8) { QTest::keyClicks(Focused(), ToQt(utf8)); }
void Type(Form& form, const std::string& control, const std::string& utf8) {
  QTest::keyClicks(&Widget(form, control), ToQt(utf8));
}
void Click(Form& form, const std::string& control) {
  QTest::mouseClick(&Widget(form, control), Qt::LeftButton);
}
void DoubleClick(Form& form, const std::string& control) {
  QTest::mouseDClick(&Widget(form, control), Qt::LeftButton);
}
void CloseBox(Form& form) { form.impl().widget->close(); }
void EndModal(Form& form) { form.impl().widget->done(0); }

std::string FocusedControl(Form& form) {
  QWidget* w = QApplication::focusWidget();
  if (!w || w == form.impl().widget || !form.impl().widget->isAncestorOf(w)) return {};
  return FromQt(w->objectName());
}

Form* ActiveModalForm() {
  auto* w = dynamic_cast<FormWidget*>(QApplication::activeModalWidget());
  return w ? w->owner() : nullptr;
}

bool WaitExposed(Form& form) { return QTest::qWaitForWindowExposed(form.impl().widget); }
bool WaitActive(Form& form) { return QTest::qWaitForWindowActive(form.impl().widget); }

int After(int ms, std::function<void()> fn) {
  static int next = 0;
  const int id = ++next;
  auto* timer = new QTimer;
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, [id, fn = std::move(fn)] {
    auto it = Timers().find(id);
    if (it == Timers().end()) return;
    it->second->deleteLater();
    Timers().erase(it);
    fn();
  });
  Timers()[id] = timer;
  timer->start(ms);
  return id;
}

void Cancel(int timer) {
  auto it = Timers().find(timer);
  if (it == Timers().end()) return;
  delete it->second;
  Timers().erase(it);
}

void ProcessEvents() { QCoreApplication::processEvents(); }

Size ClientSize(Form& form) {
  const QSize s = form.impl().widget->size();
  return {s.width(), s.height()};
}

Point FrameCenter(Form& form) {
  const QPoint c = form.impl().widget->frameGeometry().center();
  return {c.x(), c.y()};
}

bool HasCloseBox(Form& form) {
  return form.impl().widget->windowFlags() & Qt::WindowCloseButtonHint;
}
bool HasSystemMenu(Form& form) {
  return form.impl().widget->windowFlags() & Qt::WindowSystemMenuHint;
}
bool HasMinMaxBoxes(Form& form) {
  return form.impl().widget->windowFlags() & Qt::WindowMinMaxButtonsHint;
}

bool HasControl(Form& form, const std::string& control) {
  return form.impl().widget->findChild<QWidget*>(ToQt(control)) != nullptr;
}

Rect Geometry(Form& form, const std::string& control) {
  const QRect r = Widget(form, control).geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

bool HasGlyph(Form& form, const std::string& button) {
  auto* b = qobject_cast<QAbstractButton*>(&Widget(form, button));
  return b && !b->icon().isNull();
}

bool IsDefaultButton(Form& form, const std::string& button) {
  auto* b = qobject_cast<QPushButton*>(&Widget(form, button));
  return b && b->isDefault();
}

bool Masked(Form& form, const std::string& edit) {
  return Field(form, edit).echoMode() != QLineEdit::Normal;
}

std::string Tooltip(Form& form, const std::string& edit) {
  return FromQt(Widget(form, edit).toolTip());
}

std::string FieldText(Form& form, const std::string& edit) { return FromQt(Field(form, edit).text()); }

void SetFieldText(Form& form, const std::string& edit, const std::string& utf8) {
  Field(form, edit).setText(ToQt(utf8));
}

void SelectAllText(Form& form, const std::string& edit) { Field(form, edit).selectAll(); }

}  // namespace ui::testing
