#include "platform/linux/mount_id_identifier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <optional>

namespace zelvo {
namespace {

// statx relative to `dir_fd` with `flags`; nothing when it fails (errno
// ENOSYS when there is no statx).
std::optional<EntryIdentity> Statx(int dir_fd, const char* name, int flags) {
  struct statx stx;
  if (statx(dir_fd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
            STATX_TYPE | STATX_INO | STATX_MNT_ID, &stx) != 0) {
    return std::nullopt;
  }
  EntryIdentity id;
  id.dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
  id.ino = stx.stx_ino;
  id.mode = stx.stx_mode;
  id.has_mount_id = (stx.stx_mask & STATX_MNT_ID) != 0;
  id.mount_id = id.has_mount_id ? stx.stx_mnt_id : 0;
  return id;
}

class MountIdIdentifier final : public EntryIdentifier {
 public:
  std::optional<EntryIdentity> IdentifyAt(int dir_fd, const char* name) const override {
    if (auto id = Statx(dir_fd, name, 0); id || errno != ENOSYS) return id;
    return PortableEntryIdentifier().IdentifyAt(dir_fd, name);
  }
  std::optional<EntryIdentity> IdentifyOpen(int fd) const override {
    if (auto id = Statx(fd, "", AT_EMPTY_PATH); id || errno != ENOSYS) return id;
    return PortableEntryIdentifier().IdentifyOpen(fd);
  }
};

}  // namespace

const EntryIdentifier& MountIdEntryIdentifier() {
  static const MountIdIdentifier identifier;
  return identifier;
}

}  // namespace zelvo
