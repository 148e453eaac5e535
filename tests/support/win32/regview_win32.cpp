// The registry view of the Wine prefix: the roots the look-ups read are saved, emptied for the
// test and put back afterwards.
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/regview.h"

namespace testing_support {

namespace {

// The keys under HKEY_LOCAL_MACHINE that the constructor saves and the destructor puts back, that
// Clear deletes, that Write accepts paths beneath, and that Dump reads.
const char* const kRoots[] = {
    "Network\\Logon",
    "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName",
    "System\\CurrentControlSet\\Services\\TCPIP\\Parameters",
    "System\\CurrentControlSet\\Control\\Print\\Printers",
};

// A copy of one key held in memory: its values with their type and raw bytes, and its subkeys in
// the order they were listed, each with its own Tree. Load fills it, Store writes it back and Dump
// turns it into text.
struct Tree {
  struct Value {
    std::string name;
    DWORD type;
    std::string data;
  };
  std::vector<Value> values;
  std::vector<std::pair<std::string, Tree>> subkeys;
};

// Copies parent\path into out, values first and then each subkey by recursion, adding to what out
// already holds. It returns false only when the key itself cannot be opened; a value or subkey
// that fails to be listed is skipped.
bool Load(HKEY parent, const std::string& path, Tree* out) {
  HKEY key;
  if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0, longest_subkey = 0, values = 0, longest_name = 0, longest_data = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, &longest_subkey, nullptr, &values,
                   &longest_name, &longest_data, nullptr, nullptr);
  // The longest lengths reported leave out the terminating null, so the +2 gives room for it. One
  // buffer serves both the value names and the subkey names: a longest value name of 10 and a
  // longest subkey name of 14 give 16 chars.
  std::vector<char> name(std::max(longest_name, longest_subkey) + 2);
  std::vector<BYTE> data(longest_data + 2);
  for (DWORD i = 0; i < values; ++i) {
    // Both lengths are reset on each pass because RegEnumValueA overwrites them. On return
    // name_len counts characters without the null, and data_len counts bytes, so the strings hold
    // the exact name and the raw data, with any trailing nulls.
    DWORD name_len = static_cast<DWORD>(name.size()), data_len = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueA(key, i, name.data(), &name_len, nullptr, &type, data.data(), &data_len) ==
        ERROR_SUCCESS)
      out->values.push_back({std::string(name.data(), name_len), type,
                             std::string(reinterpret_cast<char*>(data.data()), data_len)});
  }
  for (DWORD i = 0; i < subkeys; ++i) {
    DWORD name_len = static_cast<DWORD>(name.size());
    if (RegEnumKeyExA(key, i, name.data(), &name_len, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      continue;
    // The entry is appended before the recursion so that Load fills it in place. back() stays
    // valid because nothing else is added to this vector until the call returns.
    out->subkeys.emplace_back(std::string(name.data(), name_len), Tree{});
    // The open key is the parent and the bare name is the path, so each level opens relative to
    // the one above it. A subkey that fails to open is left as an empty Tree.
    Load(key, out->subkeys.back().first, &out->subkeys.back().second);
  }
  RegCloseKey(key);
  return true;
}

// Opens parent\path with full access, creating it along with any missing keys above it. It throws
// on failure, and the caller must close the handle it returns.
HKEY Create(HKEY parent, const std::string& path) {
  HKEY key;
  if (RegCreateKeyExA(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot create HKLM\\" + path);
  return key;
}

void SetValue(HKEY key, const std::string& name, DWORD type, const std::string& data) {
  if (RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                     static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
    throw std::runtime_error("cannot set the value " + name);
}

// Rebuilds a Tree depth-first, writing values before subkeys; values that already exist under the
// same names are overwritten.
void Store(HKEY parent, const std::string& path, const Tree& tree) {
  HKEY key = Create(parent, path);
  for (const auto& v : tree.values) SetValue(key, v.name, v.type, v.data);
  for (const auto& [name, sub] : tree.subkeys) Store(key, name, sub);
  RegCloseKey(key);
}

// Appends "[path]", then one "name=type:data" line per value, then each subkey under path\name.
// For example, a REG_SZ value A holding "x" plus a null gives "A=1:x", the null, and a newline.
void Dump(const std::string& path, const Tree& tree, std::string* out) {
  *out += "[" + path + "]\n";
  for (const auto& v : tree.values)
    *out += v.name + "=" + std::to_string(v.type) + ":" + v.data + "\n";
  for (const auto& [name, sub] : tree.subkeys) Dump(path + "\\" + name, sub, out);
}

bool Exists(const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// True when path is root itself or a key under it. The prefix is compared without regard to case,
// and a backslash must follow it: "network\logon\x" is below "Network\Logon", while
// "Network\LogonX" is not.
bool Below(const std::string& path, const std::string& root) {
  return path.size() >= root.size() &&
         CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.data(),
                        static_cast<int>(root.size()), root.data(),
                        static_cast<int>(root.size())) == CSTR_EQUAL &&
         (path.size() == root.size() || path[root.size()] == '\\');
}

void Clear() {
  // Results are ignored, so a root that is already absent is no error.
  for (const char* root : kRoots) RegDeleteTreeA(HKEY_LOCAL_MACHINE, root);
}

// Strings get one terminating null. MultiSz gets two, ending its last string and then the list. A
// Dword is the bytes of number as held in memory. A type not listed here returns no bytes and
// leaves *type unchanged.
std::string Bytes(const RegEntry& v, DWORD* type) {
  switch (v.type) {
    case RegEntry::Type::Sz:
      *type = REG_SZ;
      return v.text + std::string(1, '\0');
    case RegEntry::Type::ExpandSz:
      *type = REG_EXPAND_SZ;
      return v.text + std::string(1, '\0');
    case RegEntry::Type::MultiSz:
      *type = REG_MULTI_SZ;
      return v.text + std::string(2, '\0');
    case RegEntry::Type::Dword:
      *type = REG_DWORD;
      return std::string(reinterpret_cast<const char*>(&v.number), sizeof v.number);
  }
  return {};
}

}  // namespace

// For each root, what the constructor found before clearing it; it is kept through saved_ until
// the destructor.
struct TestRegistry::Saved {
  struct Root {
    std::string path;
    bool existed = false;
    Tree tree;
    std::string first_missing;  // the highest key of the path that was not there
  };
  std::vector<Root> roots;
};

TestRegistry::TestRegistry(std::string file) : file_(std::move(file)), saved_(new Saved) {
  for (const char* root : kRoots) {
    Saved::Root r;
    r.path = root;
    r.existed = Load(HKEY_LOCAL_MACHINE, root, &r.tree);
    if (!r.existed) {
      // Walks the prefixes up to each backslash. For "Network\Logon": at=0 gives "Network", at=7
      // gives "Network\Logon", and then find returns npos. If every prefix exists, first_missing
      // stays empty.
      for (std::size_t at = 0; at != std::string::npos; at = r.path.find('\\', at + 1)) {
        std::string part = r.path.substr(0, r.path.find('\\', at + 1));
        if (!Exists(part)) {
          r.first_missing = part;
          break;
        }
      }
    }
    saved_->roots.push_back(std::move(r));
  }
  Clear();
}

// Roots that existed are rebuilt from their copy. For an absent root, the highest missing key is
// deleted, which also removes any parent keys the test created.
TestRegistry::~TestRegistry() {
  Clear();
  for (const auto& r : saved_->roots) {
    if (r.existed)
      Store(HKEY_LOCAL_MACHINE, r.path, r.tree);
    else if (!r.first_missing.empty())
      RegDeleteTreeA(HKEY_LOCAL_MACHINE, r.first_missing.c_str());
  }
}

// Every path is checked before anything changes, so a path outside the roots throws with the
// registry untouched. Clear then leaves only the keys given. A repeated path reopens the same key
// and adds to its values.
void TestRegistry::Write(const RegKeys& keys) {
  for (const RegKey& key : keys) {
    bool below = false;
    for (const char* root : kRoots) below = below || Below(key.path, root);
    if (!below) throw std::invalid_argument("not a key the test may write: " + key.path);
  }
  Clear();
  for (const RegKey& key : keys) {
    HKEY k = Create(HKEY_LOCAL_MACHINE, key.path);
    for (const RegEntry& v : key.values) {
      DWORD type = 0;
      std::string data = Bytes(v, &type);
      SetValue(k, v.name, type, data);
    }
    RegCloseKey(k);
  }
}

std::map<std::string, std::string> TestRegistry::Env() const { return {}; }

std::string TestRegistry::Dump() const {
  std::string out;
  for (const char* root : kRoots) {
    Tree tree;
    // The :: prefix picks the free helper rather than this member of the same name. A root that
    // does not open adds nothing to the text.
    if (Load(HKEY_LOCAL_MACHINE, root, &tree)) ::testing_support::Dump(root, tree, &out);
  }
  return out;
}

}  // namespace testing_support
