#include "install/status_file.h"

#include <cstdint>
#include <limits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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

// One poll tick on real files.
class CheckStatusFileTest : public ::testing::Test {
 protected:
  bool Present() const {
    std::error_code ec;
    return std::filesystem::symlink_status(path_, ec).type() !=
           std::filesystem::file_type::not_found;
  }

  ::zelvo::testing::TempDir tmp_;
  ::zelvo::testing::TempDir elsewhere_;
  FaultInjectingFileSystem fs_{FileSystem::Default()};
  const std::string path_ = tmp_ / "zelvo-install-1734230400.status";
};

constexpr StatusCheck kWaiting{StatusCheck::kWaiting, 0};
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
    ::zelvo::testing::WriteText(path_, c.content);
    EXPECT_EQ(CheckStatusFile(fs_, path_), c.expected);
    EXPECT_FALSE(Present());
  }
}

// The launcher creates the file empty and the shell writes the number later:
// until the line feed is there, the tick waits and leaves the file alone.
TEST_F(CheckStatusFileTest, WaitsUntilTheLineFeedIsWritten) {
  for (const std::string& partial : {std::string(), std::string("0"), std::string("12"),
                                     std::string(" \t"), std::string("\xE2\x80")}) {
    ::zelvo::testing::WriteText(path_, partial);
    for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(CheckStatusFile(fs_, path_), kWaiting);
    EXPECT_EQ(::zelvo::testing::ReadText(path_), partial);
  }
  ::zelvo::testing::WriteText(path_, "0\n");
  EXPECT_EQ(CheckStatusFile(fs_, path_), Finished(0));
  EXPECT_FALSE(Present());
}

TEST_F(CheckStatusFileTest, NothingThereCostsOneLookAndTouchesNothing) {
  for (int tick = 0; tick < 1000; ++tick) ASSERT_EQ(CheckStatusFile(fs_, path_), kWaiting);
  const std::vector<std::string> calls = fs_.calls();
  ASSERT_EQ(calls.size(), 1000u);
  for (const std::string& call : calls) ASSERT_EQ(call, "kind " + path_);
  EXPECT_FALSE(Present());
}

TEST_F(CheckStatusFileTest, ALinkIsRemovedAsALinkAndNeverFollowed) {
  const std::string target = elsewhere_ / "forged";
  ::zelvo::testing::WriteText(target, "0\n");
  ASSERT_EQ(symlink(target.c_str(), path_.c_str()), 0);

  EXPECT_EQ(CheckStatusFile(fs_, path_), Finished(-1));

  EXPECT_FALSE(Present());
  EXPECT_EQ(::zelvo::testing::ReadText(target), "0\n");
}

TEST_F(CheckStatusFileTest, OtherKindsOfEntryAreAFailure) {
  struct Plant {
    const char* what;
    int (*make)(const char* path, const char* elsewhere);
  };
  const Plant kPlants[] = {
      {"dangling link",
       [](const char* p, const char* e) {
         return symlink((std::string(e) + "/missing").c_str(), p);
       }},
      {"link to a directory", [](const char* p, const char* e) { return symlink(e, p); }},
      {"directory", [](const char* p, const char*) { return mkdir(p, 0700); }},
      // Opening a FIFO for reading would block until a writer came.
      {"fifo", [](const char* p, const char*) { return mkfifo(p, 0600); }},
  };
  for (const Plant& plant : kPlants) {
    SCOPED_TRACE(plant.what);
    ASSERT_EQ(plant.make(path_.c_str(), elsewhere_.path().c_str()), 0);
    EXPECT_EQ(CheckStatusFile(fs_, path_), Finished(-1));
    EXPECT_FALSE(Present());
  }
  EXPECT_TRUE(std::filesystem::is_directory(elsewhere_.path()));
}

TEST_F(CheckStatusFileTest, AHugeFileIsAFailure) {
  // A megabyte without a line feed: too big to be a status, never waited for.
  ::zelvo::testing::WriteText(path_, std::string(1 << 20, '7'));
  EXPECT_EQ(CheckStatusFile(fs_, path_), Finished(-1));
  EXPECT_FALSE(Present());
}

TEST_F(CheckStatusFileTest, AnUnreadableFileIsAFailure) {
  ::zelvo::testing::WriteText(path_, "0\n");
  fs_.FailRead(path_, EACCES);
  EXPECT_EQ(CheckStatusFile(fs_, path_), Finished(-1));
  EXPECT_FALSE(Present());
}

TEST_F(CheckStatusFileTest, AFailedRemovalDoesNotChangeTheOutcome) {
  ::zelvo::testing::WriteText(path_, "3\n");
  fs_.FailRemove(path_, EPERM);
  EXPECT_EQ(CheckStatusFile(fs_, path_), Finished(3));
  EXPECT_TRUE(Present());
}

}  // namespace
}  // namespace zelvo
