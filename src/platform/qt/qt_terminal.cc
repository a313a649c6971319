#include "platform/qt/qt_terminal.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtGlobal>
#include <utility>

#ifndef __APPLE__
#include "platform/x11/x11_window_closer.h"
#endif

namespace zelvo {
namespace {

bool IsXtermFamily(const QString& path) {
  static const QStringList kXterms = {QStringLiteral("xterm"), QStringLiteral("uxterm"),
                                      QStringLiteral("lxterm"), QStringLiteral("koi8rxterm")};
  return kXterms.contains(QFileInfo(path).fileName());
}

QString FindOnPath(const QString& name) {
  if (name.startsWith(QLatin1Char('/'))) {
    const QFileInfo info(name);
    return info.isFile() && info.isExecutable() ? name : QString();
  }
  return QStandardPaths::findExecutable(name);
}

// Starts `program` on its own: it outlives us, and holds none of our standard
// streams (a pipe a caller reads to its end must not wait for the terminal).
bool StartDetached(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  return process.startDetached();
}

}  // namespace

std::optional<TerminalCommand> TerminalCommandFor(const QString& script,
                                                  const QString& terminal_variable,
                                                  const ExecutableFinder& find_executable) {
  QStringList candidates;
  if (!terminal_variable.trimmed().isEmpty()) candidates << terminal_variable;
  candidates << QStringLiteral("x-terminal-emulator") << QStringLiteral("xterm");
  for (const QString& name : candidates) {
    const QString path = find_executable(name);
    if (path.isEmpty()) continue;
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (IsXtermFamily(path) || IsXtermFamily(resolved)) {
      return TerminalCommand{path, {QStringLiteral("-hold"), QStringLiteral("-e"), script}};
    }
    return TerminalCommand{path,
                           {QStringLiteral("-e"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                            QStringLiteral("\"$0\"; while read -r _; do :; done"), script}};
  }
  return std::nullopt;
}

QtTerminal::QtTerminal(WindowClosingScript window_closing_script)
    : find_executable_(FindOnPath), window_closing_script_(std::move(window_closing_script)) {}

QtTerminal::QtTerminal(ExecutableFinder find_executable, std::optional<QString> terminal_variable)
    : find_executable_(std::move(find_executable)),
      terminal_variable_(std::move(terminal_variable)) {}

bool QtTerminal::Open(const TerminalRun& run) {
  const QString path = QString::fromStdString(run.script_path);
#ifdef __APPLE__
  return StartDetached(QStringLiteral("/usr/bin/open"), {path});
#else
  const QString terminal =
      terminal_variable_ ? *terminal_variable_ : qEnvironmentVariable("TERMINAL");
  const auto command = TerminalCommandFor(path, terminal, find_executable_);
  if (!command) return false;
  return StartDetached(command->program, command->arguments);
#endif
}

void QtTerminal::Close(const TerminalRun& run) {
#ifdef __APPLE__
  if (!window_closing_script_) return;
  QProcess osascript;
  osascript.start(
      QStringLiteral("/usr/bin/osascript"),
      {QStringLiteral("-e"), QString::fromStdString(window_closing_script_(run.install_id))});
  // Synchronous, as the desktop runs it; Apple events time out after two minutes.
  if (osascript.waitForStarted()) osascript.waitForFinished(120000);
#else
  last_windows_asked_ = X11WindowCloser::CloseWindowsWhoseNameContains(run.install_id);
#endif
}

}  // namespace zelvo
