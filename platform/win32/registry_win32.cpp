// HKEY_LOCAL_MACHINE itself, read only: a key is opened for one look-up and closed again.
#include <vector>

#include "platform/registry.h"
#include "platform/win32/win.h"

namespace platform {
namespace {

class Key {
 public:
  explicit Key(const std::string& path) {
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS)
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

}  // namespace

bool RegKeyExists(const std::string& key) { return Key(key).get() != nullptr; }

RegValue RegReadValue(const std::string& key, const std::string& name) {
  RegValue value;
  Key k(key);
  if (!k.get()) return value;
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExA(k.get(), name.c_str(), nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return value;
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    value.kind = RegValue::Kind::Other;
    return value;
  }
  std::vector<char> buf;
  do {  // the value may grow between the two calls
    buf.assign(size + 1, '\0');
    size = static_cast<DWORD>(buf.size() - 1);
    rc = RegQueryValueExA(k.get(), name.c_str(), nullptr, &type,
                          reinterpret_cast<BYTE*>(buf.data()), &size);
  } while (rc == ERROR_MORE_DATA);
  if (rc != ERROR_SUCCESS) return value;
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    value.kind = RegValue::Kind::Other;
    return value;
  }
  buf.resize(size);
  value.kind = RegValue::Kind::Text;
  value.text.assign(buf.data(), buf.size());
  // As stored, up to its first NUL (the terminator, or one stored inside it).
  if (auto nul = value.text.find('\0'); nul != std::string::npos) value.text.resize(nul);
  return value;
}

std::vector<std::string> RegSubKeys(const std::string& key) {
  std::vector<std::string> names;
  Key k(key);
  if (!k.get()) return names;
  DWORD count = 0, longest = 0;
  if (RegQueryInfoKeyA(k.get(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return names;
  std::vector<char> buf(longest + 2);
  for (DWORD i = 0; i < count; ++i) {
    DWORD len = static_cast<DWORD>(buf.size());
    LONG rc = RegEnumKeyExA(k.get(), i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc == ERROR_SUCCESS) names.emplace_back(buf.data(), len);
  }
  return names;
}

}  // namespace platform
