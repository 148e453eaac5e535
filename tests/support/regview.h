// Registry keys for tests, written where the program reads HKEY_LOCAL_MACHINE: a .reg file
// named by BRASTELO_REGISTRY on POSIX, the registry itself (Wine's prefix) on Windows. One
// table of keys serves both.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct RegEntry {
  enum class Type { Sz, ExpandSz, MultiSz, Dword };
  std::string name;
  Type type = Type::Sz;
  std::string text;          // Sz, ExpandSz; MultiSz: its strings separated by NUL
  std::uint32_t number = 0;  // Dword
};

inline RegEntry Sz(std::string name, std::string text) {
  return {std::move(name), RegEntry::Type::Sz, std::move(text), 0};
}
inline RegEntry ExpandSz(std::string name, std::string text) {
  return {std::move(name), RegEntry::Type::ExpandSz, std::move(text), 0};
}
inline RegEntry MultiSz(std::string name, std::string text) {
  return {std::move(name), RegEntry::Type::MultiSz, std::move(text), 0};
}
inline RegEntry Dword(std::string name, std::uint32_t number) {
  return {std::move(name), RegEntry::Type::Dword, {}, number};
}

// A key under HKEY_LOCAL_MACHINE ("\" separated) with its values; a key without values is
// created empty.
struct RegKey {
  std::string path;
  std::vector<RegEntry> values;
};
using RegKeys = std::vector<RegKey>;

// The keys in the .reg export format, header included.
std::string RegFileText(const RegKeys& keys);

// While it lives, the look-ups see exactly the keys last written below the roots they read
// (logon, computer name, TCP/IP parameters, printers); anything else there is hidden, and the
// roots are given back as they were when it ends. Writing outside these roots throws.
class TestRegistry {
 public:
  explicit TestRegistry(std::string file);  // the .reg file of the POSIX view
  ~TestRegistry();
  TestRegistry(const TestRegistry&) = delete;
  TestRegistry& operator=(const TestRegistry&) = delete;

  // Replaces whatever was written before. On POSIX it also points this process's
  // BRASTELO_REGISTRY at the file.
  void Write(const RegKeys& keys);
  // What a child process's environment needs to see the same keys.
  std::map<std::string, std::string> Env() const;
  // The stored content under the roots, to tell whether a look-up changed anything.
  std::string Dump() const;

 private:
  std::string file_;
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace testing_support
