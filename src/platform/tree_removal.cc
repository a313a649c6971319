#include "platform/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/scoped_fd.h"

namespace zelvo {
namespace {

// Opens the directory `name` in `dir_fd`, never through a link.
int OpenDirectoryAt(int dir_fd, const char* name) {
  return openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

// Reads every name in the directory open at `fd` but "." and "..". Returns 0
// or the errno of a failed read (the names read so far are kept).
int ReadNames(int fd, std::vector<std::string>* names) {
  // A descriptor of its own for the stream: closedir closes it, `fd` stays.
  const int stream_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (stream_fd < 0) return errno;
  DIR* dir = fdopendir(stream_fd);
  if (dir == nullptr) {
    const int err = errno;
    close(stream_fd);
    return err;
  }
  int err = 0;
  errno = 0;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) names->push_back(name);
    errno = 0;
  }
  if (errno != 0) err = errno;
  closedir(dir);
  return err;
}

}  // namespace

Status TreeRemoval::RemoveAll(const EntryIdentifier& identifier, const std::string& path) {
  // Everything happens relative to the parent's descriptor, so that the
  // entry looked at is the one removed.
  const std::size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return Status::FromErrno(path, EINVAL);
  ScopedFd parent_fd(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  if (parent_fd.get() < 0) return Status::FromErrno(path, errno);

  const std::optional<EntryIdentity> entry = identifier.IdentifyAt(parent_fd.get(), name.c_str());
  if (!entry) return Status::FromErrno(path, errno);
  const std::optional<EntryIdentity> parent_id = identifier.IdentifyOpen(parent_fd.get());
  if (!parent_id) return Status::FromErrno(path, errno);
  if (!entry->SameMount(*parent_id)) return Status::Error(path + ": A mount point, left in place");
  if (!S_ISDIR(entry->mode)) {
    if (unlinkat(parent_fd.get(), name.c_str(), 0) != 0) return Status::FromErrno(path, errno);
    return Status::Ok();
  }
  const int fd = OpenDirectoryAt(parent_fd.get(), name.c_str());
  if (fd < 0) return Status::FromErrno(path, errno);
  const std::optional<EntryIdentity> opened = identifier.IdentifyOpen(fd);
  if (!opened) {
    const int err = errno;
    close(fd);
    return Status::FromErrno(path, err);
  }
  // Swapped for another directory since it was looked at: judge that one.
  if (!opened->SameMount(*parent_id)) {
    close(fd);
    return Status::Error(path + ": A mount point, left in place");
  }
  const Status inner = TreeRemoval(identifier, fd, path, *opened).Run();
  if (unlinkat(parent_fd.get(), name.c_str(), AT_REMOVEDIR) != 0) {
    // The contents' failure explains why the directory is not empty.
    return inner.ok() ? Status::FromErrno(path, errno) : inner;
  }
  return inner;
}

TreeRemoval::TreeRemoval(const EntryIdentifier& identifier, int root_fd, std::string root_path,
                         const EntryIdentity& root)
    : identifier_(identifier), root_path_(std::move(root_path)), root_(root) {
  Push(root_fd, std::string(), root);
}

TreeRemoval::~TreeRemoval() {
  for (Frame& frame : frames_) {
    if (frame.fd >= 0) close(frame.fd);
  }
}

Status TreeRemoval::Run() {
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    if (top.next < top.names.size()) {
      const std::string name = top.names[top.next++];
      RemoveEntry(name);
    } else if (!Pop()) {
      break;  // lost our place in the tree: nothing more is touched
    }
  }
  return result_;
}

std::string TreeRemoval::PathOf(const std::string& name) const {
  std::string path = root_path_;
  for (std::size_t i = 1; i < frames_.size(); ++i) path += "/" + frames_[i].name;
  if (!name.empty()) path += "/" + name;
  return path;
}

void TreeRemoval::Fail(Status status) {
  if (result_.ok()) result_ = std::move(status);
}

void TreeRemoval::Push(int fd, std::string name, const EntryIdentity& id) {
  Frame frame;
  frame.fd = fd;
  frame.name = std::move(name);
  frame.id = id;
  frames_.push_back(std::move(frame));
  if (const int err = ReadNames(fd, &frames_.back().names))
    Fail(Status::FromErrno(PathOf(""), err));
  // Keep within the bound: close the shallowest open directory.
  if (frames_.size() - first_open_ > kMaxOpenDirectories) {
    close(frames_[first_open_].fd);
    frames_[first_open_].fd = -1;
    ++first_open_;
  }
}

void TreeRemoval::RemoveEntry(const std::string& name) {
  const int fd = frames_.back().fd;
  const std::optional<EntryIdentity> entry = identifier_.IdentifyAt(fd, name.c_str());
  if (!entry) {
    const int err = errno;
    if (err != ENOENT) Fail(Status::FromErrno(PathOf(name), err));
    return;
  }
  if (!S_ISDIR(entry->mode)) {
    if (unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
      Fail(Status::FromErrno(PathOf(name), errno));
    }
    return;
  }
  const int child = OpenDirectoryAt(fd, name.c_str());
  if (child < 0) {
    if (errno != ENOENT) Fail(Status::FromErrno(PathOf(name), errno));
    return;
  }
  // What was opened decides, not what was looked at before.
  const std::optional<EntryIdentity> opened = identifier_.IdentifyOpen(child);
  if (!opened) {
    const int err = errno;
    close(child);
    Fail(Status::FromErrno(PathOf(name), err));
    return;
  }
  if (!opened->SameMount(root_)) {
    close(child);
    Fail(Status::Error(PathOf(name) + ": On another file system, left in place"));
    return;
  }
  Push(child, name, *opened);
}

bool TreeRemoval::Pop() {
  const std::size_t top = frames_.size() - 1;
  if (top == 0) {  // the root: the caller removes it
    close(frames_[0].fd);
    frames_.clear();
    return true;
  }
  Frame& parent = frames_[top - 1];
  if (parent.fd < 0) {
    const int fd = openat(frames_[top].fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    const std::optional<EntryIdentity> found = fd < 0 ? std::nullopt : identifier_.IdentifyOpen(fd);
    if (!found || !found->SameFile(parent.id)) {
      if (fd >= 0) close(fd);
      close(frames_[top].fd);
      frames_.pop_back();
      Fail(Status::Error(PathOf("") + ": Moved during the removal"));
      return false;
    }
    parent.fd = fd;
    first_open_ = top - 1;
  }
  close(frames_[top].fd);
  const std::string name = std::move(frames_[top].name);
  frames_.pop_back();
  if (unlinkat(frames_.back().fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
    Fail(Status::FromErrno(PathOf(name), errno));
  }
  return true;
}

}  // namespace zelvo
