#include "platform/qt/qt_terminal.h"

#include <QProcess>
#include <QString>
#include <utility>

namespace zelvo {

QtTerminal::QtTerminal(WindowClosingScript window_closing_script)
    : window_closing_script_(std::move(window_closing_script)) {}

Status QtTerminal::Open(const TerminalRun& run, TerminalListener /*listener*/) {
  QProcess process;
  process.setProgram(QStringLiteral("/usr/bin/open"));
  process.setArguments({QString::fromStdString(run.script_path)});
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  if (!process.startDetached())
    return Status::Error("/usr/bin/open: " + process.errorString().toStdString());
  return Status::Ok();
}

void QtTerminal::Close(const TerminalRun& run) {
  if (!window_closing_script_) return;
  QProcess osascript;
  osascript.start(
      QStringLiteral("/usr/bin/osascript"),
      {QStringLiteral("-e"), QString::fromStdString(window_closing_script_(run.install_id))});
  // Synchronous, as the desktop runs it; Apple events time out after two minutes.
  if (osascript.waitForStarted()) osascript.waitForFinished(120000);
}

}  // namespace zelvo
