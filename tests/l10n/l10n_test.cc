#include "l10n/l10n.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zelvo {
namespace {

struct KeyRow {
  const char* key;
  std::string (L10n::*text)() const;
  const char* zh;
  const char* en;
};

// Every text without arguments, in declared order, with its two texts written
// out literally.
const KeyRow kKeys[] = {
    {"subtitle", &L10n::Subtitle, "本地 AI 工作台 · 一键安装",
     "Local AI workbench · one-click install"},
    {"appDescription", &L10n::AppDescription,
     "将安装 Zelvo Mac App (内置 CLI), 装完后在 App 内完成账号绑定.",
     "Installs Zelvo Mac App (CLI included). Sign in from the app after install."},
    {"buttonInstallApp", &L10n::ButtonInstallApp, "安装 Zelvo Mac App", "Install Zelvo Mac App"},
    {"buttonInstalling", &L10n::ButtonInstalling, "安装中 · Terminal 内查看日志",
     "Installing · see logs in Terminal"},
    {"buttonSucceeded", &L10n::ButtonSucceeded, "已安装成功 · 点击退出",
     "Install succeeded · click to quit"},
    {"buttonCancel", &L10n::ButtonCancel, "取消", "Cancel"},
    {"buttonGotIt", &L10n::ButtonGotIt, "知道了", "Got it"},
    {"buttonQuit", &L10n::ButtonQuit, "退出", "Quit"},
    {"footerHint", &L10n::FooterHint, "双击执行 · Terminal 内查看完整安装日志",
     "Double-click to run · full logs shown in Terminal"},
    {"footerCopyright", &L10n::FooterCopyright, "© 2026 Zelvo · 保留所有权利",
     "© 2026 Zelvo · All rights reserved"},
    {"menuAbout", &L10n::MenuAbout, "关于 Zelvo Installer", "About Zelvo Installer"},
    {"menuUninstall", &L10n::MenuUninstall, "卸载 Zelvo CLI…", "Uninstall Zelvo CLI…"},
    {"menuQuit", &L10n::MenuQuit, "退出 Zelvo Installer", "Quit Zelvo Installer"},
    {"menuControl", &L10n::MenuControl, "菜单", "Menu"},
    {"uninstallConfirmTitle", &L10n::UninstallConfirmTitle, "确认卸载 Zelvo CLI?",
     "Uninstall Zelvo CLI?"},
    {"uninstallConfirmMessage", &L10n::UninstallConfirmMessage,
     "此操作将完全卸载 Zelvo CLI, 清除账号绑定和本机数据, 且不可撤销. 确定要继续吗?",
     "This will fully remove Zelvo CLI, clearing account binding and local data. It cannot be "
     "undone. Continue?"},
    {"uninstallButton", &L10n::UninstallButton, "确认卸载", "Uninstall"},
    {"uninstallDoneTitle", &L10n::UninstallDoneTitle, "已完成卸载", "Uninstall complete"},
    {"uninstallDoneMessage", &L10n::UninstallDoneMessage, "Zelvo CLI 已从本机移除.",
     "Zelvo CLI has been removed from this machine."},
    {"uninstallFailedTitle", &L10n::UninstallFailedTitle, "卸载未完全成功",
     "Uninstall did not fully complete"},
    {"uninstallFailedMessage", &L10n::UninstallFailedMessage,
     "部分文件未能清理, 请稍后重试或联系管理员.",
     "Some files could not be cleaned up. Please retry later or contact an administrator."},
    {"uninstallDuringRunTitle", &L10n::UninstallDuringRunTitle, "正在安装",
     "An install is under way"},
    {"terminalFailTitle", &L10n::TerminalFailTitle, "启动 Terminal 失败",
     "Failed to launch Terminal"},
    {"shellSuccessLine", &L10n::ShellSuccessLine,
     "✓ 安装完成. 返回 Zelvo Installer 点击退出, 本窗口会自动关闭.",
     "✓ Install complete. Return to Zelvo Installer and click Quit — this window will close "
     "automatically."},
    {"shellFailurePrefix", &L10n::ShellFailurePrefix, "✗ 安装失败 (exit ",
     "✗ Install failed (exit "},
    {"shellFailureSuffix", &L10n::ShellFailureSuffix, "). 可关闭本窗口, 返回安装器重试.",
     "). You can close this window and retry from the installer."},
    {"windowTitle", &L10n::WindowTitle, "Zelvo Installer", "Zelvo Installer"},
    {"shellSignatureRefusedLine", &L10n::ShellSignatureRefusedLine,
     "✗ 安装脚本未运行: 它的签名缺失或无效.",
     "✗ The installation script was not run: its signature is missing or not valid."},
    {"shellInstallerGoneLine", &L10n::ShellInstallerGoneLine,
     "安装器已退出, 本次安装不会运行. 可关闭本窗口.",
     "The installer has quit, so this install does not run. You can close this window."},
    {"shellAlreadyRunningLine", &L10n::ShellAlreadyRunningLine,
     "本次安装已在另一个窗口中运行. 可关闭本窗口.",
     "This install already runs in another window. You can close this one."},
    // Beyond the keys.
    {"buttonOK", &L10n::ButtonOK, "确定", "OK"},
};

// Full-width comma, full stop, question mark, colon and parentheses.
const char* const kFullWidth[] = {"\xEF\xBC\x8C", "\xE3\x80\x82", "\xEF\xBC\x9F",
                                  "\xEF\xBC\x9A", "\xEF\xBC\x88", "\xEF\xBC\x89"};

struct ReasonRow {
  const char* what;
  Status status;
  std::string zh;
  std::string en;
};

// Every failure the launch alert can give, typed by whoever met it and put into
// words here: the installer's own sentences in each language, a system error in
// the C library's words after the path, another program's words as they are.
const ReasonRow kReasons[] = {
    {"no terminal", Status::Failure(StatusCode::kNoTerminal),
     "未找到终端程序 (请设置 $TERMINAL, 或安装 x-terminal-emulator 或 xterm)",
     "No terminal program found (set $TERMINAL, or install x-terminal-emulator or xterm)"},
    {"not sticky", Status::Failure(StatusCode::kTempDirectoryNotSticky, "/tmp", 0777),
     "/tmp: 未设置粘滞位 (权限 0777), 其他用户可以替换安装器的文件",
     "/tmp: Not sticky (mode 0777): another user could replace the installer's files"},
    {"not sticky, only the permission bits",
     Status::Failure(StatusCode::kTempDirectoryNotSticky, "/t", 040700),
     "/t: 未设置粘滞位 (权限 0700), 其他用户可以替换安装器的文件",
     "/t: Not sticky (mode 0700): another user could replace the installer's files"},
    {"another owner", Status::Failure(StatusCode::kTempDirectoryOtherOwner, "/tmp", 1001),
     "/tmp: 属于用户 1001, 既不是 root 也不是当前用户",
     "/tmp: Owned by user 1001, neither root nor this user"},
    {"did not start", Status::Failure(StatusCode::kTerminalDidNotStartRun, "/usr/bin/kgx"),
     "/usr/bin/kgx: 终端没有开始运行安装", "/usr/bin/kgx: the terminal did not start the run"},
    {"ended before", Status::Failure(StatusCode::kTerminalEndedBeforeRun),
     "终端在安装开始运行前就已结束", "the terminal ended before the run started"},
    {"every name taken", Status::Failure(StatusCode::kRunNamesTaken, "/tmp"),
     "/tmp: 安装文件可用的名称都已被占用", "/tmp: Every name for the run's files is taken"},
    {"not a regular file", Status::Failure(StatusCode::kNotRegularFile, "/tmp/a.command"),
     "/tmp/a.command: 不是普通文件", "/tmp/a.command: Not a regular file"},
    {"system error", Status::FromErrno("/tmp/a.status", EEXIST), "/tmp/a.status: File exists",
     "/tmp/a.status: File exists"},
    {"another program's words", Status::Error("/usr/bin/open: Process failed to start"),
     "/usr/bin/open: Process failed to start", "/usr/bin/open: Process failed to start"},
};

TEST(L10nTest, EveryKeyGivesItsTextInBothLanguages) {
  const L10n zh(InstallerLanguage::kZh);
  const L10n en(InstallerLanguage::kEn);
  for (const KeyRow& row : kKeys) {
    EXPECT_EQ((zh.*row.text)(), row.zh) << row.key;
    EXPECT_EQ((en.*row.text)(), row.en) << row.key;
  }
}

TEST(L10nTest, OnlyTheWindowTitleIsTheSameInBothLanguages) {
  const L10n zh(InstallerLanguage::kZh);
  const L10n en(InstallerLanguage::kEn);
  for (const KeyRow& row : kKeys) {
    if (std::string(row.key) == "windowTitle") {
      EXPECT_EQ((zh.*row.text)(), (en.*row.text)());
    } else {
      EXPECT_NE((zh.*row.text)(), (en.*row.text)()) << row.key;
    }
  }
}

TEST(L10nTest, LangReadsBackTheLanguage) {
  EXPECT_EQ(L10n(InstallerLanguage::kZh).lang(), InstallerLanguage::kZh);
  EXPECT_EQ(L10n(InstallerLanguage::kEn).lang(), InstallerLanguage::kEn);
}

TEST(L10nTest, SignsAreSingleCharactersNotLookAlikes) {
  const L10n en(InstallerLanguage::kEn);
  const L10n zh(InstallerLanguage::kZh);
  for (const L10n& l : {en, zh}) {
    // U+2026 HORIZONTAL ELLIPSIS, not three full stops.
    const std::string uninstall = l.MenuUninstall();
    EXPECT_TRUE(uninstall.ends_with("\xE2\x80\xA6")) << uninstall;
    EXPECT_EQ(uninstall.find("..."), std::string::npos);
    // U+00B7 MIDDLE DOT with a space on each side.
    for (const std::string& text : {l.ButtonSucceeded(), l.ButtonInstalling(), l.FooterHint(),
                                    l.Subtitle(), l.FooterCopyright()}) {
      EXPECT_NE(text.find(" \xC2\xB7 "), std::string::npos) << text;
    }
    // U+00A9 COPYRIGHT SIGN.
    EXPECT_TRUE(l.FooterCopyright().starts_with("\xC2\xA9 2026 Zelvo"));
    // U+2713 CHECK MARK and U+2717 BALLOT X open the script's result lines.
    EXPECT_TRUE(l.ShellSuccessLine().starts_with("\xE2\x9C\x93 "));
    EXPECT_TRUE(l.ShellFailurePrefix().starts_with("\xE2\x9C\x97 "));
  }
  // U+2014 EM DASH.
  EXPECT_NE(en.ShellSuccessLine().find(" \xE2\x80\x94 "), std::string::npos);
}

TEST(L10nTest, ChineseTextsUseAsciiPunctuation) {
  const L10n zh(InstallerLanguage::kZh);
  std::vector<std::string> texts;
  for (const KeyRow& row : kKeys) texts.push_back((zh.*row.text)());
  for (const ReasonRow& row : kReasons) texts.push_back(zh.Reason(row.status));
  texts.push_back(zh.AboutDetails("1.0.0"));
  for (const std::string& text : texts) {
    for (const char* mark : kFullWidth) {
      EXPECT_EQ(text.find(mark), std::string::npos) << text;
    }
  }
}

TEST(L10nTest, ReasonsInBothLanguages) {
  for (const ReasonRow& row : kReasons) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(L10n(InstallerLanguage::kZh).Reason(row.status), row.zh);
    EXPECT_EQ(L10n(InstallerLanguage::kEn).Reason(row.status), row.en);
  }
}

TEST(L10nTest, AboutDetailsNameTheVersionAndTheCopyright) {
  EXPECT_EQ(L10n(InstallerLanguage::kEn).AboutDetails("1.0.0"), "Version 1.0.0\n© 2026 Zelvo");
  EXPECT_EQ(L10n(InstallerLanguage::kZh).AboutDetails("1.0.0"), "版本 1.0.0\n© 2026 Zelvo");
}

TEST(L10nTest, ScriptTextsHoldNothingTheShellWouldExpand) {
  for (InstallerLanguage lang : {InstallerLanguage::kZh, InstallerLanguage::kEn}) {
    const L10n l(lang);
    for (const std::string& text :
         {l.ShellSuccessLine(), l.ShellFailurePrefix(), l.ShellFailureSuffix()}) {
      EXPECT_EQ(text.find_first_of("\"$`\\"), std::string::npos) << text;
    }
  }
}

TEST(L10nTest, ButtonFailedWritesTheCodeInPlainDecimal) {
  struct Case {
    InstallerLanguage lang;
    int64_t code;
    const char* expected;
  };
  const Case kCases[] = {
      {InstallerLanguage::kEn, 127, "Install failed (exit code 127) · retry"},
      {InstallerLanguage::kZh, 1, "安装失败 (退出码 1) · 重试"},
      {InstallerLanguage::kEn, 0, "Install failed (exit code 0) · retry"},
      {InstallerLanguage::kEn, -1, "Install failed (exit code -1) · retry"},
      {InstallerLanguage::kZh, -3, "安装失败 (退出码 -3) · 重试"},
      {InstallerLanguage::kEn, 1000000, "Install failed (exit code 1000000) · retry"},
      {InstallerLanguage::kEn, std::numeric_limits<int64_t>::max(),
       "Install failed (exit code 9223372036854775807) · retry"},
      {InstallerLanguage::kZh, std::numeric_limits<int64_t>::min(),
       "安装失败 (退出码 -9223372036854775808) · 重试"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(L10n(c.lang).ButtonFailed(c.code), c.expected) << c.code;
  }
}

TEST(L10nTest, TerminalFailBodyJoinsErrorInstructionAndCommand) {
  EXPECT_EQ(L10n(InstallerLanguage::kEn).TerminalFailBody("", ""),
            "\n\nPlease run this command manually in Terminal:\n\n");
  EXPECT_EQ(L10n(InstallerLanguage::kZh).TerminalFailBody("", ""),
            "\n\n请手动在 Terminal 中运行:\n\n");
  EXPECT_EQ(
      L10n(InstallerLanguage::kEn).TerminalFailBody("/tmp/x: Permission denied", "bash go"),
      "/tmp/x: Permission denied\n\nPlease run this command manually in Terminal:\n\nbash go");
  EXPECT_EQ(L10n(InstallerLanguage::kZh).TerminalFailBody("E", "C"),
            "E\n\n请手动在 Terminal 中运行:\n\nC");
}

TEST(L10nTest, TerminalFailBodyCopiesTheCommandUnchanged) {
  const std::string command = "a \"b\"\n'c' $d `e` \\f \n";
  const std::string error = "  spaced error\n";
  const std::string body = L10n(InstallerLanguage::kEn).TerminalFailBody(error, command);
  EXPECT_TRUE(body.starts_with(error + "\n\n"));
  EXPECT_TRUE(body.ends_with("\n\n" + command));
}

TEST(L10nTest, ValuesCompareByLanguage) {
  EXPECT_EQ(L10n(InstallerLanguage::kZh), L10n(InstallerLanguage::kZh));
  EXPECT_NE(L10n(InstallerLanguage::kZh), L10n(InstallerLanguage::kEn));
}

}  // namespace
}  // namespace zelvo
