// The program as Windows shows it: name, version and copyright in the file's properties, and
// its own icon at every size the shell asks for.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/app.h"
#include "ui/form.h"
#include "ui/win32/form_window.h"

namespace {

std::wstring Wide(const std::string& s) {
  std::wstring w(s.size(), L'\0');
  w.resize(MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(),
                               static_cast<int>(w.size())));
  return w;
}

const std::wstring& Exe() {
  static const std::wstring exe = Wide(CLEANER_EXE);
  return exe;
}

std::vector<BYTE> VersionInfo() {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(Exe().c_str(), &ignored);
  std::vector<BYTE> info(size);
  if (size == 0 || !GetFileVersionInfoW(Exe().c_str(), 0, size, info.data())) info.clear();
  return info;
}

TEST(ProgramResources, FilePropertiesShowNameVersionAndCopyright) {
  std::vector<BYTE> info = VersionInfo();
  ASSERT_FALSE(info.empty()) << "no version resource in " << CLEANER_EXE;

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  for (DWORD ms : {fixed->dwFileVersionMS, fixed->dwProductVersionMS}) {
    EXPECT_EQ(HIWORD(ms), CLEANER_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(ms), CLEANER_VERSION_MINOR);
  }
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), CLEANER_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // The shell reads the texts from the block that the translation table names; a table that
  // names another block leaves the properties blank.
  struct Translation {
    WORD language, codepage;
  }* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &len));
  ASSERT_GE(len, sizeof *translation);
  wchar_t block[64];
  swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codepage);

  struct Case {
    const wchar_t* name;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"ProductName", L"cleaner"},
      {L"OriginalFilename", L"cleaner.exe"},
      {L"ProductVersion", Wide(CLEANER_VERSION)},
      {L"FileVersion", Wide(CLEANER_VERSION)},
      {L"CompanyName", Wide(CLEANER_VENDOR)},
      {L"LegalCopyright", Wide(CLEANER_COPYRIGHT)},
      {L"FileDescription", Wide(CLEANER_SUMMARY)},
  };
  for (const Case& c : cases) {
    wchar_t* value = nullptr;
    std::wstring path = block + std::wstring(c.name);
    ASSERT_TRUE(VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &len))
        << std::string(path.begin(), path.end());
    EXPECT_EQ(std::wstring(value), c.expected) << std::string(path.begin(), path.end());
  }
}

TEST(ProgramResources, IconAtEverySizeShowsADrawing) {
  for (int size : {16, 24, 32, 48, 256}) {
    SCOPED_TRACE(size);
    HICON icon = nullptr;
    UINT id = 0;
    ASSERT_EQ(PrivateExtractIconsW(Exe().c_str(), 0, size, size, &icon, &id, 1, 0), 1u);
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    BITMAP bm{};
    ASSERT_TRUE(ii.hbmColor);
    GetObjectW(ii.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, size);
    EXPECT_EQ(bm.bmHeight, size);

    // A drawing on a transparent ground: some pixels opaque, the corners clear.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size;
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(size * size);
    HDC dc = GetDC(nullptr);
    ASSERT_EQ(GetDIBits(dc, ii.hbmColor, 0, size, pixels.data(), &bi, DIB_RGB_COLORS), size);
    ReleaseDC(nullptr, dc);
    int opaque = 0;
    for (DWORD p : pixels) opaque += (p >> 24) == 0xFF;
    EXPECT_GT(opaque, size * size / 4);
    EXPECT_EQ(pixels.front() >> 24, 0u);
    EXPECT_EQ(pixels.back() >> 24, 0u);

    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    DestroyIcon(icon);
  }
}

// This test program carries the cleaner's icon resource too, as every program with these
// windows may: its windows show that icon, not the system's generic one.
TEST(ProgramResources, WindowsShowTheProgramIcon) {
  testing_support::TestApplication();
  ui::FormDesc desc;
  desc.name = "IconForm";
  desc.width = 200;
  desc.height = 80;
  ui::Form form(desc);
  HICON program = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  ASSERT_NE(program, nullptr);
  HICON shown = reinterpret_cast<HICON>(GetClassLongPtrW(form.impl().hwnd, GCLP_HICON));
  EXPECT_EQ(shown, program);
  EXPECT_NE(shown, LoadIcon(nullptr, IDI_APPLICATION));
}

}  // namespace
