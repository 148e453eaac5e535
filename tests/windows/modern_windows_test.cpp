// The windows and the manifest on a Windows 10 screen of 144 pixels per inch (150%); the Wine
// prefix this suite runs in is set up so (CLEANER_WINE_VERSION, CLEANER_WINE_PPI). The forms
// are designed at 96 pixels per inch: on the denser screen every place, size and font grows by
// the same factor, and no text is cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cleaner/slettform.h"
#include "tests/support/app.h"
#include "tests/support/win32/manifest.h"
#include "transfer/ftpform.h"
#include "transfer/inputform.h"
#include "transfer/serveroppsett.h"
#include "ui/form.h"
#include "ui/win32/form_window.h"

namespace {

int PrefixPixelsPerInch() {
  const char* v = std::getenv("CLEANER_WINE_PPI");
  return v ? std::atoi(v) : 0;
}

class ModernWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::TestApplication();
    if (PrefixPixelsPerInch() == 0) GTEST_SKIP() << "needs the Wine prefix of 144 ppi";
    ppi_ = PrefixPixelsPerInch();
  }
  // What a designed figure is on this screen, to the nearest pixel.
  int Grown(int designed) const {
    return static_cast<int>(std::lround(designed * ppi_ / 96.0));
  }
  int ppi_ = 96;
};

RECT InForm(HWND form, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The text's extent as the control draws it, in the control's own font.
SIZE TextExtent(HWND control, const std::string& text) {
  HDC dc = GetDC(control);
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text.empty() ? " " : text.c_str(), -1, &r,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return SIZE{r.right, r.bottom};
}

struct FormCase {
  const char* name;
  ui::FormDesc (*desc)();
};

const FormCase kForms[] = {
    {"SlettForm", SlettFormDesc},
    {"FTPform", FTPformDesc},
    {"InputForm", InputFormDesc},
    {"ServerOppsettForm", ServerOppsettFormDesc},
};

TEST_F(ModernWindows, TheProgramSeesTheScreensRealDensity) {
  // A program the system thinks unaware of DPI is told 96 and drawn stretched, blurred.
  EXPECT_EQ(ui::ScreenPixelsPerInch(), ppi_);
}

TEST_F(ModernWindows, FormsGrowWithTheScreenAndKeepTheirTextWhole) {
  for (const FormCase& fc : kForms) {
    SCOPED_TRACE(fc.name);
    const ui::FormDesc desc = fc.desc();
    ui::Form form(desc);
    HWND hwnd = form.impl().hwnd;

    RECT client, outer;
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &outer);
    if (desc.clientSize) {
      EXPECT_NEAR(client.right, Grown(desc.width), 1);
      EXPECT_NEAR(client.bottom, Grown(desc.height), 1);
    } else {
      // No window grows past the screen and its frame (the test display may be narrow).
      EXPECT_NEAR(outer.right - outer.left,
                  std::min(Grown(desc.width), GetSystemMetrics(SM_CXMAXTRACK)), 1);
      EXPECT_NEAR(outer.bottom - outer.top,
                  std::min(Grown(desc.height), GetSystemMetrics(SM_CYMAXTRACK)), 1);
    }
    LOGFONTA font{};
    GetObjectA(form.impl().font, sizeof font, &font);
    EXPECT_NEAR(font.lfHeight, Grown(desc.font.height), 1);

    for (const ui::ControlDesc& c : desc.controls) {
      SCOPED_TRACE(c.name);
      HWND w = form.impl().Named(c.name);
      ASSERT_TRUE(w);
      RECT r = InForm(hwnd, w);
      if (c.align == ui::Align::None) {
        EXPECT_NEAR(r.left, Grown(c.left), 1);
        EXPECT_NEAR(r.top, Grown(c.top), 1);
        if (!c.autoSize) {
          EXPECT_NEAR(r.right - r.left, Grown(c.width), 1);
          EXPECT_NEAR(r.bottom - r.top, Grown(c.height), 1);
        }
      }
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right &&
                  r.bottom <= client.bottom)
          << "outside the form: " << r.left << "," << r.top << " - " << r.right << ","
          << r.bottom << " in " << client.right << "x" << client.bottom;

      RECT inside;
      GetClientRect(w, &inside);
      switch (c.kind) {
        case ui::ControlKind::Label: {
          SIZE text = TextExtent(w, c.caption);
          EXPECT_LE(text.cx, inside.right);
          EXPECT_LE(text.cy, inside.bottom);
          break;
        }
        case ui::ControlKind::Edit: {
          // The line of text within the field's frame and margins.
          RECT line;
          SendMessageA(w, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
          EXPECT_LE(TextExtent(w, "Ågj").cy, line.bottom - line.top);
          break;
        }
        case ui::ControlKind::BitBtn: {
          // The size the button itself needs for its glyph and caption.
          SIZE ideal{0, 0};
          ASSERT_TRUE(SendMessageA(w, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
          EXPECT_LE(ideal.cx, inside.right);
          EXPECT_LE(ideal.cy, inside.bottom);
          HICON glyph = reinterpret_cast<HICON>(SendMessageA(w, BM_GETIMAGE, IMAGE_ICON, 0));
          ICONINFO info{};
          ASSERT_TRUE(GetIconInfo(glyph, &info));
          BITMAP bm{};
          GetObjectA(info.hbmColor, sizeof bm, &bm);
          EXPECT_EQ(bm.bmWidth, Grown(16)) << "the glyph is drawn for the screen";
          DeleteObject(info.hbmColor);
          DeleteObject(info.hbmMask);
          break;
        }
        case ui::ControlKind::StatusBar:
          for (std::size_t i = 0; i < c.panels.size(); ++i) {
            RECT panel;
            SendMessageA(w, SB_GETRECT, i, reinterpret_cast<LPARAM>(&panel));
            SIZE text = TextExtent(w, c.panels[i].text);
            EXPECT_LE(text.cx, panel.right - panel.left) << "panel " << i;
            EXPECT_LE(text.cy, panel.bottom - panel.top) << "panel " << i;
            if (i + 1 < c.panels.size()) {
              EXPECT_NEAR(panel.right - panel.left, Grown(c.panels[i].width), 2) << "panel " << i;
            }
          }
          break;
        case ui::ControlKind::ProgressBar: break;
      }
    }
  }
}

// Windows tells a program the version its manifest says it knows, at most Windows 8 (6.2)
// without one: only the Windows 10 entry gets the real figure from this Windows 10 prefix.
TEST_F(ModernWindows, TheProgramIsToldTheRealWindowsVersion) {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExA(&v));
  EXPECT_EQ(v.dwMajorVersion, 10u);
}

// Elevation and virtualization cannot be seen under Wine; the shipped program's manifest says
// it runs as its invoker, with no redirected writes.
TEST_F(ModernWindows, TheProgramRunsAsItsInvoker) {
  const std::string text = testing_support::ProgramManifest(CLEANER_EXE);
  ASSERT_FALSE(text.empty()) << CLEANER_EXE;
  EXPECT_NE(text.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
            std::string::npos);
  EXPECT_NE(text.find(">true</dpiAware>"), std::string::npos);
}

}  // namespace
