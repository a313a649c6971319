#include "install/terminal_launcher.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <utility>

#include "build_config.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/terminal.h"

namespace zelvo {
namespace {

TerminalRun::Lines RunLines(const L10n& l) {
  return {.installer_gone = l.ShellInstallerGoneLine(),
          .already_running = l.ShellAlreadyRunningLine()};
}

constexpr unsigned kStatusFileMode = 0600;
constexpr unsigned kScriptMode = 0755;
constexpr unsigned kStickyBit = 01000;
// The second's own name, then names nobody can foresee.
constexpr int kNameAttempts = 4;

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

std::string TerminalLauncher::InstallScriptURL() {
  return "https://" ZELVO_INSTALL_SCRIPT_HOST ":7443/zelvo/install-zelvo-app-dov.sh";
}

std::string TerminalLauncher::SingleQuote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string TerminalLauncher::InstallCommand(std::string_view url) {
  // Fetched whole into a variable first: with curl piped straight into bash, a
  // failed fetch would hand bash an empty (or error page) script that "succeeds".
  // Then handed to bash through a pipe (process substitution), not as one
  // argument: Linux caps a single argument at 128 KiB, and a script of any size
  // must run. Its standard input stays the terminal.
  return "INSTALL_SCRIPT=\"$(curl --proto '=https' -fsSL " + SingleQuote(url) +
         ")\" && bash <(printf '%s\\n' \"$INSTALL_SCRIPT\")";
}

std::string TerminalLauncher::VerifiedInstallCommand(std::string_view url,
                                                     std::string_view signer_key, const L10n& l) {
  // All in a subshell of its own, so that its variable, its trap and its exits
  // stay inside; its status is the line's. The script and its signature go to
  // files in a private directory (mktemp -d: mode 0700, a random name) that the
  // EXIT trap removes however the subshell ends. The script is verified as the
  // bytes of that file, and the same file is what bash reads: no trailing line
  // feed dropped or added, no NUL byte lost, nothing fetched twice.
  const std::string allowed_signers = std::string(kSignerIdentity) + " namespaces=\"" +
                                      std::string(kSignatureNamespace) + "\" " +
                                      std::string(signer_key);
  std::string line = "( ";
  line += "d=\"$(mktemp -d \"${TMPDIR:-/tmp}/zelvo-verify.XXXXXXXX\")\" || exit; ";
  line += "trap 'rm -rf -- \"$d\"' EXIT; ";
  line += "curl --proto '=https' -fsSL -o \"$d/script\" " + SingleQuote(url) + " || exit; ";
  line += "if curl --proto '=https' -fsSL -o \"$d/script.sig\" " +
          SingleQuote(std::string(url) + ".sig") + " && ";
  line += "printf '%s\\n' " + SingleQuote(allowed_signers) + " > \"$d/allowed_signers\" && ";
  line += "ssh-keygen -Y verify -f \"$d/allowed_signers\" -I " + std::string(kSignerIdentity) +
          " -n " + std::string(kSignatureNamespace) + " -s \"$d/script.sig\" < \"$d/script\"; ";
  line += "then bash <(cat -- \"$d/script\"); ";
  line += "else printf '%s\\n' " + SingleQuote(l.ShellSignatureRefusedLine()) + "; exit " +
          std::to_string(kSignatureRefusedStatus) + "; fi )";
  return line;
}

std::string TerminalLauncher::InstallCommandForBuild(const L10n& l) {
  static constexpr std::string_view kSigner = ZELVO_INSTALL_SCRIPT_SIGNER;
  if (kSigner.empty()) return InstallCommand(InstallScriptURL());
  return VerifiedInstallCommand(InstallScriptURL(), kSigner, l);
}

std::string TerminalLauncher::InstallID(double seconds_since_1970) {
  // Clamped so that a clock gone wild cannot make the conversion undefined.
  double whole = std::trunc(seconds_since_1970);
  if (!(whole >= -9.2e18)) whole = -9.2e18;  // also catches NaN
  if (whole > 9.2e18) whole = 9.2e18;
  return "zelvo-install-" + std::to_string(static_cast<int64_t>(whole));
}

std::string TerminalLauncher::ScriptPath(std::string_view temp_dir, std::string_view install_id) {
  return JoinPath(temp_dir, std::string(install_id) + ".command");
}

std::string TerminalLauncher::StatusPath(std::string_view temp_dir, std::string_view install_id) {
  return JoinPath(temp_dir, std::string(install_id) + ".status");
}

std::string TerminalLauncher::ScriptText(std::string_view install_id,
                                         std::string_view quoted_status_path,
                                         std::string_view install_command, const L10n& l) {
  std::string text;
  text.reserve(640);
  text += "#!/bin/bash\n";
  text += "printf '\\033]0;";
  text += install_id;
  text += "\\007'\n";
  text += install_command;
  text += "\nSTATUS=$?\n";
  text += "echo \"$STATUS\" > ";
  text += quoted_status_path;
  text += " 2>/dev/null\n";
  text += "echo \"\"\n";
  text += "if [ \"$STATUS\" = \"0\" ]; then\n";
  text += "    echo \"" + l.ShellSuccessLine() + "\"\n";
  text += "else\n";
  text += "    echo \"" + l.ShellFailurePrefix() + "$STATUS" + l.ShellFailureSuffix() + "\"\n";
  text += "fi\n";
  text += "rm -f -- \"$0\" 2>/dev/null\n";
  text += "exit $STATUS";
  return text;
}

StatusOr<TerminalLauncher::Handle> TerminalLauncher::Launch(const L10n& l, Desktop& desktop,
                                                            TerminalListener listener) {
  const std::string& temp_dir = desktop.temp_directory();
  FileSystem& fs = desktop.file_system();

  // Everything below relies on the sticky bit: without it another user could
  // rename their own file onto either path after we made ours.
  Status status = CheckTempDirectory(fs, temp_dir);
  if (!status.ok()) return status;
  const std::string command = InstallCommandForBuild(l);

  const std::string second_id = InstallID(desktop.clock().SecondsSince1970());
  auto taken = [&](const std::string& path) {
    return fs.GetInfo(path, FollowLinks::kNo).kind != FileKind::kNone;
  };
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The second's own name while it is free; else one nobody can foresee.
    const std::string install_id =
        attempt == 0 ? second_id : second_id + "-" + UnpredictableSuffix();
    const std::string script_path = ScriptPath(temp_dir, install_id);
    const std::string status_path = StatusPath(temp_dir, install_id);
    if (taken(status_path) || taken(script_path)) continue;
    auto leftovers = std::make_shared<Leftovers>();
    leftovers->emplace_back(status_path, ExitCleanup::Kind::kFile);
    leftovers->emplace_back(script_path, ExitCleanup::Kind::kFile);

    // The status file is ours before the script exists: made afresh, it cannot
    // be a planted link or a forged result, and in a sticky directory nobody
    // else can swap it; the script's ">" then writes into this very file.
    FileInfo created;
    status = fs.CreateExclusive(status_path, kStatusFileMode, &created);
    if (!status.ok()) {
      if (taken(status_path)) continue;  // made by someone else just now
      break;
    }
    const std::string script = ScriptText(install_id, SingleQuote(status_path), command, l);
    status = fs.WriteFileAtomically(script_path, script);
    if (status.ok()) {
      status = fs.SetPermissions(script_path, kScriptMode);
      // The launch's own failure is the one reported; the removals after it
      // tidy up what it made and change nothing about it.
      if (!status.ok()) fs.Remove(script_path).IgnoreError();
    }
    if (!status.ok()) {
      fs.Remove(status_path).IgnoreError();
      // Something another user made at the script path just now stays in the
      // way; another name goes round it.
      if (taken(script_path)) continue;
      break;
    }
    status = desktop.terminal().Open(TerminalRun{install_id, script_path, status_path, RunLines(l)},
                                     std::move(listener));
    if (!status.ok()) {
      fs.Remove(script_path).IgnoreError();  // as above: the Open failure is reported
      fs.Remove(status_path).IgnoreError();
      break;
    }
    return Handle{StatusFile{status_path, created.identity}, install_id, std::move(leftovers)};
  }
  if (status.ok()) return Status::Failure(StatusCode::kRunNamesTaken, temp_dir);
  return status;
}

Alert TerminalLauncher::FailureAlert(const L10n& l, const Status& error) {
  Alert alert;
  alert.SetMessageText(l.TerminalFailTitle());
  alert.SetInformativeText(l.TerminalFailBody(l.Reason(error), InstallCommandForBuild(l)));
  alert.AddButtonWithTitle(l.ButtonGotIt());
  return alert;
}

std::string TerminalLauncher::UnpredictableSuffix() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string suffix;
  for (int i = 0; i < 16; ++i) {
    suffix += kAlphabet[std::uniform_int_distribution<int>(0, 35)(random)];
  }
  return suffix;
}

Status TerminalLauncher::CheckTempDirectory(FileSystem& fs, const std::string& temp_dir) {
  const FileInfo info = fs.GetInfo(temp_dir, FollowLinks::kYes);
  if (info.kind == FileKind::kNone) return Status::FromErrno(temp_dir, info.error);
  if (info.kind != FileKind::kDirectory) return Status::FromErrno(temp_dir, ENOTDIR);
  if ((info.mode & kStickyBit) == 0) {
    return Status::Failure(StatusCode::kTempDirectoryNotSticky, temp_dir, info.mode & 07777u);
  }
  if (info.owner != 0 && info.owner != fs.EffectiveUserId()) {
    return Status::Failure(StatusCode::kTempDirectoryOtherOwner, temp_dir, info.owner);
  }
  return Status::Ok();
}

std::string TerminalLauncher::WindowClosingScript(std::string_view install_id) {
  static constexpr std::string_view kHead =
      "tell application \"Terminal\"\n"
      "    try\n"
      "        set targetWindows to (every window whose name contains \"";
  static constexpr std::string_view kTail =
      "\")\n"
      "        repeat with w in targetWindows\n"
      "            try\n"
      "                close w saving no\n"
      "            end try\n"
      "        end repeat\n"
      "    end try\n"
      "end tell";
  static_assert(kHead.size() == 100 && kTail.size() == 151);
  std::string source;
  source.reserve(kHead.size() + install_id.size() + kTail.size());
  source += kHead;
  source += install_id;
  source += kTail;
  return source;
}

void TerminalLauncher::RemoveScript(FileSystem& fs, const std::string& temp_dir,
                                    const std::string& install_id) {
  // In the sticky directory only our own entries can be removed by us: a file
  // another user made at the name after ours went stays where it is.
  // The run is over and nothing reads the script again.
  fs.Remove(ScriptPath(temp_dir, install_id)).IgnoreError();
}

void TerminalLauncher::CloseWindow(const std::string& install_id, Desktop& desktop) {
  desktop.terminal().Close(TerminalRun{install_id, ScriptPath(desktop.temp_directory(), install_id),
                                       StatusPath(desktop.temp_directory(), install_id)});
}

}  // namespace zelvo
