#ifndef ZELVO_PLATFORM_HOME_DIRECTORY_H_
#define ZELVO_PLATFORM_HOME_DIRECTORY_H_

#include <string>

namespace zelvo {

// The current user's home directory, without a trailing slash ("/" stays "/"):
// $HOME when it is an absolute path, else the password database's entry for
// the effective user. Empty when neither gives one. Any thread may call it.
std::string HomeDirectory();

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_HOME_DIRECTORY_H_
