#ifndef ZELVO_PLATFORM_LINUX_MOUNT_ID_IDENTIFIER_H_
#define ZELVO_PLATFORM_LINUX_MOUNT_ID_IDENTIFIER_H_

#include "platform/entry_identifier.h"

namespace zelvo {

// Linux's EntryIdentifier: statx with the mount ID, never triggering an
// automount. A kernel without statx (or a filter that refuses it) leaves the
// portable identity, device and inode only.
const EntryIdentifier& MountIdEntryIdentifier();

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_LINUX_MOUNT_ID_IDENTIFIER_H_
