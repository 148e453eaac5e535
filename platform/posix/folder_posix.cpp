#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/folder.h"
#include "platform/fs.h"

namespace platform {
namespace {

// What the folders of one walk share: the user walking, and how many of them hold a handle at
// once. A deeper walk releases the handles of far ancestors (their listings are read into
// memory first) and takes them back through ".." on the way up, checking that ".." is still
// the same folder, so a deep tree never runs out of handles. The limit is half the process's
// open-file limit, so the log, the toolkit and the rest of the process keep room beside the
// walk however low the limit is set.
class WalkState {
 public:
  WalkState() : limit_(Limit()), walker_(geteuid()) {}

  void Took() { ++held_; }
  void Gave() { --held_; }
  // How many ancestors next to the current folder keep their handles, or -1 while the walk
  // is within its limit.
  int Keep() const { return held_ > limit_ ? limit_ / 2 : -1; }
  uid_t Walker() const { return walker_; }

 private:
  static int Limit() {
    constexpr long kMax = 128, kMin = 8;
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMax;
    return int(std::clamp(long(limit.rlim_cur / 2), kMin, kMax));
  }

  const int limit_;
  const uid_t walker_;
  int held_ = 0;
};

// What the walk needs to know of an open folder, from one statx.
struct FolderId {
  bool ok = false;
  std::uint64_t dev = 0, ino = 0;
  std::uint64_t mount = 0;  // the mount id; the device where the kernel has none
  bool mount_root = false;
  mode_t mode = 0;
  uid_t owner = 0;
};

FolderId Identify(int fd) {
  FolderId id;
  struct statx sx;
  unsigned mask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_MNT_ID;
  if (statx(fd, "", AT_EMPTY_PATH, mask, &sx) != 0 || !S_ISDIR(sx.stx_mode)) return id;
  id.ok = true;
  id.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.ino = sx.stx_ino;
  id.mount = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : id.dev;
  id.mount_root = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                  (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
  id.mode = sx.stx_mode & 07777;
  id.owner = sx.stx_uid;
  return id;
}

class PosixFolder final : public OpenFolder {
 public:
  PosixFolder(int fd, PosixFolder* parent, std::shared_ptr<WalkState> walk)
      : parent_(parent), walk_(std::move(walk)) {
    Attach(fd);
  }

  ~PosixFolder() override {
    if (restore_mode_ && dir_) fchmod(dirfd(dir_), id_.mode);
    if (parent_ && parent_->dir_ == nullptr && !parent_->lost_ && dir_ != nullptr)
      parent_->Reacquire(dirfd(dir_));
    Detach();
  }

  bool IsOpen() const { return dir_ != nullptr; }

  bool Protected() const override {
    struct stat root;
    return stat("/", &root) != 0 || (id_.dev == root.st_dev && id_.ino == root.st_ino);
  }

  std::string ResolvedPath() const override {
    if (!dir_) return {};
    const std::string link = "/proc/self/fd/" + std::to_string(dirfd(dir_));
    std::string buf(PATH_MAX, '\0');
    ssize_t n = readlink(link.c_str(), buf.data(), buf.size());
    // Without /proc, or for a folder deleted meanwhile, there is no path to tell.
    if (n <= 0 || static_cast<std::size_t>(n) == buf.size() || buf[0] != '/') return {};
    buf.resize(static_cast<std::size_t>(n));
    if (buf.ends_with(" (deleted)")) return {};
    return buf;
  }

  std::unique_ptr<OpenFolder> OpenSub(const DirEntry& entry) override {
    if (!dir_) return nullptr;
    int fd = openat(dirfd(dir_), entry.name.c_str(),
                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    auto child = std::make_unique<PosixFolder>(fd, this, walk_);
    if (!child->IsOpen()) return nullptr;
    // Another file system mounted here is no part of the folder being emptied.
    if (child->id_.mount_root || child->id_.mount != id_.mount) return nullptr;
    child->MakeWritable();
    if (const int keep = walk_->Keep(); keep >= 0) {
      PosixFolder* far = this;
      for (int i = 0; i < keep && far->parent_; ++i) far = far->parent_;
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
    return Read(entry);
  }

  // A file's own mode never decides whether it can be unlinked here, so nothing is opened
  // or changed when the deletion fails: the entry may be a device, a FIFO, or a hard link
  // to a file outside.
  bool DeleteEntry(const DirEntry& entry) override {
    return dir_ && unlinkat(dirfd(dir_), entry.name.c_str(), 0) == 0;
  }

  bool RemoveSub(const DirEntry& entry) override {
    return dir_ && unlinkat(dirfd(dir_), entry.name.c_str(), AT_REMOVEDIR) == 0;
  }

  // The owner's read-only folder is emptied all the same: it gets the owner's write
  // permission while it is walked and its own mode back afterwards.
  void MakeWritable() {
    const uid_t walker = walk_->Walker();
    if (walker == 0 || id_.owner != walker || (id_.mode & S_IWUSR)) return;
    restore_mode_ = fchmod(dirfd(dir_), id_.mode | S_IWUSR) == 0;
  }

 private:
  void Attach(int fd) {
    id_ = Identify(fd);
    if (!id_.ok) {
      close(fd);
      return;
    }
    dir_ = fdopendir(fd);
    if (!dir_) {
      close(fd);
      return;
    }
    walk_->Took();
  }

  void Detach() {
    if (!dir_) return;
    closedir(dir_);
    dir_ = nullptr;
    walk_->Gave();
  }

  bool Read(DirEntry& entry) {
    if (!dir_) return false;
    struct dirent* d = readdir(dir_);
    if (!d) return false;
    entry.name = d->d_name;
    entry.attr = Attributes(d);
    return true;
  }

  std::uint32_t Attributes(const struct dirent* d) {
    std::uint32_t attr = d->d_name[0] == '.' ? std::uint32_t(faHidden) : 0u;
    unsigned char type = d->d_type;
    if (type == DT_DIR) return attr | faDirectory;
    if (type != DT_UNKNOWN) return attr;
    struct stat st;
    if (fstatat(dirfd(dir_), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return attr;
    if (S_ISDIR(st.st_mode)) return attr | faDirectory;
    return attr;
  }

  // A folder released and taken back keeps its listing in memory; it is never read again.
  void Release() {
    if (!drained_) {
      DirEntry e;
      while (Read(e)) pending_.push_back(std::move(e));
      drained_ = true;
    }
    Detach();
  }

  void Reacquire(int child_fd) {
    int fd = openat(child_fd, "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      FolderId now = Identify(fd);
      if (now.ok && now.dev == id_.dev && now.ino == id_.ino) {
        dir_ = fdopendir(fd);
        if (dir_) {
          walk_->Took();
          return;
        }
      }
      close(fd);
    }
    lost_ = true;  // moved away meanwhile: leave it alone rather than guess
  }

  PosixFolder* parent_;
  const std::shared_ptr<WalkState> walk_;
  DIR* dir_ = nullptr;
  std::deque<DirEntry> pending_;
  FolderId id_;
  bool drained_ = false;  // the rest of the listing lives in pending_
  bool lost_ = false;
  bool restore_mode_ = false;
};

}  // namespace

std::unique_ptr<OpenFolder> OpenFolder::Open(const OsPath& path) {
  int fd = open(path.Text().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto folder = std::make_unique<PosixFolder>(fd, nullptr, std::make_shared<WalkState>());
  if (!folder->IsOpen()) return nullptr;
  // A folder that is never emptied is not changed either.
  if (!folder->Protected()) folder->MakeWritable();
  return folder;
}

}  // namespace platform
