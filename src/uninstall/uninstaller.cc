#include "uninstall/uninstaller.h"

#include <unistd.h>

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
  if (home.empty() || home.front() != '/') return Report{false};

  const std::string tool = ToolPath(home);
  const std::string agent = AgentPath(home);
  const std::vector<std::string> removals = RemovalList(home);

  // Root acts only where nobody else can change what it acts on. Once that
  // holds, it holds until root changes it: the paths can then be used by name.
  const bool as_root = effective_uid == 0;
  if (as_root) {
    if (!trust.CheckHome(home).ok()) return Report{false};
    for (const std::string& path : removals) {
      if (!trust.CheckWayTo(path).ok()) return Report{false};
    }
    if (!trust.CheckProgram(tool).ok() || !trust.CheckProgram(launchctl_path).ok()) {
      return Report{false};
    }
  }

  // The daemon is stopped with the tool before the tool goes, and the agent
  // unloaded before its property list goes. Root checks each program again
  // right before starting it.
  if (fs.IsExecutableFile(tool)) {
    if (as_root && !trust.CheckProgram(tool).ok()) return Report{false};
    ShellRunner::Run(tool, {"daemon", "stop"}, kDaemonStopTimeoutSeconds);
  }
  if (fs.PresenceOf(agent) == Presence::kPresent) {
    if (as_root && !trust.CheckProgram(launchctl_path).ok()) return Report{false};
    ShellRunner::Run(launchctl_path, {"unload", "-w", agent}, kUnloadTimeoutSeconds);
  }

  Report report;
  for (const std::string& path : removals) {
    switch (fs.PresenceOf(path)) {
      case Presence::kAbsent:
        break;
      case Presence::kUnknown:
        report.all_ok = false;
        break;
      case Presence::kPresent:
        if (!fs.RemoveAll(path).ok()) report.all_ok = false;
        break;
    }
  }
  return report;
}

}  // namespace zelvo
