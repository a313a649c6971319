#include "platform/linux/terminal_table.h"

#include <array>

namespace zelvo {
namespace {

// xterm's own default is a bitmap font that Debian does not install and that
// has neither Chinese nor the result line's check marks; an Xft monospace face
// at a readable size shows both (fontconfig falls back to a CJK face).
//
// GNOME Console (kgx) and Tilix are programs of one process per user: a later
// start hands its command line to the running one, which opens the new window.
// Both take the title option, and both then show the title the script itself
// sets; Tilix shows it after its own name ("Tilix: <title>").
const std::array<TerminalRow, 10> kRows = {{
    {"gnome-terminal", {"--title={title}"}, {}, "--"},
    {"kgx", {"--title={title}"}, {}, "--"},
    {"konsole", {"-p", "tabtitle={title}"}, {}, "-e"},
    {"xfce4-terminal", {"--title={title}"}, {}, "-x"},
    {"mate-terminal", {"--title={title}"}, {}, "-x"},
    {"tilix", {"--title={title}"}, {}, "-e"},
    {"kitty", {"--title", "{title}"}, {}, ""},
    {"alacritty", {"--title", "{title}"}, {}, "-e"},
    {"foot", {"--title={title}"}, {}, ""},
    {"xterm", {"-T", "{title}"}, {"-fa", "Monospace", "-fs", "12"}, "-e"},
}};

const TerminalRow kDebianAlternative = {"x-terminal-emulator", {"-T", "{title}"}, {}, "-e"};
const TerminalRow kOther = {"", {}, {}, "-e"};

// Debian's wrappers around xterm take xterm's options.
constexpr std::array<std::string_view, 3> kXtermWrappers = {"uxterm", "lxterm", "koi8rxterm"};

std::string_view FileName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Substitute(std::string_view option, std::string_view title) {
  std::string out(option);
  const auto at = out.find("{title}");
  if (at != std::string::npos) out.replace(at, 7, title);
  return out;
}

}  // namespace

std::span<const TerminalRow> TerminalTable::Rows() { return kRows; }

TerminalRow TerminalTable::RowFor(std::string_view file_name) {
  for (std::string_view wrapper : kXtermWrappers) {
    if (file_name == wrapper) file_name = "xterm";
  }
  for (const TerminalRow& row : kRows) {
    if (row.name == file_name) return row;
  }
  if (file_name == kDebianAlternative.name) return kDebianAlternative;
  return kOther;
}

std::optional<std::string> TerminalTable::FindProgram(std::string_view name,
                                                      std::string_view path_variable,
                                                      const ExecutableTest& is_executable) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    std::string path(name);
    if (is_executable(path)) return path;
    return std::nullopt;
  }
  while (true) {
    const auto colon = path_variable.find(':');
    std::string_view dir = path_variable.substr(0, colon);
    // An empty entry means the current directory; a terminal is never taken from there.
    if (!dir.empty() && dir.front() == '/') {
      std::string candidate(dir);
      if (candidate.back() != '/') candidate += '/';
      candidate += name;
      if (is_executable(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    path_variable.remove_prefix(colon + 1);
  }
}

std::optional<TerminalTable::Choice> TerminalTable::Choose(std::string_view terminal_variable,
                                                           std::string_view path_variable,
                                                           const ExecutableTest& is_executable,
                                                           const Resolver& resolve) {
  // The row follows the program the path finally names: x-terminal-emulator is a
  // link to /etc/alternatives, which links to the chosen terminal. A name the
  // table does not know keeps the row of the name it was asked by.
  auto row_for = [&](const std::string& path, std::string_view asked_as) {
    const TerminalRow by_target = RowFor(FileName(resolve(path)));
    if (!by_target.name.empty() && by_target.name != kDebianAlternative.name) return by_target;
    return RowFor(asked_as);
  };
  if (!terminal_variable.empty()) {
    if (auto path = FindProgram(terminal_variable, path_variable, is_executable)) {
      return Choice{*path, row_for(*path, FileName(terminal_variable))};
    }
  }
  if (auto path = FindProgram(kDebianAlternative.name, path_variable, is_executable)) {
    return Choice{*path, row_for(*path, kDebianAlternative.name)};
  }
  for (const TerminalRow& row : kRows) {
    if (auto path = FindProgram(row.name, path_variable, is_executable)) {
      return Choice{*path, row};
    }
  }
  return std::nullopt;
}

std::vector<std::string> TerminalTable::CommandLine(const Choice& choice, std::string_view title,
                                                    const std::vector<std::string>& command) {
  std::vector<std::string> argv{choice.program};
  for (std::string_view option : choice.row.title_options) {
    argv.push_back(Substitute(option, title));
  }
  for (std::string_view option : choice.row.extra_options) argv.emplace_back(option);
  if (!choice.row.run_option.empty()) argv.emplace_back(choice.row.run_option);
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

}  // namespace zelvo
