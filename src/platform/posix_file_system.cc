// The real FileSystem: POSIX calls only. Every call that creates, reads or
// changes a file refuses to follow a final symbolic link, because the installer
// works in the shared /tmp, where another user may plant one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "platform/posix_file_system.h"

#include "platform/entry_identifier.h"
#include "platform/scoped_fd.h"
#include "platform/tree_removal.h"

namespace zelvo {
namespace {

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

  Presence PresenceOf(const std::string& path) override {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return Presence::kPresent;
    return errno == ENOENT || errno == ENOTDIR ? Presence::kAbsent : Presence::kUnknown;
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
    return TreeRemoval::RemoveAll(identifier_, path);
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
