#include "install/status_file.h"

#include <cstdint>
#include <limits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fake/fault_injecting_file_system.h"
#include "platform/file_system.h"
#include "testing/temp_dir.h"

namespace zelvo {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(StatusFileTest, TrimRemovesTheWhitespaceAndNewlineSet) {
  // Every member of the set, as UTF-8, on both sides.
  const char* kSpaces[] = {"\t",           "\n",           "\v",
                           "\f",           "\r",           " ",
                           "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80",
                           "\xE2\x80\x80", "\xE2\x80\x85", "\xE2\x80\x8A",
                           "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
                           "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (const char* space : kSpaces) {
    const std::string text = std::string(space) + space + "42" + space;
    EXPECT_EQ(TrimWhitespace(text), "42") << text;
  }
}

TEST(StatusFileTest, TrimKeepsLookAlikesAndInnerSpace) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  const Case kCases[] = {
      {"", ""},
      {" \n\t ", ""},
      {"1 2", "1 2"},
      {" 1 2\n", "1 2"},
      {"\xE2\x80\x8B"
       "0",
       "\xE2\x80\x8B"
       "0"},                               // U+200B ZERO WIDTH SPACE is no separator
      {"0\xEF\xBB\xBF", "0\xEF\xBB\xBF"},  // nor is U+FEFF
      {"\xE1\xA0\x8E"
       "0",
       "\xE1\xA0\x8E"
       "0"},               // U+180E is no longer one
      {"0\x1C", "0\x1C"},  // nor are the information separators
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(TrimWhitespace(c.text), c.trimmed) << c.text;
  }
  EXPECT_EQ(TrimWhitespace(std::string_view("\0 0\n", 4)), std::string_view("\0 0", 3));
}

TEST(StatusFileTest, TrimStopsAtBrokenUtf8) {
  // A lone continuation byte or a truncated sequence is not white space.
  EXPECT_EQ(TrimWhitespace("\x80 1 "), "\x80 1");
  EXPECT_EQ(TrimWhitespace(" 1 \xE2\x80"), "1 \xE2\x80");
  EXPECT_EQ(TrimWhitespace(" 1\xC2"), "1\xC2");
}

TEST(StatusFileTest, ParseExitCodeTable) {
  struct Case {
    const char* text;
    int64_t code;
  };
  const Case kCases[] = {
      {"0", 0},
      {"+0", 0},
      {"-0", 0},
      {"1", 1},
      {"127", 127},
      {"255", 255},
      {"-3", -3},
      {"007", 7},
      {"9223372036854775807", kMax},
      {"+9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"00000000000000000000009223372036854775807", kMax},
      {"9223372036854775808", -1},
      {"-9223372036854775809", -1},
      {"18446744073709551616", -1},
      {"99999999999999999999999999", -1},
      {"", -1},
      {"+", -1},
      {"-", -1},
      {"abc", -1},
      {"1.0", -1},
      {"1 2", -1},
      {"++1", -1},
      {"+-1", -1},
      {"1-", -1},
      {" 1", -1},  // callers trim first
      {"0x10", -1},
      {"1e3", -1},
      {"\xD9\xA1", -1},      // ARABIC-INDIC DIGIT ONE is no ASCII digit
      {"\xEF\xBC\x91", -1},  // FULLWIDTH DIGIT ONE
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseExitCode(c.text), c.code) << '"' << c.text << '"';
  }
}

TEST(StatusFileTest, ContentTable) {
  struct Case {
    std::string content;
    int64_t code;
  };
  const Case kCases[] = {
      {"0\n", 0},
      {" 0 \n", 0},
      {"\n\n 0 \n\n", 0},
      {"+0\n", 0},
      {"1\n", 1},
      {"127\n", 127},
      {"-3\n", -3},
      {"\xE3\x80\x80"
       "3\xC2\xA0\n",
       3},
      {"\n", -1},
      {"abc\n", -1},
      {"1.0\n", -1},
      {"1 2\n", -1},
      {"+\n", -1},
      {"-\n", -1},
      {"9223372036854775807\n", kMax},
      {"9223372036854775808\n", -1},
      {std::string("0\0\n", 3), -1},  // NUL bytes
      {std::string("\0", 1) + "0\n", -1},
      {"0\xFF\n", -1},              // invalid UTF-8 counts as empty
      {"\xC0\xB0\n", -1},           // overlong "0"
      {"0\xED\xA0\x80\n", -1},      // a UTF-16 surrogate
      {"0\xF4\x90\x80\x80\n", -1},  // above U+10FFFF
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ExitCodeFromContent(c.content), c.code) << '"' << c.content << '"';
  }
}

TEST(StatusFileTest, Utf8Validation) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("abc 安装 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"));
  EXPECT_TRUE(IsValidUtf8(std::string_view("\0", 1)));
  for (const char* bad : {"\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80",
                          "\xED\xBF\xBF", "\xF0\x80\x80\x80", "\xF4\x90\x80\x80",
                          "\xF5\x80\x80\x80", "\xFE", "\xFF", "\xE2\x82", "\xC2", "a\xC2 "}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  }
}

// One poll tick on real files. The status file is made as the launch makes it,
// and is known by its identity from then on.
class CheckStatusFileTest : public ::testing::Test {
 protected:
  CheckStatusFileTest() { MakeOurs(); }

  // Makes the launch's file afresh at the path.
  void MakeOurs() {
    FileInfo created;
    ASSERT_TRUE(fs_.CreateExclusive(path_, 0600, &created).ok());
    file_ = {path_, created.identity};
  }
  // Takes our file away, keeping it elsewhere: whatever comes at the path next
  // cannot reuse its inode.
  void MoveOursAside() {
    ASSERT_EQ(rename(path_.c_str(), (elsewhere_ / ("ours-" + std::to_string(++moved_))).c_str()),
              0);
  }
  bool Present() const {
    std::error_code ec;
    return std::filesystem::symlink_status(path_, ec).type() !=
           std::filesystem::file_type::not_found;
  }

  ::zelvo::testing::TempDir tmp_;
  ::zelvo::testing::TempDir elsewhere_;
  FaultInjectingFileSystem fs_{FileSystem::Default()};
  const std::string path_ = tmp_ / "zelvo-install-1734230400.status";
  StatusFile file_;
  int moved_ = 0;
};

constexpr StatusCheck kNoResultYet{StatusCheck::kNoResultYet, 0};
StatusCheck Finished(int64_t code) { return {StatusCheck::kFinished, code}; }

TEST_F(CheckStatusFileTest, WrittenContentTable) {
  struct Case {
    std::string content;
    StatusCheck expected;
  };
  const Case kCases[] = {
      {"0\n", Finished(0)},
      {" 0 \n", Finished(0)},
      {"\n 0 \n\n", Finished(0)},
      {"+0\n", Finished(0)},
      {"1\n", Finished(1)},
      {"127\n", Finished(127)},
      {"255\n", Finished(255)},
      {"-3\n", Finished(-3)},
      {"\n", Finished(-1)},
      {"abc\n", Finished(-1)},
      {"1.0\n", Finished(-1)},
      {"1 2\n", Finished(-1)},
      {"+\n", Finished(-1)},
      {"-\n", Finished(-1)},
      {"9223372036854775807\n", Finished(kMax)},
      {"9223372036854775808\n", Finished(-1)},
      {std::string("0\0\n", 3), Finished(-1)},
      {std::string(8, '\0') + "\n", Finished(-1)},
      {"0\xFF\xFE\n", Finished(-1)},
      // Exactly at the size cap still counts.
      {"0" + std::string(kMaxStatusFileBytes - 2, ' ') + "\n", Finished(0)},
      // One byte over does not, whatever it says.
      {"0" + std::string(kMaxStatusFileBytes - 1, ' ') + "\n", Finished(-1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.content.substr(0, 24));
    if (!Present()) MakeOurs();
    ::zelvo::testing::WriteText(path_, c.content);  // in place, as the script's ">"
    EXPECT_EQ(CheckStatusFile(fs_, file_), c.expected);
    EXPECT_FALSE(Present());
  }
}

// The launch creates the file empty and the shell writes the number later:
// until the line feed is there, there is no result and the file stays.
TEST_F(CheckStatusFileTest, NoResultUntilTheLineFeedIsWritten) {
  for (const std::string& partial : {std::string(), std::string("0"), std::string("12"),
                                     std::string(" \t"), std::string("\xE2\x80")}) {
    ::zelvo::testing::WriteText(path_, partial);
    for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(CheckStatusFile(fs_, file_), kNoResultYet);
    EXPECT_EQ(::zelvo::testing::ReadText(path_), partial);
  }
  ::zelvo::testing::WriteText(path_, "0\n");
  EXPECT_EQ(CheckStatusFile(fs_, file_), Finished(0));
  EXPECT_FALSE(Present());
}

TEST_F(CheckStatusFileTest, NothingThereCostsOneLookAndTouchesNothing) {
  ASSERT_EQ(unlink(path_.c_str()), 0);
  fs_.ClearCalls();
  for (int tick = 0; tick < 1000; ++tick) ASSERT_EQ(CheckStatusFile(fs_, file_), kNoResultYet);
  const std::vector<std::string> calls = fs_.calls();
  ASSERT_EQ(calls.size(), 1000u);
  for (const std::string& call : calls) ASSERT_EQ(call, "info " + path_);
  EXPECT_FALSE(Present());
}

// Only the file the launch made, owned by the installer's user, carries the
// result. Whatever else stands at the path (our file gone, or taken over) is no
// result however it reads, is never followed, read or removed, and stays so
// when the run ends.
TEST_F(CheckStatusFileTest, AnythingButOurFileIsNoResultAndIsLeftAlone) {
  const std::string forged = elsewhere_ / "forged";
  ::zelvo::testing::WriteText(forged, "0\n");
  const uint32_t someone_else = fs_.EffectiveUserId() + 1;
  struct Plant {
    const char* what;
    std::function<void()> make;
  };
  const Plant kPlants[] = {
      {"link to a forged success",
       [&] {
         MoveOursAside();
         ASSERT_EQ(symlink(forged.c_str(), path_.c_str()), 0);
       }},
      {"dangling link",
       [&] {
         MoveOursAside();
         ASSERT_EQ(symlink((elsewhere_ / "missing").c_str(), path_.c_str()), 0);
       }},
      {"directory",
       [&] {
         MoveOursAside();
         ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
       }},
      // Opening a FIFO for reading would block until a writer came.
      {"fifo",
       [&] {
         MoveOursAside();
         ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
       }},
      {"another file of the same user",
       [&] {
         MoveOursAside();
         ::zelvo::testing::WriteText(path_, "0\n");
       }},
      {"another user's file",
       [&] {
         MoveOursAside();
         ::zelvo::testing::WriteText(path_, "0\n");
         fs_.ReportOwner(path_, someone_else);
       }},
      {"our file, handed to another user",
       [&] {
         ::zelvo::testing::WriteText(path_, "0\n");
         fs_.ReportOwner(path_, someone_else);
       }},
  };
  for (const Plant& plant : kPlants) {
    SCOPED_TRACE(plant.what);
    std::filesystem::remove(path_);
    MakeOurs();
    plant.make();
    const auto before = std::filesystem::symlink_status(path_).type();
    fs_.ClearCalls();

    for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(CheckStatusFile(fs_, file_), kNoResultYet);
    EXPECT_EQ(CheckStatusFileAfterRunEnded(fs_, file_), Finished(kRunEndedWithoutResultExitCode));
    RemoveStatusFile(fs_, file_);

    EXPECT_EQ(std::filesystem::symlink_status(path_).type(), before);
    for (const std::string& call : fs_.calls()) {
      EXPECT_TRUE(call.starts_with("info ")) << call;
    }
    fs_.ClearFaults();
  }
  EXPECT_EQ(::zelvo::testing::ReadText(forged), "0\n");
}

// Looks at the path as the wrapped file system does, then runs `swap` once:
// another entry takes our file's place between the tick's look and its read.
class SwapAfterLook final : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  FileInfo GetInfo(const std::string& path, FollowLinks follow) override {
    const FileInfo info = FileSystemWrapper::GetInfo(path, follow);
    if (swap) std::exchange(swap, nullptr)();
    return info;
  }
  std::function<void()> swap;
};

TEST_F(CheckStatusFileTest, WhatTakesOurPlaceAfterTheLookIsNoResultEither) {
  struct Swap {
    const char* what;
    void (*make)(const std::string& path);
  };
  const Swap kSwaps[] = {
      {"a forged success", [](const std::string& p) { ::zelvo::testing::WriteText(p, "0\n"); }},
      {"a fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a huge file",
       [](const std::string& p) { ::zelvo::testing::WriteText(p, std::string(1 << 16, '0')); }},
  };
  for (const Swap& swap : kSwaps) {
    SCOPED_TRACE(swap.what);
    std::filesystem::remove(path_);
    MakeOurs();
    ::zelvo::testing::WriteText(path_, "3\n");
    SwapAfterLook swapping(&fs_);
    swapping.swap = [&] {
      MoveOursAside();
      swap.make(path_);
    };
    fs_.ClearCalls();

    EXPECT_EQ(CheckStatusFile(swapping, file_), kNoResultYet);

    EXPECT_TRUE(Present());
    for (const std::string& call : fs_.calls()) {
      EXPECT_FALSE(call.starts_with("remove")) << call;
    }
  }
}

TEST_F(CheckStatusFileTest, AHugeFileIsAFailure) {
  // A megabyte without a line feed: too big to be a status, never waited for.
  ::zelvo::testing::WriteText(path_, std::string(1 << 20, '7'));
  EXPECT_EQ(CheckStatusFile(fs_, file_), Finished(-1));
  EXPECT_FALSE(Present());
}

TEST_F(CheckStatusFileTest, AnUnreadableFileIsAFailure) {
  ::zelvo::testing::WriteText(path_, "0\n");
  fs_.FailRead(path_, EACCES);
  EXPECT_EQ(CheckStatusFile(fs_, file_), Finished(-1));
  EXPECT_FALSE(Present());
}

TEST_F(CheckStatusFileTest, AFailedRemovalDoesNotChangeTheOutcome) {
  ::zelvo::testing::WriteText(path_, "3\n");
  fs_.FailRemove(path_, EPERM);
  EXPECT_EQ(CheckStatusFile(fs_, file_), Finished(3));
  EXPECT_TRUE(Present());
}

// Once the run has ended, a status file still without its whole number (the
// script could not write it: a full /tmp) is that run's failure, 129, and our
// file goes; a whole number is the result as on any tick.
// A run whose result came another way: our file goes after one look, whatever
// it holds, and is never read.
TEST_F(CheckStatusFileTest, RemovingOursTakesOneLookAndNoRead) {
  for (const char* content : {"", "0\n", "garbled"}) {
    SCOPED_TRACE(content);
    if (!Present()) MakeOurs();
    ::zelvo::testing::WriteText(path_, content);
    fs_.ClearCalls();
    RemoveStatusFile(fs_, file_);
    EXPECT_FALSE(Present());
    EXPECT_EQ(fs_.calls(), (std::vector<std::string>{"info " + path_, "remove " + path_}));
  }
}

TEST_F(CheckStatusFileTest, AfterTheRunEndedNoResultIsAFailure) {
  struct Case {
    const char* what;
    std::optional<std::string> content;  // nullopt: our file is gone
    StatusCheck expected;
  };
  const Case kCases[] = {
      {"still empty", "", Finished(kRunEndedWithoutResultExitCode)},
      {"the digits without their line feed", "0", Finished(kRunEndedWithoutResultExitCode)},
      {"gone", std::nullopt, Finished(kRunEndedWithoutResultExitCode)},
      {"written", "3\n", Finished(3)},
      {"written zero", "0\n", Finished(0)},
      {"garbled", "abc\n", Finished(-1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!Present()) MakeOurs();
    if (c.content) {
      ::zelvo::testing::WriteText(path_, *c.content);
    } else {
      ASSERT_EQ(unlink(path_.c_str()), 0);
    }
    EXPECT_EQ(CheckStatusFileAfterRunEnded(fs_, file_), c.expected);
    EXPECT_FALSE(Present());
  }
  EXPECT_EQ(kRunEndedWithoutResultExitCode, 129);
}

}  // namespace
}  // namespace zelvo
