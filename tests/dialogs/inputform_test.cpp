#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/dialogs/modal.h"
#include "transfer/inputform.h"
#include "ui/application.h"
#include "ui/qt/form_widget.h"

namespace {

using testing_support::Child;
using testing_support::ModalScript;

class InputFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InputForm = new TInputForm;
  }
  void TearDown() override {
    delete InputForm;
    InputForm = nullptr;
  }
  ui::ModalResult Run(std::function<void(QDialog&)> act) {
    ModalScript script(std::move(act));
    return InputForm->Form().ShowModal();
  }
};

TEST_F(InputFormTest, IsTheDeclaredDialog) {
  QDialog& w = *InputForm->Form().impl().widget;
  EXPECT_EQ(w.windowTitle(), "Input:");
  EXPECT_EQ(w.size(), QSize(396, 113));
  EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
  EXPECT_FALSE(w.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_EQ(InputForm->Label1.Caption(), "Label");
  EXPECT_EQ(InputForm->Edit1.Text(), "");
  auto* ok = Child<QPushButton>(w, "BitBtn1");
  auto* cancel = Child<QPushButton>(w, "BitBtn2");
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(InputForm->BitBtn1.Caption(), "O&k");
  EXPECT_EQ(InputForm->BitBtn2.Caption(), "&Avbryt");
  EXPECT_EQ(InputForm->BitBtn1.Kind(), ui::ButtonKind::OK);
  EXPECT_EQ(InputForm->BitBtn2.Kind(), ui::ButtonKind::Cancel);
  EXPECT_FALSE(ok->icon().isNull()) << "the standard glyph beside the caption";
  EXPECT_FALSE(cancel->icon().isNull());
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(ok->geometry(), QRect(88, 80, 75, 25));
  EXPECT_EQ(cancel->geometry(), QRect(216, 80, 75, 25));
  EXPECT_EQ(Child(w, "Edit1")->geometry(), QRect(32, 40, 337, 21));
}

TEST_F(InputFormTest, EnterAndEscapeInTheEditGiveTheirResults) {
  struct Key {
    Qt::Key key;
    ui::ModalResult result;
  };
  for (const Key k : {Key{Qt::Key_Return, ui::ModalResult::OK}, Key{Qt::Key_Enter, ui::ModalResult::OK},
                      Key{Qt::Key_Escape, ui::ModalResult::Cancel}}) {
    SCOPED_TRACE(k.key);
    const ui::ModalResult result = Run([&](QDialog& d) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      ASSERT_EQ(focus, Child(d, "Edit1")) << "the focus starts in Edit1";
      EXPECT_TRUE(InputForm->Edit1.Focused());
      QTest::keyClick(focus, k.key);
    });
    EXPECT_EQ(result, k.result);
    EXPECT_FALSE(InputForm->Form().Visible());
  }
}

TEST_F(InputFormTest, FocusReturnsToEditOnEveryShowing) {
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    Run([&](QDialog& d) {
      EXPECT_EQ(QApplication::focusWidget(), Child(d, "Edit1"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // leaves the focus on OK
      EXPECT_EQ(QApplication::focusWidget(), Child(d, "BitBtn1"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
  }
}

TEST_F(InputFormTest, TabFollowsTheTabOrderAndEnterPressesTheFocusedButton) {
  struct Tabs {
    int tabs;
    const char* focused;
    ui::ModalResult result;
  };
  for (const Tabs t : {Tabs{1, "BitBtn1", ui::ModalResult::OK}, Tabs{2, "BitBtn2", ui::ModalResult::Cancel},
                       Tabs{3, "Edit1", ui::ModalResult::OK}}) {
    SCOPED_TRACE(t.focused);
    const ui::ModalResult result = Run([&](QDialog& d) {
      for (int i = 0; i < t.tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), Child(d, t.focused));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(result, t.result);
  }
}

TEST_F(InputFormTest, ClickingTheButtonsGivesTheirResults) {
  for (const char* name : {"BitBtn1", "BitBtn2"}) {
    SCOPED_TRACE(name);
    const ui::ModalResult result =
        Run([&](QDialog& d) { QTest::mouseClick(Child(d, name), Qt::LeftButton); });
    EXPECT_EQ(result, name == std::string("BitBtn1") ? ui::ModalResult::OK : ui::ModalResult::Cancel);
  }
}

TEST_F(InputFormTest, TextTypedIsReadAfterwardsAndKeptForTheNextShowing) {
  InputForm->Label1.SetCaption("Filnavn:");
  InputForm->Edit1.SetText("a");
  EXPECT_EQ(Run([](QDialog&) {
              // The whole text is selected when the focus enters, as in any edit.
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
              QTest::keyClicks(QApplication::focusWidget(), "vløp");
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }),
            ui::ModalResult::OK);
  EXPECT_EQ(InputForm->Edit1.Text(), "avløp");

  Run([](QDialog& d) {
    EXPECT_EQ(Child<QLineEdit>(d, "Edit1")->text(), QString::fromUtf8("avløp"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  EXPECT_EQ(InputForm->Edit1.Text(), "avløp");
  EXPECT_EQ(InputForm->Label1.Caption(), "Filnavn:");
}

TEST_F(InputFormTest, AClosedDialogCanBeShownAgain) {
  EXPECT_EQ(Run([](QDialog& d) { d.close(); }), ui::ModalResult::Cancel);
  EXPECT_EQ(Run([](QDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }),
            ui::ModalResult::OK);
}

}  // namespace
