// The real FileSystem: POSIX calls only. Every call that creates, reads or
// changes a file refuses to follow a final symbolic link, because the installer
// works in the shared /tmp, where another user may plant one.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_file_system.h"

#include "platform/entry_identifier.h"

namespace zelvo {
namespace {

// Closes a descriptor when it goes out of scope.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  ~ScopedFd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  // Gives up ownership; the caller closes.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

Status NotRegular(const std::string& path) {
  return Status::Failure(StatusCode::kNotRegularFile, path);
}

// Writes all of `data`, going on after short writes and interruptions.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

FileInfo InfoFrom(const struct stat& st) {
  FileInfo info;
  if (S_ISREG(st.st_mode)) {
    info.kind = FileKind::kRegular;
  } else if (S_ISDIR(st.st_mode)) {
    info.kind = FileKind::kDirectory;
  } else if (S_ISLNK(st.st_mode)) {
    info.kind = FileKind::kLink;
  } else {
    info.kind = FileKind::kOther;
  }
  info.identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  info.owner = static_cast<uint32_t>(st.st_uid);
  info.mode = static_cast<unsigned>(st.st_mode & 07777);
  return info;
}

// Opens the directory `name` in `dir_fd`, never through a link.
int OpenDirectoryAt(int dir_fd, const char* name) {
  return openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

// Reads every name in the directory open at `fd` but "." and "..". Returns 0
// or the errno of a failed read (the names read so far are kept).
int ReadNames(int fd, std::vector<std::string>* names) {
  // A descriptor of its own for the stream: closedir closes it, `fd` stays.
  const int stream_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (stream_fd < 0) return errno;
  DIR* dir = fdopendir(stream_fd);
  if (dir == nullptr) {
    const int err = errno;
    close(stream_fd);
    return err;
  }
  int err = 0;
  errno = 0;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) names->push_back(name);
    errno = 0;
  }
  if (errno != 0) err = errno;
  closedir(dir);
  return err;
}

// At most this many directories of one removal are open at a time; deeper
// walks close the shallowest and come back to them through "..".
constexpr std::size_t kMaxOpenDirectories = 32;

// Empties the directory `root_fd` (shown to the user as `root_path`, its
// identity `root`) without recursion: an explicit stack of directories, each
// with the names it held when it was entered. Entries are looked at without
// following links and removed relative to their parent's descriptor, so a link
// is never entered; a subdirectory on another mount is never entered either.
// Only the deepest kMaxOpenDirectories directories stay open; a closed one is
// opened again through its child's "..", checked to be the same directory.
// Takes ownership of `root_fd`. Goes on past failures; returns the first.
class TreeRemoval {
 public:
  TreeRemoval(const EntryIdentifier& identifier, int root_fd, std::string root_path,
              const EntryIdentity& root)
      : identifier_(identifier), root_path_(std::move(root_path)), root_(root) {
    Push(root_fd, std::string(), root);
  }
  TreeRemoval(const TreeRemoval&) = delete;
  TreeRemoval& operator=(const TreeRemoval&) = delete;
  ~TreeRemoval() {
    for (Frame& frame : frames_) {
      if (frame.fd >= 0) close(frame.fd);
    }
  }

  Status Run() {
    while (!frames_.empty()) {
      Frame& top = frames_.back();
      if (top.next < top.names.size()) {
        const std::string name = top.names[top.next++];
        RemoveEntry(name);
      } else if (!Pop()) {
        break;  // lost our place in the tree: nothing more is touched
      }
    }
    return result_;
  }

 private:
  struct Frame {
    int fd = -1;       // -1 once closed to keep within the bound
    std::string name;  // in the parent frame; empty for the root
    EntryIdentity id;
    std::vector<std::string> names;
    std::size_t next = 0;
  };

  // The path of `name` in the top directory, for messages only.
  std::string PathOf(const std::string& name) const {
    std::string path = root_path_;
    for (std::size_t i = 1; i < frames_.size(); ++i) path += "/" + frames_[i].name;
    if (!name.empty()) path += "/" + name;
    return path;
  }

  void Fail(Status status) {
    if (result_.ok()) result_ = std::move(status);
  }

  void Push(int fd, std::string name, const EntryIdentity& id) {
    Frame frame;
    frame.fd = fd;
    frame.name = std::move(name);
    frame.id = id;
    frames_.push_back(std::move(frame));
    if (const int err = ReadNames(fd, &frames_.back().names))
      Fail(Status::FromErrno(PathOf(""), err));
    // Keep within the bound: close the shallowest open directory.
    if (frames_.size() - first_open_ > kMaxOpenDirectories) {
      close(frames_[first_open_].fd);
      frames_[first_open_].fd = -1;
      ++first_open_;
    }
  }

  void RemoveEntry(const std::string& name) {
    const int fd = frames_.back().fd;
    EntryIdentity entry;
    if (const int err = identifier_.IdentifyAt(fd, name.c_str(), &entry)) {
      if (err != ENOENT) Fail(Status::FromErrno(PathOf(name), err));
      return;
    }
    if (!S_ISDIR(entry.mode)) {
      if (unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
        Fail(Status::FromErrno(PathOf(name), errno));
      }
      return;
    }
    const int child = OpenDirectoryAt(fd, name.c_str());
    if (child < 0) {
      if (errno != ENOENT) Fail(Status::FromErrno(PathOf(name), errno));
      return;
    }
    // What was opened decides, not what was looked at before.
    EntryIdentity opened;
    if (const int err = identifier_.IdentifyOpen(child, &opened)) {
      close(child);
      Fail(Status::FromErrno(PathOf(name), err));
      return;
    }
    if (!opened.SameMount(root_)) {
      close(child);
      Fail(Status::Error(PathOf(name) + ": On another file system, left in place"));
      return;
    }
    Push(child, name, opened);
  }

  // Leaves the top directory and removes it from its parent. False when the
  // parent could not be found again.
  bool Pop() {
    const std::size_t top = frames_.size() - 1;
    if (top == 0) {  // the root: the caller removes it
      close(frames_[0].fd);
      frames_.clear();
      return true;
    }
    Frame& parent = frames_[top - 1];
    if (parent.fd < 0) {
      const int fd = openat(frames_[top].fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
      EntryIdentity found;
      if (fd < 0 || identifier_.IdentifyOpen(fd, &found) != 0 || !found.SameFile(parent.id)) {
        if (fd >= 0) close(fd);
        close(frames_[top].fd);
        frames_.pop_back();
        Fail(Status::Error(PathOf("") + ": Moved during the removal"));
        return false;
      }
      parent.fd = fd;
      first_open_ = top - 1;
    }
    close(frames_[top].fd);
    const std::string name = std::move(frames_[top].name);
    frames_.pop_back();
    if (unlinkat(frames_.back().fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
      Fail(Status::FromErrno(PathOf(name), errno));
    }
    return true;
  }

  const EntryIdentifier& identifier_;
  const std::string root_path_;
  const EntryIdentity root_;
  std::vector<Frame> frames_;
  std::size_t first_open_ = 0;  // frames below this index are closed
  Status result_;
};

class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(const EntryIdentifier& identifier) : identifier_(identifier) {}

  Status CreateExclusive(const std::string& path, unsigned mode, FileInfo* created) override {
    ScopedFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     static_cast<mode_t>(mode)));
    if (fd.get() < 0) return Status::FromErrno(path, errno);
    // The umask may have taken bits away; the caller asked for exactly `mode`.
    struct stat st;
    if (fchmod(fd.get(), static_cast<mode_t>(mode)) != 0 || fstat(fd.get(), &st) != 0) {
      const int err = errno;
      unlink(path.c_str());
      return Status::FromErrno(path, err);
    }
    if (close(fd.release()) != 0) {
      const int err = errno;
      unlink(path.c_str());
      return Status::FromErrno(path, err);
    }
    if (created != nullptr) *created = InfoFrom(st);
    return Status::Ok();
  }

  Status WriteFileAtomically(const std::string& path, std::string_view contents) override {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return Status::FromErrno(path, EISDIR);
    // mkostemp creates with O_CREAT|O_EXCL and mode 0600 under a random name.
    std::string aux =
        (slash == std::string::npos ? std::string() : dir + "/") + "." + name + ".XXXXXX";
    ScopedFd fd(mkostemp(aux.data(), O_CLOEXEC));
    if (fd.get() < 0) return Status::FromErrno(path, errno);
    auto fail = [&aux, &path](int err) {
      unlink(aux.c_str());
      return Status::FromErrno(path, err);
    };
    if (!WriteAll(fd.get(), contents)) {
      const int err = errno;
      return fail(err);
    }
    if (close(fd.release()) != 0) return fail(errno);
    // rename replaces whatever stands at `path`, a link included, without
    // following it.
    if (rename(aux.c_str(), path.c_str()) != 0) return fail(errno);
    return Status::Ok();
  }

  Status SetPermissions(const std::string& path, unsigned mode) override {
    // Refuse early what is plainly not a regular file, so that opening it has
    // no side effects (a FIFO or a device).
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return Status::FromErrno(path, errno);
    if (S_ISLNK(st.st_mode)) return Status::FromErrno(path, ELOOP);
    if (!S_ISREG(st.st_mode)) return NotRegular(path);
    // Change the mode through a descriptor opened without following a link,
    // and check that it is the regular file we meant.
    ScopedFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return Status::FromErrno(path, errno);
    if (fstat(fd.get(), &st) != 0) return Status::FromErrno(path, errno);
    if (!S_ISREG(st.st_mode)) return NotRegular(path);
    if (fchmod(fd.get(), static_cast<mode_t>(mode)) != 0) return Status::FromErrno(path, errno);
    return Status::Ok();
  }

  Status ReadFile(const std::string& path, std::size_t max_bytes, std::string* contents,
                  FileInfo* read_from) override {
    ScopedFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return Status::FromErrno(path, errno);
    struct stat st;
    if (fstat(fd.get(), &st) != 0) return Status::FromErrno(path, errno);
    if (read_from != nullptr) *read_from = InfoFrom(st);
    if (!S_ISREG(st.st_mode)) return NotRegular(path);
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > max_bytes) {
      return Status::FromErrno(path, EFBIG);
    }
    // The file may grow while we read: read at most one byte past the cap to
    // tell "too large" from "exactly at the cap".
    std::string data;
    char buffer[8192];
    for (;;) {
      const ssize_t n = read(fd.get(), buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Status::FromErrno(path, errno);
      }
      if (n == 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
      if (data.size() > max_bytes) return Status::FromErrno(path, EFBIG);
    }
    *contents = std::move(data);
    return Status::Ok();
  }

  FileKind KindOf(const std::string& path) override {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return FileKind::kNone;
    return InfoFrom(st).kind;
  }

  FileInfo GetInfo(const std::string& path, FollowLinks follow) override {
    struct stat st;
    const int rc = follow == FollowLinks::kYes ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    if (rc != 0) {
      FileInfo none;
      none.error = errno;
      return none;
    }
    return InfoFrom(st);
  }

  uint32_t EffectiveUserId() override { return static_cast<uint32_t>(geteuid()); }

  bool Exists(const std::string& path) override {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }

  Presence PresenceOf(const std::string& path) override {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return Presence::kPresent;
    return errno == ENOENT || errno == ENOTDIR ? Presence::kAbsent : Presence::kUnknown;
  }

  std::optional<unsigned> OwnerOf(const std::string& path) override {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<unsigned>(st.st_uid);
  }

  bool IsExecutableFile(const std::string& path) override {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // access() answers yes to root for any file with one x bit; ask for that
    // bit explicitly so root and users agree on a file with none.
    if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) return false;
    return faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
  }

  Status Remove(const std::string& path) override {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return Status::FromErrno(path, errno);
    const int rc = S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str());
    if (rc != 0) return Status::FromErrno(path, errno);
    return Status::Ok();
  }

  Status RemoveAll(const std::string& path) override {
    // Everything happens relative to the parent's descriptor, so that the
    // entry looked at is the one removed.
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return Status::FromErrno(path, EINVAL);
    ScopedFd parent_fd(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (parent_fd.get() < 0) return Status::FromErrno(path, errno);

    EntryIdentity entry;
    EntryIdentity parent_id;
    if (const int err = identifier_.IdentifyAt(parent_fd.get(), name.c_str(), &entry)) {
      return Status::FromErrno(path, err);
    }
    if (const int err = identifier_.IdentifyOpen(parent_fd.get(), &parent_id)) {
      return Status::FromErrno(path, err);
    }
    if (!entry.SameMount(parent_id)) return Status::Error(path + ": A mount point, left in place");
    if (!S_ISDIR(entry.mode)) {
      if (unlinkat(parent_fd.get(), name.c_str(), 0) != 0) return Status::FromErrno(path, errno);
      return Status::Ok();
    }
    const int fd = OpenDirectoryAt(parent_fd.get(), name.c_str());
    if (fd < 0) return Status::FromErrno(path, errno);
    EntryIdentity opened;
    if (const int err = identifier_.IdentifyOpen(fd, &opened)) {
      close(fd);
      return Status::FromErrno(path, err);
    }
    // Swapped for another directory since it was looked at: judge that one.
    if (!opened.SameMount(parent_id)) {
      close(fd);
      return Status::Error(path + ": A mount point, left in place");
    }
    const Status inner = TreeRemoval(identifier_, fd, path, opened).Run();
    if (unlinkat(parent_fd.get(), name.c_str(), AT_REMOVEDIR) != 0) {
      // The contents' failure explains why the directory is not empty.
      return inner.ok() ? Status::FromErrno(path, errno) : inner;
    }
    return inner;
  }

 private:
  const EntryIdentifier& identifier_;
};

}  // namespace

std::unique_ptr<FileSystem> NewPosixFileSystem(const EntryIdentifier& identifier) {
  return std::make_unique<PosixFileSystem>(identifier);
}

FileSystem* FileSystem::Default() {
  // Never deleted: callers on any thread may hold it until the process ends.
  static FileSystem* const instance = new PosixFileSystem(NativeEntryIdentifier());
  return instance;
}

}  // namespace zelvo
