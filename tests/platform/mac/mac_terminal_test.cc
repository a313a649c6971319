// MacTerminal against recording stand-ins of `open` and `osascript`: small
// shell scripts that write down what they were given.

#include "platform/mac/mac_terminal.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "install/terminal_launcher.h"
#include "platform/mac/stand_in_tool.h"
#include "testing/temp_dir.h"

namespace zelvo {
namespace {

using ::zelvo::testing::AppearsWithin;
using ::zelvo::testing::ReadText;
using ::zelvo::testing::StandInTool;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;

constexpr char kId[] = "zelvo-install-1734230400";

class MacTerminalTest : public ::testing::Test {
 protected:
  // Writes an executable stand-in named `name` with `body` as its shell text.
  std::string Tool(const std::string& name, const std::string& body) {
    return StandInTool(dir_, name, body);
  }

  MacTerminal::Options Options() {
    MacTerminal::Options options;
    options.open_tool = dir_ / "no-open";
    options.osascript_tool = dir_ / "no-osascript";
    options.window_closing_script = [](const std::string& id) {
      return TerminalLauncher::WindowClosingScript(id);
    };
    return options;
  }

  TerminalRun Run() const { return {kId, dir_ / (std::string(kId) + ".command"), ""}; }

  TempDir dir_;
};

TEST_F(MacTerminalTest, OpenHandsTheScriptToOpenAndDoesNotWaitForIt) {
  // The stand-in waits for a gate the test opens only after Open has returned
  // (giving up after some ten seconds): an Open that waited for `open` would
  // return only then, with the record already written.
  MacTerminal::Options options = Options();
  options.open_tool = Tool("open",
                           "i=0\n"
                           "while [ ! -e \"$0.gate\" ] && [ $i -lt 1000 ]; do\n"
                           "  sleep 0.01; i=$((i + 1))\n"
                           "done\n"
                           "printf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\"\n"
                           "mv \"$0.tmp\" \"$0.args\"\n");
  MacTerminal terminal(options);
  bool heard = false;
  ASSERT_TRUE(terminal.Open(Run(), [&heard](const TerminalReport&) { heard = true; }).ok());
  EXPECT_FALSE(std::filesystem::exists(options.open_tool + ".args"));
  WriteText(options.open_tool + ".gate", "");
  ASSERT_TRUE(AppearsWithin(options.open_tool + ".args"));
  EXPECT_EQ(ReadText(options.open_tool + ".args"), "1\n" + Run().script_path + "\n");
  // Terminal tells nothing back: the status file's poll decides the run.
  EXPECT_FALSE(heard);
}

TEST_F(MacTerminalTest, OpenFailsWhenOpenCannotStartAndStartsNothing) {
  struct Row {
    const char* what;
    bool exists;
    mode_t mode;
  };
  for (const Row& row : {Row{"missing", false, 0}, Row{"not executable", true, 0644}}) {
    MacTerminal::Options options = Options();
    options.open_tool = dir_ / "open-here";
    std::filesystem::remove(options.open_tool);
    if (row.exists) {
      WriteText(options.open_tool, "#!/bin/sh\ntouch \"$0.ran\"\n");
      ASSERT_EQ(chmod(options.open_tool.c_str(), row.mode), 0);
    }
    const Status status = MacTerminal(options).Open(Run(), nullptr);
    EXPECT_FALSE(status.ok()) << row.what;
    EXPECT_TRUE(status.message().starts_with(options.open_tool + ": ")) << status.message();
    EXPECT_FALSE(std::filesystem::exists(options.open_tool + ".ran")) << row.what;
  }
}

TEST_F(MacTerminalTest, CloseRunsTheClosingScriptThroughOsascriptByteForByte) {
  MacTerminal::Options options = Options();
  options.osascript_tool = Tool("osascript",
                                "printf '%s' \"$#\" > \"$0.count\"\n"
                                "printf '%s' \"$1\" > \"$0.flag\"\n"
                                "printf '%s' \"$2\" > \"$0.source\"\n");
  MacTerminal(options).Close(Run());
  // Close waits for osascript: what it wrote is there when Close returns.
  EXPECT_EQ(ReadText(options.osascript_tool + ".count"), "2");
  EXPECT_EQ(ReadText(options.osascript_tool + ".flag"), "-e");
  // The closing script of this run, byte for byte as TerminalLauncher words it
  // (whose own test pins its text): nothing added, quoted or cut on the way.
  EXPECT_EQ(ReadText(options.osascript_tool + ".source"),
            TerminalLauncher::WindowClosingScript(kId));
}

TEST_F(MacTerminalTest, CloseIsSilentWhenOsascriptFailsIsMissingOrHasNoScript) {
  struct Row {
    const char* what;
    std::string body;  // empty: no tool at all
    bool with_script;
  };
  const Row rows[] = {
      {"fails", "touch \"$0.ran\"\necho 'execution error' >&2\nexit 1\n", true},
      {"killed", "touch \"$0.ran\"\nkill -9 $$\n", true},
      {"missing", "", true},
      {"no script", "touch \"$0.ran\"\n", false},
  };
  for (const Row& row : rows) {
    MacTerminal::Options options = Options();
    options.osascript_tool = dir_ / "osascript";
    std::filesystem::remove(options.osascript_tool);
    std::filesystem::remove(options.osascript_tool + ".ran");
    if (!row.body.empty()) options.osascript_tool = Tool("osascript", row.body);
    if (!row.with_script) options.window_closing_script = nullptr;
    MacTerminal(options).Close(Run());  // returns, says nothing
    EXPECT_EQ(std::filesystem::exists(options.osascript_tool + ".ran"),
              !row.body.empty() && row.with_script)
        << row.what;
  }
}

TEST_F(MacTerminalTest, CloseEndsAnOsascriptThatOutlastsItsTimeout) {
  // The stand-in writes its pid, then waits far beyond the timeout.
  MacTerminal::Options options = Options();
  options.osascript_tool = Tool("osascript",
                                "echo $$ > \"$0.pid.tmp\"\n"
                                "mv \"$0.pid.tmp\" \"$0.pid\"\n"
                                "exec sleep 600\n");
  options.close_timeout_seconds = 1;
  MacTerminal(options).Close(Run());  // returns: not after the stand-in's ten minutes
  // Ended and reaped: no such process any more. (A machine too slow to start
  // the stand-in within the timeout ends it before it writes its pid.)
  if (std::filesystem::exists(options.osascript_tool + ".pid")) {
    const pid_t pid = std::stoi(ReadText(options.osascript_tool + ".pid"));
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
}

}  // namespace
}  // namespace zelvo
