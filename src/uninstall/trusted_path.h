#ifndef ZELVO_UNINSTALL_TRUSTED_PATH_H_
#define ZELVO_UNINSTALL_TRUSTED_PATH_H_

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace zelvo {

// Whether nobody but root and one user can change what a path leads to: the
// question to ask before root runs a program or deletes something under a
// directory it did not make itself.
//
// A path is trusted when every directory on the way to it, from the start of
// the walk on, and every symbolic link met on the way, is owned by root or by
// `owner`, and no directory is writable by its group or by others (the sticky
// bit makes no exception: a user may still create the next name before anyone
// looks it up). Nobody else can then rename, replace or add an entry anywhere
// on the way, so what the path names stays what was checked until root or
// `owner` changes it.
//
// The walk goes through descriptors, never through the path's text: each
// directory is opened relative to the one before (openat with O_NOFOLLOW and
// O_DIRECTORY) and judged by what the open descriptor says (fstat), so nothing
// can be swapped in between the check and the step. A link on the way is read
// (readlinkat), judged as above and followed from the directory that holds it
// (an absolute target from "/" again), at most 40 of them. POSIX calls only.
//
// Stateless, any thread. Failures are values (no exceptions).
class TrustedPath {
 public:
  TrustedPath() = delete;

  // How the final name of the path is treated.
  enum class Final {
    // Only the way to it is judged (the final name is not looked at): what
    // is deleted there, and what it holds, is handled without following links.
    kNotLookedAt,
    // The final name is followed like every other (a link to its target) and
    // the file reached is judged too, as a directory would be: owned by root or
    // `owner`, not writable by group or others. What is run or entered there.
    kFollowed,
  };

  enum class Verdict {
    kTrusted,
    // A name on the way (or the final one, followed) does not exist, or is
    // not a directory where one is needed: nothing is there to act on.
    kAbsent,
    kUntrusted,
  };

  struct Result {
    Verdict verdict = Verdict::kUntrusted;
    // Why the path is not trusted, naming the entry: "/tmp: Writable by others".
    std::string reason;
    // kTrusted: with kFollowed, the file reached; with kNotLookedAt, the
    // directory that holds the final name.
    FileIdentity identity;
  };

  // Walks the absolute `path` from "/" (itself judged first). A path that is
  // not absolute is untrusted.
  static Result Check(const std::string& path, Final final, uint32_t owner);

  // Walks `path` relative to the open directory `start`, which the caller
  // trusts (it is not judged). An absolute path, or a link to one, restarts
  // from "/", which is judged.
  static Result CheckFrom(int start, const std::string& path, Final final, uint32_t owner);

  // The device and inode of the home directory that the password database
  // gives `uid` (stat, links followed); nothing when there is no entry or no
  // such directory.
  static std::optional<FileIdentity> HomeDirectoryOf(uint32_t uid);
};

}  // namespace zelvo

#endif  // ZELVO_UNINSTALL_TRUSTED_PATH_H_
