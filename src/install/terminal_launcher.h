#ifndef ZELVO_INSTALL_TERMINAL_LAUNCHER_H_
#define ZELVO_INSTALL_TERMINAL_LAUNCHER_H_

#include <optional>
#include <string>
#include <string_view>

#include "install/status_file.h"
#include "l10n/l10n.h"
#include "platform/status.h"
#include "platform/terminal.h"

namespace zelvo {

class FileSystem;
class Desktop;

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
    StatusFile status_file;
    std::string install_id;
    bool operator==(const Handle&) const = default;
  };

  TerminalLauncher() = delete;

  // https://<build-time host>:7443/zelvo/install-zelvo-app-dov.sh, used as is.
  static std::string InstallScriptURL();

  // Every ' becomes '\'' and the whole is wrapped in '…', so that bash reads the
  // text back as one word, literally.
  static std::string SingleQuote(std::string_view text);

  // The line that fetches and runs the remote script, "<fetch> && <run>" with
  //   <fetch>  INSTALL_SCRIPT="$(curl --proto '=https' -fsSL '<url>')"
  //   <run>    bash <(printf '%s\n' "$INSTALL_SCRIPT")
  // The remote script runs only once fetched whole over HTTPS (redirects too);
  // a failed fetch leaves curl's own non-zero status (7 refused, 22 HTTP error,
  // 60 certificate) as the command's status. bash reads the script from a pipe,
  // so its size is not bounded by the limit on one argument, and its standard
  // input is the terminal. Also shown to the user in the launch failure alert,
  // to be run by hand.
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

  // Whether `temp_dir` may hold a run's files: followed if it is a link, it must
  // be a directory with the sticky bit (else another user could rename their own
  // file onto the script path), owned by root or by fs.EffectiveUserId() (else
  // its owner could). Otherwise an error that names `temp_dir` and says why.
  static Status CheckTempDirectory(FileSystem& fs, const std::string& temp_dir);

  // Prepares and starts a run, using the desktop's clock, file system, terminal,
  // alerts and temporary directory. In order: checks the temp directory
  // (CheckTempDirectory); creates the status file afresh (empty, exclusive, not
  // through a link, mode 0600) and remembers which file it is; writes the script
  // under a random auxiliary name and renames it onto the script path; sets it to
  // 0755 without following a link; asks the terminal to open the run, telling
  // `listener` how it goes, and returns the handle.
  // A temp directory that fails the check, anything already at the status path,
  // any failing step, or a terminal that cannot be started (none installed),
  // removes what this launch made, shows the failure alert (title, the error and
  // the install command to run by hand, one "Got it" button) and returns
  // nullopt. A failed check makes nothing and starts nothing.
  static std::optional<Handle> Launch(const L10n& l, Desktop& desktop,
                                      TerminalListener listener = nullptr);

  // The failure alert of a launch, for a run the terminal did not take up after
  // all (`error` says why). Modal; returns when it is dismissed.
  static void ShowLaunchFailure(const L10n& l, Desktop& desktop, const Status& error);

  // Removes the run's script, if it is still there (a run that ended early
  // did not get to remove it). The status file goes only through its identity
  // (CheckStatusFileAfterRunEnded).
  static void RemoveScript(FileSystem& fs, const std::string& temp_dir,
                           const std::string& install_id);

  // The AppleScript that closes every terminal window whose name contains
  // `install_id`: a fixed 100-byte head, the ID unquoted, a fixed 151-byte tail.
  // `install_id` holds only letters, digits and hyphens. The macOS terminal
  // runs it to close a run's window.
  static std::string WindowClosingScript(std::string_view install_id);

  // Asks the desktop's terminal to close the window of the run `install_id` (its
  // script in desktop.temp_directory()), synchronously. Every failure is silent.
  static void CloseWindow(const std::string& install_id, Desktop& desktop);
};

}  // namespace zelvo

#endif  // ZELVO_INSTALL_TERMINAL_LAUNCHER_H_
