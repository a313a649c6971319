#ifndef ZELVO_INSTALL_TERMINAL_LAUNCHER_H_
#define ZELVO_INSTALL_TERMINAL_LAUNCHER_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/status_file.h"
#include "l10n/l10n.h"
#include "platform/alert.h"
#include "platform/exit_cleanup.h"
#include "platform/status.h"
#include "platform/status_or.h"
#include "platform/terminal.h"

namespace zelvo {

class FileSystem;
class Desktop;

// Prepares one install run and hands it to the terminal: a generated bash
// script in the shared temporary directory, opened by the desktop's terminal in
// a window of its own, which fetches and runs the remote installation script
// and reports its exit status through a status file beside it. Also closes that
// terminal window afterwards. Stateless: static operations only; it shows
// nothing (InstallRun follows the run and says what an alert must say). Main
// thread only.
//
// Files of a run, for the install ID zelvo-install-1734230400 in /tmp (or, when
// a file of that name is there already, zelvo-install-1734230400-<16 random
// lower-case letters and digits>):
//   /tmp/zelvo-install-1734230400.command  the script, mode 0755; it deletes itself
//   /tmp/zelvo-install-1734230400.status   created empty by Launch (mode 0600); the
//                                          script writes "<status>\n" into it
class TerminalLauncher {
 public:
  // The result of a successful launch. The caller owns it.
  // The run's status file and script, remembered for removal should the
  // process end (ExitCleanup) for as long as a copy of the handle holds them.
  using Leftovers = std::vector<ExitCleanup::Entry>;
  struct Handle {
    StatusFile status_file;
    std::string install_id;
    std::shared_ptr<Leftovers> leftovers;
    // The run it names; `leftovers` is not part of it.
    bool operator==(const Handle& other) const {
      return status_file == other.status_file && install_id == other.install_id;
    }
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

  // The signature a build with a signer asks for: made with
  //   ssh-keygen -Y sign -f <key> -n zelvo-install <script>
  // and published beside the script as <url>.sig. The identity is the name the
  // built-in allowed-signers line gives the key.
  static constexpr std::string_view kSignatureNamespace = "zelvo-install";
  static constexpr std::string_view kSignerIdentity = "zelvo-install-signer";
  // The status of a run whose script was refused: the signature could not be
  // fetched or does not verify. Neither curl's nor the shell's.
  static constexpr int kSignatureRefusedStatus = 120;

  // The install command of a build with a signer: one line that, in a subshell,
  //   makes a private directory (mktemp -d) that an EXIT trap removes;
  //   fetches <url> into a file there as InstallCommand does (a failure ends
  //     the line with curl's status);
  //   fetches <url>.sig, writes the allowed-signers line
  //     zelvo-install-signer namespaces="zelvo-install" <signer_key>
  //     and verifies the script file with ssh-keygen -Y verify (namespace
  //     zelvo-install);
  //   verified: bash <(cat -- <the file>), the same pipe as InstallCommand's,
  //     over exactly the bytes that were verified; its status is the line's;
  //   otherwise: prints l.ShellSignatureRefusedLine() and ends with
  //     kSignatureRefusedStatus; nothing of the script ran.
  // `signer_key` is "<type> <base64 key>", checked when the build was configured.
  static std::string VerifiedInstallCommand(std::string_view url, std::string_view signer_key,
                                            const L10n& l);

  // The install command of this build: InstallCommand(InstallScriptURL()), or,
  // when the build has a signer (ZELVO_INSTALL_SCRIPT_SIGNER), the verified one,
  // whose refusal line is in the language of `l`.
  static std::string InstallCommandForBuild(const L10n& l);

  // "zelvo-install-" + the whole seconds since 1970, truncated toward zero.
  static std::string InstallID(double seconds_since_1970);

  // 16 lower-case letters and digits from the system's random source: what a
  // run's name gets after InstallID's when that name is taken.
  static std::string UnpredictableSuffix();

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

  // Prepares and starts a run, using the desktop's clock, file system, terminal
  // and temporary directory. In order: checks the temp directory
  // (CheckTempDirectory); picks the install ID: InstallID of the clock's second
  // when nothing stands at either of its paths, else that ID + "-" +
  // UnpredictableSuffix() (up to three of them); creates the status file afresh
  // (empty, exclusive, not through a link, mode 0600) and remembers which file
  // it is; writes the script under a random auxiliary name and renames it onto
  // the script path; sets it to 0755 without following a link; asks the
  // terminal to open the run, telling `listener` how it goes, and returns the
  // handle. Something made at either path by someone else between the look and
  // the making moves the run to the next name too; nothing found at a path is
  // ever touched.
  // A temp directory that fails the check, any other failing step, every name
  // taken (kRunNamesTaken), or a terminal that cannot be started (none
  // installed) removes what this launch made and returns why. A failed check
  // makes nothing and starts nothing.
  static StatusOr<Handle> Launch(const L10n& l, Desktop& desktop,
                                 TerminalListener listener = nullptr);

  // The failure alert of a launch, or of a run the terminal did not take up
  // after all: the title, `error` in words and the install command to run by
  // hand, and one "Got it" button.
  static Alert FailureAlert(const L10n& l, const Status& error);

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
