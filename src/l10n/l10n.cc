#include "l10n/l10n.h"

#include <cstdio>

namespace zelvo {

std::string L10n::Subtitle() const {
  return Pick("本地 AI 工作台 · 一键安装", "Local AI workbench · one-click install");
}

std::string L10n::AppDescription() const {
  return Pick("将安装 Zelvo Mac App (内置 CLI), 装完后在 App 内完成账号绑定.",
              "Installs Zelvo Mac App (CLI included). Sign in from the app after install.");
}

std::string L10n::ButtonInstallApp() const {
  return Pick("安装 Zelvo Mac App", "Install Zelvo Mac App");
}

std::string L10n::ButtonInstalling() const {
  return Pick("安装中 · Terminal 内查看日志", "Installing · see logs in Terminal");
}

std::string L10n::ButtonSucceeded() const {
  return Pick("已安装成功 · 点击退出", "Install succeeded · click to quit");
}

std::string L10n::ButtonFailed(int64_t code) const {
  return Pick("安装失败 (退出码 ", "Install failed (exit code ") + std::to_string(code) +
         Pick(") · 重试", ") · retry");
}

std::string L10n::ButtonCancel() const { return Pick("取消", "Cancel"); }

std::string L10n::ButtonGotIt() const { return Pick("知道了", "Got it"); }

std::string L10n::ButtonQuit() const { return Pick("退出", "Quit"); }

std::string L10n::FooterHint() const {
  return Pick("双击执行 · Terminal 内查看完整安装日志",
              "Double-click to run · full logs shown in Terminal");
}

std::string L10n::FooterCopyright() const {
  return Pick("© 2026 Zelvo · 保留所有权利", "© 2026 Zelvo · All rights reserved");
}

std::string L10n::MenuAbout() const {
  return Pick("关于 Zelvo Installer", "About Zelvo Installer");
}

std::string L10n::MenuUninstall() const { return Pick("卸载 Zelvo CLI…", "Uninstall Zelvo CLI…"); }

std::string L10n::MenuQuit() const { return Pick("退出 Zelvo Installer", "Quit Zelvo Installer"); }
std::string L10n::MenuControl() const { return Pick("菜单", "Menu"); }

std::string L10n::UninstallConfirmTitle() const {
  return Pick("确认卸载 Zelvo CLI?", "Uninstall Zelvo CLI?");
}

std::string L10n::UninstallConfirmMessage() const {
  return Pick("此操作将完全卸载 Zelvo CLI, 清除账号绑定和本机数据, 且不可撤销. 确定要继续吗?",
              "This will fully remove Zelvo CLI, clearing account binding and local data. It "
              "cannot be undone. Continue?");
}

std::string L10n::UninstallButton() const { return Pick("确认卸载", "Uninstall"); }

std::string L10n::UninstallDoneTitle() const { return Pick("已完成卸载", "Uninstall complete"); }

std::string L10n::UninstallDoneMessage() const {
  return Pick("Zelvo CLI 已从本机移除.", "Zelvo CLI has been removed from this machine.");
}

std::string L10n::UninstallFailedTitle() const {
  return Pick("卸载未完全成功", "Uninstall did not fully complete");
}

std::string L10n::UninstallFailedMessage() const {
  return Pick(
      "部分文件未能清理, 请稍后重试或联系管理员.",
      "Some files could not be cleaned up. Please retry later or contact an administrator.");
}

std::string L10n::UninstallDuringRunTitle() const {
  return Pick("正在安装", "An install is under way");
}

std::string L10n::UninstallDuringRunMessage(std::string_view install_id) const {
  return Pick("安装 ", "Install ") + std::string(install_id) +
         Pick(" 仍在 Terminal 中运行. 请在安装结束后再卸载 Zelvo CLI.",
              " is still running in Terminal. Uninstall Zelvo CLI once it has ended.");
}

std::string L10n::TerminalFailTitle() const {
  return Pick("启动 Terminal 失败", "Failed to launch Terminal");
}

std::string L10n::TerminalFailBody(std::string_view error, std::string_view command) const {
  std::string body(error);
  body += Pick("\n\n请手动在 Terminal 中运行:\n\n",
               "\n\nPlease run this command manually in Terminal:\n\n");
  body += command;
  return body;
}

std::string L10n::ShellSuccessLine() const {
  return Pick("✓ 安装完成. 返回 Zelvo Installer 点击退出, 本窗口会自动关闭.",
              "✓ Install complete. Return to Zelvo Installer and click Quit — this window will "
              "close automatically.");
}

std::string L10n::ShellFailurePrefix() const {
  return Pick("✗ 安装失败 (exit ", "✗ Install failed (exit ");
}

std::string L10n::ShellFailureSuffix() const {
  return Pick("). 可关闭本窗口, 返回安装器重试.",
              "). You can close this window and retry from the installer.");
}

std::string L10n::WindowTitle() const { return "Zelvo Installer"; }

std::string L10n::ShellSignatureRefusedLine() const {
  return Pick("✗ 安装脚本未运行: 它的签名缺失或无效.",
              "✗ The installation script was not run: its signature is missing or not valid.");
}

std::string L10n::ShellInstallerGoneLine() const {
  return Pick("安装器已退出, 本次安装不会运行. 可关闭本窗口.",
              "The installer has quit, so this install does not run. You can close this window.");
}

std::string L10n::ShellAlreadyRunningLine() const {
  return Pick("本次安装已在另一个窗口中运行. 可关闭本窗口.",
              "This install already runs in another window. You can close this one.");
}

std::string L10n::AboutDetails(std::string_view version) const {
  return Pick("版本 ", "Version ") + std::string(version) + "\n© 2026 Zelvo";
}

std::string L10n::ButtonOK() const { return Pick("确定", "OK"); }

std::string L10n::Reason(const Status& status) const {
  const std::string& subject = status.subject();
  switch (status.code()) {
    case StatusCode::kMessage:
    case StatusCode::kSystem:
      return status.message();
    case StatusCode::kNotRegularFile:
      return subject + Pick(": 不是普通文件", ": Not a regular file");
    case StatusCode::kTempDirectoryNotSticky: {
      char mode[16];
      std::snprintf(mode, sizeof mode, "%04llo",
                    static_cast<unsigned long long>(status.number()) & 07777u);
      return subject + Pick(": 未设置粘滞位 (权限 ", ": Not sticky (mode ") + mode +
             Pick("), 其他用户可以替换安装器的文件",
                  "): another user could replace the installer's files");
    }
    case StatusCode::kTempDirectoryOtherOwner:
      return subject + Pick(": 属于用户 ", ": Owned by user ") + std::to_string(status.number()) +
             Pick(", 既不是 root 也不是当前用户", ", neither root nor this user");
    case StatusCode::kNoTerminal:
      return Pick(
          "未找到终端程序 (请设置 $TERMINAL, 或安装 x-terminal-emulator 或 xterm)",
          "No terminal program found (set $TERMINAL, or install x-terminal-emulator or xterm)");
    case StatusCode::kTerminalDidNotStartRun:
      return subject + Pick(": 终端没有开始运行安装", ": the terminal did not start the run");
    case StatusCode::kRunNamesTaken:
      return subject +
             Pick(": 安装文件可用的名称都已被占用", ": Every name for the run's files is taken");
    case StatusCode::kTerminalEndedBeforeRun:
      return Pick("终端在安装开始运行前就已结束", "the terminal ended before the run started");
  }
  return status.message();
}

}  // namespace zelvo
