#include <QLineEdit>
#include <gtest/gtest.h>

#include <map>

#include "common/inifile.h"
#include "tests/dialogs/modal.h"
#include "tests/profile/settings_fixture.h"
#include "transfer/ftpprofile.h"
#include "transfer/scramble.h"
#include "transfer/serveroppsett.h"
#include "ui/qt/form_widget.h"

namespace {

using testing_support::Child;
using testing_support::ModalScript;

const char* const kSection = "SERVER-SETTING-FTP";
const char* const kEdits[] = {"navn", "server", "mappe", "brukernavn", "passord", "port"};

class ServerOppsettTest : public testing_support::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    ServerOppsettForm = new TServerOppsettForm;
  }
  void TearDown() override {
    delete ServerOppsettForm;
    ServerOppsettForm = nullptr;
    SettingsFixture::TearDown();
  }
  // Opens the dialog for the FTP profile, acts in it, and closes it with the close box.
  void Edit(std::function<void(QDialog&)> act, const std::string& setting = "FTP",
            const std::string& caption = "Oppsett FTP-server") {
    ModalScript script([&](QDialog& d) {
      act(d);
      d.close();
    });
    EditServerSettings(caption, setting);
    EXPECT_FALSE(ServerOppsettForm->Form().Visible());
  }
  static QLineEdit& Field(QDialog& d, const char* name) {
    auto* e = Child<QLineEdit>(d, name);
    if (!e) throw std::logic_error(name);
    return *e;
  }
  std::map<std::string, std::string> Stored(const std::string& section = kSection) {
    std::map<std::string, std::string> keys;
    for (const auto& s : SettingsFile->Sections())
      if (s.name == section)
        for (const auto& l : s.lines) keys[l.key] = l.value;
    return keys;
  }
};

TEST_F(ServerOppsettTest, IsTheDeclaredDialog) {
  QDialog& w = *ServerOppsettForm->Form().impl().widget;
  EXPECT_EQ(w.windowTitle(), "Oppsett på server");
  EXPECT_EQ(w.size(), QSize(449, 283));
  EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_EQ(Field(w, "navn").geometry(), QRect(56, 48, 329, 21));
  EXPECT_EQ(Field(w, "passord").geometry(), QRect(184, 216, 121, 21));
  EXPECT_EQ(Field(w, "port").geometry(), QRect(320, 216, 65, 21));
  EXPECT_EQ(ServerOppsettForm->Label3.Caption(), "Passord:");
  EXPECT_EQ(ServerOppsettForm->passord.PasswordChar(), '*');
  EXPECT_EQ(Field(w, "passord").toolTip(), "Dobbelklikk for å skjule/vise passord i klartekst");
  EXPECT_TRUE(Field(w, "server").toolTip().isEmpty());
}

TEST_F(ServerOppsettTest, ShowsTheStoredValuesWithThePasswordMasked) {
  Write(kSection, "name", "Min server");
  Write(kSection, "server", "ftp.example.org");
  Write(kSection, "folder", "/ut");
  Write(kSection, "username", "ola");
  Write(kSection, "password", ScramblePassword("hemmelig"));
  Write(kSection, "port", "2121");
  SelectSection("FOLDERS");
  Edit([](QDialog& d) {
    EXPECT_EQ(CurrentSection, "STANDARD") << "the show handler resets the section";
    EXPECT_EQ(Field(d, "navn").text(), "Min server");
    EXPECT_EQ(Field(d, "server").text(), "ftp.example.org");
    EXPECT_EQ(Field(d, "mappe").text(), "/ut");
    EXPECT_EQ(Field(d, "brukernavn").text(), "ola");
    EXPECT_EQ(Field(d, "passord").text(), "hemmelig");
    EXPECT_EQ(Field(d, "passord").echoMode(), QLineEdit::Password);
    EXPECT_EQ(Field(d, "port").text(), "2121");
  });
  EXPECT_EQ(CurrentSection, "STANDARD");
}

TEST_F(ServerOppsettTest, OpeningAndClosingWritesAllSixKeys) {
  SelectSection(kSection);
  WriteSettingInt("port", 21);
  ResetSection();
  Edit([](QDialog&) {});
  const std::map<std::string, std::string> expected = {
      {"name", ""}, {"server", ""}, {"folder", ""}, {"username", ""}, {"password", "z2"}, {"port", "21"}};
  EXPECT_EQ(Stored(), expected);
  Reopen();
  EXPECT_EQ(Stored(), expected) << "as saved and read back";
}

TEST_F(ServerOppsettTest, EveryWayOfClosingWrites) {
  // The close box, and the system's close command, which reaches the form as a close request.
  const std::pair<const char*, std::function<void(QDialog&)>> ways[] = {
      {"close box", [](QDialog& d) { d.close(); }},
      {"form close", [](QDialog&) { ServerOppsettForm->Form().Close(); }},
  };
  for (const auto& [what, close] : ways) {
    SCOPED_TRACE(what);
    OpenSettingsFile(IniPath());
    ModalScript script([&](QDialog& d) {
      QTest::keyClicks(&Field(d, "server"), "ny.example.org");
      close(d);
    });
    EditServerSettings("Oppsett FTP-server", "FTP");
    EXPECT_EQ(Stored().size(), 6u);
    EXPECT_EQ(Read(kSection, "server"), "ny.example.org");
  }
}

TEST_F(ServerOppsettTest, EnterAndEscapeDoNotCloseADialogWithoutButtons) {
  Edit([](QDialog& d) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
  });
}

TEST_F(ServerOppsettTest, TypedValuesAreStoredAsTyped) {
  Write(kSection, "password", ScramblePassword("gammelt"));
  Edit([](QDialog& d) {
    EXPECT_EQ(QApplication::focusWidget(), &Field(d, "navn")) << "the focus starts in navn";
    // Tab walks the fields in their order, typing into each.
    const char* typed[] = {"Navn", "ftp.example.org", "/inn", "kari", "", "tjueen"};
    for (int i = 0; i < 6; ++i) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_EQ(focus, &Field(d, kEdits[i]));
      QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(focus, Qt::Key_Delete);
      QTest::keyClicks(focus, typed[i]);
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), &Field(d, "navn")) << "the order wraps";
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
  Edit([&](QDialog& d) { Field(d, "passord").setText(QString::fromUtf8(password.c_str())); });
  EXPECT_EQ(Read(kSection, "password"), ScramblePassword(password));
  Reopen();
  Edit([&](QDialog& d) { EXPECT_EQ(Field(d, "passord").text().toStdString(), password); });
}

TEST_F(ServerOppsettTest, ValuesTheFieldCannotShowSurviveAnUnchangedClose) {
  const std::string latin1 = "\xf8ving";  // not UTF-8
  Write(kSection, "name", latin1);
  Write(kSection, "password", "z\xff\x01\x80" "2");
  const std::string password = Read(kSection, "password");
  Edit([](QDialog&) {});
  EXPECT_EQ(Read(kSection, "name"), latin1);
  EXPECT_EQ(Read(kSection, "password"), password);
}

TEST_F(ServerOppsettTest, DoubleClickTogglesTheMaskAndItStaysForTheNextOpening) {
  Write(kSection, "password", ScramblePassword("hemmelig"));
  Edit([](QDialog& d) {
    QLineEdit& p = Field(d, "passord");
    EXPECT_EQ(p.echoMode(), QLineEdit::Password);
    QTest::mouseDClick(&p, Qt::LeftButton);
    EXPECT_EQ(p.echoMode(), QLineEdit::Normal);
    EXPECT_EQ(ServerOppsettForm->passord.PasswordChar(), 0);
  });
  Edit([](QDialog& d) {
    QLineEdit& p = Field(d, "passord");
    EXPECT_EQ(p.echoMode(), QLineEdit::Normal) << "still in clear at the next opening";
    EXPECT_EQ(p.text(), "hemmelig");
    QTest::mouseDClick(&p, Qt::LeftButton);
    EXPECT_EQ(p.echoMode(), QLineEdit::Password);
  });
  EXPECT_EQ(ServerOppsettForm->passord.PasswordChar(), '*');
  EXPECT_EQ(Read(kSection, "password"), ScramblePassword("hemmelig"));
}

TEST_F(ServerOppsettTest, CaptionIsTheOneGivenAndStaysUntilTheNext) {
  Edit([](QDialog& d) { EXPECT_EQ(d.windowTitle(), "Oppsett FTP-server"); });
  EXPECT_EQ(ServerOppsettForm->Form().Caption(), "Oppsett FTP-server");
  Write(kSection, "server", "ftp.example.org");
  const auto ftp = Stored();
  Edit([](QDialog& d) { EXPECT_EQ(d.windowTitle(), "Oppsett på annen server"); }, "ANNEN",
       "Oppsett på annen server");
  EXPECT_EQ(ServerOppsettForm->Form().Caption(), "Oppsett på annen server");
  EXPECT_EQ(Stored("SERVER-SETTING-ANNEN").size(), 6u);
  EXPECT_EQ(Stored(), ftp) << "the other opening left the FTP profile alone";
}

TEST_F(ServerOppsettTest, SettingNamesAgreeingInTheirFirst48CharactersShareASection) {
  const std::string common(48, 'S');
  Edit([](QDialog& d) { Field(d, "navn").setText("felles"); }, common + "-EN");
  Edit([](QDialog& d) { EXPECT_EQ(Field(d, "navn").text(), "felles"); }, common + "-TO");
}

TEST_F(ServerOppsettTest, EnsureFtpProfileWithoutSectionOpensTheDialogOnTheDefaults) {
  FtpProfile = {};
  ModalScript script([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Oppsett FTP-server");
    EXPECT_EQ(Field(d, "navn").text(), "Brastelo FTP-server");
    EXPECT_EQ(Field(d, "server").text(), DefaultFtpHost);
    EXPECT_EQ(Field(d, "brukernavn").text(), "anonymous");
    EXPECT_EQ(Field(d, "port").text(), "21");
    QLineEdit& server = Field(d, "server");
    server.selectAll();
    QTest::keyClicks(&server, "ftp.example.org");
    d.close();
  });
  EnsureFtpProfile();
  EXPECT_EQ(FtpProfile.Host, "ftp.example.org");
  EXPECT_EQ(FtpProfile.User, "anonymous");
  EXPECT_EQ(FtpProfile.Password, "tulvebrak");
  EXPECT_EQ(FtpProfile.Port, 21);
  EXPECT_EQ(CurrentSection, "STANDARD");
}

TEST_F(ServerOppsettTest, EnsureFtpProfileOverwritesAProfileWithoutServer) {
  Write(kSection, "username", "kari");
  Write(kSection, "port", "2121");
  ModalScript script([](QDialog& d) {
    EXPECT_EQ(Field(d, "brukernavn").text(), "anonymous");
    EXPECT_EQ(Field(d, "port").text(), "21");
    Field(d, "server").clear();  // the user leaves it empty: no second dialog follows
    d.close();
  });
  EnsureFtpProfile();
  EXPECT_EQ(FtpProfile.Host, "");
  EXPECT_EQ(FtpProfile.User, "anonymous");
}

}  // namespace
