// The settings store beside the Windows profile functions, which the other programs sharing
// the settings file use: each case of the shared table is read, and written, by both.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/inifile.h"
#include "tests/settings/profile_cases.h"
#include "tests/support/tempdir.h"

using namespace profile_cases;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// A default no file holds, so that an absent key shows as absent.
constexpr char kNone[] = "\x01<absent>";

Value PeerRead(const std::string& path, const Read& r) {
  char buffer[1024];
  const DWORD n = GetPrivateProfileStringA(r.section.c_str(), r.key.c_str(), kNone, buffer,
                                           sizeof buffer, path.c_str());
  const std::string got(buffer, n);
  return got == kNone ? kAbsent : Value(got);
}

std::string Show(const Value& v) { return v ? "\"" + *v + "\"" : "(absent)"; }

// Each case in a file of its own: the profile functions keep what they read of a file.
class PeerFiles {
 public:
  std::string Next() { return dir_ / ("case" + std::to_string(++n_) + ".ini"); }

 private:
  TempDir dir_;
  int n_ = 0;
};

TEST(ProfilePeer, ReadCases) {
  PeerFiles files;
  for (const auto& c : ReadCases()) {
    const std::string path = files.Next();
    WriteFile(path, c.file);
    const IniStore ini(path);
    for (const auto& r : c.reads) {
      const std::string where = std::string(c.what) + ": [" + r.section + "] " + r.key;
      EXPECT_EQ(Show(PeerRead(path, r)), Show(r.peer)) << where;
      const Value want = r.store ? *r.store : r.peer;
      const std::string got = ini.ReadString(r.section, r.key, kNone);
      EXPECT_EQ(Show(got == kNone ? kAbsent : Value(got)), Show(want)) << where;
    }
  }
}

TEST(ProfilePeer, IntCases) {
  PeerFiles files;
  for (const auto& c : IntCases()) {
    const std::string path = files.Next();
    WriteFile(path, "[A]\r\nk=" + std::string(c.text) + "\r\n");
    EXPECT_EQ(static_cast<std::int32_t>(GetPrivateProfileIntA("A", "k", 0, path.c_str())), c.peer)
        << c.text;
    EXPECT_EQ(IniStore(path).ReadInteger("A", "k", 0), c.store.value_or(c.peer)) << c.text;
  }
}

// The file the store writes reads the same to the peer, and what the peer writes reads the
// same to the store.
TEST(ProfilePeer, WriteCases) {
  PeerFiles files;
  for (const auto& c : WriteCases()) {
    const std::string ours = files.Next(), theirs = files.Next();
    WriteFile(ours, c.file);
    WriteFile(theirs, c.file);
    IniStore ini(ours);
    ini.WriteString(c.section, c.key, c.value);
    ASSERT_TRUE(ini.UpdateFile()) << c.what;
    ASSERT_TRUE(WritePrivateProfileStringA(c.section.c_str(), c.key.c_str(), c.value.c_str(),
                                           theirs.c_str()))
        << c.what;
    // The peer may hold what it wrote in memory; flushing makes it write the file.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str());
    const IniStore peer_written(theirs);
    for (const auto& r : c.reads) {
      const std::string where = std::string(c.what) + ": [" + r.section + "] " + r.key;
      EXPECT_EQ(Show(PeerRead(ours, r)), Show(r.peer)) << where << ", the store's file";
      const Value want = r.store ? *r.store : r.peer;
      const std::string got = IniStore(ours).ReadString(r.section, r.key, kNone);
      EXPECT_EQ(Show(got == kNone ? kAbsent : Value(got)), Show(want)) << where;
      const bool written = r.section == c.section && r.key == c.key;
      const Value own = written && c.peer_own ? *c.peer_own : r.peer;
      EXPECT_EQ(Show(PeerRead(theirs, r)), Show(own)) << where << ", the peer's file";
      const std::string back = peer_written.ReadString(r.section, r.key, kNone);
      EXPECT_EQ(Show(back == kNone ? kAbsent : Value(back)), Show(own))
          << where << ", the peer's file read by the store";
    }
  }
}

}  // namespace
