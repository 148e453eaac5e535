// The bit button's standard glyph in the Win32 window layer: an image beside the caption for
// the OK and Cancel kinds, none for a plain button.
#include <gtest/gtest.h>

#include "tests/support/app.h"
#include "tests/support/win32/manifest.h"
#include "ui/bitbtn.h"
#include "ui/form.h"
#include "ui/win32/form_window.h"

namespace {

// tabOrder is set to left, so the buttons (left 8, 90 and 172) tab from left to right.
ui::ControlDesc Button(const std::string& name, ui::ButtonKind kind, int left) {
  ui::ControlDesc d;
  d.name = name;
  d.kind = ui::ControlKind::BitBtn;
  d.left = left;
  d.top = 8;
  d.width = 75;
  d.height = 25;
  d.caption = name;
  d.tabOrder = left;
  d.buttonKind = kind;
  return d;
}

TEST(BitBtnGlyph, OkAndCancelShowTheirGlyphBesideTheCaption) {
  testing_support::TestApplication();
  ui::FormDesc desc;
  desc.name = "GlyphForm";
  desc.width = 300;
  desc.height = 100;
  desc.controls = {Button("OK", ui::ButtonKind::OK, 8), Button("Avbryt", ui::ButtonKind::Cancel, 90),
                   Button("Hjelp", ui::ButtonKind::Custom, 172)};
  ui::Form form(desc);
  // The lambda finds the button's window by name, checks that it still shows text, and returns the
  // icon image it holds, or null when it has none.
  auto image = [&](const char* name) {
    HWND w = form.impl().Named(name);
    EXPECT_TRUE(w) << name;
    // The caption stays: an image-only button would carry BS_ICON or BS_BITMAP.
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & (BS_ICON | BS_BITMAP), 0) << name;
    return reinterpret_cast<HICON>(SendMessageA(w, BM_GETIMAGE, IMAGE_ICON, 0));
  };
  HICON ok = image("OK"), cancel = image("Avbryt");
  EXPECT_NE(ok, nullptr);
  EXPECT_NE(cancel, nullptr);
  // OK and Cancel must each carry their own glyph, not a shared one.
  EXPECT_NE(ok, cancel);
  // The Custom kind gets no standard glyph.
  EXPECT_EQ(image("Hjelp"), nullptr);
  EXPECT_EQ(form.Get<ui::BitBtn>("OK").Caption(), "OK");

  // GetIconInfo hands back bitmaps that the caller must delete, which happens after the size
  // check.
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(ok, &info));
  BITMAP bm{};
  GetObjectA(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 16);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

// An image shown beside a button's caption needs version 6 of the common controls, so the shipped
// program's manifest must name that assembly.
TEST(BitBtnGlyph, TheProgramAsksForCommonControls6) {
  const std::string text = testing_support::ProgramManifest(CLEANER_EXE);
  ASSERT_FALSE(text.empty()) << CLEANER_EXE;
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
}

}  // namespace
