#include <memory>
#include <vector>

#include "platform/folder.h"
#include "platform/fs.h"
#include "platform/win32/ansi.h"
#include "platform/win32/entry_attr.h"
#include "platform/win32/win.h"

namespace platform {
namespace {

static_assert(kWinReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);

// A listed name the walk may act on: one name within this folder, never a step up or aside.
bool OwnName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L"\\/") == std::wstring::npos;
}

// A folder by its wide path in the "\\?\" form, so neither its length nor a name's trailing
// dot or blank stands in the way. While it is open a handle on the folder itself is held
// without delete sharing, so it cannot be renamed away and replaced by a link under the walk.
struct FileId {
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const FileId&) const = default;
};

bool IdOf(HANDLE h, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return false;
  id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

bool IdOf(const std::wstring& path, FileId& id) {
  HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = IdOf(h, id);
  CloseHandle(h);
  return ok;
}

// The Windows folder and the root of the drive it is on, each ending with a separator.
std::vector<std::wstring> ProtectedFolders() {
  std::vector<std::wstring> folders;
  wchar_t windows[MAX_PATH + 1] = {};
  const UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n > MAX_PATH) return folders;
  folders.push_back(windows);
  if (folders[0].back() != L'\\') folders[0] += L'\\';
  wchar_t root[MAX_PATH + 1] = {};
  if (GetVolumePathNameW(windows, root, MAX_PATH)) folders.push_back(root);
  return folders;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

class Win32Folder final : public OpenFolder {
 public:
  Win32Folder(std::wstring path, HANDLE pin) : path_(std::move(path)), pin_(pin) {}

  ~Win32Folder() override {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
    if (pin_ != INVALID_HANDLE_VALUE) CloseHandle(pin_);
  }

  static std::unique_ptr<Win32Folder> Make(std::wstring path, bool allow_link) {
    if (path.empty()) return nullptr;
    if (path.back() != L'\\') path += L'\\';
    DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
    if (!allow_link && (a & FILE_ATTRIBUTE_REPARSE_POINT)) return nullptr;
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (allow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE pin = CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags,
                             nullptr);
    if (pin != INVALID_HANDLE_VALUE) {
      // Checked again through the handle: it is what the listing will show.
      BY_HANDLE_FILE_INFORMATION info;
      if (!GetFileInformationByHandle(pin, &info) ||
          !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
          (!allow_link && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(pin);
        return nullptr;
      }
    }
    // Without the pin (a file system that refuses it) the folder is still listed by its path.
    return std::make_unique<Win32Folder>(std::move(path), pin);
  }

  // Compared by the file system's identity, so no spelling of the path (8.3 names, "..",
  // links, another drive letter for the same volume) gets past; by the full path where a
  // file system gives no identity.
  bool Protected() const override {
    FileId id;
    const bool known = pin_ != INVALID_HANDLE_VALUE ? IdOf(pin_, id) : IdOf(path_, id);
    for (const std::wstring& folder : ProtectedFolders()) {
      FileId other;
      if (known && IdOf(folder, other) ? other == id : SameText(LongPath(folder), path_))
        return true;
    }
    return false;
  }

  std::string ResolvedPath() const override {
    HANDLE h = pin_;
    if (h == INVALID_HANDLE_VALUE) return {};
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
      DWORD n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                          FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      if (n == 0) return {};
      if (n < buf.size()) {
        buf.resize(n);
        break;
      }
      buf.resize(n + 1);
    }
    // The "\\?\" form back to the one a user writes.
    if (buf.rfind(L"\\\\?\\UNC\\", 0) == 0)
      buf = L"\\\\" + buf.substr(8);
    else if (buf.rfind(L"\\\\?\\", 0) == 0)
      buf.erase(0, 4);
    return ToAnsi(buf);
  }

  std::unique_ptr<OpenFolder> OpenSub(const DirEntry& entry) override {
    if (!OwnName(entry.wide)) return nullptr;
    return Make(path_ + entry.wide, false);
  }

  bool Next(DirEntry& entry) override {
    WIN32_FIND_DATAW data;
    if (!started_) {
      started_ = true;
      find_ = FindFirstFileW((path_ + L"*.*").c_str(), &data);
      if (find_ == INVALID_HANDLE_VALUE) return false;
    } else {
      if (find_ == INVALID_HANDLE_VALUE || !FindNextFileW(find_, &data)) return false;
    }
    entry.wide = data.cFileName;
    entry.name = ToAnsi(entry.wide);
    // Only the listing's own entries may read as "." or "..", whatever the code page does.
    if ((entry.name == "." || entry.name == "..") && entry.wide != L"." && entry.wide != L"..")
      entry.name.assign(entry.name.size(), '?');
    entry.attr = EntryAttributes(data.dwFileAttributes);
    return true;
  }

  bool DeleteEntry(const DirEntry& entry) override {
    if (!OwnName(entry.wide)) return false;
    const std::wstring path = path_ + entry.wide;
    if (entry.attr & faReadOnly) ClearAttributes(path);
    DWORD a = GetFileAttributesW(path.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && IsFolderLink(a))
      return RemoveDirectoryW(path.c_str()) != 0;  // the link goes, its target stays
    return DeleteFileW(path.c_str()) != 0;
  }

  bool RemoveSub(const DirEntry& entry) override {
    return OwnName(entry.wide) && RemoveDirectoryW((path_ + entry.wide).c_str()) != 0;
  }

 private:
  static bool ClearAttributes(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    if (!(a & FILE_ATTRIBUTE_REPARSE_POINT))
      return SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
    // A link's own attributes, through a handle on the link itself.
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILE_BASIC_INFO info{};  // times of 0 stay as they are
    info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    bool ok = SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info) != 0;
    CloseHandle(h);
    return ok;
  }

  std::wstring path_;  // the "\\?\" form, ending with a separator
  HANDLE pin_;
  HANDLE find_ = INVALID_HANDLE_VALUE;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<OpenFolder> OpenFolder::Open(const OsPath& path) {
  // The folder the user named is taken as named, a link to a folder included.
  if (path.Empty()) return nullptr;
  return Win32Folder::Make(LongPath(path.Wide()), true);
}

}  // namespace platform
