#ifndef ZELVO_PLATFORM_LINUX_TERMINAL_TABLE_H_
#define ZELVO_PLATFORM_LINUX_TERMINAL_TABLE_H_

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// How each known terminal program runs a program with arguments in a new window
// of its own, and how it is given a window title. One row a terminal.
struct TerminalRow {
  // The program's file name, as found on PATH ("gnome-terminal"); empty in the
  // row for a program the table does not know.
  std::string_view name;
  // Options that set the window's title; "{title}" stands for the title.
  std::vector<std::string_view> title_options;
  // Further options of this terminal (xterm's font).
  std::vector<std::string_view> extra_options;
  // What stands between the options and the program: "-e", "-x", "--" or nothing.
  std::string_view run_option;
};

// Chooses the run's terminal and builds its command line. Stateless; any thread.
class TerminalTable {
 public:
  TerminalTable() = delete;

  // The known terminals, in the order they are tried when neither $TERMINAL nor
  // x-terminal-emulator is there.
  static std::span<const TerminalRow> Rows();

  // The row of a known terminal by file name. "x-terminal-emulator" takes -T and
  // -e (every terminal registered under that name must); any other program gets
  // the row with an empty name and the common -e form.
  static TerminalRow RowFor(std::string_view file_name);

  // Finds a program: `name` itself if it holds a slash, else the first directory
  // of `path_variable` holding it. `is_executable` is asked about each candidate.
  using ExecutableTest = std::function<bool(const std::string&)>;
  static std::optional<std::string> FindProgram(std::string_view name,
                                                std::string_view path_variable,
                                                const ExecutableTest& is_executable);

  // The terminal to use: $TERMINAL (`terminal_variable`) when set and found,
  // else x-terminal-emulator, else the first known terminal found. Returns the
  // program's path; `resolve` turns a path into the file it finally names
  // (x-terminal-emulator is a chain of links to the real terminal), so that
  // its row can be chosen. nullopt: nothing to run.
  struct Choice {
    std::string program;  // the path to start
    TerminalRow row;      // how to talk to it
  };
  using Resolver = std::function<std::string(const std::string&)>;
  static std::optional<Choice> Choose(std::string_view terminal_variable,
                                      std::string_view path_variable,
                                      const ExecutableTest& is_executable, const Resolver& resolve);

  // The whole command line: program, title options, extra options, the run
  // option, then `command` (program and arguments) as separate arguments.
  static std::vector<std::string> CommandLine(const Choice& choice, std::string_view title,
                                              const std::vector<std::string>& command);
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_LINUX_TERMINAL_TABLE_H_
