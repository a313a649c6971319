// Fuzzes the judgement of a run's status file: the input is the file's content.
// Every result is checked against a second, deliberately plain implementation
// of the rule (decode the UTF-8 into code points, trim the white-space set, read
// an optional sign and digits with a wide integer), once through the parse
// functions and once through a real file that a poll tick reads and removes.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "install/status_file.h"
#include "platform/file_system.h"

namespace {

void Check(bool ok, const char* what, std::string_view input) {
  if (ok) return;
  std::fprintf(stderr, "status file fuzzer: %s (%zu bytes)\n", what, input.size());
  std::abort();
}

// The code points of `bytes`, or nothing when the bytes are not well-formed
// UTF-8. Decodes by the generic bit pattern, then rejects what the standard
// forbids by value: overlong forms, surrogates and anything above U+10FFFF.
std::optional<std::vector<std::uint32_t>> Decode(std::string_view bytes) {
  std::vector<std::uint32_t> out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned b = static_cast<unsigned char>(bytes[i]);
    int extra;
    std::uint32_t value;
    if (b < 0x80) {
      extra = 0, value = b;
    } else if ((b >> 5) == 0x6) {
      extra = 1, value = b & 0x1F;
    } else if ((b >> 4) == 0xE) {
      extra = 2, value = b & 0x0F;
    } else if ((b >> 3) == 0x1E) {
      extra = 3, value = b & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + extra >= bytes.size()) return std::nullopt;  // cut short
    for (int k = 1; k <= extra; ++k) {
      const unsigned c = static_cast<unsigned char>(bytes[i + k]);
      if ((c >> 6) != 0x2) return std::nullopt;
      value = (value << 6) | (c & 0x3F);
    }
    static const std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[extra]) return std::nullopt;
    if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
    if (value > 0x10FFFF) return std::nullopt;
    out.push_back(value);
    i += extra + 1;
  }
  return out;
}

bool IsSpace(std::uint32_t c) {
  static const std::set<std::uint32_t> kSet = {
      0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
      0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
      0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  return kSet.count(c) != 0;
}

// An optional sign and one or more ASCII digits whose value fits 64 bits;
// anything else is -1.
int64_t Parse(const std::vector<std::uint32_t>& text) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return -1;
  __int128 value = 0;
  const __int128 limit = negative ? (__int128{1} << 63) : (__int128{1} << 63) - 1;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
    if (value > limit) return -1;
  }
  return static_cast<int64_t>(negative ? -value : value);
}

int64_t Oracle(std::string_view content) {
  std::optional<std::vector<std::uint32_t>> decoded = Decode(content);
  std::vector<std::uint32_t> text = decoded ? *decoded : std::vector<std::uint32_t>{};
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return Parse({text.begin() + begin, text.begin() + end});
}

std::vector<std::uint32_t> Bytes(std::string_view s) {
  return std::vector<std::uint32_t>(reinterpret_cast<const unsigned char*>(s.data()),
                                    reinterpret_cast<const unsigned char*>(s.data()) + s.size());
}

// In $TMPDIR (tools/fuzz gives each run one of its own and removes it: the
// fuzzer's own ending does not always run atexit handlers), else /tmp.
std::string& TempDir() {
  static std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/zelvo-fuzz-status-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { rmdir(TempDir().c_str()); });
    return pattern;
  }();
  return dir;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string ReadBack(const std::string& path) {
  std::string out;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return out;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(fd);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);

  // The parse functions.
  Check(zelvo::IsValidUtf8(content) == Decode(content).has_value(), "UTF-8 validity", content);
  const int64_t expected = Oracle(content);
  Check(zelvo::ExitCodeFromContent(content) == expected, "exit code from content", content);
  Check(zelvo::ParseExitCode(content) == Parse(Bytes(content)), "parse without trimming", content);
  const std::string_view trimmed = zelvo::TrimWhitespace(content);
  Check(trimmed.data() >= content.data() &&
            trimmed.data() + trimmed.size() <= content.data() + content.size(),
        "trimming views the input", content);
  if (Decode(content)) {
    Check(zelvo::ParseExitCode(trimmed) == expected, "trim then parse", content);
  }

  // A poll tick on a real file with this content.
  const std::string path = TempDir() + "/run.status";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  struct stat st;
  if (fstat(fd, &st) != 0) std::abort();
  close(fd);
  const zelvo::StatusFile file{
      path, {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}};

  const zelvo::StatusCheck check = zelvo::CheckStatusFile(*zelvo::FileSystem::Default(), file);
  if (size > zelvo::kMaxStatusFileBytes) {
    Check(check == zelvo::StatusCheck{zelvo::StatusCheck::kFinished, -1}, "oversized file",
          content);
    Check(!Exists(path), "oversized file removed", content);
  } else if (size == 0 || content.back() != '\n') {
    Check(check.outcome == zelvo::StatusCheck::kNoResultYet, "unfinished file waits", content);
    Check(ReadBack(path) == content, "unfinished file left alone", content);
  } else {
    Check(check == zelvo::StatusCheck{zelvo::StatusCheck::kFinished, expected},
          "finished file's code", content);
    Check(!Exists(path), "finished file removed", content);
  }
  unlink(path.c_str());
  return 0;
}
