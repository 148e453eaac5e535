#include <memory>

#include "platform/folder.h"
#include "platform/fs.h"
#include "platform/win32/entry_attr.h"
#include "platform/win32/win.h"

namespace platform {
namespace {

static_assert(kWinReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);

// The attributes of the entry itself, a link not followed.
DWORD OwnAttributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

// A folder by its path text. While it is open a handle on the folder itself is held without
// delete sharing, so it cannot be renamed away and replaced by a link under the walk.
class Win32Folder final : public OpenFolder {
 public:
  Win32Folder(std::string path, HANDLE pin) : path_(std::move(path)), pin_(pin) {}

  ~Win32Folder() override {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
    if (pin_ != INVALID_HANDLE_VALUE) CloseHandle(pin_);
  }

  static std::unique_ptr<Win32Folder> Make(const std::string& text, bool allow_link) {
    std::string path = text;
    if (path.empty()) return nullptr;
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    DWORD a = OwnAttributes(path);
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
    if (!allow_link && (a & FILE_ATTRIBUTE_REPARSE_POINT)) return nullptr;
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (allow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE pin = CreateFileA(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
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
    // Without the pin (a file system that refuses it) the folder is still listed by its text.
    return std::make_unique<Win32Folder>(std::move(path), pin);
  }

  std::unique_ptr<OpenFolder> OpenSub(const std::string& name) override {
    return Make(path_ + name, false);
  }

  bool Next(DirEntry& entry) override {
    WIN32_FIND_DATAA data;
    if (!started_) {
      started_ = true;
      find_ = FindFirstFileA((path_ + "*.*").c_str(), &data);
      if (find_ == INVALID_HANDLE_VALUE) return false;
    } else {
      if (find_ == INVALID_HANDLE_VALUE || !FindNextFileA(find_, &data)) return false;
    }
    entry.name = data.cFileName;
    entry.attr = EntryAttributes(data.dwFileAttributes);
    return true;
  }

  bool DeleteEntry(const DirEntry& entry) override {
    if (entry.attr & faReadOnly) ClearAttributes(entry.name);
    std::string path = path_ + entry.name;
    DWORD a = OwnAttributes(path);
    if (a != INVALID_FILE_ATTRIBUTES && IsFolderLink(a))
      return RemoveDirectoryA(path.c_str()) != 0;  // the link goes, its target stays
    return DeleteFileA(path.c_str()) != 0;
  }

  bool RemoveSub(const std::string& name) override {
    return RemoveDirectoryA((path_ + name).c_str()) != 0;
  }

 private:
  bool ClearAttributes(const std::string& name) {
    std::string path = path_ + name;
    DWORD a = OwnAttributes(path);
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    if (!(a & FILE_ATTRIBUTE_REPARSE_POINT))
      return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
    // A link's own attributes, through a handle on the link itself.
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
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

  std::string path_;  // ends with a separator
  HANDLE pin_;
  HANDLE find_ = INVALID_HANDLE_VALUE;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<OpenFolder> OpenFolder::Open(const std::string& path) {
  // The folder the user named is taken as named, a link to a folder included.
  return Win32Folder::Make(path, true);
}

}  // namespace platform
