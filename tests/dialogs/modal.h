// Drives a modal dialog from inside its loop, the way a person at the keyboard would.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include <gtest/gtest.h>

namespace testing_support {

// Arm it before the dialog's modal show: `act` runs once the dialog is up and active. A
// dialog that is still open after a failed step, or after a few seconds, is ended with a
// failure, so a broken dialog never hangs the test.
class ModalScript {
 public:
  explicit ModalScript(std::function<void(QDialog&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        ADD_FAILURE() << "no modal dialog is open";
        return;
      }
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      act(*dialog);
      if (::testing::Test::HasFatalFailure() && dialog->isVisible()) dialog->done(0);
    });
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "the dialog was still open; the watchdog closed it";
        dialog->done(0);
      }
    });
    watchdog_.start(3000);
  }
  ~ModalScript() { watchdog_.stop(); }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

 private:
  QTimer watchdog_;
};

// The widget of the form's control of that name.
template <class W = QWidget>
W* Child(QDialog& dialog, const char* name) {
  return dialog.findChild<W*>(name);
}

}  // namespace testing_support
