#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/entry_identifier.h"
#include "platform/file_system.h"
#include "platform/posix_file_system.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace zelvo {
namespace {

using ::zelvo::testing::ModeOf;
using ::zelvo::testing::ReadText;
using ::zelvo::testing::RunInChild;
using ::zelvo::testing::RunUnprivileged;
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

// Every test runs against both ways of telling entries apart: the platform's
// own (on Linux with mount IDs) and the portable one that macOS uses.
struct IdentifierCase {
  const char* name;
  const EntryIdentifier& (*identifier)();
};
const IdentifierCase kIdentifiers[] = {{"native", NativeEntryIdentifier},
                                       {"portable", PortableEntryIdentifier}};

void PrintTo(const IdentifierCase& c, std::ostream* os) { *os << c.name; }

std::string IdentifierName(const ::testing::TestParamInfo<IdentifierCase>& info) {
  return info.param.name;
}

class PosixFileSystemTest : public ::testing::TestWithParam<IdentifierCase> {
 protected:
  std::unique_ptr<FileSystem> owned_ = NewPosixFileSystem(GetParam().identifier());
  FileSystem& fs_ = *owned_;
  TempDir dir_;
};

TEST(PosixFileSystemDefaultTest, DefaultIsOneInstance) {
  EXPECT_NE(FileSystem::Default(), nullptr);
  EXPECT_EQ(FileSystem::Default(), FileSystem::Default());
}

TEST_P(PosixFileSystemTest, CreateExclusiveMakesAnEmptyFileWithExactlyTheMode) {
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
TEST_P(PosixFileSystemTest, CreationAndReadReportWhichFileTheyHandled) {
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

TEST_P(PosixFileSystemTest, GetInfoFollowsALinkOnlyWhenAsked) {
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

TEST_P(PosixFileSystemTest, CreateExclusiveRefusesAnythingAlreadyThere) {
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

TEST_P(PosixFileSystemTest, WriteFileAtomicallyWritesAndReplaces) {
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

TEST_P(PosixFileSystemTest, WriteFileAtomicallyReplacesALinkWithoutTouchingItsTarget) {
  WriteText(dir_ / "victim", "precious");
  Symlink(dir_ / "victim", dir_ / "planted");
  Symlink(dir_ / "absent", dir_ / "dangling");

  ASSERT_TRUE(fs_.WriteFileAtomically(dir_ / "planted", "ours").ok());
  ASSERT_TRUE(fs_.WriteFileAtomically(dir_ / "dangling", "ours too").ok());

  EXPECT_EQ(fs_.GetInfo(dir_ / "planted", FollowLinks::kNo).kind, FileKind::kRegular);
  EXPECT_EQ(ReadText(dir_ / "planted"), "ours");
  EXPECT_EQ(ReadText(dir_ / "victim"), "precious");
  EXPECT_EQ(fs_.GetInfo(dir_ / "dangling", FollowLinks::kNo).kind, FileKind::kRegular);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "absent"));
  EXPECT_EQ(ModeOf(dir_ / "planted"), 0600u);
}

TEST_P(PosixFileSystemTest, WriteFileAtomicallyFailureLeavesNothingBehind) {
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

TEST_P(PosixFileSystemTest, SetPermissionsChangesARegularFileOnly) {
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

TEST_P(PosixFileSystemTest, ReadFileReadsRegularFilesWithinTheCap) {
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

TEST_P(PosixFileSystemTest, ReadFileRefusesLinksFifosAndDirectoriesWithoutBlocking) {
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

TEST_P(PosixFileSystemTest, KindPresenceAndExecutable) {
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
    bool present;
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
    EXPECT_EQ(fs_.GetInfo(dir_ / row.name, FollowLinks::kNo).kind, row.kind) << row.name;
    EXPECT_EQ(fs_.PresenceOf(dir_ / row.name) == Presence::kPresent, row.present) << row.name;
    EXPECT_EQ(fs_.IsExecutableFile(dir_ / row.name), row.executable) << row.name;
  }
}

TEST_P(PosixFileSystemTest, RemoveTakesTheEntryItselfNeverALinksTarget) {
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

TEST_P(PosixFileSystemTest, RemoveAllTakesATreeButNoLinkTargets) {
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

TEST_P(PosixFileSystemTest, RemoveAllOnALinkOrAFileRemovesJustThat) {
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

TEST_P(PosixFileSystemTest, RemoveAllGoesOnPastAFailureAndNamesTheFailingPath) {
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

  const std::string message = RunUnprivileged([this, &tree] {
    const Status s = fs_.RemoveAll(tree);
    return s.ok() ? std::string("ok") : s.message();
  });
  EXPECT_EQ(message, tree + "/locked/stuck: Permission denied");
  EXPECT_FALSE(std::filesystem::exists(tree + "/free"));
  EXPECT_TRUE(std::filesystem::exists(tree + "/locked/stuck"));
}

TEST_P(PosixFileSystemTest, PresenceIsAbsentOnlyWhenTheLookupSaysSo) {
  WriteText(dir_ / "file", "x");
  Symlink(dir_ / "gone", dir_ / "dangling");
  Symlink(dir_ / "loop", dir_ / "loop");
  ASSERT_EQ(mkdir((dir_ / "closed").c_str(), 0755), 0);
  WriteText(dir_ / "closed/inside", "x");
  ASSERT_EQ(chmod((dir_ / "closed").c_str(), 0), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);

  struct Row {
    const char* name;
    Presence presence;
  };
  const Row rows[] = {
      {"file", Presence::kPresent},          {"missing", Presence::kAbsent},
      {"file/below", Presence::kAbsent},      // ENOTDIR
      {"dangling", Presence::kAbsent},        // the target is what counts
      {"loop", Presence::kUnknown},           // ELOOP: there is something
      {"closed/inside", Presence::kUnknown},  // EACCES for a user, not for root
  };
  const std::string unprivileged = RunUnprivileged([&] {
    std::string out;
    for (const Row& row : rows) {
      out += std::string(row.name) + "=" +
             std::to_string(static_cast<int>(fs_.PresenceOf(dir_ / row.name))) + " ";
    }
    return out;
  });
  std::string expected;
  for (const Row& row : rows) {
    expected += std::string(row.name) + "=" + std::to_string(static_cast<int>(row.presence)) + " ";
  }
  EXPECT_EQ(unprivileged, expected);
}

// A chain of `depth` directories "d" under `top`, with a file in every tenth.
void MakeDeepChain(const std::string& top, int depth) {
  ASSERT_EQ(mkdir(top.c_str(), 0700), 0);
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < depth; ++i) {
    if (i % 10 == 0) {
      const int file = openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(file, 0);
      close(file);
    }
    ASSERT_EQ(mkdirat(fd, "d", 0700), 0) << i;
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    ASSERT_GE(next, 0) << i;
    fd = next;
  }
  close(fd);
}

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

TEST_P(PosixFileSystemTest, RemoveAllTakesADeepTreeOnASmallStackOrWithFewDescriptors) {
  // Deep enough that a walk by recursion overflows a 64 KiB stack, or runs out
  // of descriptors holding one per level.
  struct Row {
    const char* what;
    std::size_t stack_bytes;  // 0: the default
    bool few_descriptors;
  };
  for (const Row& row : {Row{"small stack", 64 * 1024, false}, Row{"few descriptors", 0, true}}) {
    const std::string tree = dir_ / "tree";
    MakeDeepChain(tree, 1000);
    const std::string result = RunInChild([this, &tree, &row] {
      if (row.few_descriptors) {
        // Room for a few dozen more descriptors than are open now.
        rlimit limit;
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(OpenDescriptors() + 40);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("setrlimit failed");
      }
      struct Call {
        FileSystem* fs;
        std::string path;
        std::string out;
      } call{&fs_, tree, ""};
      pthread_attr_t attr;
      pthread_attr_init(&attr);
      if (row.stack_bytes != 0) pthread_attr_setstacksize(&attr, row.stack_bytes);
      pthread_t thread;
      const int rc = pthread_create(
          &thread, &attr,
          [](void* arg) -> void* {
            auto* c = static_cast<Call*>(arg);
            const Status s = c->fs->RemoveAll(c->path);
            c->out = s.ok() ? "ok" : s.message();
            return nullptr;
          },
          &call);
      pthread_attr_destroy(&attr);
      if (rc != 0) return std::string("pthread_create failed");
      pthread_join(thread, nullptr);
      return call.out;
    });
    EXPECT_EQ(result, "ok") << row.what;
    EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{}) << row.what;
    std::filesystem::remove_all(tree);
  }
}

// The two kinds of mount met inside a tree: a directory of the same file
// system bound elsewhere (same device, another mount) and a file system of
// its own (another device).
struct MountCase {
  const char* name;
  bool bind;
};

void PrintTo(const MountCase& c, std::ostream* os) { *os << c.name; }

class RemoveAllMountTest : public ::testing::TestWithParam<std::tuple<IdentifierCase, MountCase>> {
 protected:
  std::unique_ptr<FileSystem> owned_ =
      NewPosixFileSystem(std::get<IdentifierCase>(GetParam()).identifier());
  FileSystem& fs_ = *owned_;
  TempDir dir_;
};

TEST_P(RemoveAllMountTest, StaysOnTheFileSystemOfThePathAndLeavesMountPoints) {
  const bool bind = std::get<MountCase>(GetParam()).bind;
  const bool portable = std::get<IdentifierCase>(GetParam()).identifier == PortableEntryIdentifier;
  if (bind && portable) {
    // Device numbers cannot tell a bind mount of the same file system; macOS,
    // where the portable form is the one used, has no bind mounts.
    GTEST_SKIP() << "device numbers cannot tell a bind mount";
  }
  const std::string tree = dir_ / "tree";
  const std::string source = dir_ / "source";  // on the tree's own file system
  for (const std::string& d : {tree, tree + "/a", tree + "/a/mnt", source}) {
    ASSERT_EQ(mkdir(d.c_str(), 0700), 0) << d;
  }
  WriteText(tree + "/a/other", "x");
  WriteText(tree + "/top", "x");

  const std::string result = RunInChild([&] {
    // A mount namespace of our own, so nothing is seen outside this child.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
      return std::string("no mount namespace");
    }
    const std::string mnt = tree + "/a/mnt";
    const int mounted = bind ? mount(source.c_str(), mnt.c_str(), nullptr, MS_BIND, nullptr)
                             : mount("zelvo-test", mnt.c_str(), "tmpfs", 0, "size=1m");
    if (mounted != 0) return std::string("mount failed: ") + std::strerror(errno);
    WriteText(mnt + "/keep", "keep");
    if (mkdir((mnt + "/sub").c_str(), 0700) != 0) return std::string("mkdir failed");
    WriteText(mnt + "/sub/keep", "keep");

    std::string out = "tree: " + fs_.RemoveAll(tree).message() + "\n";
    out += "mount point: " + fs_.RemoveAll(mnt).message() + "\n";
    for (const char* name : {"/keep", "/sub/keep"}) {
      out += std::string(name) + "=" + ReadText(mnt + name) + "\n";
    }
    for (const std::string& gone : {tree + "/top", tree + "/a/other"}) {
      if (std::filesystem::exists(gone)) out += gone + " is still there\n";
    }
    return out;
  });
  if (result == "no mount namespace") GTEST_SKIP() << "needs root's mount namespaces";
  EXPECT_EQ(result, "tree: " + tree + "/a/mnt: On another file system, left in place\n" +
                        "mount point: " + tree + "/a/mnt: A mount point, left in place\n" +
                        "/keep=keep\n/sub/keep=keep\n");
  if (bind) {
    EXPECT_EQ(ReadText(source + "/keep"), "keep");
  }
}

INSTANTIATE_TEST_SUITE_P(Identifiers, PosixFileSystemTest, ::testing::ValuesIn(kIdentifiers),
                         IdentifierName);

INSTANTIATE_TEST_SUITE_P(Mounts, RemoveAllMountTest,
                         ::testing::Combine(::testing::ValuesIn(kIdentifiers),
                                            ::testing::Values(MountCase{"bind", true},
                                                              MountCase{"tmpfs", false})),
                         [](const auto& info) {
                           return std::string(std::get<IdentifierCase>(info.param).name) + "_" +
                                  std::get<MountCase>(info.param).name;
                         });

}  // namespace
}  // namespace zelvo
