#ifndef ZELVO_L10N_L10N_H_
#define ZELVO_L10N_L10N_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "l10n/installer_language.h"
#include "platform/status.h"

namespace zelvo {

// The catalogue of every user-visible text, for one language. A small immutable
// value: copy it freely, make and read it on any thread. Each key computes its
// text on access; callers never choose between the languages themselves.
//
// The texts printed by the install script (ShellSuccessLine, ShellFailurePrefix,
// ShellFailureSuffix) go inside double quotes unescaped, so they must never hold
// a double quote, '$', '`' or a backslash. (ShellSignatureRefusedLine is quoted
// by TerminalLauncher.)
class L10n {
 public:
  explicit L10n(InstallerLanguage lang) : lang_(lang) {}

  InstallerLanguage lang() const { return lang_; }

  // The keys, in their declared order.
  std::string Subtitle() const;
  std::string AppDescription() const;
  std::string ButtonInstallApp() const;
  std::string ButtonInstalling() const;
  std::string ButtonSucceeded() const;
  // "Install failed (exit code 127) · retry": the code in plain decimal, a
  // leading "-" when negative.
  std::string ButtonFailed(int64_t code) const;
  std::string ButtonCancel() const;
  std::string ButtonGotIt() const;
  std::string ButtonQuit() const;
  std::string FooterHint() const;
  std::string FooterCopyright() const;
  std::string MenuAbout() const;
  std::string MenuUninstall() const;
  std::string MenuQuit() const;
  // The name screen readers give the window's own menu control.
  std::string MenuControl() const;
  std::string UninstallConfirmTitle() const;
  std::string UninstallConfirmMessage() const;
  std::string UninstallButton() const;
  std::string UninstallDoneTitle() const;
  std::string UninstallDoneMessage() const;
  std::string UninstallFailedTitle() const;
  std::string UninstallFailedMessage() const;
  // The uninstall chosen while a run is under way: the alert's title, and its
  // text naming the run by its install ID.
  std::string UninstallDuringRunTitle() const;
  std::string UninstallDuringRunMessage(std::string_view install_id) const;
  std::string TerminalFailTitle() const;
  // error + two line feeds + the instruction + two line feeds + command, with
  // nothing trimmed or escaped.
  std::string TerminalFailBody(std::string_view error, std::string_view command) const;
  std::string ShellSuccessLine() const;
  std::string ShellFailurePrefix() const;
  std::string ShellFailureSuffix() const;
  // The same in both languages.
  std::string WindowTitle() const;
  // Printed by the install script of a build with a signer when the remote
  // script's signature is missing or does not verify (it did not run).
  std::string ShellSignatureRefusedLine() const;
  // Printed by the run's terminal when the installer has quit before the run
  // started, and when another window of the same terminal already runs it.
  std::string ShellInstallerGoneLine() const;
  std::string ShellAlreadyRunningLine() const;

  // Texts the installer writes beyond the keys above, in the same style.
  //
  // The About panel: its title is MenuAbout(); under the name,
  // "Version <version>" and the copyright line; its one button.
  std::string AboutDetails(std::string_view version) const;
  std::string ButtonOK() const;
  // Why a launch failed, for its alert: the installer's own sentences in this
  // language, naming the status's subject. A system error (StatusCode::kSystem)
  // keeps the C library's words for the error after the path, and a kMessage
  // status (another program's words) is given as it is.
  std::string Reason(const Status& status) const;

  bool operator==(const L10n&) const = default;

 private:
  std::string Pick(const char* zh, const char* en) const {
    return lang_ == InstallerLanguage::kZh ? zh : en;
  }

  InstallerLanguage lang_;
};

}  // namespace zelvo

#endif  // ZELVO_L10N_L10N_H_
