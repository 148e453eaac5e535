// Which folders the walk refuses, and the path it resolves a folder to. Nothing is deleted.
#include <gtest/gtest.h>

#include <string>

#include "platform/env.h"
#include "platform/folder.h"
#include "platform/fs.h"
#include "tests/support/tempdir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace testing_support;

namespace {

// A folder that fails to open is recorded as a test failure and returns false, so a refused open
// is never mistaken for a protected one.
bool Protected(const std::string& path) {
  auto folder = platform::OpenFolder::Open(path);
  EXPECT_TRUE(folder) << path;
  return folder && folder->Protected();
}

// The root, reached through a trailing separator, dots, a doubled slash or a link, must all count
// as the same protected folder. For example, "/usr/../" resolves to "/".
TEST(OpenFolder, TheRootAndTheWindowsFolderAreProtectedHoweverTheyAreNamed) {
  TempDir dir;
  EXPECT_FALSE(Protected(dir.path()));
  EXPECT_FALSE(Protected(dir.path() + kSep));
#ifdef _WIN32
  char windows[MAX_PATH + 1] = {};
  ASSERT_GT(GetSystemWindowsDirectoryA(windows, MAX_PATH), 0u);
  const std::string win = windows;
  const std::string drive = win.substr(0, 3);
  for (const std::string& path :
       {win, win + "\\", win + "\\system32\\..", drive, drive + "Windows\\..\\.", drive + "."})
    EXPECT_TRUE(Protected(path)) << path;
  // Only the Windows folder itself is protected, not the folders below it.
  EXPECT_FALSE(Protected(win + "\\system32"));
#else
  for (const char* path : {"/", "//", "/.", "/tmp/..", "/usr/../"})
    EXPECT_TRUE(Protected(path)) << path;
  EXPECT_FALSE(Protected("/usr"));
  // Through a link to the root.
  const std::string link = dir / "root";
  ASSERT_EQ(symlink("/", link.c_str()), 0);
  EXPECT_TRUE(Protected(link));
#endif
}

TEST(OpenFolder, ResolvedPathHasNoDotsAndNoLinks) {
  TempDir dir;
  MakeDirs(dir / "real");
  MakeDirs(dir / "real" + kSep + "sub");
  // real/sub/.. must resolve to an absolute path that ends in "real".
  const std::string dots = dir / "real" + kSep + "sub" + kSep + "..";
  auto folder = platform::OpenFolder::Open(dots);
  ASSERT_TRUE(folder);
  const std::string resolved = folder->ResolvedPath();
  EXPECT_TRUE(platform::IsAbsolutePath(resolved)) << resolved;
  EXPECT_EQ(resolved.find(".."), std::string::npos) << resolved;
  EXPECT_TRUE(resolved.ends_with(kSep + std::string("real"))) << resolved;
#ifndef _WIN32
  // A link to real must resolve to the same path as real itself.
  ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "mytemp").c_str()), 0);
  folder = platform::OpenFolder::Open(dir / "mytemp");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->ResolvedPath(), resolved);
#endif
}

TEST(IsAbsolutePath, NamesAFolderFromTheRoot) {
#ifdef _WIN32
  for (const char* path : {"C:\\Windows", "c:/x", "\\\\server\\share"})
    EXPECT_TRUE(platform::IsAbsolutePath(std::string(path))) << path;
  // "\Windows" and "C:Windows" depend on the current drive or folder, so they are not absolute.
  for (const char* path : {"", "\\Windows", "C:", "C:Windows", "Windows", ".\\x"})
    EXPECT_FALSE(platform::IsAbsolutePath(std::string(path))) << path;
#else
  for (const char* path : {"/", "/usr", "//x"})
    EXPECT_TRUE(platform::IsAbsolutePath(std::string(path))) << path;
  // "~" is taken literally and never expanded, so "~/x" is relative.
  for (const char* path : {"", "usr", "./x", "~/x"})
    EXPECT_FALSE(platform::IsAbsolutePath(std::string(path))) << path;
#endif
}

}  // namespace
