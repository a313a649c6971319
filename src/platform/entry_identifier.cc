#include "platform/entry_identifier.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#ifdef ZELVO_HAVE_MOUNT_IDS
#include "platform/linux/mount_id_identifier.h"
#endif

namespace zelvo {
namespace {

void Fill(const struct stat& st, EntryIdentity* id) {
  id->dev = st.st_dev;
  id->ino = st.st_ino;
  id->mode = st.st_mode;
  id->has_mount_id = false;
  id->mount_id = 0;
}

class PortableIdentifier final : public EntryIdentifier {
 public:
  int IdentifyAt(int dir_fd, const char* name, EntryIdentity* id) const override {
    struct stat st;
    if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    Fill(st, id);
    return 0;
  }
  int IdentifyOpen(int fd, EntryIdentity* id) const override {
    struct stat st;
    if (fstat(fd, &st) != 0) return errno;
    Fill(st, id);
    return 0;
  }
};

}  // namespace

const EntryIdentifier& PortableEntryIdentifier() {
  static const PortableIdentifier identifier;
  return identifier;
}

const EntryIdentifier& NativeEntryIdentifier() {
#ifdef ZELVO_HAVE_MOUNT_IDS
  return MountIdEntryIdentifier();
#else
  return PortableEntryIdentifier();
#endif
}

}  // namespace zelvo
