#include "install/terminal_launcher.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "build_config.h"
#include "platform/fake/fake_desktop.h"

namespace zelvo {
namespace {

constexpr char kUrl[] = "https://install.zelvo.example:7443/zelvo/install-zelvo-app-dov.sh";
constexpr char kId[] = "zelvo-install-1734230400";
constexpr char kQuotedStatus[] = "'/tmp/zelvo-install-1734230400.status'";

TEST(TerminalLauncherTest, InstallScriptUrlComesFromTheBuild) {
  EXPECT_EQ(TerminalLauncher::InstallScriptURL(),
            "https://" ZELVO_INSTALL_SCRIPT_HOST ":7443/zelvo/install-zelvo-app-dov.sh");
}

TEST(TerminalLauncherTest, SingleQuoteEscapesOnlyApostrophes) {
  struct Case {
    const char* text;
    const char* quoted;
  };
  const Case kCases[] = {
      {"", "''"},
      {"plain", "'plain'"},
      {"a'b", "'a'\\''b'"},
      {"'", "''\\'''"},
      {"''", "''\\'''\\'''"},
      {"'x'", "''\\''x'\\'''"},
      // Everything else is literal inside single quotes and stays as it is.
      {"$HOME `id` \"q\" \\n \n\t*?", "'$HOME `id` \"q\" \\n \n\t*?'"},
      {"/tmp/zelvo-install-1734230400.status", "'/tmp/zelvo-install-1734230400.status'"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(TerminalLauncher::SingleQuote(c.text), c.quoted) << c.text;
  }
}

TEST(TerminalLauncherTest, InstallCommandFetchesWholeOverHttpsOnlyThenRuns) {
  EXPECT_EQ(TerminalLauncher::InstallCommand(kUrl),
            "INSTALL_SCRIPT=\"$(curl --proto '=https' -fsSL "
            "'https://install.zelvo.example:7443/zelvo/install-zelvo-app-dov.sh')\" && "
            "bash <(printf '%s\\n' \"$INSTALL_SCRIPT\")");
  EXPECT_EQ(TerminalLauncher::InstallCommand("https://install.zelvo.example:7443/a'b"),
            "INSTALL_SCRIPT=\"$(curl --proto '=https' -fsSL "
            "'https://install.zelvo.example:7443/a'\\''b')\" && "
            "bash <(printf '%s\\n' \"$INSTALL_SCRIPT\")");
}

TEST(TerminalLauncherTest, InstallIdTakesWholeSeconds) {
  EXPECT_EQ(TerminalLauncher::InstallID(1734230400.9), "zelvo-install-1734230400");
  EXPECT_EQ(TerminalLauncher::InstallID(1734230400.0), "zelvo-install-1734230400");
  EXPECT_EQ(TerminalLauncher::InstallID(0.999), "zelvo-install-0");
  EXPECT_EQ(TerminalLauncher::InstallID(9999999999.5), "zelvo-install-9999999999");
}

TEST(TerminalLauncherTest, InstallIdFromAWildClockStaysLettersDigitsAndHyphens) {
  for (double t : {-1.5, -0.5, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    const std::string id = TerminalLauncher::InstallID(t);
    ASSERT_TRUE(id.starts_with("zelvo-install-")) << id;
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    })) << id;
  }
}

TEST(TerminalLauncherTest, PathsLieInTheTempDirectory) {
  EXPECT_EQ(TerminalLauncher::ScriptPath("/tmp", kId), "/tmp/zelvo-install-1734230400.command");
  EXPECT_EQ(TerminalLauncher::StatusPath("/tmp", kId), "/tmp/zelvo-install-1734230400.status");
  EXPECT_EQ(TerminalLauncher::StatusPath("/var/t/", kId), "/var/t/zelvo-install-1734230400.status");
}

TEST(TerminalLauncherTest, EnglishScriptByteForByte) {
  const std::string text = TerminalLauncher::ScriptText(
      kId, kQuotedStatus, TerminalLauncher::InstallCommand(kUrl), L10n(InstallerLanguage::kEn));
  EXPECT_EQ(text,
            "#!/bin/bash\n"
            "printf '\\033]0;zelvo-install-1734230400\\007'\n"
            "INSTALL_SCRIPT=\"$(curl --proto '=https' -fsSL "
            "'https://install.zelvo.example:7443/zelvo/install-zelvo-app-dov.sh')\" && "
            "bash <(printf '%s\\n' \"$INSTALL_SCRIPT\")\n"
            "STATUS=$?\n"
            "echo \"$STATUS\" > '/tmp/zelvo-install-1734230400.status' 2>/dev/null\n"
            "echo \"\"\n"
            "if [ \"$STATUS\" = \"0\" ]; then\n"
            "    echo \"✓ Install complete. Return to Zelvo Installer and click Quit — this window "
            "will close automatically.\"\n"
            "else\n"
            "    echo \"✗ Install failed (exit $STATUS). You can close this window and retry from "
            "the installer.\"\n"
            "fi\n"
            "rm -f -- \"$0\" 2>/dev/null\n"
            "exit $STATUS");
}

TEST(TerminalLauncherTest, ChineseScriptWithAnApostropheInTheUrlByteForByte) {
  const std::string text = TerminalLauncher::ScriptText(
      kId, kQuotedStatus,
      TerminalLauncher::InstallCommand("https://install.zelvo.example:7443/a'b"),
      L10n(InstallerLanguage::kZh));
  EXPECT_EQ(text,
            "#!/bin/bash\n"
            "printf '\\033]0;zelvo-install-1734230400\\007'\n"
            "INSTALL_SCRIPT=\"$(curl --proto '=https' -fsSL "
            "'https://install.zelvo.example:7443/a'\\''b')\" && "
            "bash <(printf '%s\\n' \"$INSTALL_SCRIPT\")\n"
            "STATUS=$?\n"
            "echo \"$STATUS\" > '/tmp/zelvo-install-1734230400.status' 2>/dev/null\n"
            "echo \"\"\n"
            "if [ \"$STATUS\" = \"0\" ]; then\n"
            "    echo \"✓ 安装完成. 返回 Zelvo Installer 点击退出, 本窗口会自动关闭.\"\n"
            "else\n"
            "    echo \"✗ 安装失败 (exit $STATUS). 可关闭本窗口, 返回安装器重试.\"\n"
            "fi\n"
            "rm -f -- \"$0\" 2>/dev/null\n"
            "exit $STATUS");
}

TEST(TerminalLauncherTest, ScriptHasThirteenLinesAndNoFinalLineFeed) {
  for (InstallerLanguage lang : {InstallerLanguage::kZh, InstallerLanguage::kEn}) {
    const std::string text = TerminalLauncher::ScriptText(
        kId, kQuotedStatus, TerminalLauncher::InstallCommand(kUrl), L10n(lang));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
    EXPECT_TRUE(text.ends_with("exit $STATUS"));
  }
}

TEST(TerminalLauncherTest, WindowClosingScriptByteForByte) {
  const std::string source = TerminalLauncher::WindowClosingScript(kId);
  EXPECT_EQ(source,
            "tell application \"Terminal\"\n"
            "    try\n"
            "        set targetWindows to (every window whose name contains "
            "\"zelvo-install-1734230400\")\n"
            "        repeat with w in targetWindows\n"
            "            try\n"
            "                close w saving no\n"
            "            end try\n"
            "        end repeat\n"
            "    end try\n"
            "end tell");
  // The fixed head and tail around the ID.
  EXPECT_EQ(source.find(kId), 100u);
  EXPECT_EQ(source.size() - 100 - std::string(kId).size(), 151u);
}

TEST(TerminalLauncherTest, CloseWindowAsksTheTerminalToCloseThatRunOnce) {
  FakeDesktop desktop;
  FakeTerminal& terminal = desktop.terminal();
  TerminalLauncher::CloseWindow(kId, desktop);
  EXPECT_EQ(terminal.runs_closed(),
            std::vector<TerminalRun>{(TerminalRun{kId, "/tmp/zelvo-install-1734230400.command",
                                                  "/tmp/zelvo-install-1734230400.status"})});
  EXPECT_TRUE(terminal.runs_opened().empty());
}

constexpr char kSignerKey[] =
    "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIMEjztDe+CGEQitUSHA5QEi7Ssty3bX3MpHha4oKcoj5";

TEST(TerminalLauncherTest, VerifiedInstallCommandByteForByte) {
  EXPECT_EQ(
      TerminalLauncher::VerifiedInstallCommand(kUrl, kSignerKey, L10n(InstallerLanguage::kEn)),
      "( d=\"$(mktemp -d \"${TMPDIR:-/tmp}/zelvo-verify.XXXXXXXX\")\" || exit; "
      "trap 'rm -rf -- \"$d\"' EXIT; "
      "curl --proto '=https' -fsSL -o \"$d/script\" "
      "'https://install.zelvo.example:7443/zelvo/install-zelvo-app-dov.sh' || exit; "
      "if curl --proto '=https' -fsSL -o \"$d/script.sig\" "
      "'https://install.zelvo.example:7443/zelvo/install-zelvo-app-dov.sh.sig' && "
      "printf '%s\\n' 'zelvo-install-signer namespaces=\"zelvo-install\" ssh-ed25519 "
      "AAAAC3NzaC1lZDI1NTE5AAAAIMEjztDe+CGEQitUSHA5QEi7Ssty3bX3MpHha4oKcoj5' "
      "> \"$d/allowed_signers\" && "
      "ssh-keygen -Y verify -f \"$d/allowed_signers\" -I zelvo-install-signer -n zelvo-install "
      "-s \"$d/script.sig\" < \"$d/script\"; "
      "then bash <(cat -- \"$d/script\"); "
      "else printf '%s\\n' '✗ The installation script was not run: its signature is missing or "
      "not valid.'; exit 120; fi )");
}

// The address is quoted in both fetches (the signature's URL is the script's
// plus ".sig"), and the refusal line speaks the catalogue's language.
TEST(TerminalLauncherTest, VerifiedInstallCommandQuotesTheUrlAndSpeaksTheLanguage) {
  const std::string zh = TerminalLauncher::VerifiedInstallCommand(
      "https://install.zelvo.example:7443/a'b", kSignerKey, L10n(InstallerLanguage::kZh));
  EXPECT_NE(zh.find(" -o \"$d/script\" 'https://install.zelvo.example:7443/a'\\''b' || exit; "),
            std::string::npos)
      << zh;
  EXPECT_NE(zh.find(" -o \"$d/script.sig\" 'https://install.zelvo.example:7443/a'\\''b.sig' && "),
            std::string::npos)
      << zh;
  EXPECT_NE(zh.find("else printf '%s\\n' '✗ 安装脚本未运行: 它的签名缺失或无效.'; exit 120; fi )"),
            std::string::npos)
      << zh;
}

}  // namespace
}  // namespace zelvo
