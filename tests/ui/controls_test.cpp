// What the window layer keeps of a control's state, the same on every backend: an edit's text
// survives the field whatever the toolkit can show of it, and a label's caption reaches the
// screen whether the form was showing or not when it was set.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/app.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace {

namespace t = ui::testing;

// A field, a label of fixed size and one sized to its caption.
ui::FormDesc FormWithFieldAndLabels() {
  auto control = [](const char* name, ui::ControlKind kind, int top, int width) {
    ui::ControlDesc c;
    c.name = name;
    c.kind = kind;
    c.left = 8;
    c.top = top;
    c.width = width;
    c.height = 21;
    return c;
  };
  ui::FormDesc d;
  d.name = d.caption = "Kontroller";
  d.width = 400;
  d.height = 160;
  d.clientSize = true;
  d.controls = {control("Felt", ui::ControlKind::Edit, 8, 200),
                control("Fast", ui::ControlKind::Label, 40, 380),
                control("Tilpasset", ui::ControlKind::Label, 64, 10)};
  d.controls[0].tabOrder = 0;
  d.controls[2].autoSize = true;
  return d;
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::TestApplication(); }
};

TEST_F(Controls, AnEditsTextSurvivesTheFieldUntilTheUserChangesIt) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"plain", "ftp.example.org"},
      {"a NUL, which no field holds", std::string("før\0etter", 10)},
      {"bytes that are no UTF-8", "\xff\xfe\x80 navn"},
      {"longer than a field holds", std::string(40000, 'x') + "slutt"},
  };
  ui::Form form(FormWithFieldAndLabels());
  auto& field = form.Get<ui::Edit>("Felt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field.SetText(c.text);
    EXPECT_EQ(field.Text(), c.text);
    t::SetFieldText(form, "Felt", "skrevet");  // as the user's paste would change it
    EXPECT_EQ(field.Text(), "skrevet");
  }
}

TEST_F(Controls, ACaptionSetWhileTheFormIsHiddenIsShownWhenItAppears) {
  ui::Form form(FormWithFieldAndLabels());
  auto& fixed = form.Get<ui::Label>("Fast");
  auto& sized = form.Get<ui::Label>("Tilpasset");
  const std::string longer = "Sletter C:\\Temp\\en lang mappe\\fil.tmp";
  fixed.SetCaption(longer);
  sized.SetCaption(longer);
  EXPECT_EQ(fixed.Caption(), longer);
  // A label sized to its caption takes its size at once, so a form can be laid out by it.
  EXPECT_GE(t::Geometry(form, "Tilpasset").width, t::TextWidth(form, "Tilpasset", longer));
  form.Show();
  ASSERT_TRUE(t::WaitExposed(form));
  EXPECT_EQ(t::ControlText(form, "Fast"), longer);
  EXPECT_EQ(t::ControlText(form, "Tilpasset"), longer);
  fixed.SetCaption("b");  // showing: at once
  EXPECT_EQ(t::ControlText(form, "Fast"), "b");
  form.Hide();
}

}  // namespace
