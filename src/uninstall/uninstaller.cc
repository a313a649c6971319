#include "uninstall/uninstaller.h"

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

void Uninstaller::RunShell(const std::string& path, const std::vector<std::string>& args,
                           double timeout_seconds) {
  ShellRunner::Run(path, args, timeout_seconds);
}

Uninstaller::Report Uninstaller::Run(const std::string& home, FileSystem& fs,
                                     const std::string& launchctl_path) {
  if (home.empty() || home.front() != '/') return Report{false};

  const std::string tool = ToolPath(home);
  const std::string agent = AgentPath(home);
  const std::vector<std::string> removals = RemovalList(home);

  // The daemon is stopped with the tool before the tool goes, and the agent
  // unloaded before its property list goes.
  if (fs.IsExecutableFile(tool)) RunShell(tool, {"daemon", "stop"}, kDaemonStopTimeoutSeconds);
  if (fs.Exists(agent)) RunShell(launchctl_path, {"unload", "-w", agent}, kUnloadTimeoutSeconds);

  Report report;
  for (const std::string& path : removals) {
    if (!fs.Exists(path)) continue;
    if (!fs.RemoveAll(path).ok()) report.all_ok = false;
  }
  return report;
}

}  // namespace zelvo
