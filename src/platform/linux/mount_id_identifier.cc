#include "platform/linux/mount_id_identifier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

namespace zelvo {
namespace {

// statx relative to `dir_fd` with `flags`; ENOSYS when there is none.
int Statx(int dir_fd, const char* name, int flags, EntryIdentity* id) {
  struct statx stx;
  if (statx(dir_fd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
            STATX_TYPE | STATX_INO | STATX_MNT_ID, &stx) != 0) {
    return errno;
  }
  id->dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
  id->ino = stx.stx_ino;
  id->mode = stx.stx_mode;
  id->has_mount_id = (stx.stx_mask & STATX_MNT_ID) != 0;
  id->mount_id = id->has_mount_id ? stx.stx_mnt_id : 0;
  return 0;
}

class MountIdIdentifier final : public EntryIdentifier {
 public:
  int IdentifyAt(int dir_fd, const char* name, EntryIdentity* id) const override {
    const int err = Statx(dir_fd, name, 0, id);
    if (err != ENOSYS) return err;
    return PortableEntryIdentifier().IdentifyAt(dir_fd, name, id);
  }
  int IdentifyOpen(int fd, EntryIdentity* id) const override {
    const int err = Statx(fd, "", AT_EMPTY_PATH, id);
    if (err != ENOSYS) return err;
    return PortableEntryIdentifier().IdentifyOpen(fd, id);
  }
};

}  // namespace

const EntryIdentifier& MountIdEntryIdentifier() {
  static const MountIdIdentifier identifier;
  return identifier;
}

}  // namespace zelvo
