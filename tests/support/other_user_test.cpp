// What the tests run as another user starts wherever the build lies, even in a folder only
// root may enter, as in a private checkout.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/other_user.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

using namespace testing_support;

namespace {

class OtherUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto why = WhyNotAsUser(kNobody, kNobody); !why.empty()) GTEST_SKIP() << why;
    struct stat st;
    ASSERT_EQ(stat(root_only.path().c_str(), &st), 0);
    ASSERT_EQ(st.st_mode & 0077, 0u) << "the folder is open to others";
    options.uid = options.gid = kNobody;
  }
  TempDir root_only;
  ProcessOptions options;
};

// The program runs, as that user alone: root's groups do not come along. Root here belongs to
// its group, as after a login, whatever groups the test was started with.
TEST_F(OtherUser, AProgramInAFolderOnlyRootMayEnterRunsAsThatUser) {
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
  ASSERT_EQ(getgroups(static_cast<int>(groups.size()), groups.data()),
            static_cast<int>(groups.size()));
  const gid_t root_group = 0;
  ASSERT_EQ(setgroups(1, &root_group), 0);
  struct Restore {
    std::vector<gid_t>& groups;
    ~Restore() { setgroups(groups.size(), groups.data()); }
  } restore{groups};
  const std::string id = root_only / "id";
  std::filesystem::copy_file("/usr/bin/id", id);
  const struct {
    const char* option;
    const char* out;
  } cases[] = {{"-u", "65534\n"}, {"-g", "65534\n"}, {"-G", "65534\n"}};
  for (const auto& c : cases) {
    auto r = RunProcess({id, c.option}, options);
    EXPECT_EQ(r.exit_code, 0) << c.option << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.option;
  }
}

// A sanitized program reads its suppression files as the user it runs as, and stops when it
// cannot; the other options stay as they were.
TEST_F(OtherUser, SanitizerSuppressionFilesAreReadableByThatUser) {
  WriteFile(root_only / "leaks.supp", "leak:libnothing\n");
  options.env["LSAN_OPTIONS"] =
      "verbosity=0:suppressions=" + root_only / "leaks.supp" + ":exitcode=23";
  auto r = RunProcess({"/bin/sh", "-c",
                       "IFS=:; for o in $LSAN_OPTIONS; do case $o in"
                       " suppressions=*) cat \"${o#suppressions=}\";; *) echo \"$o\";; esac; done"},
                      options);
  EXPECT_EQ(r.out, "verbosity=0\nleak:libnothing\nexitcode=23\n") << r.err;
}

}  // namespace
