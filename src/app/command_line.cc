#include "app/command_line.h"

#include <string>
#include <string_view>

namespace zelvo {
namespace {

constexpr std::string_view kDefaultProgram = "zelvo-installer";

std::string BaseName(const char* path) {
  if (path == nullptr || *path == '\0') return std::string(kDefaultProgram);
  const std::string_view view(path);
  const std::size_t slash = view.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? view : view.substr(slash + 1);
  return base.empty() ? std::string(kDefaultProgram) : std::string(base);
}

const char* NonEmpty(const std::function<const char*(const char*)>& getenv, const char* name) {
  const char* value = getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool WaylandNamed(const std::function<const char*(const char*)>& getenv) {
  // WAYLAND_SOCKET: a connection handed over by the compositor that started us.
  return NonEmpty(getenv, "WAYLAND_DISPLAY") != nullptr ||
         NonEmpty(getenv, "WAYLAND_SOCKET") != nullptr;
}

}  // namespace

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
  CommandLine line;
  line.program_ = BaseName(argc > 0 ? argv[0] : nullptr);
  bool decided = false;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
    Action action = Action::kUsageError;
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (!options_ended && (arg == "--help" || arg == "-h")) {
      action = Action::kHelp;
    } else if (!options_ended && (arg == "--version" || arg == "-V")) {
      action = Action::kVersion;
    } else {
      line.action_ = Action::kUsageError;
      if (options_ended || arg.empty() || arg.front() != '-' || arg == "-") {
        line.error_ = "unexpected argument '" + std::string(arg) + "'";
      } else if (arg.starts_with("--")) {
        line.error_ = "unrecognized option '" + std::string(arg) + "'";
      } else {
        line.error_ = "invalid option '" + std::string(arg) + "'";
      }
      return line;
    }
    if (!decided) {
      line.action_ = action;
      decided = true;
    }
  }
  return line;
}

std::string CommandLine::Usage() const {
  return "Usage: " + program_ +
         " [OPTION]\n"
         "Opens the window that installs Zelvo Mac App (with Zelvo CLI) in one click;\n"
         "its menu uninstalls them. A second start brings the open window forward.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and the host the install script comes from,\n"
         "                 and exit\n"
         "\n"
         "Exit status:\n"
         "  0  the last install succeeded, the uninstall completed, or nothing failed\n"
         "  1  no display to open the window on\n"
         "  2  wrong command line\n"
         "  3  the last install run failed\n"
         "  4  the last install could not start its terminal\n"
         "  5  the uninstall did not remove everything\n"
         "  6  the window was quit while an install run was still under way\n";
}

std::string CommandLine::UsageError() const {
  return program_ + ": " + error_ + "\nTry '" + program_ + " --help' for more information.\n";
}

std::string CommandLine::VersionText(std::string_view version, std::string_view script_url) {
  return "Zelvo Installer " + std::string(version) +
         "\nInstall script: " + std::string(script_url) + "\n";
}

bool CommandLine::DisplayExpected(const std::function<const char*(const char*)>& getenv,
                                  std::string* reason) {
  const bool x11 = NonEmpty(getenv, "DISPLAY") != nullptr;
  const bool wayland = WaylandNamed(getenv);
  if (const char* platforms = NonEmpty(getenv, "QT_QPA_PLATFORM")) {
    bool wants_x11 = false;
    bool wants_wayland = false;
    std::string_view rest(platforms);
    while (true) {
      const std::size_t end = rest.find(';');
      std::string_view entry = rest.substr(0, end);
      entry = entry.substr(0, entry.find(':'));  // "vnc:size=800x600"
      if (entry == "xcb") {
        if (x11) return true;
        wants_x11 = true;
      } else if (entry.starts_with("wayland")) {
        if (wayland) return true;
        wants_wayland = true;
      } else if (!entry.empty()) {
        // One that draws without a display server (offscreen, vnc, eglfs...),
        // or one this check does not know: the platform layer decides.
        return true;
      }
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    if (!wants_x11 && !wants_wayland) wants_x11 = wants_wayland = true;
    if (reason != nullptr) {
      const std::string missing = wants_x11 && wants_wayland
                                      ? "neither WAYLAND_DISPLAY nor DISPLAY is"
                                  : wants_x11 ? "DISPLAY is not"
                                              : "WAYLAND_DISPLAY is not";
      *reason = "cannot open a display: QT_QPA_PLATFORM is '" + std::string(platforms) + "' and " +
                missing + " set";
    }
    return false;
  }
  if (x11 || wayland) return true;
  if (reason != nullptr)
    *reason = "cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY is set";
  return false;
}

}  // namespace zelvo
