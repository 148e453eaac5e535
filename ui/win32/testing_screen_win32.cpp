// The screen as a person sees it. Under Wine the picture comes from the X server the program
// draws on, grabbed by a program of the host (CLEANER_SCREEN_GRAB names it; it writes the whole
// screen as a binary PPM to the host path it is given), so what is checked is what the display
// shows, frames included, never the window painted afresh for the test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "ui/testing.h"
#include "ui/win32/form_window.h"

namespace ui::testing {
namespace {

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// A unique host path, reached from the program through the Z: drive.
std::string GrabPath() {
  static int count = 0;
  return "/tmp/cleaner-grab-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++count) + ".ppm";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole display, 0xRRGGBB each.
Image GrabDisplay() {
  const char* grab = std::getenv("CLEANER_SCREEN_GRAB");
  if (!grab || !*grab) throw std::runtime_error("no screen grabber: CLEANER_SCREEN_GRAB is not set");
  const std::string host = GrabPath();
  std::string windows = "Z:" + host;
  for (char& c : windows)
    if (c == '/') c = '\\';
  std::string command = std::string(grab) + " " + host;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    throw std::runtime_error("cannot start the screen grabber: " + command);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // A host program's end cannot be waited for from here: the grabber puts the file in place
  // whole, by renaming it, when it is done. The program draws nothing meanwhile.
  std::string data;
  for (int i = 0; i < 3000 && GetFileAttributesA(windows.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(10);
  data = ReadAll(windows);
  DeleteFileA(windows.c_str());
  int width = 0, height = 0, max = 0, used = 0;
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &width, &height, &max, &used) != 3 || max != 255 ||
      data.size() < static_cast<std::size_t>(used + 1) + std::size_t(width) * height * 3)
    throw std::runtime_error("the screen grabber gave no picture: " + command);
  Image out;
  out.width = width;
  out.height = height;
  out.pixels.reserve(std::size_t(width) * height);
  const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + used + 1;
  for (std::size_t i = 0; i < std::size_t(width) * height; ++i, p += 3)
    out.pixels.push_back(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
  return out;
}

// The part of the display that shows the given rectangle of the screen; black where the
// rectangle lies beyond the screen's edge. The screen's origin is the display's.
Image FromScreen(const RECT& r) {
  const Image display = GrabDisplay();
  const Size screen = ScreenSize();
  Image out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  out.pixels.assign(std::size_t(out.width) * out.height, 0u);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (x >= 0 && y >= 0 && x < screen.width && y < screen.height && x < display.width &&
          y < display.height)
        out.pixels[std::size_t(y - r.top) * out.width + (x - r.left)] = display.At(x, y);
  return out;
}

std::uint32_t Crc(const unsigned char* p, std::size_t n, std::uint32_t crc = 0) {
  crc = ~crc;
  while (n--) {
    crc ^= *p++;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xff);
}

void Chunk(std::string& out, const char* type, const std::string& body) {
  Put32(out, static_cast<std::uint32_t>(body.size()));
  const std::string typed = type + body;
  out += typed;
  Put32(out, Crc(reinterpret_cast<const unsigned char*>(typed.data()), typed.size()));
}

}  // namespace

bool OwnScreen(int width, int height) {
  if (!UnderWine()) return false;
  // Wine gives a desktop named in its Explorer settings a window of that size on the display.
  const std::string name = "cleaner-test-" + std::to_string(GetCurrentProcessId());
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(size.c_str()),
                 static_cast<DWORD>(size.size() + 1));
  HDESK desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  const bool ok = desktop && SetThreadDesktop(desktop) && GetDesktopWindow();
  // The desktop has read its size once it is there.
  RegDeleteValueA(key, name.c_str());
  RegCloseKey(key);
  return ok && GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height;
}

Size ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

Rect FrameOnScreen(Form& form) {
  RECT r;
  GetWindowRect(form.impl().hwnd, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect ClientOnScreen(Form& form) {
  RECT r;
  GetClientRect(form.impl().hwnd, &r);
  MapWindowPoints(form.impl().hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Image GrabScreen(Form& form) {
  const Rect c = ClientOnScreen(form);
  return FromScreen({c.left, c.top, c.left + c.width, c.top + c.height});
}

Image GrabWindow(Form& form) {
  RECT r;
  GetWindowRect(form.impl().hwnd, &r);
  return FromScreen(r);
}

// A PNG of stored (uncompressed) blocks: no compression library for a test's pictures;
// scripts/screenshots compresses the ones it keeps.
bool Image::Save(const std::string& png_path) const {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      const unsigned p = At(x, y);
      raw += static_cast<char>(p >> 16 & 0xff);
      raw += static_cast<char>(p >> 8 & 0xff);
      raw += static_cast<char>(p & 0xff);
    }
  }
  std::string z = "\x78\x01";
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    z += static_cast<char>(at + n == raw.size() ? 1 : 0);  // the last block
    z += static_cast<char>(n & 0xff);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xff);
    z += static_cast<char>(~n >> 8 & 0xff);
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  Put32(z, b << 16 | a);
  std::string header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  std::ofstream out(png_path, std::ios::binary);
  out << png;
  return static_cast<bool>(out.flush());
}

}  // namespace ui::testing
