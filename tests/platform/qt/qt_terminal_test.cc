#include "platform/qt/qt_terminal.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <string>

#include "platform/x11/x11_window_closer.h"

namespace zelvo {
namespace {

const QString kScript = "/tmp/zelvo-install-1734230400.command";
const QStringList kHeld = {"-hold", "-e", kScript};
const QStringList kWrapped = {"-e", "/bin/sh", "-c", "\"$0\"; while read -r _; do :; done",
                              kScript};

ExecutableFinder Finder(QMap<QString, QString> installed) {
  return [installed](const QString& name) { return installed.value(name); };
}

struct ChoiceCase {
  const char* name;
  QString terminal_variable;
  QMap<QString, QString> installed;
  std::optional<TerminalCommand> expected;
};

TEST(TerminalCommandTest, ChoosesTheFirstTerminalFoundAndKeepsItsWindowOpen) {
  const ChoiceCase cases[] = {
      {"TerminalVariableFirst",
       "kitty",
       {{"kitty", "/opt/fake/kitty"}, {"xterm", "/opt/fake/xterm"}},
       TerminalCommand{"/opt/fake/kitty", kWrapped}},
      {"TerminalVariableMissing",
       "kitty",
       {{"x-terminal-emulator", "/opt/fake/x-terminal-emulator"}},
       TerminalCommand{"/opt/fake/x-terminal-emulator", kWrapped}},
      {"XtermAsTheVariable",
       "xterm",
       {{"xterm", "/opt/fake/xterm"}},
       TerminalCommand{"/opt/fake/xterm", kHeld}},
      {"OnlyXterm", "", {{"xterm", "/opt/fake/xterm"}}, TerminalCommand{"/opt/fake/xterm", kHeld}},
      {"UxtermIsAnXterm",
       "uxterm",
       {{"uxterm", "/opt/fake/uxterm"}},
       TerminalCommand{"/opt/fake/uxterm", kHeld}},
      // Taken as one name: never split into a program and options.
      {"VariableIsOneName",
       "xterm -e rm",
       {{"xterm", "/opt/fake/xterm"}},
       TerminalCommand{"/opt/fake/xterm", kHeld}},
      {"NothingInstalled", "", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TerminalCommandFor(kScript, c.terminal_variable, Finder(c.installed)), c.expected)
        << c.name;
  }
}

TEST(TerminalCommandTest, AnXtermBehindTheAlternativesLinkIsHeldOpen) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString real = dir.filePath("lxterm");
  QFile file(real);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString link = dir.filePath("x-terminal-emulator");
  ASSERT_TRUE(QFile::link(real, link));
  EXPECT_EQ(TerminalCommandFor(kScript, "", Finder({{"x-terminal-emulator", link}})),
            (TerminalCommand{link, kHeld}));
}

const TerminalRun kRun{"zelvo-install-1734230400", kScript.toStdString()};

TEST(QtTerminalTest, NoTerminalMeansFalseAndNothingStarted) {
  QtTerminal terminal([](const QString&) { return QString(); }, QString());
  EXPECT_FALSE(terminal.Open(kRun));
}

TEST(QtTerminalTest, ATerminalThatCannotStartMeansFalse) {
  QtTerminal terminal([](const QString&) { return QString("/nonexistent/xterm"); }, QString());
  EXPECT_FALSE(terminal.Open(kRun));
}

TEST(QtTerminalTest, WithoutADisplayCloseAsksNobodySilently) {
  const QByteArray saved = qgetenv("DISPLAY");
  qputenv("DISPLAY", ":65000");  // no server there
  QtTerminal terminal;
  terminal.Close(kRun);
  EXPECT_EQ(terminal.last_windows_asked(), 0);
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
