#include "platform/status.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace zelvo {
namespace {

TEST(StatusTest, ErrnoMessageNamesThePath) {
  EXPECT_TRUE(Status::Ok().ok());
  const Status s = Status::FromErrno("/tmp/x.status", EEXIST);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.message(), "/tmp/x.status: File exists");
}

}  // namespace
}  // namespace zelvo
