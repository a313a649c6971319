#include "platform/entry_identifier.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef ZELVO_HAVE_MOUNT_IDS
#include "platform/linux/mount_id_identifier.h"
#endif

namespace zelvo {
namespace {

EntryIdentity FromStat(const struct stat& st) {
  EntryIdentity id;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.mode = st.st_mode;
  return id;
}

class PortableIdentifier final : public EntryIdentifier {
 public:
  std::optional<EntryIdentity> IdentifyAt(int dir_fd, const char* name) const override {
    struct stat st;
    if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return FromStat(st);
  }
  std::optional<EntryIdentity> IdentifyOpen(int fd) const override {
    struct stat st;
    if (fstat(fd, &st) != 0) return std::nullopt;
    return FromStat(st);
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
