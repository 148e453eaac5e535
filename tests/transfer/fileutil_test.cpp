// The file helpers of the transfer kit on real files.
#include "transfer/fileutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs.h"
#include "tests/support/tempdir.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

TEST(SwapExtension, ReplacesUpToTenCharactersAfterTheFirstDotOfTheName) {
  struct Case {
    std::string path, ext, want;
  } cases[] = {
      {"/d/file.txt", "tmp", "/d/file.tmp"},
      {"/d/file", "tmp", "/d/file.tmp"},
      {"file.txt", "old", "file.old"},
      {"/d/file.tar.gz", "tmp", "/d/file.tmp"},
      {"/d/file.", "tmp", "/d/file.tmp"},
      {"/d/f.1234567890", "tmp", "/d/f.tmp"},
      {"/d/f.12345678901", "tmp", "/d/f.1tmp"},
      {"/d/f.12345678901234", "old", "/d/f.1234old"},
      {"/d/.profile", "tmp", "/d/.tmp"},
      // The dot of a folder name is no extension: the sibling stays in the file's folder.
      {"/d/v1.2/file", "tmp", "/d/v1.2/file.tmp"},
      {"/d/v1.2/file.dat", "old", "/d/v1.2/file.old"},
      {"/home/a.b/c/data", "tmp", "/home/a.b/c/data.tmp"},
  };
  for (const auto& k : cases) EXPECT_EQ(SwapExtension(k.path, k.ext), k.want) << k.path;
}

class FileSizes : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(FileSizes, MeasureOnlyFilesThatOpenForReadingAndWriting) {
  WriteFile(dir / "five", "12345");
  WriteFile(dir / "empty", "");
  WriteFile(dir / "locked", "123");
  ASSERT_TRUE(platform::SetAttributes(dir / "locked", platform::faReadOnly));
  struct Case {
    std::string name;
    std::int64_t size;
  } cases[] = {
      {"five", 5}, {"empty", 0}, {"missing", -1}, {"locked", -1}, {"", -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The read-only attribute holds for every user, root included.
    EXPECT_EQ(LocalFileSize(dir / k.name), k.size);
  }
}

TEST_F(FileSizes, LocalFilesPast2And4GiBHaveTheirWholeSize) {
  // Past 4 GiB a size kept in 32 bits (a 32-bit build's size_t, the low half of the system's
  // figure) would wrap to a small one.
  for (std::uintmax_t size : {std::uintmax_t(2147483647), std::uintmax_t(2147483648),
                              std::uintmax_t(4294967296) + 5}) {
    std::string path = dir / ("sparse" + std::to_string(size));
    WriteFile(path, "");
    std::filesystem::resize_file(path, size);  // sparse: no disk space used
    EXPECT_EQ(LocalFileSize(path), static_cast<std::int64_t>(size));
  }
}

}  // namespace
