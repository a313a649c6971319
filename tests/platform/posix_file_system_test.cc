#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "testing/temp_dir.h"

namespace zelvo {
namespace {

using ::zelvo::testing::ModeOf;
using ::zelvo::testing::ReadText;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void Symlink(const std::string& target, const std::string& link) {
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link << ": " << std::strerror(errno);
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  FileSystem& fs_ = *FileSystem::Default();
  TempDir dir_;
};

TEST_F(PosixFileSystemTest, DefaultIsOneInstance) {
  EXPECT_NE(FileSystem::Default(), nullptr);
  EXPECT_EQ(FileSystem::Default(), FileSystem::Default());
}

TEST_F(PosixFileSystemTest, CreateExclusiveMakesAnEmptyFileWithExactlyTheMode) {
  const mode_t old_mask = umask(077);  // would take bits away from 0755
  const Status a = fs_.CreateExclusive(dir_ / "a", 0600, nullptr);
  const Status b = fs_.CreateExclusive(dir_ / "b", 0755, nullptr);
  umask(old_mask);
  ASSERT_TRUE(a.ok()) << a.message();
  ASSERT_TRUE(b.ok()) << b.message();
  EXPECT_EQ(ModeOf(dir_ / "a"), 0600u);
  EXPECT_EQ(ModeOf(dir_ / "b"), 0755u);
  EXPECT_EQ(ReadText(dir_ / "a"), "");
}

// What the creation and a later read report is the file made: the same
// identity as stat's, owned by the effective user, with its mode.
TEST_F(PosixFileSystemTest, CreationAndReadReportWhichFileTheyHandled) {
  const std::string path = dir_ / "status";
  FileInfo created;
  ASSERT_TRUE(fs_.CreateExclusive(path, 0600, &created).ok());
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  const FileInfo expected{FileKind::kRegular,
                          {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)},
                          static_cast<uint32_t>(geteuid()),
                          0600,
                          0};
  EXPECT_EQ(created, expected);
  EXPECT_EQ(fs_.EffectiveUserId(), geteuid());
  EXPECT_EQ(fs_.GetInfo(path, FollowLinks::kNo), expected);

  WriteText(path, "0\n");  // in place: still the same file
  std::string text;
  FileInfo read_from;
  ASSERT_TRUE(fs_.ReadFile(path, 100, &text, &read_from).ok());
  EXPECT_EQ(read_from.identity, created.identity);
  // Replaced by another file under the same name (the first kept elsewhere, so
  // its inode cannot be reused): a different identity.
  ASSERT_EQ(rename(path.c_str(), (dir_ / "first").c_str()), 0);
  WriteText(path, "0\n");
  ASSERT_TRUE(fs_.ReadFile(path, 100, &text, &read_from).ok());
  EXPECT_NE(read_from.identity, created.identity);
  EXPECT_EQ(read_from.kind, FileKind::kRegular);
}

TEST_F(PosixFileSystemTest, GetInfoFollowsALinkOnlyWhenAsked) {
  ASSERT_EQ(mkdir((dir_ / "shared").c_str(), 0700), 0);
  ASSERT_EQ(chmod((dir_ / "shared").c_str(), 01777), 0);
  Symlink(dir_ / "shared", dir_ / "link");
  Symlink(dir_ / "nowhere", dir_ / "dangling");

  const FileInfo followed = fs_.GetInfo(dir_ / "link", FollowLinks::kYes);
  EXPECT_EQ(followed.kind, FileKind::kDirectory);
  EXPECT_EQ(followed.mode, 01777u);  // the sticky bit included
  EXPECT_EQ(followed, fs_.GetInfo(dir_ / "shared", FollowLinks::kNo));
  EXPECT_EQ(fs_.GetInfo(dir_ / "link", FollowLinks::kNo).kind, FileKind::kLink);
  EXPECT_EQ(fs_.GetInfo(dir_ / "dangling", FollowLinks::kNo).kind, FileKind::kLink);

  for (const std::string& missing : {dir_ / "dangling", dir_ / "absent"}) {
    const FileInfo none = fs_.GetInfo(missing, FollowLinks::kYes);
    EXPECT_EQ(none.kind, FileKind::kNone) << missing;
    EXPECT_EQ(none.error, ENOENT) << missing;
  }
  EXPECT_EQ(fs_.GetInfo(dir_ / "shared/x/y", FollowLinks::kNo).error, ENOENT);
  WriteText(dir_ / "file", "x");
  EXPECT_EQ(fs_.GetInfo(dir_ / "file/x", FollowLinks::kNo).error, ENOTDIR);
}

TEST_F(PosixFileSystemTest, CreateExclusiveRefusesAnythingAlreadyThere) {
  WriteText(dir_ / "file", "kept");
  WriteText(dir_ / "target", "target text");
  Symlink(dir_ / "target", dir_ / "link");
  Symlink(dir_ / "nowhere", dir_ / "dangling");
  ASSERT_EQ(mkdir((dir_ / "dir").c_str(), 0700), 0);

  for (const char* name : {"file", "link", "dangling", "dir"}) {
    const Status s = fs_.CreateExclusive(dir_ / name, 0600, nullptr);
    EXPECT_FALSE(s.ok()) << name;
    EXPECT_EQ(s.message(), dir_ / name + ": File exists") << name;
  }
  // Nothing was created or changed through a link.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nowhere"));
  EXPECT_EQ(ReadText(dir_ / "target"), "target text");
  EXPECT_EQ(ReadText(dir_ / "file"), "kept");
}

TEST_F(PosixFileSystemTest, WriteFileAtomicallyWritesAndReplaces) {
  const std::string path = dir_ / "script.command";
  ASSERT_TRUE(fs_.WriteFileAtomically(path, "first").ok());
  EXPECT_EQ(ReadText(path), "first");
  const std::string big(3 * 1024 * 1024 + 17, 'x');  // more than one write() may take
  ASSERT_TRUE(fs_.WriteFileAtomically(path, big).ok());
  EXPECT_EQ(ReadText(path), big);
  ASSERT_TRUE(fs_.WriteFileAtomically(path, "").ok());
  EXPECT_EQ(ReadText(path), "");
  // No auxiliary file left behind.
  EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{"script.command"});
}

TEST_F(PosixFileSystemTest, WriteFileAtomicallyReplacesALinkWithoutTouchingItsTarget) {
  WriteText(dir_ / "victim", "precious");
  Symlink(dir_ / "victim", dir_ / "planted");
  Symlink(dir_ / "absent", dir_ / "dangling");

  ASSERT_TRUE(fs_.WriteFileAtomically(dir_ / "planted", "ours").ok());
  ASSERT_TRUE(fs_.WriteFileAtomically(dir_ / "dangling", "ours too").ok());

  EXPECT_EQ(fs_.KindOf(dir_ / "planted"), FileKind::kRegular);
  EXPECT_EQ(ReadText(dir_ / "planted"), "ours");
  EXPECT_EQ(ReadText(dir_ / "victim"), "precious");
  EXPECT_EQ(fs_.KindOf(dir_ / "dangling"), FileKind::kRegular);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "absent"));
  EXPECT_EQ(ModeOf(dir_ / "planted"), 0600u);
}

TEST_F(PosixFileSystemTest, WriteFileAtomicallyFailureLeavesNothingBehind) {
  // The target is a non-empty directory: rename cannot replace it.
  ASSERT_EQ(mkdir((dir_ / "taken").c_str(), 0700), 0);
  WriteText(dir_ / "taken/inside", "x");
  const Status s = fs_.WriteFileAtomically(dir_ / "taken", "data");
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.message().rfind(dir_ / "taken: ", 0), 0u) << s.message();
  EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{"taken"});
  EXPECT_EQ(ReadText(dir_ / "taken/inside"), "x");

  // The directory is missing.
  const Status missing = fs_.WriteFileAtomically(dir_ / "no/such", "data");
  EXPECT_EQ(missing.message(), dir_ / "no/such: No such file or directory");
}

TEST_F(PosixFileSystemTest, SetPermissionsChangesARegularFileOnly) {
  WriteText(dir_ / "file", "x");
  ASSERT_EQ(chmod((dir_ / "file").c_str(), 0600), 0);
  ASSERT_TRUE(fs_.SetPermissions(dir_ / "file", 0755).ok());
  EXPECT_EQ(ModeOf(dir_ / "file"), 0755u);

  WriteText(dir_ / "target", "x");
  ASSERT_EQ(chmod((dir_ / "target").c_str(), 0600), 0);
  Symlink(dir_ / "target", dir_ / "link");
  ASSERT_EQ(mkdir((dir_ / "dir").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);

  for (const char* name : {"link", "dir", "fifo", "missing"}) {
    EXPECT_FALSE(fs_.SetPermissions(dir_ / name, 0777).ok()) << name;
  }
  EXPECT_EQ(ModeOf(dir_ / "target"), 0600u);
  EXPECT_EQ(ModeOf(dir_ / "dir"), 0700u);
  EXPECT_EQ(ModeOf(dir_ / "fifo"), 0600u);
}

TEST_F(PosixFileSystemTest, ReadFileReadsRegularFilesWithinTheCap) {
  WriteText(dir_ / "status", "0\n");
  std::string text = "stale";
  ASSERT_TRUE(fs_.ReadFile(dir_ / "status", 2, &text, nullptr).ok());
  EXPECT_EQ(text, "0\n");
  const std::string with_nul("a\0b", 3);
  WriteText(dir_ / "nul", with_nul);
  ASSERT_TRUE(fs_.ReadFile(dir_ / "nul", 100, &text, nullptr).ok());
  EXPECT_EQ(text, with_nul);

  text = "unchanged";
  const Status big = fs_.ReadFile(dir_ / "status", 1, &text, nullptr);
  EXPECT_EQ(big.message(), dir_ / "status: File too large");
  EXPECT_EQ(text, "unchanged");
}

TEST_F(PosixFileSystemTest, ReadFileRefusesLinksFifosAndDirectoriesWithoutBlocking) {
  WriteText(dir_ / "target", "secret");
  Symlink(dir_ / "target", dir_ / "link");
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);  // no writer: a blocking open would hang
  ASSERT_EQ(mkdir((dir_ / "dir").c_str(), 0700), 0);
  std::string text = "unchanged";
  for (const char* name : {"link", "fifo", "dir"}) {
    EXPECT_FALSE(fs_.ReadFile(dir_ / name, 100, &text, nullptr).ok()) << name;
  }
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(fs_.ReadFile(dir_ / "missing", 100, &text, nullptr).message(),
            dir_ / "missing: No such file or directory");
}

TEST_F(PosixFileSystemTest, KindExistsAndExecutable) {
  WriteText(dir_ / "file", "x");
  WriteText(dir_ / "tool", "#!/bin/sh\n");
  ASSERT_EQ(chmod((dir_ / "tool").c_str(), 0755), 0);
  WriteText(dir_ / "owner_x", "#!/bin/sh\n");
  ASSERT_EQ(chmod((dir_ / "owner_x").c_str(), 0700), 0);
  WriteText(dir_ / "plain", "x");
  ASSERT_EQ(chmod((dir_ / "plain").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((dir_ / "dir").c_str(), 0755), 0);
  Symlink(dir_ / "tool", dir_ / "tool_link");
  Symlink(dir_ / "dir", dir_ / "dir_link");
  Symlink(dir_ / "gone", dir_ / "dangling");
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);

  struct Row {
    const char* name;
    FileKind kind;
    bool exists;
    bool executable;
  };
  const Row rows[] = {
      {"missing", FileKind::kNone, false, false}, {"file", FileKind::kRegular, true, false},
      {"tool", FileKind::kRegular, true, true},   {"owner_x", FileKind::kRegular, true, true},
      {"plain", FileKind::kRegular, true, false},  // root too: no x bit at all
      {"dir", FileKind::kDirectory, true, false}, {"tool_link", FileKind::kLink, true, true},
      {"dir_link", FileKind::kLink, true, false}, {"dangling", FileKind::kLink, false, false},
      {"fifo", FileKind::kOther, true, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(fs_.KindOf(dir_ / row.name), row.kind) << row.name;
    EXPECT_EQ(fs_.Exists(dir_ / row.name), row.exists) << row.name;
    EXPECT_EQ(fs_.IsExecutableFile(dir_ / row.name), row.executable) << row.name;
  }
}

TEST_F(PosixFileSystemTest, RemoveTakesTheEntryItselfNeverALinksTarget) {
  WriteText(dir_ / "file", "x");
  ASSERT_EQ(mkdir((dir_ / "empty").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir_ / "full").c_str(), 0700), 0);
  WriteText(dir_ / "full/f", "x");
  Symlink(dir_ / "full", dir_ / "link");

  EXPECT_TRUE(fs_.Remove(dir_ / "file").ok());
  EXPECT_TRUE(fs_.Remove(dir_ / "empty").ok());
  EXPECT_TRUE(fs_.Remove(dir_ / "link").ok());
  EXPECT_EQ(fs_.Remove(dir_ / "full").message(), dir_ / "full: Directory not empty");
  EXPECT_EQ(fs_.Remove(dir_ / "file").message(), dir_ / "file: No such file or directory");
  EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{"full"});
  EXPECT_EQ(ReadText(dir_ / "full/f"), "x");
}

TEST_F(PosixFileSystemTest, RemoveAllTakesATreeButNoLinkTargets) {
  // Outside the tree: must survive.
  ASSERT_EQ(mkdir((dir_ / "outside").c_str(), 0700), 0);
  WriteText(dir_ / "outside/keep", "keep");
  // The tree, with links to the outside at two depths and a read-only subdirectory.
  ASSERT_EQ(mkdir((dir_ / "tree").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir_ / "tree/a").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir_ / "tree/a/b").c_str(), 0700), 0);
  WriteText(dir_ / "tree/top", "x");
  WriteText(dir_ / "tree/a/b/deep", "x");
  ASSERT_EQ(mkfifo((dir_ / "tree/a/fifo").c_str(), 0600), 0);
  Symlink(dir_ / "outside", dir_ / "tree/link_dir");
  Symlink(dir_ / "outside/keep", dir_ / "tree/a/b/link_file");
  Symlink(dir_ / "nowhere", dir_ / "tree/a/dangling");

  ASSERT_TRUE(fs_.RemoveAll(dir_ / "tree").ok());
  EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{"outside"});
  EXPECT_EQ(ReadText(dir_ / "outside/keep"), "keep");
}

TEST_F(PosixFileSystemTest, RemoveAllOnALinkOrAFileRemovesJustThat) {
  ASSERT_EQ(mkdir((dir_ / "target").c_str(), 0700), 0);
  WriteText(dir_ / "target/keep", "keep");
  Symlink(dir_ / "target", dir_ / "link");
  WriteText(dir_ / "file", "x");

  ASSERT_TRUE(fs_.RemoveAll(dir_ / "link").ok());
  ASSERT_TRUE(fs_.RemoveAll(dir_ / "file").ok());
  EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{"target"});
  EXPECT_EQ(ReadText(dir_ / "target/keep"), "keep");
  EXPECT_EQ(fs_.RemoveAll(dir_ / "file").message(), dir_ / "file: No such file or directory");
}

// Runs `body` in a child process without root's power to ignore permissions
// (as the unprivileged user "nobody" when the tests run as root) and returns
// what it wrote to its pipe.
std::string RunUnprivileged(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    bool dropped = geteuid() != 0;
    if (!dropped) {
      const passwd* nobody = getpwnam("nobody");
      const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
      const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
      dropped = setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
    }
    const std::string out = dropped ? body() : "could not drop privileges";
    [[maybe_unused]] const ssize_t n = write(fds[1], out.data(), out.size());
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

TEST_F(PosixFileSystemTest, RemoveAllGoesOnPastAFailureAndNamesTheFailingPath) {
  // tree/ is the unprivileged user's own; tree/locked/ is not writable by it.
  const std::string tree = dir_ / "tree";
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(tree.c_str(), 0777), 0);
  ASSERT_EQ(mkdir((tree + "/locked").c_str(), 0777), 0);
  WriteText(tree + "/locked/stuck", "x");
  WriteText(tree + "/free", "x");
  ASSERT_EQ(chmod(tree.c_str(), 0777), 0);
  ASSERT_EQ(chmod((tree + "/free").c_str(), 0666), 0);
  ASSERT_EQ(chmod((tree + "/locked").c_str(), 0555), 0);

  const std::string message = RunUnprivileged([&tree] {
    const Status s = FileSystem::Default()->RemoveAll(tree);
    return s.ok() ? std::string("ok") : s.message();
  });
  EXPECT_EQ(message, tree + "/locked/stuck: Permission denied");
  EXPECT_FALSE(std::filesystem::exists(tree + "/free"));
  EXPECT_TRUE(std::filesystem::exists(tree + "/locked/stuck"));
}

}  // namespace
}  // namespace zelvo
