#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "platform/folder.h"
#include "platform/fs.h"

namespace platform {
namespace {

// Folders that hold a handle at once. A deeper walk releases the handles of far ancestors
// (their listings are read into memory first) and takes them back through ".." on the way
// up, checking that ".." is still the same folder, so a deep tree never runs out of handles.
constexpr int kMaxHeld = 128;
int held = 0;

class PosixFolder final : public OpenFolder {
 public:
  PosixFolder(int fd, PosixFolder* parent) : parent_(parent) { Attach(fd); }

  ~PosixFolder() override {
    if (parent_ && parent_->dir_ == nullptr && !parent_->lost_ && dir_ != nullptr)
      parent_->Reacquire(dirfd(dir_));
    Detach();
  }

  bool IsOpen() const { return dir_ != nullptr; }

  std::unique_ptr<OpenFolder> OpenSub(const std::string& name) override {
    if (!dir_) return nullptr;
    int fd = openat(dirfd(dir_), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    auto child = std::make_unique<PosixFolder>(fd, this);
    if (!child->IsOpen()) return nullptr;
    if (held > kMaxHeld) {
      PosixFolder* far = this;
      for (int i = 0; i < kMaxHeld / 2 && far->parent_; ++i) far = far->parent_;
      while (far && far->dir_) {
        far->Release();
        far = far->parent_;
      }
    }
    return child;
  }

  bool Next(DirEntry& entry) override {
    if (drained_) {
      if (pending_.empty()) return false;
      entry = std::move(pending_.front());
      pending_.pop_front();
      return true;
    }
    if (!dir_) return false;
    struct dirent* d = readdir(dir_);
    if (!d) return false;
    entry.name = d->d_name;
    entry.attr = Attributes(d);
    return true;
  }

  bool DeleteEntry(const DirEntry& entry) override {
    if (!dir_) return false;
    if (unlinkat(dirfd(dir_), entry.name.c_str(), 0) == 0) return true;
    ClearReadOnly(entry.name);
    return false;
  }

  bool RemoveSub(const std::string& name) override {
    return dir_ && unlinkat(dirfd(dir_), name.c_str(), AT_REMOVEDIR) == 0;
  }

 private:
  // Gives the owner write permission back, the system's "attributes to none", to a read-only
  // file.
  void ClearReadOnly(const std::string& name) {
    // Through a handle opened without following links, so a link swapped in is never
    // followed to a file outside.
    int fd = openat(dirfd(dir_), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR))
      fchmod(fd, (st.st_mode & 07777) | S_IWUSR);
    close(fd);
  }

  void Attach(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
      close(fd);
      return;
    }
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    dir_ = fdopendir(fd);
    if (!dir_) {
      close(fd);
      return;
    }
    ++held;
  }

  void Detach() {
    if (!dir_) return;
    closedir(dir_);
    dir_ = nullptr;
    --held;
  }

  std::uint32_t Attributes(const struct dirent* d) {
    std::uint32_t attr = d->d_name[0] == '.' ? std::uint32_t(faHidden) : 0u;
    unsigned char type = d->d_type;
    if (type == DT_DIR) return attr | faDirectory;
    // Read-only is looked up by DeleteEntry when it matters.
    if (type != DT_UNKNOWN) return attr;
    struct stat st;
    if (fstatat(dirfd(dir_), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return attr;
    if (S_ISDIR(st.st_mode)) return attr | faDirectory;
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) attr |= faReadOnly;
    return attr;
  }

  void Release() {
    DirEntry e;
    while (Next(e)) pending_.push_back(e);
    drained_ = true;
    Detach();
  }

  void Reacquire(int child_fd) {
    int fd = openat(child_fd, "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) {
      dir_ = fdopendir(fd);
      if (dir_) {
        ++held;
        return;
      }
    }
    if (fd >= 0) close(fd);
    lost_ = true;  // moved away meanwhile: leave it alone rather than guess
  }

  PosixFolder* parent_;
  DIR* dir_ = nullptr;
  std::deque<DirEntry> pending_;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  bool drained_ = false;  // the rest of the listing lives in pending_
  bool lost_ = false;
};

}  // namespace

std::unique_ptr<OpenFolder> OpenFolder::Open(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto folder = std::make_unique<PosixFolder>(fd, nullptr);
  return folder->IsOpen() ? std::move(folder) : nullptr;
}

}  // namespace platform
