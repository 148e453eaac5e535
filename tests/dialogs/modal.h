// Drives a modal dialog from inside its loop, the way a person at the keyboard would.
#pragma once
#include <functional>

#include <gtest/gtest.h>

#include "ui/form.h"
#include "ui/testing.h"

namespace testing_support {

// Arm it before the dialog's modal show: `act` runs once the dialog is up and active. A
// dialog that is still open after a failed step, or well after the script should have closed
// it, is ended with a failure, so a broken dialog never hangs the test.
class ModalScript {
 public:
  explicit ModalScript(std::function<void(ui::Form&)> act) {
    script_ = ui::testing::After(0, [act = std::move(act)] {
      ui::Form* dialog = ui::testing::ActiveModalForm();
      if (!dialog) {
        ADD_FAILURE() << "no modal dialog is open";
        return;
      }
      EXPECT_TRUE(ui::testing::WaitActive(*dialog));
      act(*dialog);
      if (::testing::Test::HasFatalFailure() && dialog->Visible()) ui::testing::EndModal(*dialog);
    });
    watchdog_ = ui::testing::After(15000, [] {
      if (ui::Form* dialog = ui::testing::ActiveModalForm()) {
        ADD_FAILURE() << "the dialog was still open; the watchdog closed it";
        ui::testing::EndModal(*dialog);
      }
    });
  }
  // For a modal showing that must not wait at all: one still open after a while is ended
  // with a failure.
  static int Watchdog() {
    return ui::testing::After(5000, [] {
      if (ui::Form* dialog = ui::testing::ActiveModalForm()) {
        ADD_FAILURE() << "the dialog waited for a user";
        ui::testing::EndModal(*dialog);
      }
    });
  }
  ~ModalScript() {
    ui::testing::Cancel(script_);
    ui::testing::Cancel(watchdog_);
  }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

 private:
  int script_ = 0;
  int watchdog_ = 0;
};

}  // namespace testing_support
