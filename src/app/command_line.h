#ifndef ZELVO_APP_COMMAND_LINE_H_
#define ZELVO_APP_COMMAND_LINE_H_

#include <functional>
#include <string>
#include <string_view>

namespace zelvo {

// The installer's command line, read before anything of the desktop starts:
// --help and --version need no display.
//
//   zelvo-installer [--help | -h | --version | -V]
//
// Any other argument is an error: an unknown option or an operand.
class CommandLine {
 public:
  enum class Action { kRun, kHelp, kVersion, kUsageError };

  // The first --help or --version decides (as in most tools); any unknown
  // argument before or after it makes the line wrong. "--" ends the options;
  // nothing may follow it.
  static CommandLine Parse(int argc, const char* const* argv);

  Action action() const { return action_; }
  // For kUsageError: what was wrong, as one line without the program's name,
  // e.g. "unrecognized option '--foo'".
  const std::string& error() const { return error_; }
  // The name the process was started by (argv[0]'s last component), or
  // "zelvo-installer" when it has none.
  const std::string& program() const { return program_; }

  // The usage text --help prints (ends with a newline).
  std::string Usage() const;
  // What --help prints on stderr after a usage error: the error, then a hint.
  std::string UsageError() const;
  // What --version prints: the version, and the address (with the host this
  // build was made for) the install script is fetched from.
  static std::string VersionText(std::string_view version, std::string_view script_url);

  // Whether the process can expect a display to show its window on, judged
  // from the environment (`getenv` returns null for an unset variable) the
  // way the platform layer picks its back end: QT_QPA_PLATFORM names it
  // (entries separated by ';', the first that works is taken; one that needs
  // no display server, such as offscreen, always works), else a Wayland or
  // X11 display must be named. Empty values count as unset. True: go on (the
  // display may still fail to answer); false: `reason` says why, in one line.
  static bool DisplayExpected(const std::function<const char*(const char*)>& getenv,
                              std::string* reason);

 private:
  Action action_ = Action::kRun;
  std::string error_;
  std::string program_;
};

}  // namespace zelvo

#endif  // ZELVO_APP_COMMAND_LINE_H_
