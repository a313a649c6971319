#include "platform/qt/qt_apple_script_runner.h"

#include <QProcess>
#include <QStringList>

#include "platform/x11/x11_window_closer.h"

namespace zelvo {
namespace {

// Reads the AppleScript string literal whose text starts at `pos` (just after
// its opening quote). Nothing when it does not end.
std::optional<std::string> ReadStringLiteral(const std::string& source, std::size_t pos,
                                             std::size_t* end) {
  std::string text;
  for (std::size_t i = pos; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '"') {
      *end = i + 1;
      return text;
    }
    if (c == '\\') {
      if (++i >= source.size()) return std::nullopt;
      const char escaped = source[i];
      if (escaped == 'n') {
        text += '\n';
      } else if (escaped == 't') {
        text += '\t';
      } else if (escaped == 'r') {
        text += '\r';
      } else {
        text += escaped;
      }
      continue;
    }
    text += c;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseWindowClosingScript(const std::string& source) {
  static const std::string kTell = "tell application \"Terminal\"";
  static const std::string kWhose = "every window whose name contains \"";
  const std::size_t tell = source.find(kTell);
  if (tell == std::string::npos) return std::nullopt;
  const std::size_t whose = source.find(kWhose, tell + kTell.size());
  if (whose == std::string::npos) return std::nullopt;
  std::size_t end = 0;
  auto name = ReadStringLiteral(source, whose + kWhose.size(), &end);
  if (!name || name->empty()) return std::nullopt;
  // The windows found must be closed; anything else is not this script.
  if (source.find("close ", tell) == std::string::npos) return std::nullopt;
  return name;
}

void QtAppleScriptRunner::Execute(const std::string& source) {
#ifdef __APPLE__
  QProcess osascript;
  osascript.start(QStringLiteral("/usr/bin/osascript"),
                  {QStringLiteral("-e"), QString::fromStdString(source)});
  // Synchronous, as the desktop runs it; Apple events time out after two minutes.
  if (osascript.waitForStarted()) osascript.waitForFinished(120000);
#else
  last_windows_asked_ = 0;
  if (auto name = ParseWindowClosingScript(source)) {
    last_windows_asked_ = X11WindowCloser::CloseWindowsWhoseNameContains(*name);
  }
#endif
}

}  // namespace zelvo
