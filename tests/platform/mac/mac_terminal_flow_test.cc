// An install run on the installer view with the macOS terminal: Terminal tells
// nothing back, so the status file's poll alone decides the run, and the quit
// after a success closes the run's window through osascript.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "install/terminal_launcher.h"
#include "platform/desktop.h"
#include "platform/mac/mac_terminal.h"
#include "platform/mac/stand_in_tool.h"
#include "ui/installer_view_fixture.h"

namespace zelvo::testing {
namespace {

// The fixture's desktop with a MacTerminal in place of the fake terminal.
class MacDesktop final : public DesktopWrapper {
 public:
  MacDesktop(Desktop& desktop, MacTerminal::Options options)
      : DesktopWrapper(desktop), terminal_(std::move(options)) {}
  Terminal& terminal() override { return terminal_; }

 private:
  MacTerminal terminal_;
};

class MacTerminalFlowTest : public InstallerViewFixture {};

TEST_F(MacTerminalFlowTest, ThePollAloneDecidesTheRunAndTheQuitClosesItsWindow) {
  TempDir tools;
  MacTerminal::Options options;
  // `open` writes down the file it was handed; osascript the source it was given.
  options.open_tool =
      StandInTool(tools, "open", "printf '%s' \"$1\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.file\"\n");
  options.osascript_tool = StandInTool(tools, "osascript", "printf '%s' \"$2\" > \"$0.source\"\n");
  options.window_closing_script = [](const std::string& id) {
    return TerminalLauncher::WindowClosingScript(id);
  };
  MacDesktop desktop(desktop_, options);
  Show(nullptr, &desktop);
  const std::string id = CurrentInstallID();

  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  ASSERT_TRUE(AppearsWithin(options.open_tool + ".file"));
  EXPECT_EQ(ReadText(options.open_tool + ".file"), TerminalLauncher::ScriptPath(temp_.path(), id));
  // Nothing is heard of the run: the ticks find no status and change nothing.
  loop_.Advance(6);
  loop_.RunMainQueue();
  EXPECT_TRUE(state().is_installing());

  WriteStatus("0\n");
  loop_.Advance(0.6);
  loop_.RunMainQueue();
  EXPECT_EQ(state(), InstallState::Succeeded());
  Settle();
  ASSERT_TRUE(ShowsText("Install succeeded · click to quit"));

  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  EXPECT_EQ(ReadText(options.osascript_tool + ".source"),
            TerminalLauncher::WindowClosingScript(id));
  EXPECT_EQ(application_.terminate_count(), 1);
}

}  // namespace
}  // namespace zelvo::testing
