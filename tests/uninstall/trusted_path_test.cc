#include "uninstall/trusted_path.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "uninstall/root_trust.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;
using Final = TrustedPath::Final;
using Verdict = TrustedPath::Verdict;

// Another user's ID, for entries a test gives away (only root can).
constexpr uid_t kOther = 4242;

FileIdentity IdentityOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// A tree walked from the test's own directory, which stands for a trusted
// start: a/b/c/tool and a/b/c/d, all the test user's, directories 0755.
class TrustedPathTest : public ::testing::Test {
 protected:
  TrustedPathTest() {
    fs::create_directories(dir_ / "a/b/c/d");
    WriteText(dir_ / "a/b/c/tool", "#!/bin/sh\n");
    for (const char* path : {"a", "a/b", "a/b/c", "a/b/c/d", "a/b/c/tool"}) {
      chmod((dir_ / path).c_str(), 0755);
    }
    start_ = open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  ~TrustedPathTest() override { close(start_); }

  TrustedPath::Result Check(const std::string& path, Final final) {
    return TrustedPath::CheckFrom(start_, path, final, geteuid());
  }

  TempDir dir_;
  int start_ = -1;
};

TEST_F(TrustedPathTest, AWayOfTheOwnersOwnIsTrustedAndNamesWhatItReached) {
  const TrustedPath::Result tool = Check("a/b/c/tool", Final::kFollowed);
  EXPECT_EQ(tool.verdict, Verdict::kTrusted) << tool.reason;
  EXPECT_EQ(tool.identity, IdentityOf(dir_ / "a/b/c/tool"));
  // Only the way: the directory that holds the final name, which need not exist.
  for (const char* path : {"a/b/c/tool", "a/b/c/missing", "a/./b//c/d/../missing"}) {
    const TrustedPath::Result way = Check(path, Final::kNotLookedAt);
    EXPECT_EQ(way.verdict, Verdict::kTrusted) << path << ": " << way.reason;
    EXPECT_EQ(way.identity, IdentityOf(dir_ / "a/b/c")) << path;
  }
}

TEST_F(TrustedPathTest, WhatOthersCouldChangeIsUntrustedAndNamed) {
  struct Row {
    const char* name;
    std::function<void(const fs::path&)> change;
    const char* path;
    Final final;
    const char* reason;
    bool needs_root;
  };
  const std::vector<Row> rows = {
      {"group-writable directory", [](const fs::path& d) { chmod((d / "a/b").c_str(), 0775); },
       "a/b/c/tool", Final::kFollowed, "./a/b: Writable by its group", false},
      {"sticky, world-writable directory",
       [](const fs::path& d) { chmod((d / "a/b").c_str(), 01777); }, "a/b/c/missing",
       Final::kNotLookedAt, "./a/b: Writable by others", false},
      {"writable program", [](const fs::path& d) { chmod((d / "a/b/c/tool").c_str(), 0757); },
       "a/b/c/tool", Final::kFollowed, "./a/b/c/tool: Writable by others", false},
      {"another user's directory",
       [](const fs::path& d) { ASSERT_EQ(chown((d / "a/b/c").c_str(), kOther, kOther), 0); },
       "a/b/c/tool", Final::kNotLookedAt, "./a/b/c: Owned by user 4242", true},
      {"another user's program",
       [](const fs::path& d) { ASSERT_EQ(chown((d / "a/b/c/tool").c_str(), kOther, 0), 0); },
       "a/b/c/tool", Final::kFollowed, "./a/b/c/tool: Owned by user 4242", true},
      {"a link to a writable directory",
       [](const fs::path& d) {
         fs::create_directory(d / "open");
         chmod((d / "open").c_str(), 0777);
         fs::create_directory_symlink("../open", d / "a/link");
       },
       "a/link/x", Final::kNotLookedAt, "./a/../open: Writable by others", false},
      {"another user's link",
       [](const fs::path& d) {
         fs::create_directory_symlink("b", d / "a/link");
         ASSERT_EQ(lchown((d / "a/link").c_str(), kOther, kOther), 0);
       },
       "a/link/c/tool", Final::kFollowed, "./a/link: Owned by user 4242", true},
      {"a loop of links",
       [](const fs::path& d) { fs::create_directory_symlink("loop", d / "a/loop"); }, "a/loop/x",
       Final::kNotLookedAt, "./a/loop: Too many levels of symbolic links", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.needs_root && geteuid() != 0) continue;
    TempDir dir;
    fs::create_directories(dir / "a/b/c");
    WriteText(dir / "a/b/c/tool", "#!/bin/sh\n");
    for (const char* path : {"a", "a/b", "a/b/c", "a/b/c/tool"}) {
      chmod((dir / path).c_str(), 0755);
    }
    row.change(dir.path());
    const int start = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const TrustedPath::Result result =
        TrustedPath::CheckFrom(start, row.path, row.final, geteuid());
    close(start);
    EXPECT_EQ(result.verdict, Verdict::kUntrusted);
    EXPECT_EQ(result.reason, row.reason);
  }
}

TEST_F(TrustedPathTest, LinksOfTheOwnersAreFollowedAndMissingEntriesAreAbsent) {
  // A relative link in the way, and a final link to the program.
  fs::create_directory_symlink("b/c", dir_ / "a/short");
  fs::create_symlink("c/tool", dir_ / "a/b/tool-link");
  const TrustedPath::Result via_link = Check("a/short/tool", Final::kFollowed);
  EXPECT_EQ(via_link.verdict, Verdict::kTrusted) << via_link.reason;
  EXPECT_EQ(via_link.identity, IdentityOf(dir_ / "a/b/c/tool"));
  const TrustedPath::Result final_link = Check("a/b/tool-link", Final::kFollowed);
  EXPECT_EQ(final_link.verdict, Verdict::kTrusted) << final_link.reason;
  EXPECT_EQ(final_link.identity, IdentityOf(dir_ / "a/b/c/tool"));
  // Nothing to act on: a missing name, a file where a directory is needed, a
  // dangling link.
  fs::create_symlink("gone", dir_ / "a/dangling");
  for (const char* path : {"a/missing/x", "a/b/c/tool/x", "a/dangling/x"}) {
    EXPECT_EQ(Check(path, Final::kNotLookedAt).verdict, Verdict::kAbsent) << path;
  }
  EXPECT_EQ(Check("a/b/c/missing", Final::kFollowed).verdict, Verdict::kAbsent);
}

TEST_F(TrustedPathTest, FromTheRootAStickyTemporaryDirectoryIsNoExceptionToTheRule) {
  // A world-writable, sticky directory (as the temporary directory is) lies on
  // the way.
  chmod(dir_.path().c_str(), 01777);
  const TrustedPath::Result result =
      TrustedPath::Check(dir_ / "a/b/c/tool", Final::kFollowed, geteuid());
  EXPECT_EQ(result.verdict, Verdict::kUntrusted);
  EXPECT_NE(result.reason.find("Writable by others"), std::string::npos) << result.reason;
  EXPECT_EQ(TrustedPath::Check("a/b", Final::kFollowed, geteuid()).verdict, Verdict::kUntrusted);
  // The root directory itself is root's.
  const TrustedPath::Result root = TrustedPath::Check("/", Final::kFollowed, 0);
  EXPECT_EQ(root.verdict, Verdict::kTrusted) << root.reason;
  EXPECT_EQ(root.identity, IdentityOf("/"));
}

TEST(RootTrustTest, RootsHomeIsTheDirectoryOfItsPasswordEntryAndNoOther) {
  const passwd* root = getpwuid(0);
  ASSERT_NE(root, nullptr);
  const std::string home = root->pw_dir;
  RootTrust& trust = RootTrust::Default();
  // The same directory however it is written.
  for (const std::string& same : {home, home + "/", "/" + home, home + "/."}) {
    const Status status = trust.CheckHome(same);
    EXPECT_TRUE(status.ok()) << same << ": " << status.message();
  }
  // Root's directories, trusted all the way, but not its home; and /tmp.
  for (const std::string& other : {std::string("/"), std::string("/usr"), std::string("/tmp")}) {
    EXPECT_FALSE(trust.CheckHome(other).ok()) << other;
  }
  EXPECT_EQ(trust.CheckHome("/tmp").message(), "/tmp: Writable by others");
  EXPECT_EQ(trust.CheckHome("/usr").message(), "/usr: Not root's home directory");
  // Missing entries are fine on the way to a removal path and for a program.
  EXPECT_TRUE(trust.CheckWayTo("/no-such-directory/x/y").ok());
  EXPECT_TRUE(trust.CheckProgram("/no-such-directory/tool").ok());
  EXPECT_FALSE(trust.CheckWayTo("/tmp/x").ok());
}

}  // namespace
}  // namespace zelvo
