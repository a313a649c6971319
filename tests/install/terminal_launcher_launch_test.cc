// TerminalLauncher::Launch on real files, in a private directory standing in for
// the shared /tmp.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "install/terminal_launcher.h"
#include "platform/fake/fake_desktop.h"
#include "platform/file_system.h"
#include "testing/temp_dir.h"

namespace zelvo {
namespace {

using ::zelvo::testing::ModeOf;
using ::zelvo::testing::ReadText;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;

constexpr char kId[] = "zelvo-install-1734230400";

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string LinkTarget(const std::string& path) {
  std::error_code ec;
  return std::filesystem::read_symlink(path, ec).string();
}

class LaunchTest : public ::testing::Test {
 protected:
  LaunchTest() { desktop_.set_temp_directory(tmp_.path()); }

  std::string script_path() const { return tmp_ / (std::string(kId) + ".command"); }
  std::string status_path() const { return tmp_ / (std::string(kId) + ".status"); }
  static std::string Command() {
    return TerminalLauncher::InstallCommand(TerminalLauncher::InstallScriptURL());
  }

  bool Touched(const std::string& path) const {
    for (const std::string& call : fs_.calls()) {
      if (call.ends_with(" " + path) && !call.starts_with("create ") &&
          !call.starts_with("kind ")) {
        return true;
      }
    }
    return false;
  }

  TempDir tmp_;          // the stand-in for /tmp
  TempDir elsewhere_;    // where planted links point
  FakeDesktop desktop_;  // its clock reads 1734230400.9
  FaultInjectingFileSystem& fs_ = desktop_.file_system();
  FakeAlertPresenter& alerts_ = desktop_.alerts();
  FakeTerminal& terminal_ = desktop_.terminal();
  ManualClock& clock_ = desktop_.clock();
};

TEST_F(LaunchTest, SuccessLeavesAnEmptyPrivateStatusFileAndAnExecutableScript) {
  const L10n en(InstallerLanguage::kEn);
  const auto handle = TerminalLauncher::Launch(en, desktop_);

  ASSERT_TRUE(handle.has_value());
  EXPECT_EQ(*handle, (TerminalLauncher::Handle{status_path(), kId}));
  EXPECT_TRUE(alerts_.alerts_shown().empty());
  EXPECT_EQ(terminal_.runs_opened(), std::vector<TerminalRun>{(TerminalRun{kId, script_path()})});
  // Exactly the two files: no auxiliary file is left behind.
  EXPECT_EQ(NamesIn(tmp_.path()),
            (std::set<std::string>{std::string(kId) + ".command", std::string(kId) + ".status"}));

  EXPECT_EQ(ModeOf(status_path()), 0600u);
  EXPECT_EQ(ReadText(status_path()), "");
  EXPECT_EQ(ModeOf(script_path()), 0755u);
  const std::string script = ReadText(script_path());
  EXPECT_EQ(script, TerminalLauncher::ScriptText(kId, "'" + status_path() + "'", Command(), en));
  // The script reports into the very file the launch made.
  EXPECT_NE(script.find("\necho \"$STATUS\" > '" + status_path() + "' 2>/dev/null\n"),
            std::string::npos);
  EXPECT_NE(script.find("\n" + Command() + "\n"), std::string::npos);
}

TEST_F(LaunchTest, ScriptSpeaksTheLanguageOfTheCatalogueHandedIn) {
  ASSERT_TRUE(TerminalLauncher::Launch(L10n(InstallerLanguage::kZh), desktop_).has_value());
  const std::string script = ReadText(script_path());
  EXPECT_NE(
      script.find("\n    echo \"✗ 安装失败 (exit $STATUS). 可关闭本窗口, 返回安装器重试.\"\n"),
      std::string::npos);
}

TEST_F(LaunchTest, AFailedOpenStillReturnsTheHandle) {
  terminal_.open_result = false;
  EXPECT_TRUE(TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_).has_value());
  EXPECT_EQ(terminal_.runs_opened().size(), 1u);
  EXPECT_TRUE(alerts_.alerts_shown().empty());
}

// Whatever another user planted at the status path makes the launch fail with
// the alert, and stays exactly as it was: nothing is followed, written or removed.
TEST_F(LaunchTest, AnythingAtTheStatusPathFailsTheLaunchAndIsLeftAlone) {
  const std::string victim = elsewhere_ / "victim";
  struct Plant {
    const char* what;
    void (*make)(const std::string& at, const std::string& victim);
  };
  const Plant kPlants[] = {
      {"link to a file",
       [](const std::string& at, const std::string& v) {
         ASSERT_EQ(symlink(v.c_str(), at.c_str()), 0);
       }},
      {"dangling link",
       [](const std::string& at, const std::string& v) {
         ASSERT_EQ(symlink((v + ".missing").c_str(), at.c_str()), 0);
       }},
      {"forged success", [](const std::string& at, const std::string&) { WriteText(at, "0\n"); }},
      {"directory",
       [](const std::string& at, const std::string&) { ASSERT_EQ(mkdir(at.c_str(), 0700), 0); }},
      {"fifo",
       [](const std::string& at, const std::string&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
  };
  for (const Plant& plant : kPlants) {
    SCOPED_TRACE(plant.what);
    std::filesystem::remove_all(status_path());
    fs_.ClearCalls();
    WriteText(victim, "precious\n");
    chmod(victim.c_str(), 0644);
    plant.make(status_path(), victim);
    const std::string link_before = LinkTarget(status_path());
    const std::size_t alerts_before = alerts_.alerts_shown().size();

    EXPECT_FALSE(TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_).has_value());

    ASSERT_EQ(alerts_.alerts_shown().size(), alerts_before + 1);
    const Alert& alert = alerts_.alerts_shown().back();
    EXPECT_EQ(
        alert.informative_text,
        L10n(InstallerLanguage::kEn).TerminalFailBody(status_path() + ": File exists", Command()));
    EXPECT_EQ(ReadText(victim), "precious\n");
    EXPECT_EQ(ModeOf(victim), 0644u);
    EXPECT_EQ(LinkTarget(status_path()), link_before);
    EXPECT_FALSE(Touched(status_path()));
    EXPECT_EQ(NamesIn(tmp_.path()), std::set<std::string>{std::string(kId) + ".status"});
    EXPECT_TRUE(terminal_.runs_opened().empty());
  }
  EXPECT_EQ(std::filesystem::status(status_path()).type(), std::filesystem::file_type::fifo);
}

TEST_F(LaunchTest, AlertNamesTheErrorAndTheCommandToRunByHand) {
  fs_.FailWrite(script_path(), ENOSPC);
  const L10n zh(InstallerLanguage::kZh);

  EXPECT_FALSE(TerminalLauncher::Launch(zh, desktop_).has_value());

  ASSERT_EQ(alerts_.alerts_shown().size(), 1u);
  Alert expected;
  expected.SetMessageText("启动 Terminal 失败");
  expected.SetInformativeText(script_path() + ": No space left on device" +
                              "\n\n请手动在 Terminal 中运行:\n\n" + Command());
  expected.AddButtonWithTitle("知道了");
  EXPECT_EQ(alerts_.alerts_shown()[0], expected);
  EXPECT_EQ(alerts_.alerts_shown()[0].style, AlertStyle::kWarning);
  // The user is to run the command, not the script that could not be made.
  EXPECT_TRUE(alerts_.alerts_shown()[0].informative_text.ends_with("\n\n" + Command()));
}

TEST_F(LaunchTest, AFailedWriteRemovesTheStatusFileItMade) {
  fs_.FailWrite(script_path(), EIO);
  EXPECT_FALSE(TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_).has_value());
  EXPECT_EQ(alerts_.alerts_shown().size(), 1u);
  EXPECT_TRUE(NamesIn(tmp_.path()).empty());
  EXPECT_TRUE(terminal_.runs_opened().empty());
}

TEST_F(LaunchTest, AFailedPermissionChangeRemovesBothFiles) {
  fs_.FailSetPermissions(script_path(), EPERM);
  EXPECT_FALSE(TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_).has_value());
  ASSERT_EQ(alerts_.alerts_shown().size(), 1u);
  EXPECT_TRUE(alerts_.alerts_shown()[0].informative_text.starts_with(
      script_path() + ": Operation not permitted\n\n"));
  EXPECT_TRUE(NamesIn(tmp_.path()).empty());
  EXPECT_TRUE(terminal_.runs_opened().empty());
}

TEST_F(LaunchTest, AFailedStatusFileCreationMakesNothing) {
  fs_.FailCreate(status_path(), EACCES);
  EXPECT_FALSE(TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_).has_value());
  EXPECT_EQ(alerts_.alerts_shown().size(), 1u);
  EXPECT_TRUE(NamesIn(tmp_.path()).empty());
}

TEST_F(LaunchTest, ALinkPlantedAtTheScriptPathIsReplacedNotFollowed) {
  const std::string victim = elsewhere_ / "victim";
  WriteText(victim, "precious\n");
  chmod(victim.c_str(), 0644);
  ASSERT_EQ(symlink(victim.c_str(), script_path().c_str()), 0);

  ASSERT_TRUE(TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_).has_value());

  EXPECT_EQ(ReadText(victim), "precious\n");
  EXPECT_EQ(ModeOf(victim), 0644u);
  EXPECT_EQ(LinkTarget(script_path()), "");  // a regular file now
  EXPECT_EQ(ModeOf(script_path()), 0755u);
}

// Two launches in the same second share the ID. While the first run's status file
// stands, the second is refused; once it has been read and removed, a new launch
// replaces the old script.
TEST_F(LaunchTest, ASecondLaunchInTheSameSecond) {
  ASSERT_TRUE(TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_).has_value());
  const std::string first_script = ReadText(script_path());

  clock_.Advance(0.05);
  EXPECT_FALSE(TerminalLauncher::Launch(L10n(InstallerLanguage::kZh), desktop_).has_value());
  EXPECT_EQ(alerts_.alerts_shown().size(), 1u);
  EXPECT_EQ(ReadText(script_path()), first_script);
  EXPECT_EQ(ReadText(status_path()), "");

  ASSERT_EQ(unlink(status_path().c_str()), 0);  // as the poll tick does
  const auto handle = TerminalLauncher::Launch(L10n(InstallerLanguage::kZh), desktop_);
  ASSERT_TRUE(handle.has_value());
  EXPECT_EQ(handle->install_id, kId);
  EXPECT_NE(ReadText(script_path()), first_script);
  EXPECT_NE(ReadText(script_path()).find("安装完成"), std::string::npos);
}

}  // namespace
}  // namespace zelvo
