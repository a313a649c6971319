#include "uninstall/uninstaller.h"

#include <unistd.h>

#include "l10n/l10n.h"
#include "platform/error_log.h"
#include "uninstall/shell_runner.h"

namespace zelvo {

std::string Uninstaller::ToolPath(const std::string& home) { return home + "/.local/bin/zelvo"; }

std::string Uninstaller::AgentPath(const std::string& home) {
  return home + "/Library/LaunchAgents/com.zelvo-cli.daemon.plist";
}

std::vector<std::string> Uninstaller::RemovalList(const std::string& home) {
  return {
      ToolPath(home),
      home + "/.local/bin/plimo",
      home + "/.local/bin/trubex",
      home + "/.local/lib/zelvo",
      AgentPath(home),
      home + "/.zelvo",
  };
}

Uninstaller::Report Uninstaller::Run(const std::string& home, FileSystem& fs,
                                     const std::string& launchctl_path) {
  return Run(home, fs, launchctl_path, static_cast<unsigned>(geteuid()));
}

Uninstaller::Report Uninstaller::Run(const std::string& home, FileSystem& fs,
                                     const std::string& launchctl_path, unsigned effective_uid,
                                     RootTrust& trust) {
  if (home.empty() || home.front() != '/') {
    LogError("Uninstall refused: the home directory \"" + home + "\" is not an absolute path");
    return Report{false};
  }

  const std::string tool = ToolPath(home);
  const std::string agent = AgentPath(home);
  const std::vector<std::string> removals = RemovalList(home);

  // Root acts only where nobody else can change what it acts on. Once that
  // holds, it holds until root changes it: the paths can then be used by name.
  const bool as_root = effective_uid == 0;
  auto trusted = [](const Status& checked) {
    if (checked.ok()) return true;
    LogError("Uninstall refused as root: " + L10n(InstallerLanguage::kEn).Reason(checked));
    return false;
  };
  if (as_root) {
    if (!trusted(trust.CheckHome(home))) return Report{false};
    for (const std::string& path : removals) {
      if (!trusted(trust.CheckWayTo(path))) return Report{false};
    }
    if (!trusted(trust.CheckProgram(tool)) || !trusted(trust.CheckProgram(launchctl_path))) {
      return Report{false};
    }
  }

  // The daemon is stopped with the tool before the tool goes, and the agent
  // unloaded before its property list goes. Root checks each program again
  // right before starting it.
  if (fs.IsExecutableFile(tool)) {
    if (as_root && !trusted(trust.CheckProgram(tool))) return Report{false};
    ShellRunner::Run(tool, {"daemon", "stop"}, kDaemonStopTimeoutSeconds);
  }
  if (fs.PresenceOf(agent) == Presence::kPresent) {
    if (as_root && !trusted(trust.CheckProgram(launchctl_path))) return Report{false};
    ShellRunner::Run(launchctl_path, {"unload", "-w", agent}, kUnloadTimeoutSeconds);
  }

  Report report;
  for (const std::string& path : removals) {
    switch (fs.PresenceOf(path)) {
      case Presence::kAbsent:
        break;
      case Presence::kUnknown:
        LogError("Uninstall: " + path + ": could not be looked up, may still be there");
        report.all_ok = false;
        break;
      case Presence::kPresent:
        if (const Status removed = fs.RemoveAll(path); !removed.ok()) {
          LogError("Uninstall: not removed: " + L10n(InstallerLanguage::kEn).Reason(removed));
          report.all_ok = false;
        }
        break;
    }
  }
  return report;
}

}  // namespace zelvo
