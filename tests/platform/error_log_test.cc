#include "platform/error_log.h"

#include <string>

#include <gtest/gtest.h>

namespace zelvo {
namespace {

// One failure, one line, named after the program: line feeds inside it (a
// reason in another program's words) would split it in the journal.
TEST(ErrorLogTest, OneLinePerFailureNamedAfterTheProgram) {
  struct Case {
    const char* what;
    const char* line;
  };
  const Case cases[] = {
      {"Failed to launch Terminal: /tmp: File exists",
       "zelvo-installer: Failed to launch Terminal: /tmp: File exists\n"},
      {"first\nsecond\r\nthird", "zelvo-installer: first second  third\n"},
      {"", "zelvo-installer: \n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    LogError(c.what);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
  }
}

}  // namespace
}  // namespace zelvo
