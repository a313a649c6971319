#ifndef ZELVO_PLATFORM_TREE_REMOVAL_H_
#define ZELVO_PLATFORM_TREE_REMOVAL_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/entry_identifier.h"
#include "platform/status.h"

namespace zelvo {

// The POSIX file system's RemoveAll (FileSystem::RemoveAll states the contract):
// a path and, for a directory, everything in it, removed without following a
// link and without leaving the path's own mount.
//
// The walk empties a directory without recursion: an explicit stack of
// directories, each with the names it held when it was entered. Entries are
// looked at without following links and removed relative to their parent's
// descriptor, so a link is never entered; a subdirectory on another mount is
// never entered either. Only the deepest kMaxOpenDirectories directories stay
// open; a closed one is opened again through its child's "..", checked to be
// the same directory. Goes on past failures; returns the first.
//
// Any thread; each removal has its own walk.
class TreeRemoval {
 public:
  // At most this many directories of one removal are open at a time; deeper
  // walks close the shallowest and come back to them through "..".
  static constexpr std::size_t kMaxOpenDirectories = 32;

  // Removes `path` as FileSystem::RemoveAll does, looking at entries with
  // `identifier`.
  static Status RemoveAll(const EntryIdentifier& identifier, const std::string& path);

  TreeRemoval(const TreeRemoval&) = delete;
  TreeRemoval& operator=(const TreeRemoval&) = delete;
  ~TreeRemoval();

 private:
  struct Frame {
    int fd = -1;       // -1 once closed to keep within the bound
    std::string name;  // in the parent frame; empty for the root
    EntryIdentity id;
    std::vector<std::string> names;
    std::size_t next = 0;
  };

  // A walk that empties the directory `root_fd` (shown to the user as
  // `root_path`, its identity `root`). Takes ownership of `root_fd`.
  TreeRemoval(const EntryIdentifier& identifier, int root_fd, std::string root_path,
              const EntryIdentity& root);

  Status Run();
  // The path of `name` in the top directory, for messages only.
  std::string PathOf(const std::string& name) const;
  void Fail(Status status);
  void Push(int fd, std::string name, const EntryIdentity& id);
  void RemoveEntry(const std::string& name);
  // Leaves the top directory and removes it from its parent. False when the
  // parent could not be found again.
  bool Pop();

  const EntryIdentifier& identifier_;
  const std::string root_path_;
  const EntryIdentity root_;
  std::vector<Frame> frames_;
  std::size_t first_open_ = 0;  // frames below this index are closed
  Status result_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_TREE_REMOVAL_H_
