#include "platform/home_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zelvo {
namespace {

// Sets HOME for one test and puts the old value back.
class HomeDirectoryTest : public ::testing::Test {
 protected:
  HomeDirectoryTest() {
    if (const char* home = std::getenv("HOME")) saved_ = home;
  }
  ~HomeDirectoryTest() override {
    if (saved_) {
      setenv("HOME", saved_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  static std::string PasswordEntryHome() {
    const passwd* entry = getpwuid(geteuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(HomeDirectoryTest, AbsoluteHomeWinsWithoutTrailingSlashes) {
  const struct {
    const char* home;
    const char* expected;
  } rows[] = {{"/home/ada", "/home/ada"}, {"/home/ada//", "/home/ada"}, {"/", "/"}};
  for (const auto& row : rows) {
    setenv("HOME", row.home, 1);
    EXPECT_EQ(HomeDirectory(), row.expected) << row.home;
  }
}

TEST_F(HomeDirectoryTest, MissingOrRelativeHomeFallsBackToThePasswordEntry) {
  std::string expected = PasswordEntryHome();
  while (expected.size() > 1 && expected.back() == '/') expected.pop_back();
  if (expected.empty() || expected[0] != '/') expected.clear();
  unsetenv("HOME");
  EXPECT_EQ(HomeDirectory(), expected);
  for (const char* home : {"", "relative/home"}) {
    setenv("HOME", home, 1);
    EXPECT_EQ(HomeDirectory(), expected) << home;
  }
}

}  // namespace
}  // namespace zelvo
