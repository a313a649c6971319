#include "platform/fake/fault_injecting_file_system.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace zelvo {
namespace {

using ::zelvo::testing::ReadText;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;

class FaultInjectingFileSystemTest : public ::testing::Test {
 protected:
  TempDir dir_;
  FaultInjectingFileSystem fs_{FileSystem::Default()};
};

TEST_F(FaultInjectingFileSystemTest, ForwardsEveryCallAndRecordsIt) {
  const std::string a = dir_ / "a";
  ASSERT_TRUE(fs_.CreateExclusive(a, 0600, nullptr).ok());
  ASSERT_TRUE(fs_.WriteFileAtomically(a, "text").ok());
  ASSERT_TRUE(fs_.SetPermissions(a, 0755).ok());
  std::string text;
  ASSERT_TRUE(fs_.ReadFile(a, 100, &text, nullptr).ok());
  EXPECT_EQ(text, "text");
  EXPECT_EQ(fs_.GetInfo(a, FollowLinks::kNo), FileSystem::Default()->GetInfo(a, FollowLinks::kNo));
  EXPECT_EQ(fs_.PresenceOf(a), Presence::kPresent);
  EXPECT_TRUE(fs_.IsExecutableFile(a));
  ASSERT_TRUE(fs_.Remove(a).ok());
  std::filesystem::create_directories(dir_ / "d/e");
  ASSERT_TRUE(fs_.RemoveAll(dir_ / "d").ok());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "d"));

  const std::vector<std::string> expected = {
      "create " + a,     "write " + a,  "chmod " + a,
      "read " + a,       "info " + a,   "presence " + a,
      "executable " + a, "remove " + a, "remove_all " + (dir_ / "d")};
  EXPECT_EQ(fs_.calls(), expected);
  fs_.ClearCalls();
  EXPECT_TRUE(fs_.calls().empty());
}

TEST_F(FaultInjectingFileSystemTest, FailsChosenOperationsOnAPathAndBelowOnly) {
  const std::string keep = dir_ / "keep";
  std::filesystem::create_directories(keep + "/sub");
  WriteText(keep + "/sub/f", "x");
  WriteText(dir_ / "keeper", "x");  // shares the prefix, not the directory
  fs_.FailRemove(keep, EACCES);
  fs_.FailWrite(keep, ENOSPC);

  EXPECT_EQ(fs_.RemoveAll(keep).message(), keep + ": Permission denied");
  EXPECT_EQ(fs_.Remove(keep + "/sub/f").message(), keep + "/sub/f: Permission denied");
  EXPECT_EQ(fs_.WriteFileAtomically(keep + "/new", "x").message(),
            keep + "/new: No space left on device");
  // Failed calls never reached the file system.
  EXPECT_EQ(ReadText(keep + "/sub/f"), "x");
  EXPECT_FALSE(std::filesystem::exists(keep + "/new"));
  // Other operations and other paths go through.
  EXPECT_TRUE(fs_.CreateExclusive(keep + "/made", 0600, nullptr).ok());
  EXPECT_TRUE(fs_.Remove(dir_ / "keeper").ok());

  fs_.ClearFaults();
  EXPECT_TRUE(fs_.RemoveAll(keep).ok());
  EXPECT_FALSE(std::filesystem::exists(keep));
}

TEST_F(FaultInjectingFileSystemTest, TableOfInjectedFaults) {
  const std::string p = dir_ / "p";
  WriteText(p, "x");
  fs_.FailCreate(dir_ / "c", EEXIST);
  fs_.FailSetPermissions(p, EPERM);
  fs_.FailRead(p, EIO);
  fs_.FailGetInfo(p, EACCES);
  std::string text = "unchanged";
  EXPECT_EQ(fs_.CreateExclusive(dir_ / "c", 0600, nullptr).message(), dir_ / "c: File exists");
  EXPECT_EQ(fs_.SetPermissions(p, 0777).message(), p + ": Operation not permitted");
  EXPECT_EQ(fs_.ReadFile(p, 10, &text, nullptr).message(), p + ": Input/output error");
  EXPECT_EQ(text, "unchanged");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c"));
  const FileInfo info = fs_.GetInfo(p, FollowLinks::kNo);
  EXPECT_EQ(info.kind, FileKind::kNone);
  EXPECT_EQ(info.error, EACCES);
  // A failed lookup reads as the real one's answer for that errno.
  for (const auto& [err, presence] :
       {std::pair{ENOENT, Presence::kAbsent}, std::pair{ENOTDIR, Presence::kAbsent},
        std::pair{EACCES, Presence::kUnknown}, std::pair{ELOOP, Presence::kUnknown}}) {
    fs_.ClearFaults();
    fs_.FailLookup(p, err);
    EXPECT_EQ(fs_.PresenceOf(p), presence) << err;
  }
}

// Ownership lies for what only another user could make: for exactly the path
// named, through every call that reports a file; and the user the process acts as.
TEST_F(FaultInjectingFileSystemTest, ReportsTheOwnerAndUserItIsTold) {
  const std::string a = dir_ / "a";
  const uint32_t me = FileSystem::Default()->EffectiveUserId();
  fs_.ReportOwner(a, me + 7);
  fs_.ReportEffectiveUserId(me + 9);
  FileInfo created;
  ASSERT_TRUE(fs_.CreateExclusive(a, 0600, &created).ok());
  EXPECT_EQ(created.owner, me + 7);
  EXPECT_EQ(fs_.GetInfo(a, FollowLinks::kNo).owner, me + 7);
  std::string text;
  FileInfo read_from;
  ASSERT_TRUE(fs_.ReadFile(a, 10, &text, &read_from).ok());
  EXPECT_EQ(read_from.owner, me + 7);
  EXPECT_EQ(fs_.EffectiveUserId(), me + 9);
  // Another path, and the real file, are as they are.
  EXPECT_EQ(fs_.GetInfo(dir_.path(), FollowLinks::kNo).owner, me);
  EXPECT_EQ(FileSystem::Default()->GetInfo(a, FollowLinks::kNo).owner, me);

  fs_.ClearFaults();
  EXPECT_EQ(fs_.GetInfo(a, FollowLinks::kNo).owner, me);
  EXPECT_EQ(fs_.EffectiveUserId(), me);
}

}  // namespace
}  // namespace zelvo
