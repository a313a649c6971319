#include "uninstall/uninstaller.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fake/fault_injecting_file_system.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;
using ::zelvo::testing::ReadText;
using ::zelvo::testing::RunUnprivileged;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;

// A user's ID: the runs below are a user's unless a test says root, whoever runs the tests.
constexpr unsigned kUser = 4242;

// Answers as a test tells it: every check passes but those of the paths in
// `refused` (refused from the `from`-th time that path is asked about on).
// Records each question.
class FakeRootTrust final : public RootTrust {
 public:
  Status CheckHome(const std::string& home) override { return Answer("home " + home); }
  Status CheckWayTo(const std::string& path) override { return Answer("way " + path); }
  Status CheckProgram(const std::string& path) override { return Answer("program " + path); }

  void Refuse(const std::string& question, int from = 1) { refused_[question] = from; }
  const std::vector<std::string>& questions() const { return questions_; }

 private:
  Status Answer(const std::string& question) {
    questions_.push_back(question);
    const int asked = static_cast<int>(std::count(questions_.begin(), questions_.end(), question));
    const auto it = refused_.find(question);
    if (it != refused_.end() && asked >= it->second) return Status::Error(question + ": refused");
    return Status::Ok();
  }
  std::map<std::string, int> refused_;
  std::vector<std::string> questions_;
};

// A temporary home H with the product's fake tool and a fake launchctl that
// append their arguments to a log outside H, and files beside every entry of
// the removal list that must survive.
class UninstallerTest : public ::testing::Test {
 protected:
  UninstallerTest()
      : home_(root_ / "home"),
        tool_(home_ + "/.local/bin/zelvo"),
        agent_(home_ + "/Library/LaunchAgents/com.zelvo-cli.daemon.plist"),
        entries_{tool_,
                 home_ + "/.local/bin/plimo",
                 home_ + "/.local/bin/trubex",
                 home_ + "/.local/lib/zelvo",
                 agent_,
                 home_ + "/.zelvo"},
        log_(root_ / "log"),
        launchctl_(root_ / "bin/launchctl") {
    for (const char* dir : {"/.local/bin", "/.local/lib", "/Library/LaunchAgents"}) {
      fs::create_directories(home_ + dir);
    }
    // Neighbours, some sharing a name's prefix: never touched.
    for (const char* name : {"/.local/bin/zelvo-helper", "/.local/bin/other", "/.local/lib/zelvo2",
                             "/Library/LaunchAgents/other.plist", "/.zelvorc", "/notes.txt"}) {
      WriteText(home_ + name, "keep");
      siblings_.push_back(home_ + name);
    }
    fs::create_directories(root_ / "bin");
    Executable(launchctl_, "echo \"launchctl $*\" >> '" + log_ +
                               "'\n"
                               // Was the property list still there when it was unloaded?
                               "[ -e \"$3\" ] && echo present >> '" +
                               log_ +
                               "'\n"
                               "exit 1\n");
  }

  void Executable(const std::string& path, const std::string& body) {
    WriteText(path, "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  }

  // A complete installation; the fake tool fails, which must not matter.
  void InstallEverything() {
    Executable(tool_, "echo \"zelvo $*\" >> '" + log_ + "'\nexit 3\n");
    WriteText(home_ + "/.local/bin/plimo", "plimo");
    WriteText(home_ + "/.local/bin/trubex", "trubex");
    fs::create_directories(home_ + "/.local/lib/zelvo/sub/deeper");
    WriteText(home_ + "/.local/lib/zelvo/sub/deeper/lib.so", "x");
    WriteText(home_ + "/.local/lib/zelvo/top", "x");
    WriteText(agent_, "<plist/>");
    fs::create_directories(home_ + "/.zelvo/cache");
    WriteText(home_ + "/.zelvo/cache/token", "secret");
  }

  Uninstaller::Report Run() { return Uninstaller::Run(home_, recorder_, launchctl_, kUser); }

  std::string Log() { return fs::exists(log_) ? ReadText(log_) : std::string(); }

  void ExpectSiblingsKept() {
    for (const std::string& path : siblings_) EXPECT_EQ(ReadText(path), "keep") << path;
    for (const char* dir : {"/.local/bin", "/.local/lib", "/Library/LaunchAgents"}) {
      EXPECT_TRUE(fs::is_directory(home_ + dir)) << dir;
    }
  }

  // The file system was asked about nothing but H (whose owner matters to
  // root), the tool, the agent and the six entries.
  void ExpectOnlyEntriesTouched() {
    std::set<std::string> allowed(entries_.begin(), entries_.end());
    allowed.insert(home_);
    for (const std::string& call : recorder_.calls()) {
      const std::string path = call.substr(call.find(' ') + 1);
      EXPECT_TRUE(allowed.count(path)) << call;
    }
  }

  std::vector<std::string> Removals() {
    std::vector<std::string> removed;
    for (const std::string& call : recorder_.calls()) {
      if (call.rfind("remove", 0) == 0) removed.push_back(call);
    }
    return removed;
  }

  TempDir root_;
  const std::string home_;
  const std::string tool_;
  const std::string agent_;
  const std::vector<std::string> entries_;
  const std::string log_;
  const std::string launchctl_;
  std::vector<std::string> siblings_;
  FaultInjectingFileSystem recorder_{FileSystem::Default()};
};

TEST_F(UninstallerTest, NothingInstalledRunsNothingAndSucceeds) {
  EXPECT_EQ(Run(), Uninstaller::Report{true});
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(Removals().empty());
  ExpectSiblingsKept();
  ExpectOnlyEntriesTouched();
}

TEST_F(UninstallerTest, FullInstallationIsStoppedUnloadedAndDeletedInOrder) {
  InstallEverything();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), Uninstaller::Report{true});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // nothing logged on a good run
  // The commands' non-zero statuses change nothing.
  EXPECT_EQ(Log(), "zelvo daemon stop\nlaunchctl unload -w " + agent_ + "\npresent\n");
  std::vector<std::string> expected;
  for (const std::string& entry : entries_) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry))) << entry;
    expected.push_back("remove_all " + entry);
  }
  EXPECT_EQ(Removals(), expected);
  ExpectSiblingsKept();
  ExpectOnlyEntriesTouched();
}

TEST_F(UninstallerTest, ToolWithoutExecutePermissionIsNotRunButDeleted) {
  InstallEverything();
  ASSERT_EQ(chmod(tool_.c_str(), 0644), 0);
  EXPECT_EQ(Run(), Uninstaller::Report{true});
  EXPECT_EQ(Log(), "launchctl unload -w " + agent_ + "\npresent\n");
  for (const std::string& entry : entries_) EXPECT_FALSE(fs::exists(entry)) << entry;
}

TEST_F(UninstallerTest, MissingLaunchctlChangesNothingElse) {
  InstallEverything();
  EXPECT_EQ(Uninstaller::Run(home_, recorder_, root_ / "bin/no-launchctl", kUser),
            Uninstaller::Report{true});
  EXPECT_EQ(Log(), "zelvo daemon stop\n");
  for (const std::string& entry : entries_) EXPECT_FALSE(fs::exists(entry)) << entry;
}

TEST_F(UninstallerTest, FailedDeletionClearsAllOkAndTheRestIsStillDeleted) {
  InstallEverything();
  recorder_.FailRemove(home_ + "/.local/bin/trubex", EACCES);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), Uninstaller::Report{false});
  // For support: the one step that failed, one line on standard error.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zelvo-installer: Uninstall: not removed: " + home_ +
                "/.local/bin/trubex: Permission denied\n");
  EXPECT_EQ(ReadText(home_ + "/.local/bin/trubex"), "trubex");
  for (const std::string& entry : entries_) {
    if (entry != home_ + "/.local/bin/trubex") {
      EXPECT_FALSE(fs::exists(entry)) << entry;
    }
  }
  EXPECT_EQ(Removals().size(), 6u);
  ExpectSiblingsKept();
}

TEST_F(UninstallerTest, LinkEntriesAreRemovedAsLinksNeverFollowed) {
  const std::string outside = root_ / "outside";
  fs::create_directories(outside + "/lib");
  WriteText(outside + "/lib/keep", "keep");
  WriteText(outside + "/data", "keep");
  fs::create_directory_symlink(outside + "/lib", home_ + "/.local/lib/zelvo");
  fs::create_symlink(outside + "/data", home_ + "/.zelvo");
  // A dangling link counts as absent: it is neither followed nor reported.
  fs::create_symlink(root_ / "gone", home_ + "/.local/bin/plimo");

  EXPECT_EQ(Run(), Uninstaller::Report{true});
  EXPECT_FALSE(fs::exists(fs::symlink_status(home_ + "/.local/lib/zelvo")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(home_ + "/.zelvo")));
  EXPECT_TRUE(fs::is_symlink(home_ + "/.local/bin/plimo"));
  EXPECT_EQ(ReadText(outside + "/lib/keep"), "keep");
  EXPECT_EQ(ReadText(outside + "/data"), "keep");
  EXPECT_FALSE(fs::exists(root_ / "gone"));
}

TEST_F(UninstallerTest, HangingToolIgnoringSigtermDoesNotHoldTheUninstallForever) {
  InstallEverything();
  Executable(tool_,
             "trap '' TERM\n"
             "echo \"zelvo $*\" >> '" +
                 log_ + "'\nwhile :; do sleep 1; done\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(), Uninstaller::Report{true});
  // 10 s timeout + 2 s grace; without the kill it would never return.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(Log(), "zelvo daemon stop\nlaunchctl unload -w " + agent_ + "\npresent\n");
  for (const std::string& entry : entries_) EXPECT_FALSE(fs::exists(entry)) << entry;
  int status;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
}

TEST_F(UninstallerTest, WithoutAnAbsoluteHomeNothingIsRunOrTouched) {
  InstallEverything();
  // Work from H's parent, where a relative "home" would find the files.
  const fs::path saved = fs::current_path();
  fs::current_path(root_.path());
  for (const std::string home : {"", "home", "./home"}) {
    EXPECT_EQ(Uninstaller::Run(home, recorder_, launchctl_), Uninstaller::Report{false}) << home;
  }
  fs::current_path(saved);
  EXPECT_TRUE(recorder_.calls().empty());
  EXPECT_EQ(Log(), "");
  for (const std::string& entry : entries_) EXPECT_TRUE(fs::exists(entry)) << entry;
}

TEST_F(UninstallerTest, AnEntryThatCannotBeLookedUpIsAFailureNeverAbsent) {
  // Only "not there" answers count as absent; any other failed lookup may hide
  // an entry that is still there.
  struct Row {
    int err;
    bool all_ok;
  };
  for (const Row& row : {Row{ENOENT, true}, Row{ENOTDIR, true}, Row{EACCES, false}, Row{EIO, false},
                         Row{ELOOP, false}}) {
    InstallEverything();
    recorder_.ClearFaults();
    recorder_.FailLookup(home_ + "/.zelvo", row.err);
    EXPECT_EQ(Run(), Uninstaller::Report{row.all_ok}) << std::strerror(row.err);
    // The others go all the same.
    for (const std::string& entry : entries_) {
      if (entry != home_ + "/.zelvo") {
        EXPECT_FALSE(fs::exists(entry)) << entry;
      }
    }
    fs::remove_all(home_ + "/.zelvo");
  }
}

TEST_F(UninstallerTest, ALoopOfLinksOrAClosedParentIsNotReportedAsRemoved) {
  // A link to itself cannot be looked up (ELOOP): not "absent".
  fs::create_symlink(home_ + "/.zelvo", home_ + "/.zelvo");
  EXPECT_EQ(Run(), Uninstaller::Report{false});
  fs::remove(home_ + "/.zelvo");

  // A directory the user may not search hides what is in it (EACCES). Root
  // ignores permissions, so the run is a user's.
  fs::create_directories(home_ + "/.local/lib/zelvo");
  WriteText(home_ + "/.local/lib/zelvo/lib.so", "x");
  for (const std::string& dir : {root_.path(), home_, home_ + "/.local", home_ + "/Library",
                                 home_ + "/Library/LaunchAgents", home_ + "/.local/bin"}) {
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0) << dir;
  }
  ASSERT_EQ(chmod((home_ + "/.local/lib").c_str(), 0), 0);
  const std::string home = home_;
  const std::string launchctl = launchctl_;
  const std::string answer = RunUnprivileged([&home, &launchctl] {
    FileSystem& fs = *FileSystem::Default();
    return Uninstaller::Run(home, fs, launchctl).all_ok ? std::string("complete")
                                                        : std::string("failed");
  });
  ASSERT_EQ(chmod((home_ + "/.local/lib").c_str(), 0755), 0);
  EXPECT_EQ(answer, "failed");
  EXPECT_TRUE(fs::exists(home_ + "/.local/lib/zelvo/lib.so"));
}

TEST_F(UninstallerTest, RootActsOnlyWhereNobodyElseCanChangeAnything) {
  const std::string launchctl_program = "program " + launchctl_;
  const std::string tool_program = "program " + tool_;
  // Each refusal comes before anything is run or touched.
  for (const std::string& refused :
       {"home " + home_, "way " + tool_, "way " + home_ + "/.local/lib/zelvo", "way " + agent_,
        "way " + home_ + "/.zelvo", tool_program, launchctl_program}) {
    SCOPED_TRACE(refused);
    InstallEverything();
    recorder_.ClearCalls();
    FakeRootTrust trust;
    trust.Refuse(refused);
    EXPECT_EQ(Uninstaller::Run(home_, recorder_, launchctl_, 0, trust), Uninstaller::Report{false});
    EXPECT_EQ(trust.questions().back(), refused);
    EXPECT_TRUE(recorder_.calls().empty());
    EXPECT_EQ(Log(), "");
    for (const std::string& entry : entries_) EXPECT_TRUE(fs::exists(entry)) << entry;
  }
}

TEST_F(UninstallerTest, RootChecksEachProgramAgainRightBeforeRunningIt) {
  InstallEverything();
  FakeRootTrust trust;
  EXPECT_EQ(Uninstaller::Run(home_, recorder_, launchctl_, 0, trust), Uninstaller::Report{true});
  std::vector<std::string> expected = {"home " + home_};
  for (const std::string& entry : entries_) expected.push_back("way " + entry);
  for (const std::string& program : {tool_, launchctl_, tool_, launchctl_}) {
    expected.push_back("program " + program);
  }
  EXPECT_EQ(trust.questions(), expected);
  EXPECT_EQ(Log(), "zelvo daemon stop\nlaunchctl unload -w " + agent_ + "\npresent\n");

  // Changed between the first look and the start: not run, and nothing deleted.
  InstallEverything();
  fs::remove(log_);
  FakeRootTrust changed_tool;
  changed_tool.Refuse("program " + tool_, 2);
  EXPECT_EQ(Uninstaller::Run(home_, recorder_, launchctl_, 0, changed_tool),
            Uninstaller::Report{false});
  EXPECT_EQ(Log(), "");
  for (const std::string& entry : entries_) EXPECT_TRUE(fs::exists(entry)) << entry;

  // The same for launchctl, which comes after the tool.
  FakeRootTrust changed_launchctl;
  changed_launchctl.Refuse("program " + launchctl_, 2);
  EXPECT_EQ(Uninstaller::Run(home_, recorder_, launchctl_, 0, changed_launchctl),
            Uninstaller::Report{false});
  EXPECT_EQ(Log(), "zelvo daemon stop\n");
  for (const std::string& entry : entries_) EXPECT_TRUE(fs::exists(entry)) << entry;
}

TEST_F(UninstallerTest, RootRefusesAHomeThatIsNotItsOwn) {
  // The real checks: a home under the temporary directory is not root's (nor
  // is the way to it trusted), whoever owns it; nor is one that does not exist.
  InstallEverything();
  for (const std::string& home : {home_, root_ / "no-home"}) {
    EXPECT_EQ(Uninstaller::Run(home, recorder_, launchctl_, 0), Uninstaller::Report{false}) << home;
  }
  EXPECT_TRUE(recorder_.calls().empty());
  EXPECT_EQ(Log(), "");
  for (const std::string& entry : entries_) EXPECT_TRUE(fs::exists(entry)) << entry;

  // A user works in whatever home they are given, and is asked nothing.
  FakeRootTrust trust;
  EXPECT_EQ(Uninstaller::Run(home_, recorder_, launchctl_, kUser, trust),
            Uninstaller::Report{true});
  EXPECT_TRUE(trust.questions().empty());
  for (const std::string& entry : entries_) EXPECT_FALSE(fs::exists(entry)) << entry;
}

}  // namespace
}  // namespace zelvo
