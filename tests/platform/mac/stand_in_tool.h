#ifndef ZELVO_TESTS_PLATFORM_MAC_STAND_IN_TOOL_H_
#define ZELVO_TESTS_PLATFORM_MAC_STAND_IN_TOOL_H_

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace zelvo::testing {

// Writes an executable stand-in for one of the Mac's tools (`open`,
// `osascript`) named `name` in `dir`, with `body` as its shell text; it writes
// down what it was given beside itself ("$0.<what>").
inline std::string StandInTool(const TempDir& dir, const std::string& name,
                               const std::string& body) {
  const std::string path = dir / name;
  WriteText(path, "#!/bin/sh\n" + body);
  EXPECT_EQ(chmod(path.c_str(), 0755), 0);
  return path;
}

// Waits, at most a generous minute, for `path` to exist: only there so that a
// broken run fails instead of hanging.
inline bool AppearsWithin(const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace zelvo::testing

#endif  // ZELVO_TESTS_PLATFORM_MAC_STAND_IN_TOOL_H_
