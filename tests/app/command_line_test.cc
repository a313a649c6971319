#include "app/command_line.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zelvo {
namespace {

CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "/usr/bin/zelvo-installer");
  return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, ReadsEachFormOfTheCommandLine) {
  using Action = CommandLine::Action;
  struct Case {
    std::vector<const char*> args;
    Action action;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{}, Action::kRun, ""},
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"-V"}, Action::kVersion, ""},
      // The first of the two decides.
      {{"--version", "--help"}, Action::kVersion, ""},
      {{"-h", "-V"}, Action::kHelp, ""},
      {{"--"}, Action::kRun, ""},
      {{"--", "--help"}, Action::kUsageError, "unexpected argument '--help'"},
      // Anything unknown is an error, also beside a known option.
      {{"--frob"}, Action::kUsageError, "unrecognized option '--frob'"},
      {{"--help", "--frob"}, Action::kUsageError, "unrecognized option '--frob'"},
      {{"--frob", "--help"}, Action::kUsageError, "unrecognized option '--frob'"},
      {{"--help=1"}, Action::kUsageError, "unrecognized option '--help=1'"},
      {{"-x"}, Action::kUsageError, "invalid option '-x'"},
      {{"-hV"}, Action::kUsageError, "invalid option '-hV'"},
      {{"file.sh"}, Action::kUsageError, "unexpected argument 'file.sh'"},
      {{"-"}, Action::kUsageError, "unexpected argument '-'"},
      {{""}, Action::kUsageError, "unexpected argument ''"},
      // Qt's own options are not the installer's.
      {{"-platform", "offscreen"}, Action::kUsageError, "invalid option '-platform'"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* arg : c.args) line += std::string(" [") + arg + "]";
    const CommandLine parsed = Parse(c.args);
    EXPECT_EQ(parsed.action(), c.action) << line;
    EXPECT_EQ(parsed.error(), c.error) << line;
  }
}

TEST(CommandLineTest, NamesItselfAfterTheProgramItWasStartedAs) {
  const char* by_path[] = {"/opt/bin/my-installer", "--bogus"};
  const CommandLine line = CommandLine::Parse(2, by_path);
  EXPECT_EQ(line.program(), "my-installer");
  EXPECT_EQ(line.UsageError(),
            "my-installer: unrecognized option '--bogus'\n"
            "Try 'my-installer --help' for more information.\n");
  EXPECT_EQ(line.Usage().rfind("Usage: my-installer [OPTION]\n", 0), 0u);
  // No name at all: the installer's own.
  EXPECT_EQ(CommandLine::Parse(0, nullptr).program(), "zelvo-installer");
  const char* empty[] = {""};
  EXPECT_EQ(CommandLine::Parse(1, empty).program(), "zelvo-installer");
}

TEST(CommandLineTest, TheUsageListsEveryOptionAndEveryExitStatus) {
  const std::string usage = Parse({"--help"}).Usage();
  for (const char* expected : {"-h, --help", "-V, --version", "  0  ", "  1  ", "  2  ", "  3  ",
                               "  4  ", "  5  ", "  6  "}) {
    EXPECT_NE(usage.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(usage.back(), '\n');
}

TEST(CommandLineTest, TheVersionNamesTheScriptsAddress) {
  EXPECT_EQ(CommandLine::VersionText("1.2.3", "https://example.org:7443/x.sh"),
            "Zelvo Installer 1.2.3\nInstall script: https://example.org:7443/x.sh\n");
}

TEST(CommandLineTest, ExpectsADisplayOnlyWhereTheChosenBackEndHasOne) {
  struct Case {
    std::map<std::string, std::string> environment;
    bool expected;
    std::string reason;
  };
  const std::string neither = "cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY is set";
  const std::vector<Case> cases = {
      {{}, false, neither},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false, neither},
      {{{"DISPLAY", ":0"}}, true, ""},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true, ""},
      {{{"WAYLAND_SOCKET", "5"}}, true, ""},
      // A back end without a display server needs none.
      {{{"QT_QPA_PLATFORM", "offscreen"}}, true, ""},
      {{{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, true, ""},
      {{{"QT_QPA_PLATFORM", "minimal"}}, true, ""},
      // An empty one is as unset.
      {{{"QT_QPA_PLATFORM", ""}}, false, neither},
      {{{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":1"}}, true, ""},
      // The named back end needs its own display.
      {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, true, ""},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       false,
       "cannot open a display: QT_QPA_PLATFORM is 'xcb' and DISPLAY is not set"},
      {{{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":1"}},
       false,
       "cannot open a display: QT_QPA_PLATFORM is 'wayland' and WAYLAND_DISPLAY is not set"},
      {{{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", "w"}}, true, ""},
      // A list: the first that works.
      {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}}, true, ""},
      {{{"QT_QPA_PLATFORM", "wayland;xcb"}},
       false,
       "cannot open a display: QT_QPA_PLATFORM is 'wayland;xcb' and neither WAYLAND_DISPLAY nor "
       "DISPLAY is set"},
      {{{"QT_QPA_PLATFORM", "xcb;offscreen"}}, true, ""},
  };
  for (const Case& c : cases) {
    std::string described;
    for (const auto& [name, value] : c.environment) described += " " + name + "=" + value;
    auto getenv = [&c](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    std::string reason = "unchanged";
    EXPECT_EQ(CommandLine::DisplayExpected(getenv, &reason), c.expected) << described;
    EXPECT_EQ(reason, c.expected ? "unchanged" : c.reason) << described;
  }
}

}  // namespace
}  // namespace zelvo
