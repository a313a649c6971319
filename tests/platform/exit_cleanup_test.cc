#include "platform/exit_cleanup.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "uninstall/shell_runner.h"

namespace zelvo {
namespace {

using testing::RunInChild;
using testing::TempDir;

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// What a run leaves: a directory with files and a directory in it, remembered
// parent first (as a run channel is), and a file beside it.
struct Leftovers {
  explicit Leftovers(const TempDir& dir)
      : channel(dir / "zelvo-run-x"),
        claimed(channel + "/claimed"),
        fifo(channel + "/events"),
        status(dir / "zelvo-install-1.status") {
    mkdir(channel.c_str(), 0700);
    mkdir(claimed.c_str(), 0700);
    mkfifo(fifo.c_str(), 0600);
    std::ofstream(status) << "";
  }
  std::vector<ExitCleanup::Entry> Remember() const {
    std::vector<ExitCleanup::Entry> entries;
    entries.emplace_back(channel, ExitCleanup::Kind::kDirectory);
    entries.emplace_back(claimed, ExitCleanup::Kind::kDirectory);
    entries.emplace_back(fifo, ExitCleanup::Kind::kFile);
    entries.emplace_back(status, ExitCleanup::Kind::kFile);
    return entries;
  }
  bool AnyLeft() const { return Exists(channel) || Exists(status); }

  std::string channel, claimed, fifo, status;
};

// Each way out that runs no destructor removes what is remembered; the process
// ends as that way ends it. (In a child: RemoveAllNow is once per process.)
TEST(ExitCleanupTest, EveryWayOutRemovesWhatIsRemembered) {
  struct Case {
    const char* what;
    void (*end)();
    std::string ended;  // what RunInChild says of the child's end
  };
  const Case cases[] = {
      {"RemoveAllNow, then _Exit",
       [] {
         ExitCleanup::RemoveAllNow();
         std::_Exit(0);
       },
       ""},
      {"exit()", [] { std::exit(1); }, ""},
      {"SIGTERM", [] { raise(SIGTERM); }, "killed by signal 15"},
      {"SIGHUP", [] { raise(SIGHUP); }, "killed by signal 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Leftovers leftovers(dir);
    const std::string ended = RunInChild([&] {
      ShellRunner::EndRunningProgramsWithTheProcess();
      const auto entries = leftovers.Remember();
      c.end();
      return std::string("not ended");
    });
    EXPECT_EQ(ended, c.ended);
    EXPECT_FALSE(leftovers.AnyLeft());
  }
}

TEST(ExitCleanupTest, WhatIsForgottenStays) {
  TempDir dir;
  const Leftovers leftovers(dir);
  const std::string ended = RunInChild([&] {
    { const auto entries = leftovers.Remember(); }  // forgotten
    ExitCleanup::Entry moved(leftovers.status, ExitCleanup::Kind::kFile);
    ExitCleanup::Entry taker = std::move(moved);
    taker = ExitCleanup::Entry();  // forgotten through a move
    ExitCleanup::RemoveAllNow();
    return std::string(moved.remembered() ? "moved-from remembered" : "");
  });
  EXPECT_EQ(ended, "");
  EXPECT_TRUE(Exists(leftovers.channel));
  EXPECT_TRUE(Exists(leftovers.fifo));
  EXPECT_TRUE(Exists(leftovers.status));
}

// A full table, or a process already ending, remembers nothing more; what it
// did remember still goes.
TEST(ExitCleanupTest, NothingIsRememberedPastTheTableOrTheEnd) {
  TempDir dir;
  const std::string extra = dir / "extra";
  const std::string late = dir / "late";
  const std::string ended = RunInChild([&] {
    std::vector<ExitCleanup::Entry> entries;
    for (int i = 0; i < ExitCleanup::kSlots; ++i) {
      const std::string path = dir / ("f" + std::to_string(i));
      std::ofstream(path) << "";
      entries.emplace_back(path, ExitCleanup::Kind::kFile);
      if (!entries.back().remembered()) return "slot " + std::to_string(i) + " refused";
    }
    std::ofstream(extra) << "";
    if (ExitCleanup::Entry(extra, ExitCleanup::Kind::kFile).remembered()) {
      return std::string("a slot past the table");
    }
    ExitCleanup::RemoveAllNow();
    entries.clear();
    std::ofstream(late) << "";
    ExitCleanup::Entry after(late, ExitCleanup::Kind::kFile);
    if (after.remembered()) return std::string("remembered while ending");
    ExitCleanup::RemoveAllNow();
    return std::string();
  });
  EXPECT_EQ(ended, "");
  for (int i = 0; i < ExitCleanup::kSlots; ++i) {
    EXPECT_FALSE(Exists(dir / ("f" + std::to_string(i)))) << i;
  }
  EXPECT_TRUE(Exists(extra));
  EXPECT_TRUE(Exists(late));
}

}  // namespace
}  // namespace zelvo
