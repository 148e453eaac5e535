// What a person sees: the windows on a real display (an X server; under Wine, a desktop of the
// test's own on one, where Wine draws the frames), their pixels read back from the screen (not
// painted afresh for the test), during real work where the windows show work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cleaner/forms.h"
#include "cleaner/slettform.h"
#include "common/settings.h"
#include "common/textfil.h"
#include "platform/env.h"
#include "tests/dialogs/modal.h"
#include "tests/support/tempdir.h"
#include "tests/transfer/server_process.h"
#include "transfer/ftpform.h"
#include "transfer/ftpprofile.h"
#include "transfer/inputform.h"
#include "transfer/scramble.h"
#include "transfer/serveroppsett.h"
#include "ui/application.h"
#include "ui/testing.h"

namespace t = ui::testing;
using testing_support::ModalScript;
using testing_support::ServerProcess;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The pictures in the README are these grabs, kept when scripts/screenshots asks for them.
void Keep(const t::Image& image, const std::string& name) {
  const char* dir = std::getenv("CLEANER_SCREENSHOTS");
  if (dir && *dir) {
    EXPECT_TRUE(image.Save(std::string(dir) + "/" + name + ".png"));
  }
}

bool SingleColour(const t::Image& image) {
  return std::all_of(image.pixels.begin(), image.pixels.end(),
                     [&](unsigned p) { return p == image.pixels.front(); });
}

// Black is what the screen shows where no window is painted (or beyond the screen's edge).
void ExpectPainted(const t::Image& image) {
  const auto black = std::count(image.pixels.begin(), image.pixels.end(), 0u);
  EXPECT_LT(black, static_cast<long>(image.pixels.size() / 20)) << "the window is black in part";
}

int Luminance(unsigned rgb) {
  return static_cast<int>((rgb >> 16 & 0xff) * 3 + (rgb >> 8 & 0xff) * 6 + (rgb & 0xff)) / 10;
}

// The columns where text is drawn: pixels well darker than the region's background, its most
// common colour.
struct Ink {
  int first = -1, last = -1;
  int Width() const { return first < 0 ? 0 : last - first + 1; }
  double Centre() const { return (first + last) / 2.0; }
};

unsigned Background(const t::Image& image) {
  std::map<unsigned, int> counts;
  for (unsigned p : image.pixels) ++counts[p];
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

Ink InkOf(const t::Image& image) {
  const unsigned background = Background(image);
  Ink ink;
  for (int x = 0; x < image.width; ++x)
    for (int y = 0; y < image.height; ++y)
      if (Luminance(image.At(x, y)) < Luminance(background) - 90) {
        if (ink.first < 0) ink.first = x;
        ink.last = x;
        break;
      }
  return ink;
}

t::Rect Inside(t::Rect r, int by) { return {r.left + by, r.top + by, r.width - 2 * by, r.height - 2 * by}; }

// The close box, at the title bar's right end, shows its glyph: a cross, ink that is its own
// mirror image left to right and top to bottom. A letter standing in for it (where the
// window system lacks the font its boxes are drawn in) is not.
void ExpectCloseGlyph(const t::Image& bar) {
  const int side = std::min(bar.height, bar.width);
  const t::Image box = bar.Crop({bar.width - side, 0, side, side});
  const int dark = Luminance(Background(bar)) - 60;
  auto ink = [&](int x, int y) { return Luminance(box.At(x, y)) < dark; };
  int left = side, right = -1, top = side, bottom = -1;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (ink(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "no glyph in the close box";
  int inked = 0, across = 0, upright = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (ink(x, y)) {
        ++inked;
        across += ink(left + right - x, y);
        upright += ink(x, top + bottom - y);
      }
  EXPECT_GE(across, inked * 8 / 10) << "the close box shows no cross (a letter?)";
  EXPECT_GE(upright, inked * 8 / 10) << "the close box shows no cross (a letter?)";
}

// The whole window is on the screen, frame and title bar included, and the title bar is drawn.
void ExpectWholeOnScreen(ui::Form& form) {
  const t::Rect frame = t::FrameOnScreen(form);
  const t::Size screen = t::ScreenSize();
  EXPECT_GE(frame.left, 0) << "beyond the screen's left edge";
  EXPECT_GE(frame.top, 0) << "beyond the screen's top edge";
  EXPECT_LE(frame.left + frame.width, screen.width) << "beyond the screen's right edge";
  EXPECT_LE(frame.top + frame.height, screen.height) << "beyond the screen's bottom edge";
  const t::Image window = t::GrabWindow(form);
  ExpectPainted(window);
  const t::Rect client = t::ClientOnScreen(form);
  const int border = client.left - frame.left;
  const int title = client.top - frame.top - border;
  if (title <= 0) return;  // no frame drawn on this display
  const t::Image bar = window.Crop({border, border, frame.width - 2 * border, title});
  EXPECT_FALSE(SingleColour(bar)) << "an empty title bar";
  if (t::AskedFraming(form).close) ExpectCloseGlyph(bar);
}

// Every caption is drawn whole: the control leaves room for all of it.
void ExpectTextsFit(ui::Form& form, const std::vector<std::string>& controls) {
  for (const auto& c : controls) {
    const std::string text = t::ControlText(form, c);
    EXPECT_GE(t::TextRoom(form, c), t::TextWidth(form, c, text)) << c << ": \"" << text << "\"";
  }
}

// A caption drawn whole in its rectangle: the ink is as wide as the text and does not run into
// the rectangle's edges. The ink keeps `margin` columns of background from either edge (a left-aligned label's text
// may start at its edge).
void ExpectInkOfText(ui::Form& form, const std::string& control, const t::Image& area,
                     int margin = 1) {
  const Ink ink = InkOf(area);
  const int text = t::TextWidth(form, control, t::ControlText(form, control));
  // Side bearings aside (they grow with the font): a character cut off is more than they are.
  const int bearings = 2 * t::TextWidth(form, control, " ") + text / 20;
  EXPECT_GE(ink.Width(), text - bearings) << control << ": part of the text is missing";
  EXPECT_GE(ink.first, margin) << control << ": the text runs into the left edge";
  EXPECT_LE(ink.last, area.width - 1 - margin) << control << ": the text runs into the right edge";
}

t::Framing Frame(bool dialog, bool owned, bool close, bool minimize, bool maximize) {
  t::Framing f;
  f.dialog = dialog;
  f.owned = owned;
  f.close = close;
  f.minimize = minimize;
  f.maximize = maximize;
  return f;
}

TEST(CleanerWindow, WithAMissingFolderItStaysOpenShowingItsLabel) {
  ui::Form& form = SlettForm->Form();
  form.Show();  // the folder on the command line does not exist
  ASSERT_TRUE(form.Visible());
  const t::Image shot = t::GrabScreen(form);
  Keep(t::GrabWindow(form), "cleaner");
  ExpectPainted(shot);
  const t::Image label = shot.Crop(t::Geometry(form, "Label1"));
  ASSERT_FALSE(SingleColour(label)) << "nothing drawn where the label is";
  ExpectInkOfText(form, "Label1", label);
  EXPECT_NEAR(InkOf(label).Centre(), label.width / 2.0, 3) << "the caption is centred";
  EXPECT_EQ(t::AskedFraming(form), Frame(false, false, true, true, true));
  ExpectWholeOnScreen(form);
}

TEST(CleanerWindow, AVisibleRunShowsEachEntryAsItGoes) {
  TempDir work, logs;
  LogFileName = logs / "cleaner.log";
  // A name that looks like markup (or, where "<" cannot be in a name, a mnemonic) is shown as
  // the name it is.
  const char* marked = testing_support::kSep == '/' ? "<b>bravo" : "&bravo";
  for (const char* name : {"alfa", marked, "charlie", "delta"}) {
    testing_support::MakeDirs(work / name);
    WriteFile(work / name + "/fil.txt", "x");
  }
  ui::Form& form = SlettForm->Form();
  form.Show();
  ASSERT_TRUE(form.Visible());
  std::vector<t::Image> seen;
  WalkEvents events = SlettForm->Watching();
  events.descending = [&](const std::string&) {
    seen.push_back(t::GrabScreen(form).Crop(t::Geometry(form, "Label1")));
    ExpectInkOfText(form, "Label1", seen.back());
  };
  EmptyFolder(work.path() + testing_support::kSep, events);
  LogFileName.clear();
  ASSERT_EQ(seen.size(), 4u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(SingleColour(seen[i])) << "the label shows no entry";
    if (i > 0) {
      EXPECT_NE(seen[i].pixels, seen[i - 1].pixels) << "the label did not follow the walk";
    }
  }
}

class FtpWindowOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenSettingsFile(dir / "BRASTELO.INI");
    LogFileName = dir / "cleaner.log";
    FTPform->IdFTP1.ConnectTimeoutMs = FTPform->IdFTP1.ReplyTimeoutMs = 10000;
    FTPform->IdFTP1.DataTimeoutMs = 10000;
  }
  void TearDown() override {
    FTPform->Form().Hide();
    CloseSettingsFile();
    ResetSection();
    LogFileName.clear();
  }
  void UseProfile(int port) {
    SelectSection("SERVER-SETTING-FTP");
    WriteSetting("server", "127.0.0.1");
    WriteSetting("username", "writer");
    WriteSetting("password", ScramblePassword("secret"));
    WriteSettingInt("port", port);
    ResetSection();
  }
  TempDir dir;
};

TEST_F(FtpWindowOnScreen, DuringADownloadItShowsTheNameTheProgressAndTheState) {
  TempDir root, local;
  constexpr int kSize = 600000;
  WriteFile(root / "tabeller.dat", std::string(kSize, 'd'));
  ServerProcess server("ftp_server.py", {root.path(), "200000"});  // three seconds
  ASSERT_GT(server.port(), 0);
  UseProfile(server.port());

  ui::Form& form = FTPform->Form();
  struct Seen {
    t::Image image, window;
    int position = 0, max = 0;
    std::string count;
  };
  std::unique_ptr<Seen> seen;
  auto own = FTPform->IdFTP1.OnWork;
  FTPform->IdFTP1.OnWork = [&](TWorkMode m, std::int64_t n) {
    own(m, n);
    // Once, when the bar is well on its way: the transfer blocks here, as it does in the client.
    if (!seen && n >= kSize * 2 / 5 && n < kSize) {
      seen = std::make_unique<Seen>();
      seen->image = t::GrabScreen(form);
      seen->window = t::GrabWindow(form);
      seen->position = FTPform->ProgressBar1.Position();
      seen->max = FTPform->ProgressBar1.Max();
      seen->count = FTPform->StatusBar1.PanelText(0);
      ExpectTextsFit(form, {"ftpfil", "StatusBar1.Panel0", "StatusBar1.Panel1"});
      EXPECT_EQ(t::AskedFraming(form), Frame(false, false, true, true, false));
      ExpectWholeOnScreen(form);
    }
  };
  FTPform->HentFil(local / "tabeller.dat");
  FTPform->IdFTP1.OnWork = own;
  EXPECT_EQ(FtpErrorCode, 0);
  ASSERT_TRUE(seen) << "no progress seen during the transfer";
  const t::Image& shot = seen->image;
  Keep(seen->window, "ftp-transfer");

  ExpectPainted(shot);

  const t::Image name = shot.Crop(t::Geometry(form, "ftpfil"));
  ASSERT_FALSE(SingleColour(name)) << "the file name is not drawn";
  ExpectInkOfText(form, "ftpfil", name);

  // The filled part of the bar ends where the position puts it.
  const t::Rect bar = t::Geometry(form, "ProgressBar1");
  const t::Image track = shot.Crop({bar.left + 2, bar.top + bar.height / 2, bar.width - 4, 1});
  const unsigned empty = track.At(track.width - 1, 0);
  int filled = 0;
  while (filled < track.width && std::abs(Luminance(track.At(filled, 0)) - Luminance(empty)) > 12)
    ++filled;
  const double expected = double(seen->position) / seen->max * track.width;
  EXPECT_NEAR(filled, expected, 4) << "position " << seen->position << " of " << seen->max;

  for (int panel : {0, 1}) {
    SCOPED_TRACE(panel);
    EXPECT_FALSE(SingleColour(shot.Crop(Inside(t::PanelGeometry(form, "StatusBar1", panel), 2))));
  }
}

TEST_F(FtpWindowOnScreen, EveryStateAndCountIsDrawnWholeAndTheLastPanelReachesTheEdge) {
  ui::Form& form = FTPform->Form();
  form.Show();
  ASSERT_TRUE(form.Visible());
  for (std::int64_t count : {std::int64_t{0}, std::int64_t{123456789}, std::int64_t{1234567890},
                             std::int64_t{2147483647}}) {
    SCOPED_TRACE(count);
    FTPform->IdFTP1Work(TWorkMode::wmRead, count);
    const t::Rect panel = t::PanelGeometry(form, "StatusBar1", 0);
    ExpectInkOfText(form, "StatusBar1.Panel0", t::GrabScreen(form).Crop(Inside(panel, 2)));
  }
  const std::vector<std::function<void()>> states = {
      [] { FTPform->IdFTP1WorkBegin(TWorkMode::wmRead, 0); },
      [] { FTPform->IdFTP1WorkBegin(TWorkMode::wmWrite, 0); },
      [] { FTPform->IdFTP1Connected(); },
      [] { FTPform->IdFTP1Disconnected(); },
  };
  for (const auto& state : states) {
    state();
    SCOPED_TRACE(FTPform->StatusBar1.PanelText(1));
    const t::Rect panel = t::PanelGeometry(form, "StatusBar1", 1);
    ExpectInkOfText(form, "StatusBar1.Panel1", t::GrabScreen(form).Crop(Inside(panel, 2)));
    EXPECT_NEAR(panel.left + panel.width, t::ClientSize(form).width, 2) << "short of the edge";
  }
}

class DialogOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenSettingsFile(dir / "BRASTELO.INI");
    SlettForm->Form().Show();  // the owner the dialogs open over
  }
  void TearDown() override {
    CloseSettingsFile();
    ResetSection();
  }
  TempDir dir;
};

TEST_F(DialogOnScreen, TheServerSettingsDialogDrawsEveryLabelWholeAndMasksWithStars) {
  SelectSection("SERVER-SETTING-FTP");
  WriteSetting("name", "Brastelo FTP-server");
  WriteSetting("server", "ftp.brastelo.example");
  WriteSetting("folder", "/oppdateringer");
  WriteSetting("username", "anonymous");
  WriteSetting("password", ScramblePassword("tulvebrak"));
  WriteSetting("port", "21");
  ResetSection();
  ModalScript script([](ui::Form& d) {
    ASSERT_TRUE(t::WaitExposed(d));
    t::ProcessEvents();
    const t::Image shot = t::GrabScreen(d);
    Keep(t::GrabWindow(d), "server-settings");
    ExpectPainted(shot);  // all of it on the screen, over its owner near the top edge
    for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
      SCOPED_TRACE(label);
      ExpectInkOfText(d, label, shot.Crop(t::Geometry(d, label)), 0);
    }
    EXPECT_EQ(t::ShownText(d, "passord"), "*********");
    // The mask is drawn as the text would be, in the field's font.
    const t::Rect field = t::Geometry(d, "passord");
    const t::Image stars = shot.Crop(Inside(field, 3));
    EXPECT_GE(InkOf(stars).Width(), t::TextWidth(d, "passord", "*********") - 3)
        << "the mask is drawn smaller than the field's font";
    EXPECT_EQ(t::SelectedText(d, "navn"), "Brastelo FTP-server") << "the proposal is selected";
    EXPECT_EQ(t::AskedFraming(d), Frame(true, true, true, false, false));
    ExpectWholeOnScreen(d);
    t::CloseBox(d);
  });
  EditServerSettings("Oppsett FTP-server", "FTP");
}

TEST_F(DialogOnScreen, TheInputDialogDrawsItsCallersWholePrompt) {
  InputForm->Label1.SetCaption("Skriv inn navnet på den nye mappen som skal opprettes:");
  InputForm->Edit1.SetText("Ny mappe");
  ModalScript script([](ui::Form& d) {
    ASSERT_TRUE(t::WaitExposed(d));
    t::ProcessEvents();
    const t::Image shot = t::GrabScreen(d);
    Keep(t::GrabWindow(d), "input");
    ExpectPainted(shot);
    ExpectInkOfText(d, "Label1", shot.Crop(t::Geometry(d, "Label1")), 0);
    ExpectTextsFit(d, {"Label1", "BitBtn1", "BitBtn2"});
    // The kinds' glyphs are drawn beside the captions: more ink than the caption's.
    for (const auto& [button, caption] : {std::pair{"BitBtn1", "Ok"}, std::pair{"BitBtn2", "Avbryt"}}) {
      const Ink ink = InkOf(shot.Crop(Inside(t::Geometry(d, button), 3)));
      EXPECT_GE(ink.Width(), t::TextWidth(d, button, caption) + 8) << button << ": no glyph drawn";
    }
    EXPECT_EQ(t::SelectedText(d, "Edit1"), "Ny mappe") << "the proposal is selected";
    EXPECT_EQ(t::AskedFraming(d), Frame(true, true, false, false, false));
    ExpectWholeOnScreen(d);
    t::Press(t::Key::Escape);
  });
  EXPECT_EQ(InputForm->Form().ShowModal(), ui::ModalResult::Cancel);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The cleaner window is shown for a folder that does not exist: it stays open and idle.
  TempDir scratch;
  platform::SetCommandLine(std::vector<std::string>{"cleaner", scratch / "finnes-ikke"});
  // As small a screen as users have: a window that does not fit shows it.
  if (!t::OwnScreen(1280, 800)) std::fprintf(stderr, "on the screen there is, not one of its own\n");
  ui::Application app(argc, argv);
  if (app.Headless()) {
    std::fprintf(stderr, "these cases need a display (on X11, DISPLAY)\n");
    return 1;
  }
  app.SetDriven(true);
  CreateForms(app);
  const int result = RUN_ALL_TESTS();
  DestroyForms();
  return result;
}
