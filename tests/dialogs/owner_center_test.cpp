#include <gtest/gtest.h>

#include "tests/dialogs/modal.h"
#include "tests/dialogs/owner.h"
#include "transfer/inputform.h"
#include "ui/application.h"
#include "ui/qt/form_widget.h"

namespace {

TEST(OwnerFormCenter, DialogOpensCentredOverTheMainForm) {
  ui::Form& main = testing_support::OwnerForm();
  main.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.impl().widget));
  TInputForm input;
  QPoint expected = main.impl().widget->frameGeometry().center();
  QRect seen;
  testing_support::ModalScript script([&](QDialog& d) {
    seen = d.geometry();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  input.Form().ShowModal();
  main.Hide();
  // Within the frame the system adds around the client area.
  EXPECT_LE((seen.center() - expected).manhattanLength(), 8)
      << "dialog at " << seen.x() << "," << seen.y();
}

}  // namespace
