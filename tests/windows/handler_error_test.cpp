// An error that escapes a handler ends in the standard error box, and the window goes on
// working. It must be caught before it reaches the system's window code: the 32-bit build
// unwinds with tables the system's frames do not have, so an error passing through them ends
// the program on the spot.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/dialogs/modal.h"
#include "tests/support/app.h"
#include "ui/application.h"
#include "ui/bitbtn.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/testing.h"

namespace {

ui::FormDesc FormWithButtons() {
  ui::FormDesc d;
  d.name = "Feilform";
  d.caption = "Feilform";
  d.left = 200;
  d.top = 200;
  d.width = 320;
  d.height = 120;
  d.clientSize = true;
  ui::ControlDesc button;
  button.name = "Feil";
  button.kind = ui::ControlKind::BitBtn;
  button.caption = "Feil";
  button.left = 8;
  button.top = 8;
  button.width = 75;
  button.height = 25;
  button.tabOrder = 0;
  ui::ControlDesc ok = button;
  ok.name = "Ok";
  ok.caption = "Ok";
  ok.buttonKind = ui::ButtonKind::OK;
  ok.left = 96;
  ok.tabOrder = 1;
  ui::ControlDesc field;
  field.name = "Felt";
  field.kind = ui::ControlKind::Edit;
  field.left = 8;
  field.top = 48;
  field.width = 200;
  field.height = 21;
  field.tabOrder = 2;
  d.controls = {button, ok, field};
  return d;
}

class HandlerError : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cases answer the forms themselves, modal ones included.
    testing_support::TestApplication().SetDriven(true);
    ui::SetMessageSink([this](const std::string& text, const std::string&) {
      boxes.push_back(text);
    });
  }
  void TearDown() override { ui::SetMessageSink(nullptr); }
  std::vector<std::string> boxes;
};

TEST_F(HandlerError, ClickAndDoubleClickHandlersThatThrowEndInTheErrorBox) {
  ui::Form form(FormWithButtons());
  int clicks = 0;
  auto& button = form.Get<ui::BitBtn>("Feil");
  button.OnClick = [&] {
    if (++clicks == 1) throw std::runtime_error("første klikk");
  };
  form.Get<ui::Edit>("Felt").OnDblClick = [] { throw std::runtime_error("dobbeltklikk"); };
  form.Show();
  ASSERT_TRUE(ui::testing::WaitExposed(form));

  ui::testing::Click(form, "Feil");
  ui::testing::DoubleClick(form, "Felt");
  ui::testing::Click(form, "Feil");  // the window still answers
  form.Hide();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(boxes, (std::vector<std::string>{"første klikk", "dobbeltklikk"}));
}

TEST_F(HandlerError, AThrowInsideAModalLoopLeavesTheDialogUsable) {
  ui::Form dialog(FormWithButtons());
  dialog.Get<ui::BitBtn>("Feil").OnClick = [] { throw std::runtime_error("i dialogen"); };
  dialog.OnShow = [] { throw std::runtime_error("ved visning"); };
  testing_support::ModalScript script([](ui::Form& d) {
    ui::testing::Click(d, "Feil");
    ui::testing::Click(d, "Ok");
  });
  EXPECT_EQ(dialog.ShowModal(), ui::ModalResult::OK);
  EXPECT_EQ(boxes, (std::vector<std::string>{"ved visning", "i dialogen"}));
}

}  // namespace
