#include "platform/linux/terminal_table.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelvo {
namespace {

using ::testing::ElementsAreArray;

const std::vector<std::string> kWrapper = {"/bin/bash", "/run/user/1000/zelvo-run-a/wrapper",
                                           "/run/user/1000/zelvo-run-a",
                                           "/tmp/zelvo-install-17.command"};

std::vector<std::string> Line(std::vector<std::string> head) {
  head.insert(head.end(), kWrapper.begin(), kWrapper.end());
  return head;
}

// Each known terminal gets the title and then the wrapper as separate arguments,
// in the form that terminal needs to run it in a new window of its own.
TEST(TerminalTableTest, CommandLineOfEachTerminal) {
  const std::map<std::string, std::vector<std::string>> expected = {
      {"gnome-terminal", Line({"/usr/bin/gnome-terminal", "--title=ID", "--"})},
      {"kgx", Line({"/usr/bin/kgx", "--title=ID", "--"})},
      {"konsole", Line({"/usr/bin/konsole", "-p", "tabtitle=ID", "-e"})},
      {"xfce4-terminal", Line({"/usr/bin/xfce4-terminal", "--title=ID", "-x"})},
      {"mate-terminal", Line({"/usr/bin/mate-terminal", "--title=ID", "-x"})},
      {"tilix", Line({"/usr/bin/tilix", "--title=ID", "-e"})},
      {"kitty", Line({"/usr/bin/kitty", "--title", "ID"})},
      {"alacritty", Line({"/usr/bin/alacritty", "--title", "ID", "-e"})},
      {"foot", Line({"/usr/bin/foot", "--title=ID"})},
      {"xterm", Line({"/usr/bin/xterm", "-T", "ID", "-fa", "Monospace", "-fs", "12", "-e"})},
      {"x-terminal-emulator", Line({"/usr/bin/x-terminal-emulator", "-T", "ID", "-e"})},
      {"my-own-term", Line({"/usr/bin/my-own-term", "-e"})},
  };
  ASSERT_EQ(TerminalTable::Rows().size() + 2, expected.size());
  for (const auto& [name, argv] : expected) {
    SCOPED_TRACE(name);
    const TerminalTable::Choice choice{"/usr/bin/" + name, TerminalTable::RowFor(name)};
    EXPECT_THAT(TerminalTable::CommandLine(choice, "ID", kWrapper), ElementsAreArray(argv));
  }
}

// A pretend machine: the executable files and where each link finally leads.
struct Machine {
  std::set<std::string> executables;
  std::map<std::string, std::string> links;

  TerminalTable::ExecutableTest executable() const {
    return [this](const std::string& path) { return executables.count(path) > 0; };
  }
  TerminalTable::Resolver resolver() const {
    return [this](const std::string& path) {
      auto it = links.find(path);
      return it == links.end() ? path : it->second;
    };
  }
};

TEST(TerminalTableTest, ChoosesTerminalInOrderOfPreference) {
  struct Case {
    const char* what;
    std::string terminal_variable;
    std::string path_variable;
    Machine machine;
    std::string program;  // empty: nothing to run
    std::string row;
  };
  const std::string kPath = "/usr/local/bin:/usr/bin";
  const std::vector<Case> cases = {
      {"$TERMINAL by name, a known terminal",
       "kitty",
       kPath,
       {{"/usr/bin/kitty", "/usr/bin/x-terminal-emulator", "/usr/bin/xterm"}, {}},
       "/usr/bin/kitty",
       "kitty"},
      {"$TERMINAL by path, unknown: the common -e form",
       "/opt/term/bin/myterm",
       kPath,
       {{"/opt/term/bin/myterm", "/usr/bin/xterm"}, {}},
       "/opt/term/bin/myterm",
       ""},
      {"$TERMINAL names a link to a known terminal",
       "term",
       kPath,
       {{"/usr/local/bin/term"}, {{"/usr/local/bin/term", "/usr/bin/foot"}}},
       "/usr/local/bin/term",
       "foot"},
      {"$TERMINAL not found: x-terminal-emulator",
       "nosuch",
       kPath,
       {{"/usr/bin/x-terminal-emulator"}, {}},
       "/usr/bin/x-terminal-emulator",
       "x-terminal-emulator"},
      {"x-terminal-emulator leading to konsole takes konsole's row",
       "",
       kPath,
       {{"/usr/bin/x-terminal-emulator", "/usr/bin/xterm"},
        {{"/usr/bin/x-terminal-emulator", "/usr/bin/konsole"}}},
       "/usr/bin/x-terminal-emulator",
       "konsole"},
      {"x-terminal-emulator leading to a wrapper keeps the alternative's -T/-e",
       "",
       kPath,
       {{"/usr/bin/x-terminal-emulator"},
        {{"/usr/bin/x-terminal-emulator", "/usr/bin/gnome-terminal.wrapper"}}},
       "/usr/bin/x-terminal-emulator",
       "x-terminal-emulator"},
      {"x-terminal-emulator leading to GNOME Console takes kgx's row",
       "",
       kPath,
       {{"/usr/bin/x-terminal-emulator", "/usr/bin/xterm"},
        {{"/usr/bin/x-terminal-emulator", "/usr/bin/kgx"}}},
       "/usr/bin/x-terminal-emulator",
       "kgx"},
      {"x-terminal-emulator leading to Tilix's wrapper keeps -T/-e, which it translates",
       "",
       kPath,
       {{"/usr/bin/x-terminal-emulator"},
        {{"/usr/bin/x-terminal-emulator", "/usr/bin/tilix.wrapper"}}},
       "/usr/bin/x-terminal-emulator",
       "x-terminal-emulator"},
      {"uxterm is xterm", "uxterm", kPath, {{"/usr/bin/uxterm"}, {}}, "/usr/bin/uxterm", "xterm"},
      {"no alternative: the first known terminal found, in table order",
       "",
       kPath,
       {{"/usr/bin/xterm", "/usr/local/bin/foot", "/usr/bin/konsole"}, {}},
       "/usr/bin/konsole",
       "konsole"},
      {"no alternative: GNOME Console before Tilix and the others",
       "",
       kPath,
       {{"/usr/bin/xterm", "/usr/bin/tilix", "/usr/bin/kgx", "/usr/bin/konsole"}, {}},
       "/usr/bin/kgx",
       "kgx"},
      {"empty and relative PATH entries are never searched",
       "",
       ":bin:.:/usr/bin",
       {{"/usr/bin/xterm", "bin/kitty", "./kitty", "kitty"}, {}},
       "/usr/bin/xterm",
       "xterm"},
      {"nothing at all", "", kPath, {{"/usr/bin/bash"}, {}}, "", ""},
      {"no PATH", "", "", {{"/usr/bin/xterm"}, {}}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto choice = TerminalTable::Choose(c.terminal_variable, c.path_variable,
                                              c.machine.executable(), c.machine.resolver());
    if (c.program.empty()) {
      EXPECT_FALSE(choice.has_value());
      continue;
    }
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->program, c.program);
    EXPECT_EQ(choice->row.name, c.row);
  }
}

}  // namespace
}  // namespace zelvo
