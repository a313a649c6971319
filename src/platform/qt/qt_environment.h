#ifndef ZELVO_PLATFORM_QT_QT_ENVIRONMENT_H_
#define ZELVO_PLATFORM_QT_QT_ENVIRONMENT_H_

#include <string>
#include <vector>

#include "platform/environment.h"

namespace zelvo {

// The user as Qt and POSIX see them. Preferred languages are the system
// locale's UI languages (so LANGUAGE, LC_ALL, LC_MESSAGES and LANG count, in
// that order), as BCP 47 tags with "-" ("zh_CN" becomes "zh-CN"); the C and
// POSIX locales name no language and are left out. The home directory is $HOME
// when absolute, else the password database's. Any thread may call it once a
// QCoreApplication exists.
class QtEnvironment final : public Environment {
 public:
  std::vector<std::string> PreferredLanguages() const override;
  std::string HomeDirectory() const override;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_ENVIRONMENT_H_
