#include "platform/qt/qt_apple_script_runner.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <string>

#include "install/terminal_launcher.h"
#include "platform/x11/x11_window_closer.h"

namespace zelvo {
namespace {

// The window-closing script exactly as the installer sends it.
std::string ClosingScript(const std::string& id) {
  return TerminalLauncher::WindowClosingScript(id);
}

struct ParseCase {
  const char* name;
  std::string source;
  std::optional<std::string> expected;
};

TEST(ParseWindowClosingScriptTest, FindsTheQuotedNameOnlyInTheClosingScript) {
  const ParseCase cases[] = {
      {"TheInstallersScript", ClosingScript("zelvo-install-1734230400"),
       "zelvo-install-1734230400"},
      {"OnOneLine",
       "tell application \"Terminal\" to close (every window whose name contains \"abc\") "
       "saving no\nend tell",
       "abc"},
      {"EscapesRead", ClosingScript("a\\\"b\\\\c"), "a\"b\\c"},
      {"EmptyNameWouldMatchAll", ClosingScript(""), std::nullopt},
      {"AnotherApplication",
       "tell application \"Finder\"\nclose (every window whose name contains \"x\")\nend tell",
       std::nullopt},
      {"NoClose",
       "tell application \"Terminal\"\nget (every window whose name contains \"x\")\nend tell",
       std::nullopt},
      {"UnterminatedName",
       "tell application \"Terminal\"\nclose (every window whose name contains \"x", std::nullopt},
      {"Nothing", "", std::nullopt},
      {"Shell", "do shell script \"rm -rf ~\"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseWindowClosingScript(c.source), c.expected) << c.name;
  }
}

TEST(QtAppleScriptRunnerTest, WithoutADisplayNothingHappensSilently) {
  const QByteArray saved = qgetenv("DISPLAY");
  qputenv("DISPLAY", ":65000");  // no server there
  QtAppleScriptRunner runner;
  runner.Execute(ClosingScript("zelvo-install-1"));
  EXPECT_EQ(runner.last_windows_asked(), 0);
  runner.Execute("beep");
  EXPECT_EQ(runner.last_windows_asked(), 0);
  if (saved.isNull()) {
    qunsetenv("DISPLAY");
  } else {
    qputenv("DISPLAY", saved);
  }
}

TEST(X11WindowCloserTest, AnEmptyNameOrNoDisplayAsksNobody) {
  EXPECT_EQ(X11WindowCloser::CloseWindowsWhoseNameContains("", ":65000"), 0);
  EXPECT_EQ(X11WindowCloser::CloseWindowsWhoseNameContains("x", ":65000"), 0);
}

}  // namespace
}  // namespace zelvo
