#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QDeadlineTimer>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "ui/application.h"
#include "ui/qt/form_widget.h"

namespace ui {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

namespace {
// The frame the system adds around the client area of a form with a caption.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;

// Only the boxes the description asks for: without CustomizeWindowHint a window manager is
// free to add all of them. A dialog frame is a dialog to it too, with no boxes beside close.
Qt::WindowFlags FlagsFor(const FormDesc& d) {
  if (d.border == BorderStyle::None) return Qt::Window | Qt::FramelessWindowHint;
  const bool dialog = d.border == BorderStyle::Dialog;
  Qt::WindowFlags f = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (d.borderIcons & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (dialog) return f;
  if (d.borderIcons & biMinimize) f |= Qt::WindowMinimizeButtonHint;
  if (d.borderIcons & biMaximize) f |= Qt::WindowMaximizeButtonHint;
  return f;
}

// The forms are designed in "MS Sans Serif", which Linux lacks; the family Qt would fall back
// to runs much wider, and texts would no longer fit where the forms put them. Liberation Sans
// (fonts-liberation) keeps close to the design's metrics.
QFont FontFor(const FontDesc& desc) {
  static const bool substituted = [] {
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    return true;
  }();
  (void)substituted;
  QFont font(ToQt(desc.name));
  font.setPixelSize(desc.height < 0 ? -desc.height : desc.height);
  return font;
}

// A repaint of a window that the system has not exposed yet paints nothing: a form shown
// before blocking work would stay blank (with no window manager, unmapped) until the work
// ends. Waits a moment for the exposure, so the repaints made during the work reach the screen.
// Only an exposure that arrives after the show counts: a form hidden a moment ago still reads
// as exposed until the system's news of the hide has been served.
class ExposeWatch : public QObject {
 public:
  bool seen = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose) seen = true;
    return false;
  }
};

void WaitExposed(QWidget* w, ExposeWatch& watch) {
  Application* app = Application::Instance();
  QWindow* window = w->windowHandle();
  if (!window || (app && app->Headless())) return;
  QDeadlineTimer deadline(1000);
  auto exposed = [&] { return watch.seen && window->isExposed(); };
  while (!exposed() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!exposed()) QThread::msleep(2);
  }
  QCoreApplication::processEvents();  // the first paint
}

// A dialog belongs to the main form: the window manager keeps it above that form and frames it
// as that form's dialog.
void SetOwner(Form& form, Form* main) {
  if (!main) return;
  QWidget* w = form.impl().widget;
  QWidget* owner = main->impl().widget;
  w->winId();
  owner->winId();
  if (w->windowHandle() && owner->windowHandle())
    w->windowHandle()->setTransientParent(owner->windowHandle());
}
}  // namespace

FormWidget::FormWidget(Form* owner) : QDialog(nullptr), owner_(owner) {}

void FormWidget::AddAligned(QWidget* widget, Align align, int height) {
  aligned_.push_back({widget, align, height});
  Relayout();
}

void FormWidget::Relayout() {
  for (auto& a : aligned_) {
    switch (a.align) {
      case Align::Bottom: a.widget->setGeometry(0, height() - a.height, width(), a.height); break;
      case Align::Top: a.widget->setGeometry(0, 0, width(), a.height); break;
      case Align::Client: a.widget->setGeometry(0, 0, width(), height()); break;
      default: break;
    }
  }
}

void FormWidget::closeEvent(QCloseEvent* event) {
  // The close box and the system's close command go through the form's own close; a form
  // without a system menu has neither, and keeps to its own ways of closing.
  event->ignore();
  if (owner_->Desc().borderIcons & biSystemMenu) owner_->Close();
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape presses the cancel button, and does nothing on a form without one.
    if (auto* b = qobject_cast<QAbstractButton*>(cancel_)) b->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Relayout();
}

Form::Form(const FormDesc& desc) : desc_(desc), impl_(std::make_unique<Impl>()) {
  auto* w = new FormWidget(this);
  impl_->widget = w;
  w->setObjectName(ToQt(desc.name));
  w->setWindowFlags(FlagsFor(desc));
  w->setWindowTitle(ToQt(desc.caption));
  w->setFont(FontFor(desc.font));
  int cw = desc.clientSize ? desc.width : desc.width - kFrameWidth;
  int ch = desc.clientSize ? desc.height : desc.height - kFrameHeight;
  w->move(desc.left, desc.top);
  w->resize(cw, ch);
  if (desc.border != BorderStyle::Sizeable) w->setFixedSize(cw, ch);
  w->setSizeGripEnabled(false);
  AddControls();
}

Form::~Form() {
  controls_.clear();
  delete impl_->widget;
}

void Form::FocusFirst(const std::string& control) {
  if (QWidget* focus = impl_->widget->findChild<QWidget*>(ToQt(control))) focus->setFocus();
}

void Form::TabAfter(const std::string& previous, const std::string& next) {
  FormWidget* w = impl_->widget;
  auto* first = w->findChild<QWidget*>(ToQt(previous), Qt::FindDirectChildrenOnly);
  auto* second = w->findChild<QWidget*>(ToQt(next), Qt::FindDirectChildrenOnly);
  if (first && second) QWidget::setTabOrder(first, second);
}

void Form::Place() {
  const FormDesc& desc = desc_;
  FormWidget* w = impl_->widget;
  if (desc.position == FormPosition::OwnerFormCenter ||
      desc.position == FormPosition::ScreenCenter) {
    QRect area;
    if (Form* main = CentreOver())
      area = main->impl().widget->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
      area = s->availableGeometry();
    if (area.isValid()) w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
  }
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect screen = s->availableGeometry();
    // A form designed for a smaller scale may be wider or higher than this screen: one that
    // may be sized is made to fit.
    if (desc.border == BorderStyle::Sizeable) {
      const QSize frame = w->frameGeometry().size() - w->size();
      const QSize fit = w->size().boundedTo(screen.size() - frame);
      if (fit != w->size()) w->resize(fit);
    }
    // A form near the screen's edge (a dialog centred over it, or a form whose designed place
    // was meant for a smaller scale) would hang over it, its title bar and boxes out of
    // reach: it is kept on the screen.
    const QRect frame = w->frameGeometry();
    QPoint at = frame.topLeft();
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - frame.width())));
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - frame.height())));
    if (at != frame.topLeft()) w->move(at);
  }
  SetOwner(*this, OwningForm());
}

void Form::Appear() {
  FormWidget* w = impl_->widget;
  ExposeWatch watch;
  QWindow* before = w->windowHandle();
  if (before) before->installEventFilter(&watch);
  else watch.seen = true;  // a first showing: no exposure of an earlier showing to mistake
  w->show();
  if (QWindow* window = w->windowHandle()) {
    WaitExposed(w, watch);
    window->removeEventFilter(&watch);
  }
}

void Form::Hide() { impl_->widget->hide(); }

void Form::BeginModal() { impl_->widget->setWindowModality(Qt::ApplicationModal); }

void Form::RunModal() { impl_->widget->exec(); }

void Form::StopModal() { impl_->widget->done(static_cast<int>(result_)); }

void Form::LeaveModal() { impl_->widget->setWindowModality(Qt::NonModal); }

bool Form::Visible() const { return impl_->widget->isVisible(); }

void Form::SetCaption(const std::string& caption) { impl_->widget->setWindowTitle(ToQt(caption)); }

std::string Form::Caption() const { return FromQt(impl_->widget->windowTitle()); }

void Form::Repaint() { impl_->widget->repaint(); }

}  // namespace ui
