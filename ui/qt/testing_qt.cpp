/*
 * Drives Qt forms for tests: controls are found by object name among the form widget's
 * descendants, input is sent through QTest, and state is read back from widgets, window flags or,
 * on X11, the server's window properties. Widget and Field throw std::logic_error for a missing or
 * wrong-kind control, while HasControl reports absence instead. After keeps each pending
 * single-shot timer in one process-wide map keyed by id, shared with Cancel, and a timer no longer
 * in the map never runs its function. Screen grabs read what the screen shows rather than asking
 * widgets to paint.
 */
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <cstring>
#include <map>
#include <stdexcept>

#include "ui/qt/form_widget.h"
#include "ui/testing.h"

namespace ui::testing {
namespace {

// findChild searches all descendants, not only direct children, so status bar panels such as
// "StatusBar1.Panel0" are found too; a missing name throws instead of giving null.
QWidget& Widget(Form& form, const std::string& name) {
  auto* w = form.impl().widget->findChild<QWidget*>(ToQt(name));
  if (!w) throw std::logic_error("no control " + name);
  return *w;
}

// Only a QLineEdit passes, so the edit helpers below never act on a label or button under that
// name.
QLineEdit& Field(Form& form, const std::string& name) {
  auto* e = qobject_cast<QLineEdit*>(&Widget(form, name));
  if (!e) throw std::logic_error("not an edit: " + name);
  return *e;
}

// With no focus widget, QTest gives the key to the active window, as the keyboard would.
QWidget* Focused() { return QApplication::focusWidget(); }

// Each Key is one press and release; Enter carries the keypad modifier to tell it from Return, and
// SelectAll is Ctrl+A.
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

// Maps the id of each timer that has neither fired nor been cancelled to its QTimer.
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
// close() runs the widget's close handling as the close box would.
void CloseBox(Form& form) { form.impl().widget->close(); }
// done(0) ends the modal run with result 0 and skips that close handling.
void EndModal(Form& form) { form.impl().widget->done(0); }

std::string FocusedControl(Form& form) {
  QWidget* w = QApplication::focusWidget();
  // Empty when nothing has focus, when the form widget itself has it, or when the focus is in
  // another window.
  if (!w || w == form.impl().widget || !form.impl().widget->isAncestorOf(w)) return {};
  return FromQt(w->objectName());
}

Form* ActiveModalForm() {
  // A null modal widget, or one that is not a form, fails the cast and gives nullptr.
  auto* w = dynamic_cast<FormWidget*>(QApplication::activeModalWidget());
  return w ? w->owner() : nullptr;
}

// False when the window is not exposed within QTest's default wait.
bool WaitExposed(Form& form) { return QTest::qWaitForWindowExposed(form.impl().widget); }
// The form itself must be the active window: Qt counts a window as active while one of its
// transient children is, so a dialog would pass for active while its owner still has the focus.
bool WaitActive(Form& form) {
  QWidget* w = form.impl().widget;
  // Polls for up to 5000 ms; a null windowHandle means no native window yet, so not active.
  return QTest::qWaitFor(
      [w] { return w->windowHandle() && QGuiApplication::focusWindow() == w->windowHandle(); }, 5000);
}

// Ids start at 1 and grow with each call, so an id is never reused within the process.
int After(int ms, std::function<void()> fn) {
  static int next = 0;
  const int id = ++next;
  auto* timer = new QTimer;
  timer->setSingleShot(true);
  // The map is checked first, so a cancelled timer skips fn; the timer is erased and only
  // scheduled for deletion, because its own signal is still running, before fn runs.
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
  // Deleting a timer that has not fired stops it, so its timeout never arrives.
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
  // These are the flags asked for, not what the window manager drew; AskedFraming asks the server
  // on X11.
  return form.impl().widget->windowFlags() & Qt::WindowCloseButtonHint;
}
bool HasSystemMenu(Form& form) {
  return form.impl().widget->windowFlags() & Qt::WindowSystemMenuHint;
}
bool HasMinMaxBoxes(Form& form) {
  // WindowMinMaxButtonsHint holds both bits, so either the minimize or the maximize hint alone
  // gives true.
  return form.impl().widget->windowFlags() & Qt::WindowMinMaxButtonsHint;
}

bool HasControl(Form& form, const std::string& control) {
  // Same lookup as Widget, but absence gives false instead of throwing.
  return form.impl().widget->findChild<QWidget*>(ToQt(control)) != nullptr;
}

Rect Geometry(Form& form, const std::string& control) {
  // Relative to the parent widget, so a control nested in another, such as a panel, is not in form
  // coordinates; PanelGeometry maps instead.
  const QRect r = Widget(form, control).geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

bool HasGlyph(Form& form, const std::string& button) {
  auto* b = qobject_cast<QAbstractButton*>(&Widget(form, button));
  // A control that is not a button gives false rather than throwing.
  return b && !b->icon().isNull();
}

bool IsDefaultButton(Form& form, const std::string& button) {
  auto* b = qobject_cast<QPushButton*>(&Widget(form, button));
  return b && b->isDefault();
}

bool Masked(Form& form, const std::string& edit) {
  // Every echo mode other than Normal counts as masked.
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

std::string ShownText(Form& form, const std::string& edit) {
  // displayText is the text as drawn, masking characters included; FieldText gives the real
  // content.
  return FromQt(Field(form, edit).displayText());
}

namespace {
xcb_connection_t* X11() {
  // Null without an application or off X11, which sends AskedFraming to its window-flags path.
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  // Waits for the server's reply; with only_if_exists 0 the server creates a missing atom, and a
  // failed request gives XCB_ATOM_NONE.
  auto* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return atom;
}

std::vector<std::uint32_t> Property(xcb_connection_t* c, xcb_window_t w, const char* name) {
  std::vector<std::uint32_t> values;
  auto* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, w, Atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
  if (reply && reply->format == 32) {
    auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return values;
}

// The X11 record: window type, WM_TRANSIENT_FOR and the functions of the Motif hints, which
// is what window managers build the title bar from.
Framing X11Framing(xcb_connection_t* c, Form& form) {
  Framing f;
  QWidget* w = form.impl().widget;
  const auto id = static_cast<xcb_window_t>(w->winId());
  for (std::uint32_t type : Property(c, id, "_NET_WM_WINDOW_TYPE"))
    if (type == Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")) f.dialog = true;
  const auto owner = Property(c, id, "WM_TRANSIENT_FOR");
  // owned only when WM_TRANSIENT_FOR names another top-level window of this application.
  if (!owner.empty())
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != w && top->internalWinId() == owner[0]) f.owned = true;
  const auto motif = Property(c, id, "_MOTIF_WM_HINTS");
  constexpr std::uint32_t kFunctions = 1, kAll = 1, kMinimize = 8, kMaximize = 16, kClose = 32;
  if (motif.size() < 2 || !(motif[0] & kFunctions)) {
    f.close = f.minimize = f.maximize = true;  // no functions given: the manager allows all
  } else {
    // With "all" set, the bits that follow are the ones taken away.
    const bool all = motif[1] & kAll;
    // With all set, a set bit removes a function: 1|32 gives close false, minimize and maximize
    // true; without all, 32 gives close true and the others false.
    auto has = [&](std::uint32_t bit) { return all != bool(motif[1] & bit); };
    f.close = has(kClose);
    f.minimize = has(kMinimize);
    f.maximize = has(kMaximize);
  }
  return f;
}
}  // namespace

Framing AskedFraming(Form& form) {
  QWidget* w = form.impl().widget;
  // internalWinId does not create a native window, unlike the winId X11Framing uses, so an
  // uncreated window takes the flags path.
  if (xcb_connection_t* c = X11(); c && w->internalWinId()) return X11Framing(c, form);
  // No window system to ask: what the window gives it.
  Framing f;
  const Qt::WindowFlags flags = w->windowFlags();
  // Compares the whole masked type, so a type that only shares Dialog's bits is not a dialog.
  f.dialog = (flags & Qt::WindowType_Mask) == Qt::Dialog;
  QWindow* handle = w->windowHandle();
  f.owned = handle && handle->transientParent();
  f.close = flags & Qt::WindowCloseButtonHint;
  f.minimize = flags & Qt::WindowMinimizeButtonHint;
  f.maximize = flags & Qt::WindowMaximizeButtonHint;
  return f;
}

Rect PanelGeometry(Form& form, const std::string& statusBar, int panel) {
  // mapTo turns the panel's position, relative to its bar, into form client coordinates.
  QWidget& w = Widget(form, statusBar + ".Panel" + std::to_string(panel));
  const QPoint at = w.mapTo(form.impl().widget, QPoint(0, 0));
  return {at.x(), at.y(), w.width(), w.height()};
}

std::string ControlText(Form& form, const std::string& control) {
  QWidget& w = Widget(form, control);
  // Labels first, then any button; other kinds throw.
  if (auto* l = qobject_cast<QLabel*>(&w)) return FromQt(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(&w)) return FromQt(b->text());
  throw std::logic_error("no caption: " + control);
}

int TextWidth(Form& form, const std::string& control, const std::string& text) {
  QWidget& w = Widget(form, control);
  QString shown = ToQt(text);
  // For example, "E&xit" is measured as "Exit".
  if (qobject_cast<QAbstractButton*>(&w)) shown.remove(QLatin1Char('&'));  // the mnemonic mark
  return QFontMetrics(w.font()).horizontalAdvance(shown);
}

int TextRoom(Form& form, const std::string& control) {
  QWidget& w = Widget(form, control);
  if (auto* l = qobject_cast<QLabel*>(&w)) {
    // contentsRect lies inside the frame; the indent is taken once, so 100 pixels with indent 2
    // leave 98.
    int room = l->contentsRect().width();
    if (l->indent() > 0) room -= l->indent();
    return room;
  }
  if (auto* b = qobject_cast<QPushButton*>(&w)) {
    // With a 16-pixel icon, a 75-wide button leaves 75 - 20 - 8 = 47.
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    return b->width() - icon - 8;  // the bevel and the glyph's place
  }
  return w.width();
}

bool Image::Save(const std::string& png_path) const {
  // The opaque top byte is added to At's 0xRRGGBB.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xff000000u | At(x, y));
  return image.save(ToQt(png_path), "PNG");
}

namespace {
Image FromScreen(QWidget* w, const QRect& global) {
  Image out;
  QScreen* screen = w->screen();
  // No screen gives a 0-by-0 image.
  if (!screen) return out;
  // From the root window: what the server shows, not the widget painted afresh.
  const QImage shot = screen->grabWindow(0, global.x(), global.y(), global.width(), global.height())
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32);
  out.width = shot.width();
  out.height = shot.height();
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.pixels.push_back(shot.pixel(x, y) & 0xffffffu);
  return out;
}
}  // namespace

Image GrabScreen(Form& form) {
  QWidget* w = form.impl().widget;
  // The client area alone: the widget's origin in screen coordinates, with its own size.
  return FromScreen(w, QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

Image GrabWindow(Form& form) {
  QWidget* w = form.impl().widget;
  // frameGeometry is in screen coordinates and includes the frame.
  return FromScreen(w, w->frameGeometry());
}

// Both sizes are ignored and success is reported.
bool OwnScreen(int, int) { return true; }

Size ScreenSize() {
  QScreen* s = QGuiApplication::primaryScreen();
  // The whole primary screen; none gives 0 by 0.
  return s ? Size{s->geometry().width(), s->geometry().height()} : Size{};
}

Rect FrameOnScreen(Form& form) {
  const QRect r = form.impl().widget->frameGeometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

Rect ClientOnScreen(Form& form) {
  QWidget* w = form.impl().widget;
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  return {at.x(), at.y(), w->width(), w->height()};
}

std::string SelectedText(Form& form, const std::string& edit) {
  // Empty when nothing is selected.
  return FromQt(Field(form, edit).selectedText());
}

}  // namespace ui::testing
