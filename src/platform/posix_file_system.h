#ifndef ZELVO_PLATFORM_POSIX_FILE_SYSTEM_H_
#define ZELVO_PLATFORM_POSIX_FILE_SYSTEM_H_

#include <memory>

#include "platform/entry_identifier.h"
#include "platform/file_system.h"

namespace zelvo {

// The POSIX file system whose removals tell entries apart with `identifier`
// (which must outlive it). FileSystem::Default() is the one with
// NativeEntryIdentifier(); tests make one with each.
std::unique_ptr<FileSystem> NewPosixFileSystem(const EntryIdentifier& identifier);

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_POSIX_FILE_SYSTEM_H_
