#ifndef ZELVO_PLATFORM_ENTRY_IDENTIFIER_H_
#define ZELVO_PLATFORM_ENTRY_IDENTIFIER_H_

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace zelvo {

// What identifies a directory entry for a removal: its file (device and
// inode), its type, and, where the system tells, the mount it was reached
// through. The mount ID tells apart a bind mount of a directory of the same
// file system, whose device is the same; without it only the device is
// compared.
struct EntryIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  mode_t mode = 0;
  bool has_mount_id = false;
  std::uint64_t mount_id = 0;

  bool SameFile(const EntryIdentity& other) const { return dev == other.dev && ino == other.ino; }
  bool SameMount(const EntryIdentity& other) const {
    return dev == other.dev && (!has_mount_id || !other.has_mount_id || mount_id == other.mount_id);
  }
};

// How the file system's removal looks at entries. Neither call follows a final
// symbolic link. They answer as the system calls they stand for do: nothing
// when the look fails, and errno then says why (ENOENT: the entry is gone).
// Any thread; no state.
class EntryIdentifier {
 public:
  virtual ~EntryIdentifier() = default;
  // The entry `name` in the directory open at `dir_fd`.
  virtual std::optional<EntryIdentity> IdentifyAt(int dir_fd, const char* name) const = 0;
  // The file open at `fd` itself.
  virtual std::optional<EntryIdentity> IdentifyOpen(int fd) const = 0;
};

// POSIX only (fstatat and fstat): device and inode, no mount ID. Every
// platform has it; it is the one on macOS.
const EntryIdentifier& PortableEntryIdentifier();

// The platform's own: on Linux the mount ID as well (linux/mount_id_identifier.h),
// elsewhere the portable one.
const EntryIdentifier& NativeEntryIdentifier();

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_ENTRY_IDENTIFIER_H_
