#include "platform/linux/detached_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace zelvo {
namespace {

std::string WaitForFile(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.empty() && text.back() == '\n') return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

TEST(DetachedProcessTest, RunsInItsOwnSessionWithNothingOfOurs) {
  testing::TempDir dir;
  const std::string out = dir / "out";
  // A descriptor of ours without close-on-exec must not reach the program.
  const int opened = open("/dev/null", O_RDONLY);
  const int leak = dup2(opened, 57);
  close(opened);
  ASSERT_EQ(leak, 57);
  const std::string report = "echo \"$(ps -o sid= -p $$ | tr -d ' ') " + std::to_string(leak) +
                             ":$([ -e /proc/$$/fd/" + std::to_string(leak) +
                             " ] && echo open || echo closed)\" > '" + out + ".tmp' && mv '" + out +
                             ".tmp' '" + out + "'";
  ASSERT_TRUE(StartDetachedProcess({"/bin/sh", "-c", report}).ok());
  close(leak);
  const std::string text = WaitForFile(out);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.substr(0, text.find(' ')), std::to_string(getsid(0)));
  EXPECT_NE(text.find(":closed"), std::string::npos) << text;
}

TEST(DetachedProcessTest, MissingProgramIsReported) {
  const Status status = StartDetachedProcess({"/nonexistent/terminal", "-e", "true"});
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("/nonexistent/terminal"), std::string::npos);
}

}  // namespace
}  // namespace zelvo
