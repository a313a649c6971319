#include "install/install_state.h"

#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace zelvo {
namespace {

TEST(InstallStateTest, StartsIdle) {
  EXPECT_EQ(InstallState(), InstallState::Idle());
  EXPECT_TRUE(InstallState().is_idle());
}

TEST(InstallStateTest, CasesCarryTheirPayloads) {
  const InstallState installing = InstallState::Installing("/tmp/zelvo-install-1.status");
  EXPECT_EQ(installing.kind(), InstallState::Kind::kInstalling);
  EXPECT_EQ(installing.status_file(), "/tmp/zelvo-install-1.status");

  const InstallState failed = InstallState::Failed(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(failed.kind(), InstallState::Kind::kFailed);
  EXPECT_EQ(failed.exit_code(), std::numeric_limits<int64_t>::min());

  EXPECT_EQ(InstallState::Succeeded().kind(), InstallState::Kind::kSucceeded);
  EXPECT_EQ(InstallState::Idle().kind(), InstallState::Kind::kIdle);
}

TEST(InstallStateTest, EqualityComparesCaseAndPayload) {
  EXPECT_EQ(InstallState::Failed(1), InstallState::Failed(1));
  EXPECT_NE(InstallState::Failed(1), InstallState::Failed(2));
  EXPECT_NE(InstallState::Failed(1), InstallState::Failed(-1));
  EXPECT_EQ(InstallState::Installing("/tmp/a.status"), InstallState::Installing("/tmp/a.status"));
  EXPECT_NE(InstallState::Installing("/tmp/a.status"), InstallState::Installing("/tmp/b.status"));
  EXPECT_EQ(InstallState::Idle(), InstallState::Idle());
  EXPECT_EQ(InstallState::Succeeded(), InstallState::Succeeded());
  EXPECT_NE(InstallState::Idle(), InstallState::Succeeded());

  // No two different cases are equal, whatever their payloads look like.
  const std::vector<InstallState> distinct = {InstallState::Idle(), InstallState::Installing(""),
                                              InstallState::Succeeded(), InstallState::Failed(0)};
  for (size_t i = 0; i < distinct.size(); ++i) {
    for (size_t j = 0; j < distinct.size(); ++j) {
      EXPECT_EQ(distinct[i] == distinct[j], i == j) << distinct[i] << " vs " << distinct[j];
    }
  }
}

TEST(InstallStateTest, PrintsReadably) {
  std::ostringstream out;
  out << InstallState::Installing("/tmp/x.status") << ' ' << InstallState::Failed(-1) << ' '
      << InstallState::Idle() << ' ' << InstallState::Succeeded();
  EXPECT_EQ(out.str(), "installing(/tmp/x.status) failed(-1) idle succeeded");
}

}  // namespace
}  // namespace zelvo
