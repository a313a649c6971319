#include "install/status_file.h"

#include <cstdint>
#include <limits>

#include "platform/file_system.h"

namespace zelvo {
namespace {

// Decodes the well-formed UTF-8 character at the start of `text`. Returns its
// length in bytes (1..4) and stores the code point, or returns 0 when the bytes
// there do not form one.
std::size_t DecodeFirst(std::string_view text, char32_t* code_point) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) {
    *code_point = b0;
    return 1;
  }
  std::size_t length;
  char32_t value;
  // The bounds of the second byte rule out overlong forms, surrogates and values
  // above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char b = byte(i);
    if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  *code_point = value;
  return length;
}

// Decodes the well-formed character that ends `text`; 0 when there is none.
std::size_t DecodeLast(std::string_view text, char32_t* code_point) {
  // A character is at most four bytes: find its lead byte, then decode forward.
  for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
    const unsigned char b = static_cast<unsigned char>(text[text.size() - length]);
    if ((b & 0xC0) != 0x80) {
      const std::size_t decoded = DecodeFirst(text.substr(text.size() - length), code_point);
      return decoded == length ? length : 0;
    }
  }
  return 0;
}

bool IsWhitespaceOrNewline(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  char32_t ignored;
  while (!text.empty()) {
    const std::size_t length = DecodeFirst(text, &ignored);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string_view TrimWhitespace(std::string_view text) {
  char32_t c;
  for (std::size_t n; (n = DecodeFirst(text, &c)) != 0 && IsWhitespaceOrNewline(c);) {
    text.remove_prefix(n);
  }
  for (std::size_t n; (n = DecodeLast(text, &c)) != 0 && IsWhitespaceOrNewline(c);) {
    text.remove_suffix(n);
  }
  return text;
}

int64_t ParseExitCode(std::string_view trimmed) {
  bool negative = false;
  if (!trimmed.empty() && (trimmed.front() == '+' || trimmed.front() == '-')) {
    negative = trimmed.front() == '-';
    trimmed.remove_prefix(1);
  }
  if (trimmed.empty()) return kUnreadableExitCode;
  // Accumulate the magnitude unsigned, so that INT64_MIN's fits too.
  const uint64_t limit = negative ? uint64_t{1} << 63 : std::numeric_limits<int64_t>::max();
  uint64_t magnitude = 0;
  for (const char ch : trimmed) {
    if (ch < '0' || ch > '9') return kUnreadableExitCode;
    const unsigned digit = static_cast<unsigned>(ch - '0');
    if (magnitude > (limit - digit) / 10) return kUnreadableExitCode;
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return static_cast<int64_t>(magnitude);
  // -(2^63) has no positive counterpart; form it without overflow.
  return magnitude == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min()
                                          : -static_cast<int64_t>(magnitude);
}

int64_t ExitCodeFromContent(std::string_view content) {
  if (!IsValidUtf8(content)) return ParseExitCode({});
  return ParseExitCode(TrimWhitespace(content));
}

namespace {

// True when `info` is the launch's own file, still owned by the installer's user.
bool IsOurs(FileSystem& fs, const StatusFile& file, const FileInfo& info) {
  return info.kind == FileKind::kRegular && info.identity == file.identity &&
         info.owner == fs.EffectiveUserId();
}

bool OursStandsThere(FileSystem& fs, const StatusFile& file) {
  return IsOurs(fs, file, fs.GetInfo(file.path, FollowLinks::kNo));
}

constexpr StatusCheck kNoResult{StatusCheck::kNoResultYet, 0};

}  // namespace

StatusCheck CheckStatusFile(FileSystem& fs, const StatusFile& file) {
  // One look first: nothing, or nothing of ours, is never opened.
  if (!OursStandsThere(fs, file)) return kNoResult;
  std::string content;
  FileInfo read_from;
  if (fs.ReadFile(file.path, kMaxStatusFileBytes, &content, &read_from).ok()) {
    // Another file may have taken our file's place since the look.
    if (!IsOurs(fs, file, read_from)) return kNoResult;
    // The shell creates the file and writes the number as two steps; only
    // content that ends with its line feed is the whole status.
    if (content.empty() || content.back() != '\n') return kNoResult;
    fs.Remove(file.path).IgnoreError();  // a failure is of no consequence to the outcome
    return {StatusCheck::kFinished, ExitCodeFromContent(content)};
  }
  // Too large or not readable. If it is still our file, that is a definite
  // failure, and the file goes so that it cannot be taken for a later run's.
  if (!OursStandsThere(fs, file)) return kNoResult;
  fs.Remove(file.path).IgnoreError();  // the outcome is the same either way
  return {StatusCheck::kFinished, kUnreadableExitCode};
}

void RemoveStatusFile(FileSystem& fs, const StatusFile& file) {
  // The outcome is the same whether or not the file goes.
  if (OursStandsThere(fs, file)) fs.Remove(file.path).IgnoreError();
}

StatusCheck CheckStatusFileAfterRunEnded(FileSystem& fs, const StatusFile& file) {
  const StatusCheck check = CheckStatusFile(fs, file);
  if (check.outcome == StatusCheck::kFinished) return check;
  RemoveStatusFile(fs, file);
  return {StatusCheck::kFinished, kRunEndedWithoutResultExitCode};
}

}  // namespace zelvo
