// HKEY_LOCAL_MACHINE itself, read only: a key is opened for one look-up and closed again. The
// wide functions are used throughout, so a value is never changed by a best-fit conversion;
// texts are handed on in their ANSI form with "?" for what the code page lacks.
#include <optional>
#include <vector>

#include "platform/registry.h"
#include "platform/win32/ansi.h"
#include "platform/win32/win.h"

namespace platform {
namespace {

class Key {
 public:
  explicit Key(const std::string& path) {
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, FromAnsi(path).c_str(), 0, KEY_READ, &key_) !=
        ERROR_SUCCESS)
      key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// Missing: no value (or no key); an empty optional inside: a value that is no text.
std::optional<std::optional<std::wstring>> ReadWide(const std::string& key,
                                                    const std::string& name) {
  Key k(key);
  if (!k.get()) return std::nullopt;
  const std::wstring wname = FromAnsi(name);
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExW(k.get(), wname.c_str(), nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  if (!IsText(type)) return std::optional<std::wstring>();
  std::vector<wchar_t> buf;
  do {  // the value may grow between the two calls
    buf.assign(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>((buf.size() - 1) * sizeof(wchar_t));
    rc = RegQueryValueExW(k.get(), wname.c_str(), nullptr, &type,
                          reinterpret_cast<BYTE*>(buf.data()), &size);
  } while (rc == ERROR_MORE_DATA);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  if (!IsText(type)) return std::optional<std::wstring>();
  std::wstring text(buf.data(), size / sizeof(wchar_t));
  // As stored, up to its first NUL (the terminator, or one stored inside it).
  if (auto nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
  return std::optional<std::wstring>(std::move(text));
}

}  // namespace

bool RegKeyExists(const std::string& key) { return Key(key).get() != nullptr; }

RegValue RegReadValue(const std::string& key, const std::string& name) {
  RegValue value;
  auto read = ReadWide(key, name);
  if (!read) return value;
  if (!*read) {
    value.kind = RegValue::Kind::Other;
    return value;
  }
  value.kind = RegValue::Kind::Text;
  value.text = ToAnsi(**read);
  return value;
}

OsPath RegReadPath(const std::string& key, const std::string& name) {
  auto read = ReadWide(key, name);
  return read && *read ? OsPath::FromWide(**read) : OsPath();
}

std::vector<std::string> RegSubKeys(const std::string& key) {
  std::vector<std::string> names;
  Key k(key);
  if (!k.get()) return names;
  DWORD count = 0, longest = 0;
  if (RegQueryInfoKeyW(k.get(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return names;
  std::vector<wchar_t> buf(longest + 2);
  for (DWORD i = 0; i < count; ++i) {
    DWORD len = static_cast<DWORD>(buf.size());
    LONG rc = RegEnumKeyExW(k.get(), i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc == ERROR_SUCCESS) names.push_back(ToAnsi(std::wstring(buf.data(), len)));
  }
  return names;
}

}  // namespace platform
