/*
 * Tests the server settings dialog, TServerOppsettForm, as it is opened by EditServerSettings and
 * EnsureFtpProfile against the settings file that SettingsFixture provides. Each test gets a fresh
 * form. The Edit helper runs the test's action inside the dialog and then closes it with the close
 * box, because the dialog has no buttons. Stored reads one section back as a key-value map. The
 * tests check that the six keys are loaded into the fields and written on every close with the
 * password scrambled, that other keys and unshowable bytes survive, and that the caption and the
 * mask toggle persist.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/inifile.h"
#include "tests/dialogs/modal.h"
#include "tests/profile/settings_fixture.h"
#include "transfer/ftpprofile.h"
#include "transfer/scramble.h"
#include "transfer/serveroppsett.h"
#include "ui/application.h"
#include "ui/testing.h"

namespace {

using testing_support::ModalScript;
namespace t = ui::testing;

const char* const kSection = "SERVER-SETTING-FTP";
// The edits in their tab order, which TypedValuesAreStoredAsTyped walks by index.
const char* const kEdits[] = {"navn", "server", "mappe", "brukernavn", "passord", "port"};

class ServerOppsettTest : public testing_support::SettingsFixture {
 protected:
  void SetUp() override {
    // The fixture is set up first so the settings are in place before the form is built; TearDown
    // frees the form before tearing the fixture down.
    SettingsFixture::SetUp();
    ServerOppsettForm = new TServerOppsettForm;
  }
  void TearDown() override {
    delete ServerOppsettForm;
    ServerOppsettForm = nullptr;
    SettingsFixture::TearDown();
  }
  // Opens the dialog for the FTP profile, acts in it, and closes it with the close box.
  void Edit(std::function<void(ui::Form&)> act, const std::string& setting = "FTP",
            const std::string& caption = "Oppsett FTP-server") {
    // act is captured by reference, which holds because the script lives until EditServerSettings
    // has returned.
    ModalScript script([&](ui::Form& d) {
      act(d);
      t::CloseBox(d);
    });
    EditServerSettings(caption, setting);
    EXPECT_FALSE(ServerOppsettForm->Form().Visible());
  }
  // A section name that appears twice is merged, and a key repeated within it keeps its last
  // value; a missing section gives an empty map.
  std::map<std::string, std::string> Stored(const std::string& section = kSection) {
    std::map<std::string, std::string> keys;
    for (const auto& s : SettingsFile->Sections())
      if (s.name == section)
        for (const auto& l : s.lines) keys[l.key] = l.value;
    return keys;
  }
};

TEST_F(ServerOppsettTest, IsTheDeclaredDialog) {
  ui::Form& w = ServerOppsettForm->Form();
  EXPECT_EQ(w.Caption(), "Oppsett på server");
  EXPECT_EQ(t::ClientSize(w), (t::Size{449, 283}));
  EXPECT_TRUE(t::HasCloseBox(w));
  EXPECT_FALSE(t::HasMinMaxBoxes(w));
  EXPECT_EQ(t::Geometry(w, "navn"), (t::Rect{56, 48, 329, 21}));
  EXPECT_EQ(t::Geometry(w, "passord"), (t::Rect{184, 216, 121, 21}));
  EXPECT_EQ(t::Geometry(w, "port"), (t::Rect{320, 216, 65, 21}));
  EXPECT_EQ(ServerOppsettForm->Label3.Caption(), "Passord:");
  EXPECT_EQ(ServerOppsettForm->passord.PasswordChar(), '*');
  EXPECT_EQ(t::Tooltip(w, "passord"), "Dobbelklikk for å skjule/vise passord i klartekst");
  // Only the password field carries a tooltip.
  EXPECT_TRUE(t::Tooltip(w, "server").empty());
}

TEST_F(ServerOppsettTest, ShowsTheStoredValuesWithThePasswordMasked) {
  Write(kSection, "name", "Min server");
  Write(kSection, "server", "ftp.example.org");
  Write(kSection, "folder", "/ut");
  Write(kSection, "username", "ola");
  Write(kSection, "password", ScramblePassword("hemmelig"));
  Write(kSection, "port", "2121");
  // Another section is selected beforehand, so seeing STANDARD later proves the dialog changed it.
  SelectSection("FOLDERS");
  Edit([](ui::Form& d) {
    EXPECT_EQ(CurrentSection, "STANDARD") << "the show handler resets the section";
    EXPECT_EQ(t::FieldText(d, "navn"), "Min server");
    EXPECT_EQ(t::FieldText(d, "server"), "ftp.example.org");
    EXPECT_EQ(t::FieldText(d, "mappe"), "/ut");
    EXPECT_EQ(t::FieldText(d, "brukernavn"), "ola");
    EXPECT_EQ(t::FieldText(d, "passord"), "hemmelig");
    EXPECT_TRUE(t::Masked(d, "passord"));
    EXPECT_EQ(t::ShownText(d, "passord"), "********");
    EXPECT_EQ(t::FieldText(d, "port"), "2121");
    t::Framing dialog;
    dialog.dialog = dialog.owned = dialog.close = true;  // no minimise or maximise box
    EXPECT_EQ(t::AskedFraming(d), dialog);
  });
  EXPECT_EQ(CurrentSection, "STANDARD");
}

TEST_F(ServerOppsettTest, OpeningAndClosingWritesAllSixKeys) {
  SelectSection(kSection);
  // Only the port is written here, yet all six keys are expected afterwards: the empty fields are
  // written as empty values, and the password is written in its stored form.
  WriteSettingInt("port", 21);
  ResetSection();
  Edit([](ui::Form&) {});
  const std::map<std::string, std::string> expected = {
      {"name", ""}, {"server", ""}, {"folder", ""}, {"username", ""}, {"password", "z2"}, {"port", "21"}};
  EXPECT_EQ(Stored(), expected);
  // Reopening reads the file back from disk, so the second check covers saving as well as the
  // in-memory settings.
  Reopen();
  EXPECT_EQ(Stored(), expected) << "as saved and read back";
}

TEST_F(ServerOppsettTest, KeysBeyondTheSixStayAsTheyAre) {
  SelectSection(kSection);
  WriteSetting("passive", "1");
  ResetSection();
  Edit([](ui::Form& d) { t::Type(d, "server", "ny.example.org"); });
  EXPECT_EQ(Stored()["server"], "ny.example.org");
  EXPECT_EQ(Stored()["passive"], "1");
  // The passive key, which the dialog does not touch, still reaches the loaded profile.
  LoadFtpProfile();
  EXPECT_TRUE(FtpProfile.Passive);
}

TEST_F(ServerOppsettTest, EveryWayOfClosingWrites) {
  // The close box, and the system's close command, which reaches the form as a close request.
  const std::pair<const char*, std::function<void(ui::Form&)>> ways[] = {
      {"close box", [](ui::Form& d) { t::CloseBox(d); }},
      {"form close", [](ui::Form&) { ServerOppsettForm->Form().Close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.first);
    // The settings file is reopened at the start of each way of closing.
    OpenSettingsFile(IniPath());
    ModalScript script([&](ui::Form& d) {
      t::Type(d, "server", "ny.example.org");
      way.second(d);
    });
    EditServerSettings("Oppsett FTP-server", "FTP");
    // Exactly six keys, so neither way of closing adds or drops one.
    EXPECT_EQ(Stored().size(), 6u);
    EXPECT_EQ(Read(kSection, "server"), "ny.example.org");
  }
}

TEST_F(ServerOppsettTest, EnterAndEscapeDoNotCloseADialogWithoutButtons) {
  Edit([](ui::Form& d) {
    // With no default or cancel button, Return and Escape do nothing; the close box in Edit ends
    // the dialog.
    t::Press(t::Key::Return);
    t::Press(t::Key::Escape);
    EXPECT_TRUE(d.Visible());
  });
}

TEST_F(ServerOppsettTest, TypedValuesAreStoredAsTyped) {
  Write(kSection, "password", ScramblePassword("gammelt"));
  Edit([](ui::Form& d) {
    EXPECT_EQ(t::FocusedControl(d), "navn") << "the focus starts in navn";
    // Tab walks the fields in their order, typing into each.
    const char* typed[] = {"Navn", "ftp.example.org", "/inn", "kari", "", "tjueen"};
    // Each field is cleared with select-all and delete before typing, so the old password
    // "gammelt" is replaced by an empty one.
    for (int i = 0; i < 6; ++i) {
      ASSERT_EQ(t::FocusedControl(d), kEdits[i]);
      t::Press(t::Key::SelectAll);
      t::Press(t::Key::Delete);
      t::Type(typed[i]);
      t::Press(t::Key::Tab);
    }
    EXPECT_EQ(t::FocusedControl(d), "navn") << "the order wraps";
  });
  const std::map<std::string, std::string> expected = {
      {"name", "Navn"},     {"server", "ftp.example.org"}, {"folder", "/inn"},
      {"username", "kari"}, {"password", "z2"},            {"port", "tjueen"}};
  EXPECT_EQ(Stored(), expected);
  LoadFtpProfile();
  EXPECT_EQ(FtpProfile.Port, 0) << "a port that is not a number loads as 0";
}

TEST_F(ServerOppsettTest, PasswordIsStoredScrambledAndSurvivesTheFile) {
  const std::string password = "æ\x01 p";  // scrambles to bytes a line cannot carry as they are
  Edit([&](ui::Form& d) { t::SetFieldText(d, "passord", password); });
  // The file holds the scrambled form, never the typed text.
  EXPECT_EQ(Read(kSection, "password"), ScramblePassword(password));
  Reopen();
  // After the file round-trip, the field again shows exactly the bytes that were entered.
  Edit([&](ui::Form& d) { EXPECT_EQ(t::FieldText(d, "passord"), password); });
}

TEST_F(ServerOppsettTest, ValuesTheFieldCannotShowSurviveAnUnchangedClose) {
  const std::string latin1 = "\xf8ving";  // not UTF-8
  Write(kSection, "name", latin1);
  Write(kSection, "password", "z\xff\x01\x80" "2");
  // The raw value read back is the reference, since the check below is that the close leaves the
  // stored bytes unchanged.
  const std::string password = Read(kSection, "password");
  Edit([](ui::Form&) {});
  EXPECT_EQ(Read(kSection, "name"), latin1);
  EXPECT_EQ(Read(kSection, "password"), password);
}

TEST_F(ServerOppsettTest, DoubleClickTogglesTheMaskAndItStaysForTheNextOpening) {
  Write(kSection, "password", ScramblePassword("hemmelig"));
  Edit([](ui::Form& d) {
    EXPECT_TRUE(t::Masked(d, "passord"));
    t::DoubleClick(d, "passord");
    EXPECT_FALSE(t::Masked(d, "passord"));
    // A PasswordChar of 0 turns the masking off.
    EXPECT_EQ(ServerOppsettForm->passord.PasswordChar(), 0);
  });
  Edit([](ui::Form& d) {
    EXPECT_FALSE(t::Masked(d, "passord")) << "still in clear at the next opening";
    EXPECT_EQ(t::FieldText(d, "passord"), "hemmelig");
    t::DoubleClick(d, "passord");
    EXPECT_TRUE(t::Masked(d, "passord"));
  });
  // The second double-click restores the '*' mask.
  EXPECT_EQ(ServerOppsettForm->passord.PasswordChar(), '*');
  // Toggling the mask never changes the stored password.
  EXPECT_EQ(Read(kSection, "password"), ScramblePassword("hemmelig"));
}

TEST_F(ServerOppsettTest, CaptionIsTheOneGivenAndStaysUntilTheNext) {
  Edit([](ui::Form& d) { EXPECT_EQ(d.Caption(), "Oppsett FTP-server"); });
  EXPECT_EQ(ServerOppsettForm->Form().Caption(), "Oppsett FTP-server");
  Write(kSection, "server", "ftp.example.org");
  // Snapshot of the FTP section taken before opening another setting.
  const auto ftp = Stored();
  // The setting name ANNEN selects the section SERVER-SETTING-ANNEN, as the size check below
  // confirms.
  Edit([](ui::Form& d) { EXPECT_EQ(d.Caption(), "Oppsett på annen server"); }, "ANNEN",
       "Oppsett på annen server");
  EXPECT_EQ(ServerOppsettForm->Form().Caption(), "Oppsett på annen server");
  EXPECT_EQ(Stored("SERVER-SETTING-ANNEN").size(), 6u);
  EXPECT_EQ(Stored(), ftp) << "the other opening left the FTP profile alone";
}

TEST_F(ServerOppsettTest, SettingNamesAgreeingInTheirFirst48CharactersShareASection) {
  // The two setting names differ only after 48 characters, so the name saved under the first must
  // show under the second.
  const std::string common(48, 'S');
  Edit([](ui::Form& d) { t::SetFieldText(d, "navn", "felles"); }, common + "-EN");
  Edit([](ui::Form& d) { EXPECT_EQ(t::FieldText(d, "navn"), "felles"); }, common + "-TO");
}

TEST_F(ServerOppsettTest, EnsureFtpProfileWithoutSectionOpensTheDialogOnTheDefaults) {
  // A default profile, with no section in the file, makes EnsureFtpProfile open the dialog.
  FtpProfile = {};
  ModalScript script([](ui::Form& d) {
    EXPECT_EQ(d.Caption(), "Oppsett FTP-server");
    EXPECT_EQ(t::FieldText(d, "navn"), "Brastelo FTP-server");
    EXPECT_EQ(t::FieldText(d, "server"), DefaultFtpHost);
    EXPECT_EQ(t::FieldText(d, "brukernavn"), "anonymous");
    EXPECT_EQ(t::FieldText(d, "port"), "21");
    // The host is selected first so that typing replaces it instead of appending.
    t::SelectAllText(d, "server");
    t::Type(d, "server", "ftp.example.org");
    t::CloseBox(d);
  });
  EnsureFtpProfile();
  EXPECT_EQ(FtpProfile.Host, "ftp.example.org");
  EXPECT_EQ(FtpProfile.User, "anonymous");
  // The password is loaded from the defaults, because the dialog never showed it to be changed.
  EXPECT_EQ(FtpProfile.Password, "tulvebrak");
  EXPECT_EQ(FtpProfile.Port, 21);
  EXPECT_EQ(CurrentSection, "STANDARD");
}

TEST_F(ServerOppsettTest, UnattendedEnsureFtpProfileClosesTheDialogAtOnceAndItStillWrites) {
  FtpProfile = {};
  ui::Application::Instance()->SetDriven(false);
  ::testing::internal::CaptureStderr();
  const int dog = ModalScript::Watchdog();
  // With nobody driving the dialog, EnsureFtpProfile must still return, and the ordinary close
  // writes the defaults it showed.
  EnsureFtpProfile();
  t::Cancel(dog);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ui::Application::Instance()->SetDriven(true);
  EXPECT_FALSE(ServerOppsettForm->Form().Visible());
  EXPECT_NE(said.find("[Oppsett FTP-server] "), std::string::npos) << said;
  // Closed the ordinary way: the defaults it showed were written back and loaded.
  EXPECT_EQ(Stored().size(), 6u);
  EXPECT_EQ(Read(kSection, "port"), "21");
  EXPECT_EQ(FtpProfile.Host, DefaultFtpHost);
  EXPECT_EQ(FtpProfile.Password, "tulvebrak");
}

TEST_F(ServerOppsettTest, EnsureFtpProfileOverwritesAProfileWithoutServer) {
  // A profile that has a user and a port but no server is shown with the defaults, so kari and
  // 2121 are replaced.
  Write(kSection, "username", "kari");
  Write(kSection, "port", "2121");
  ModalScript script([](ui::Form& d) {
    EXPECT_EQ(t::FieldText(d, "brukernavn"), "anonymous");
    EXPECT_EQ(t::FieldText(d, "port"), "21");
    t::SetFieldText(d, "server", "");  // the user leaves it empty: no second dialog follows
    t::CloseBox(d);
  });
  EnsureFtpProfile();
  // An empty host is accepted as it stands; EnsureFtpProfile does not ask again.
  EXPECT_EQ(FtpProfile.Host, "");
  EXPECT_EQ(FtpProfile.User, "anonymous");
}

}  // namespace
