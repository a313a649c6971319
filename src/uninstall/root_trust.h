#ifndef ZELVO_UNINSTALL_ROOT_TRUST_H_
#define ZELVO_UNINSTALL_ROOT_TRUST_H_

#include <string>

#include "platform/status.h"

namespace zelvo {

// What the uninstall asks before it acts as root, where a home directory
// another user can change would have root run that user's program or delete
// through that user's links. Each answer is a Status: ok to go on, or why not
// (naming the entry).
//
// Default() answers through TrustedPath with root as the only trusted owner;
// tests give their own answers. Stateless; any thread.
class RootTrust {
 public:
  virtual ~RootTrust() = default;

  // `home` is root's own home directory: trusted all the way (the directory
  // itself too) and the very directory (device and inode) that root's
  // password entry names. Fails when either cannot be looked up.
  virtual Status CheckHome(const std::string& home) = 0;

  // Nobody but root can change the directories on the way to `path` (its
  // final name is not looked at), or a directory on the way is missing.
  virtual Status CheckWayTo(const std::string& path) = 0;

  // The program at `path` (links followed) is root's and nobody else can
  // change it or the way to it, or nothing is there.
  virtual Status CheckProgram(const std::string& path) = 0;

  static RootTrust& Default();
};

}  // namespace zelvo

#endif  // ZELVO_UNINSTALL_ROOT_TRUST_H_
