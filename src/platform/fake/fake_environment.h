#ifndef ZELVO_PLATFORM_FAKE_FAKE_ENVIRONMENT_H_
#define ZELVO_PLATFORM_FAKE_FAKE_ENVIRONMENT_H_

#include <string>
#include <utility>
#include <vector>

#include "platform/environment.h"

namespace zelvo {

// A user whose languages and home directory the test sets.
class FakeEnvironment final : public Environment {
 public:
  FakeEnvironment() = default;
  FakeEnvironment(std::vector<std::string> languages, std::string home)
      : languages(std::move(languages)), home(std::move(home)) {}

  std::vector<std::string> PreferredLanguages() const override { return languages; }
  std::string HomeDirectory() const override { return home; }

  std::vector<std::string> languages = {"en-US"};
  std::string home = "/home/tester";
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_ENVIRONMENT_H_
