#ifndef ZELVO_PLATFORM_FILE_SYSTEM_H_
#define ZELVO_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace zelvo {

// What lies at a path, seen without following a final symbolic link (lstat).
enum class FileKind { kNone, kRegular, kDirectory, kLink, kOther };

// Which file an entry is: two entries with the same identity are the same file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What the file system says about one file (stat). When there was nothing to
// look at, or it could not be looked at, `kind` is kNone and `error` the errno.
struct FileInfo {
  FileKind kind = FileKind::kNone;
  FileIdentity identity;
  uint32_t owner = 0;  // user ID
  unsigned mode = 0;   // permission bits with set-ID and sticky bits (07777)
  int error = 0;
  bool operator==(const FileInfo&) const = default;
};

// Whether a final symbolic link is followed (stat) or looked at itself (lstat).
enum class FollowLinks { kNo, kYes };

// Whether something exists at a path, links followed (stat). kUnknown: the
// lookup itself failed (no permission to search a parent, an I/O error, a loop
// of links, ...), so the path may well be there.
enum class Presence { kPresent, kAbsent, kUnknown };

// The file system as the installer uses it. The installer writes into the shared,
// world-writable /tmp under names anyone can predict, so every operation that
// creates, reads or changes a file there is exclusive and never follows a link.
//
// Any thread may call any operation; the real implementation keeps no state.
// Failures come back as a Status whose message names the path; nothing throws.
// FileSystem::Default() is the process's POSIX file system (never null, never
// deleted). Tests wrap it with fake/fault_injecting_file_system.h.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates a new, empty regular file with exactly `mode` (the umask does not
  // apply). Fails if anything at all,
  // a dangling link included, already stands at `path` (O_CREAT|O_EXCL|O_NOFOLLOW).
  // On success, and when `created` is not null, stores what the file made is,
  // as seen through its own descriptor.
  virtual Status CreateExclusive(const std::string& path, unsigned mode, FileInfo* created) = 0;

  // Writes `contents` to a new file under a random auxiliary name made exclusively
  // (mode 0600) in the same directory, then renames it onto `path`, replacing what
  // stood there (a link is replaced, never followed). On failure the auxiliary file
  // is removed and `path` is untouched.
  virtual Status WriteFileAtomically(const std::string& path, std::string_view contents) = 0;

  // Sets the permission bits of the regular file at `path`. Fails, changing
  // nothing, if `path` is a link or not a regular file.
  virtual Status SetPermissions(const std::string& path, unsigned mode) = 0;

  // Reads a whole regular file without following a link and without blocking on
  // a FIFO. Fails if `path` is missing, a link, not a regular file, or larger than
  // `max_bytes`. When `read_from` is not null, stores what the file read is, as
  // seen through the descriptor it was read from (also when the read fails after
  // the open).
  virtual Status ReadFile(const std::string& path, std::size_t max_bytes, std::string* contents,
                          FileInfo* read_from) = 0;

  // stat (kYes) or lstat (kNo) of `path`. Allocates nothing.
  virtual FileInfo GetInfo(const std::string& path, FollowLinks follow) = 0;

  // The user the process acts as towards files (its effective user ID): the
  // owner of what it creates.
  virtual uint32_t EffectiveUserId() = 0;

  // stat: kAbsent only when the lookup says nothing is there (ENOENT, ENOTDIR; so
  // a dangling link is absent), kUnknown on any other failure.
  virtual Presence PresenceOf(const std::string& path) = 0;

  // True if `path` (links followed) is a regular file the user may execute.
  virtual bool IsExecutableFile(const std::string& path) = 0;

  // Removes the entry at `path` itself: a file, a link (never its target) or an
  // empty directory.
  virtual Status Remove(const std::string& path) = 0;

  // Removes `path` and, for a directory, everything in it. Never follows a link:
  // a link anywhere in the tree is removed as a link (the directories leading to
  // `path` are followed). Stays on the file system `path` is on, as
  // `rm --one-file-system` does: a directory inside that is another mount (a
  // different device or mount) is left with all it holds and counts as a
  // failure, and a `path` that is itself a mount point is not touched at all
  // (a failure too). Walks without recursion and with a bounded number of open
  // descriptors, however deep the tree. Goes on past an entry it cannot remove,
  // so as much as possible goes, and returns the first failure.
  virtual Status RemoveAll(const std::string& path) = 0;

  static FileSystem* Default();
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FILE_SYSTEM_H_
