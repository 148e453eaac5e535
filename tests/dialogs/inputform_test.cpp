/*
 * Checks the input dialog of TInputForm by driving it from inside its modal loop. Each test gets a
 * fresh form through the InputForm pointer. Run arms a ModalScript before ShowModal, so the
 * script's action runs while the dialog is up, and Run returns the result the dialog ended with.
 * The tests cover the declared layout and buttons, closing by keyboard and mouse, focus and tab
 * order, text kept between showings, framing without any box, label sizing, and the unattended
 * close with Cancel.
 */
#include <gtest/gtest.h>

#include "tests/dialogs/modal.h"
#include "transfer/inputform.h"
#include "ui/application.h"
#include "ui/testing.h"

namespace {

using testing_support::ModalScript;
namespace t = ui::testing;

class InputFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InputForm = new TInputForm;
  }
  void TearDown() override {
    delete InputForm;
    // Nulled after the delete so the pointer is not left dangling between tests.
    InputForm = nullptr;
  }
  ui::ModalResult Run(std::function<void(ui::Form&)> act) {
    // The script must exist before ShowModal, because ShowModal blocks until the dialog ends; when
    // Run returns, the script's destructor cancels its pending timers.
    ModalScript script(std::move(act));
    return InputForm->Form().ShowModal();
  }
};

TEST_F(InputFormTest, IsTheDeclaredDialog) {
  ui::Form& w = InputForm->Form();
  EXPECT_EQ(w.Caption(), "Input:");
  EXPECT_EQ(t::ClientSize(w), (t::Size{396, 113}));
  EXPECT_FALSE(t::HasCloseBox(w)) << "no close box";
  EXPECT_FALSE(t::HasSystemMenu(w));
  EXPECT_FALSE(t::HasMinMaxBoxes(w));
  EXPECT_EQ(InputForm->Label1.Caption(), "Label");
  EXPECT_EQ(InputForm->Edit1.Text(), "");
  // ASSERT so a missing button stops the test before the lines below look it up by member.
  ASSERT_TRUE(t::HasControl(w, "BitBtn1") && t::HasControl(w, "BitBtn2"));
  EXPECT_EQ(InputForm->BitBtn1.Caption(), "O&k");
  EXPECT_EQ(InputForm->BitBtn2.Caption(), "&Avbryt");
  EXPECT_EQ(InputForm->BitBtn1.Kind(), ui::ButtonKind::OK);
  EXPECT_EQ(InputForm->BitBtn2.Kind(), ui::ButtonKind::Cancel);
  EXPECT_TRUE(t::HasGlyph(w, "BitBtn1")) << "the standard glyph beside the caption";
  EXPECT_TRUE(t::HasGlyph(w, "BitBtn2"));
  EXPECT_TRUE(t::IsDefaultButton(w, "BitBtn1"));
  EXPECT_EQ(t::Geometry(w, "BitBtn1"), (t::Rect{88, 80, 75, 25}));
  EXPECT_EQ(t::Geometry(w, "BitBtn2"), (t::Rect{216, 80, 75, 25}));
  EXPECT_EQ(t::Geometry(w, "Edit1"), (t::Rect{32, 40, 337, 21}));
}

TEST_F(InputFormTest, EnterAndEscapeInTheEditGiveTheirResults) {
  struct Key {
    t::Key key;
    ui::ModalResult result;
  };
  // Return and Enter are distinct keys and both must end with OK while the focus is still in
  // Edit1; Escape must end with Cancel.
  for (const Key k : {Key{t::Key::Return, ui::ModalResult::OK}, Key{t::Key::Enter, ui::ModalResult::OK},
                      Key{t::Key::Escape, ui::ModalResult::Cancel}}) {
    // The key's numeric value tells which of the three cases failed.
    SCOPED_TRACE(static_cast<int>(k.key));
    const ui::ModalResult result = Run([&](ui::Form& d) {
      ASSERT_EQ(t::FocusedControl(d), "Edit1") << "the focus starts in Edit1";
      EXPECT_TRUE(InputForm->Edit1.Focused());
      t::Press(k.key);
    });
    EXPECT_EQ(result, k.result);
    // Ending the modal loop also hides the form, whichever key ended it.
    EXPECT_FALSE(InputForm->Form().Visible());
  }
}

TEST_F(InputFormTest, FocusReturnsToEditOnEveryShowing) {
  // The second showing proves the focus goes back to Edit1, although the first showing left it on
  // BitBtn1.
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    Run([&](ui::Form& d) {
      EXPECT_EQ(t::FocusedControl(d), "Edit1");
      t::Press(t::Key::Tab);  // leaves the focus on OK
      EXPECT_EQ(t::FocusedControl(d), "BitBtn1");
      t::Press(t::Key::Escape);
    });
  }
}

TEST_F(InputFormTest, TabFollowsTheTabOrderAndEnterPressesTheFocusedButton) {
  struct Tabs {
    int tabs;
    const char* focused;
    ui::ModalResult result;
  };
  // The tab order is Edit1, BitBtn1, BitBtn2, then back to Edit1. Three tabs therefore wrap to
  // Edit1, where Return fires the default button and gives OK.
  for (const Tabs k : {Tabs{1, "BitBtn1", ui::ModalResult::OK}, Tabs{2, "BitBtn2", ui::ModalResult::Cancel},
                       Tabs{3, "Edit1", ui::ModalResult::OK}}) {
    SCOPED_TRACE(k.focused);
    const ui::ModalResult result = Run([&](ui::Form& d) {
      for (int i = 0; i < k.tabs; ++i) t::Press(t::Key::Tab);
      ASSERT_EQ(t::FocusedControl(d), k.focused);
      t::Press(t::Key::Return);
    });
    EXPECT_EQ(result, k.result);
  }
}

TEST_F(InputFormTest, ClickingTheButtonsGivesTheirResults) {
  for (const char* name : {"BitBtn1", "BitBtn2"}) {
    SCOPED_TRACE(name);
    const ui::ModalResult result = Run([&](ui::Form& d) { t::Click(d, name); });
    // name is a const char*, so it is wrapped in std::string to compare the text rather than the
    // pointer.
    EXPECT_EQ(result, name == std::string("BitBtn1") ? ui::ModalResult::OK : ui::ModalResult::Cancel);
  }
}

TEST_F(InputFormTest, TextTypedIsReadAfterwardsAndKeptForTheNextShowing) {
  // Both values are set before the showing so the end of the test can check they outlive it.
  InputForm->Label1.SetCaption("Filnavn:");
  InputForm->Edit1.SetText("a");
  EXPECT_EQ(Run([](ui::Form&) {
              // The whole text is selected when the focus enters, as in any edit.
              t::Press(t::Key::End);
              // With the caret after the preset "a", typing appends, so the field ends as "avløp";
              // the ø checks that non-ASCII text comes back intact.
              t::Type("vløp");
              t::Press(t::Key::Return);
            }),
            ui::ModalResult::OK);
  EXPECT_EQ(InputForm->Edit1.Text(), "avløp");

  // A showing ended with Escape still leaves the typed text in place, as the check after it shows.
  Run([](ui::Form& d) {
    EXPECT_EQ(t::FieldText(d, "Edit1"), "avløp");
    t::Press(t::Key::Escape);
  });
  EXPECT_EQ(InputForm->Edit1.Text(), "avløp");
  EXPECT_EQ(InputForm->Label1.Caption(), "Filnavn:");
}

TEST_F(InputFormTest, AClosedDialogCanBeShownAgain) {
  EXPECT_EQ(Run([](ui::Form&) { t::Press(t::Key::Escape); }), ui::ModalResult::Cancel);
  EXPECT_EQ(Run([](ui::Form&) { t::Press(t::Key::Return); }), ui::ModalResult::OK);
}

TEST_F(InputFormTest, IsFramedAsADialogOfTheMainFormWithoutAnyBox) {
  const ui::ModalResult result = Run([](ui::Form& d) {
    t::Framing dialog;
    dialog.dialog = dialog.owned = true;  // and no box at all
    EXPECT_EQ(t::AskedFraming(d), dialog);
    // The system's close request (a close box or its key) finds no box to close it with.
    t::CloseBox(d);
    // The close request must leave the dialog open; only the Escape below ends it.
    EXPECT_TRUE(d.Visible());
    t::Press(t::Key::Escape);
  });
  EXPECT_EQ(result, ui::ModalResult::Cancel);
}

TEST_F(InputFormTest, Label1IsSizedToEveryCaptionItIsGiven) {
  // A long prompt, a short one and the default caption, in that order, so the label has to shrink
  // as well as grow.
  const std::string prompts[] = {"Skriv inn navnet på den nye mappen som skal opprettes:", "Navn:",
                                 "Label"};
  for (const std::string& prompt : prompts) {
    SCOPED_TRACE(prompt);
    InputForm->Label1.SetCaption(prompt);
    Run([&](ui::Form& d) {
      EXPECT_EQ(t::ControlText(d, "Label1"), prompt);
      const int text = t::TextWidth(d, "Label1", prompt);
      EXPECT_GE(t::TextRoom(d, "Label1"), text) << "the whole prompt is shown";
      // The upper bound of the text width plus 4 catches a label that stayed at the width of the
      // longer prompt before it.
      EXPECT_LE(t::Geometry(d, "Label1").width, text + 4) << "and no more";
      t::Press(t::Key::Escape);
    });
  }
}

TEST_F(InputFormTest, UnattendedItClosesAtOnceWithCancel) {
  // Undriven, the application acts as if nobody is at the keyboard, and ShowModal must return by
  // itself.
  ui::Application::Instance()->SetDriven(false);
  ::testing::internal::CaptureStderr();
  // If the dialog waits anyway, this timer fails the test after 5 seconds and ends the dialog.
  const int dog = testing_support::ModalScript::Watchdog();
  const ui::ModalResult result = InputForm->Form().ShowModal();
  // Cancelled so the timer cannot fire during a later test.
  t::Cancel(dog);
  const std::string said = ::testing::internal::GetCapturedStderr();
  // Restored before the checks so the tests after this one run driven again.
  ui::Application::Instance()->SetDriven(true);
  EXPECT_EQ(result, ui::ModalResult::Cancel);
  EXPECT_FALSE(InputForm->Form().Visible());
  // The automatic close is reported on stderr by a line that starts with the caption in brackets.
  EXPECT_NE(said.find("[Input:] "), std::string::npos) << said;
}

}  // namespace
