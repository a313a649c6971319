// TerminalLauncher::Launch on real files, in a private directory standing in for
// the shared /tmp.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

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
  LaunchTest() {
    tmp_.MakeSticky();
    desktop_.set_temp_directory(tmp_.path());
  }

  std::string script_path() const { return tmp_ / (std::string(kId) + ".command"); }
  std::string status_path() const { return tmp_ / (std::string(kId) + ".status"); }
  static std::string Command() {
    return TerminalLauncher::InstallCommand(TerminalLauncher::InstallScriptURL());
  }

  bool Touched(const std::string& path) const {
    for (const std::string& call : fs_.calls()) {
      if (call.ends_with(" " + path) && !call.starts_with("create ") &&
          !call.starts_with("info ")) {
        return true;
      }
    }
    return false;
  }

  TempDir tmp_;          // the stand-in for /tmp
  TempDir elsewhere_;    // where planted links point
  FakeDesktop desktop_;  // its clock reads 1734230400.9
  FaultInjectingFileSystem& fs_ = desktop_.file_system();
  FakeTerminal& terminal_ = desktop_.terminal();
  ManualClock& clock_ = desktop_.clock();
};

TEST_F(LaunchTest, SuccessLeavesAnEmptyPrivateStatusFileAndAnExecutableScript) {
  const L10n en(InstallerLanguage::kEn);
  const auto handle = TerminalLauncher::Launch(en, desktop_);

  ASSERT_TRUE(handle.ok());
  // The handle knows the status file by its identity too.
  struct stat st;
  ASSERT_EQ(lstat(status_path().c_str(), &st), 0);
  const FileIdentity made{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  EXPECT_EQ(*handle, (TerminalLauncher::Handle{StatusFile{status_path(), made}, kId, nullptr}));
  EXPECT_EQ(terminal_.runs_opened(),
            std::vector<TerminalRun>{
                (TerminalRun{kId,
                             script_path(),
                             status_path(),
                             {en.ShellInstallerGoneLine(), en.ShellAlreadyRunningLine()}})});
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

// A launch says why it failed and leaves the telling to its caller: it writes
// nothing to standard error, and its reason reads in the window's language.
TEST_F(LaunchTest, AFailedLaunchReturnsItsReasonAndWritesNothing) {
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(TerminalLauncher::Launch(L10n(InstallerLanguage::kZh), desktop_).ok());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  const TempDir parent;
  const std::string dir = parent / "tmp";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  desktop_.set_temp_directory(dir);
  ::testing::internal::CaptureStderr();
  const auto refused = TerminalLauncher::Launch(L10n(InstallerLanguage::kZh), desktop_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(L10n(InstallerLanguage::kZh).Reason(refused.status()),
            dir + ": 未设置粘滞位 (权限 0777), 其他用户可以替换安装器的文件");
}

TEST_F(LaunchTest, ScriptSpeaksTheLanguageOfTheCatalogueHandedIn) {
  ASSERT_TRUE(TerminalLauncher::Launch(L10n(InstallerLanguage::kZh), desktop_).ok());
  const std::string script = ReadText(script_path());
  EXPECT_NE(
      script.find("\n    echo \"✗ 安装失败 (exit $STATUS). 可关闭本窗口, 返回安装器重试.\"\n"),
      std::string::npos);
}

// No terminal to run it in: the terminal's error, and nothing left in /tmp.
TEST_F(LaunchTest, ATerminalThatCannotStartFailsTheLaunchAndRemovesBothFiles) {
  terminal_.open_result = Status::Error("No terminal program found");
  const auto launched = TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_);
  EXPECT_EQ(launched.status(), Status::Error("No terminal program found"));
  EXPECT_EQ(terminal_.runs_opened().size(), 1u);
  EXPECT_TRUE(NamesIn(tmp_.path()).empty());
}

// Whatever stands at either path of the second's name (planted by another
// user, or a run of another installer in the same second) moves the run to a
// name nobody could foresee, without an alert, and stays exactly as it was:
// nothing is followed, written or removed. The window's title and the run the
// terminal opens follow the new name.
TEST_F(LaunchTest, AnythingAtEitherPathMovesTheRunToAnUnforeseeableName) {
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
  const std::regex fallback(std::string(kId) + "-[a-z0-9]{16}");
  std::set<std::string> ids;
  for (const bool at_status : {true, false}) {
    for (const Plant& plant : kPlants) {
      const std::string planted = at_status ? status_path() : script_path();
      SCOPED_TRACE(std::string(plant.what) +
                   (at_status ? " at the status path" : " at the script"));
      for (const std::string& name : NamesIn(tmp_.path())) {
        std::filesystem::remove_all(tmp_ / name);
      }
      fs_.ClearCalls();
      WriteText(victim, "precious\n");
      chmod(victim.c_str(), 0644);
      plant.make(planted, victim);
      const std::string link_before = LinkTarget(planted);

      const auto handle = TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_);

      ASSERT_TRUE(handle.ok());
      const std::string id = handle->install_id;
      EXPECT_TRUE(std::regex_match(id, fallback)) << id;
      EXPECT_TRUE(ids.insert(id).second) << "the same name twice: " << id;
      const std::string new_status = TerminalLauncher::StatusPath(tmp_.path(), id);
      const std::string new_script = TerminalLauncher::ScriptPath(tmp_.path(), id);
      EXPECT_EQ(handle->status_file.path, new_status);
      ASSERT_FALSE(terminal_.runs_opened().empty());
      EXPECT_EQ(terminal_.runs_opened().back().script_path, new_script);
      EXPECT_EQ(terminal_.runs_opened().back().status_path, new_status);
      EXPECT_EQ(ReadText(new_script),
                TerminalLauncher::ScriptText(id, "'" + new_status + "'", Command(),
                                             L10n(InstallerLanguage::kEn)));
      EXPECT_EQ(ReadText(new_status), "");
      EXPECT_EQ(ReadText(victim), "precious\n");
      EXPECT_EQ(ModeOf(victim), 0644u);
      EXPECT_EQ(LinkTarget(planted), link_before);
      EXPECT_FALSE(Touched(planted));
      EXPECT_EQ(NamesIn(tmp_.path()),
                (std::set<std::string>{std::filesystem::path(planted).filename().string(),
                                       id + ".status", id + ".command"}));
    }
  }
}

// Someone makes a file at the status path between the look and the making:
// the run moves on to another name; when every name is taken so, the launch
// alert names the last, and nothing is left.
class PlantingFileSystem final : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  Status CreateExclusive(const std::string& path, unsigned mode, FileInfo* created) override {
    if (plants_left > 0) {
      --plants_left;
      WriteText(path, "0\n");
    }
    return FileSystemWrapper::CreateExclusive(path, mode, created);
  }
  int plants_left = 0;
};

class PlantingDesktop final : public DesktopWrapper {
 public:
  explicit PlantingDesktop(Desktop& desktop)
      : DesktopWrapper(desktop), file_system_(&desktop.file_system()) {}
  FileSystem& file_system() override { return file_system_; }
  PlantingFileSystem file_system_;
};

TEST_F(LaunchTest, ANameTakenBetweenTheLookAndTheMakingIsPassedBy) {
  PlantingDesktop desktop(desktop_);
  desktop.file_system_.plants_left = 1;
  const auto handle = TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop);
  ASSERT_TRUE(handle.ok());
  EXPECT_NE(handle->install_id, kId);
  EXPECT_EQ(ReadText(status_path()), "0\n");

  for (const std::string& name : NamesIn(tmp_.path())) std::filesystem::remove_all(tmp_ / name);
  const std::size_t opened_before = terminal_.runs_opened().size();
  desktop.file_system_.plants_left = 100;
  const auto refused = TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.status().message().ends_with(": File exists")) << refused.status().message();
  EXPECT_EQ(terminal_.runs_opened().size(), opened_before);
  for (const std::string& name : NamesIn(tmp_.path())) {
    EXPECT_TRUE(name.ends_with(".status")) << name;  // only the planted files
    EXPECT_EQ(ReadText(tmp_ / name), "0\n");
  }
}

// Everything the launch does relies on the sticky bit of the shared directory:
// without it, another user could rename their own file onto the script path
// after the chmod. A directory that is not sticky, not a directory at all, or
// owned by a user other than root and the installer's, makes nothing and starts
// nothing: the launch alert gives the reason and the command to run by hand.
TEST_F(LaunchTest, ATempDirectoryThatIsNotSafeToShareIsRefused) {
  const uint32_t me = fs_.EffectiveUserId();
  const uint32_t other = me == 1 ? 2 : 1;  // neither root nor us
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> make;  // makes the temp directory `dir`
    std::string reason;                                // after "<dir>: "
  };
  const std::string shared = elsewhere_ / "shared";
  const Case kCases[] = {
      {"mode 0777", [](const std::string& d) { ASSERT_EQ(chmod(d.c_str(), 0777), 0); },
       "Not sticky (mode 0777): another user could replace the installer's files"},
      {"mode 0700", [](const std::string& d) { ASSERT_EQ(chmod(d.c_str(), 0700), 0); },
       "Not sticky (mode 0700): another user could replace the installer's files"},
      {"sticky, another user's",
       [&](const std::string& d) {
         ASSERT_EQ(chmod(d.c_str(), 01777), 0);
         fs_.ReportOwner(d, other);
       },
       "Owned by user " + std::to_string(other) + ", neither root nor this user"},
      {"a link to a directory that is not sticky",
       [&](const std::string& d) {
         ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
         ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
         ASSERT_EQ(rmdir(d.c_str()), 0);
         ASSERT_EQ(symlink(shared.c_str(), d.c_str()), 0);
       },
       "Not sticky (mode 0777): another user could replace the installer's files"},
      {"a regular file",
       [](const std::string& d) {
         ASSERT_EQ(rmdir(d.c_str()), 0);
         WriteText(d, "");
       },
       "Not a directory"},
      {"missing", [](const std::string& d) { ASSERT_EQ(rmdir(d.c_str()), 0); },
       "No such file or directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const TempDir parent;
    const std::string dir = parent / "tmp";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    c.make(dir);
    desktop_.set_temp_directory(dir);
    fs_.ClearCalls();

    const auto refused = TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_);

    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(L10n(InstallerLanguage::kEn).Reason(refused.status()), dir + ": " + c.reason);
    // One look at the directory, and nothing else.
    EXPECT_EQ(fs_.calls(), std::vector<std::string>{"info " + dir});
    EXPECT_TRUE(terminal_.runs_opened().empty());
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) {
      EXPECT_TRUE(NamesIn(dir).empty());
    }
    fs_.ClearFaults();
    std::filesystem::remove_all(shared, ec);
  }
}

TEST_F(LaunchTest, ASafeTempDirectoryIsAccepted) {
  const uint32_t me = fs_.EffectiveUserId();
  struct Case {
    const char* what;
    std::function<std::string(const std::string& dir)> make;  // the path to hand in
  };
  const Case kCases[] = {
      {"sticky, ours", [](const std::string& d) { return d; }},
      {"sticky, open to all, ours",
       [](const std::string& d) {
         EXPECT_EQ(chmod(d.c_str(), 01777), 0);
         return d;
       }},
      {"sticky, root's",
       [&](const std::string& d) {
         fs_.ReportOwner(d, 0);
         fs_.ReportEffectiveUserId(me + 1);
         return d;
       }},
      {"a link to a sticky directory",
       [](const std::string& d) {
         const std::string link = d + "-link";
         EXPECT_EQ(symlink(d.c_str(), link.c_str()), 0);
         return link;
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const TempDir parent;
    const std::string dir = parent / "tmp";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(chmod(dir.c_str(), 01700), 0);
    desktop_.set_temp_directory(c.make(dir));
    const std::size_t opened_before = terminal_.runs_opened().size();

    const auto handle = TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_);

    ASSERT_TRUE(handle.ok());
    EXPECT_EQ(NamesIn(dir),
              (std::set<std::string>{std::string(kId) + ".command", std::string(kId) + ".status"}));
    EXPECT_EQ(terminal_.runs_opened().size(), opened_before + 1);
    fs_.ClearFaults();
  }
}

TEST_F(LaunchTest, AlertNamesTheErrorAndTheCommandToRunByHand) {
  fs_.FailWrite(script_path(), ENOSPC);
  const L10n zh(InstallerLanguage::kZh);

  const auto refused = TerminalLauncher::Launch(zh, desktop_);

  ASSERT_FALSE(refused.ok());
  const Alert alert = TerminalLauncher::FailureAlert(zh, refused.status());
  Alert expected;
  expected.SetMessageText("启动 Terminal 失败");
  expected.SetInformativeText(script_path() + ": No space left on device" +
                              "\n\n请手动在 Terminal 中运行:\n\n" + Command());
  expected.AddButtonWithTitle("知道了");
  EXPECT_EQ(alert, expected);
  EXPECT_EQ(alert.style, AlertStyle::kWarning);
  // The user is to run the command, not the script that could not be made.
  EXPECT_TRUE(alert.informative_text.ends_with("\n\n" + Command()));
}

TEST_F(LaunchTest, AFailedWriteRemovesTheStatusFileItMade) {
  fs_.FailWrite(script_path(), EIO);
  EXPECT_FALSE(TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_).ok());
  EXPECT_TRUE(NamesIn(tmp_.path()).empty());
  EXPECT_TRUE(terminal_.runs_opened().empty());
}

TEST_F(LaunchTest, AFailedPermissionChangeRemovesBothFiles) {
  fs_.FailSetPermissions(script_path(), EPERM);
  const auto refused = TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_);
  EXPECT_EQ(refused.status(), Status::FromErrno(script_path(), EPERM));
  EXPECT_TRUE(NamesIn(tmp_.path()).empty());
  EXPECT_TRUE(terminal_.runs_opened().empty());
}

TEST_F(LaunchTest, AFailedStatusFileCreationMakesNothing) {
  fs_.FailCreate(status_path(), EACCES);
  EXPECT_FALSE(TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_).ok());
  EXPECT_TRUE(NamesIn(tmp_.path()).empty());
}

// Two installers pressed in the same second: the second run gets a name of
// its own, and the first run's files stay as they are.
TEST_F(LaunchTest, ASecondLaunchInTheSameSecondGetsANameOfItsOwn) {
  const auto first = TerminalLauncher::Launch(L10n(InstallerLanguage::kEn), desktop_);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->install_id, kId);
  const std::string first_script = ReadText(script_path());

  clock_.Advance(0.05);
  const auto second = TerminalLauncher::Launch(L10n(InstallerLanguage::kZh), desktop_);
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(second->install_id.starts_with(std::string(kId) + "-"));
  EXPECT_EQ(ReadText(script_path()), first_script);
  EXPECT_EQ(ReadText(status_path()), "");
  EXPECT_NE(
      ReadText(TerminalLauncher::ScriptPath(tmp_.path(), second->install_id)).find("安装完成"),
      std::string::npos);
  EXPECT_EQ(NamesIn(tmp_.path()).size(), 4u);
}

}  // namespace
}  // namespace zelvo
