#ifndef ZELVO_INSTALL_TERMINAL_LAUNCHER_H_
#define ZELVO_INSTALL_TERMINAL_LAUNCHER_H_

#include <optional>
#include <string>
#include <string_view>

#include "l10n/l10n.h"

namespace zelvo {

struct Desktop;

// Starts one install run: a generated bash script in the shared temporary
// directory, opened by the desktop's terminal in a window of its own, which fetches and runs
// the remote installation script and reports its exit status through a status
// file beside it. Also closes that terminal window afterwards. Stateless: static
// operations only. Main thread only (Launch shows a modal alert).
//
// Files of a run, for the install ID zelvo-install-1734230400 in /tmp:
//   /tmp/zelvo-install-1734230400.command  the script, mode 0755; it deletes itself
//   /tmp/zelvo-install-1734230400.status   created empty by Launch (mode 0600); the
//                                          script writes "<status>\n" into it
class TerminalLauncher {
 public:
  // The result of a successful launch. The caller owns it.
  struct Handle {
    std::string status_file;
    std::string install_id;
    bool operator==(const Handle&) const = default;
  };

  TerminalLauncher() = delete;

  // https://<build-time host>:7443/zelvo/install-zelvo-app-dov.sh, used as is.
  static std::string InstallScriptURL();

  // Every ' becomes '\'' and the whole is wrapped in '…', so that bash reads the
  // text back as one word, literally.
  static std::string SingleQuote(std::string_view text);

  // The line that fetches and runs the remote script:
  //   INSTALL_SCRIPT="$(curl --proto '=https' -fsSL '<url>')" && bash -c "$INSTALL_SCRIPT"
  // The remote script runs only once fetched whole over HTTPS (redirects too);
  // a failed fetch leaves curl's own non-zero status (7 refused, 22 HTTP error,
  // 60 certificate) as the command's status. Also shown to the user in the
  // launch failure alert, to be run by hand.
  static std::string InstallCommand(std::string_view url);

  // "zelvo-install-" + the whole seconds since 1970, truncated toward zero.
  static std::string InstallID(double seconds_since_1970);

  // <temp_dir>/<install_id>.command and <temp_dir>/<install_id>.status.
  static std::string ScriptPath(std::string_view temp_dir, std::string_view install_id);
  static std::string StatusPath(std::string_view temp_dir, std::string_view install_id);

  // The 13-line script, lines joined by "\n", no final line feed. Its result
  // lines come from `l`; `quoted_status_path` is already SingleQuote'd.
  static std::string ScriptText(std::string_view install_id, std::string_view quoted_status_path,
                                std::string_view install_command, const L10n& l);

  // Prepares and starts a run, using the desktop's clock, file system, terminal,
  // alerts and temporary directory. In order: creates the status file afresh (empty,
  // exclusive, not through a link, mode 0600); writes the script under a random
  // auxiliary name and renames it onto the script path; sets it to 0755 without
  // following a link; asks the terminal to open the run (its answer is not
  // examined) and returns the handle.
  // Anything already at the status path, or any failing step, removes what this
  // launch made, shows the failure alert (title, the error and the install
  // command to run by hand, one "Got it" button) and returns nullopt.
  static std::optional<Handle> Launch(const L10n& l, Desktop& desktop);

  // The AppleScript that closes every terminal window whose name contains
  // `install_id`: a fixed 100-byte head, the ID unquoted, a fixed 151-byte tail.
  // `install_id` holds only letters, digits and hyphens. The macOS terminal
  // runs it to close a run's window.
  static std::string WindowClosingScript(std::string_view install_id);

  // Asks the desktop's terminal to close the window of the run `install_id`
  // (its script in the temporary directory), synchronously. Every failure is silent.
  static void CloseWindow(const std::string& install_id, Desktop& desktop);
};

}  // namespace zelvo

#endif  // ZELVO_INSTALL_TERMINAL_LAUNCHER_H_
