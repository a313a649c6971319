#ifndef ZELVO_INSTALL_STATUS_FILE_H_
#define ZELVO_INSTALL_STATUS_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelvo {

class FileSystem;

// Reading a run's status file: the file the install script writes its exit
// status into, as decimal digits and a line feed. The launcher creates it empty
// beforehand, so "present" does not yet mean "written".

// The exit code a status that is not a readable whole number counts as.
inline constexpr int64_t kUnreadableExitCode = -1;

// A status file larger than this is not one the script wrote; it counts as
// unreadable without being read.
inline constexpr std::size_t kMaxStatusFileBytes = 4096;

// True when `text` is well-formed UTF-8: no stray continuation bytes, no
// truncated, overlong or surrogate sequences, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// `text` without white space and line breaks at either end: U+0009..U+000D,
// U+0085 and the Unicode separators (Zs, Zl, Zp): U+0020, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000. Reads `text` as UTF-8;
// trimming stops at the first byte that does not start a well-formed character.
// The result views `text`.
std::string_view TrimWhitespace(std::string_view text);

// An optional single '+' or '-', then one or more ASCII digits and nothing else,
// with a value that fits int64_t (INT64_MIN included). Anything else, the empty
// text and a lone sign among it, gives kUnreadableExitCode.
int64_t ParseExitCode(std::string_view trimmed);

// The exit code a complete status file's bytes spell: invalid UTF-8 counts as
// empty text; otherwise trimmed, then parsed.
int64_t ExitCodeFromContent(std::string_view content);

// What one poll tick found.
struct StatusCheck {
  enum Outcome { kWaiting, kFinished };
  Outcome outcome = kWaiting;
  int64_t exit_code = 0;  // meaningful when kFinished

  bool operator==(const StatusCheck&) const = default;
};

// One poll tick's decision. Called by the window's timer on the main thread.
//
// - Nothing at `path`: kWaiting, after a single lstat.
// - A regular file whose content does not yet end with a line feed (the shell
//   has opened it but not written the number): kWaiting; the file is left alone.
// - A regular file whose content ends with a line feed: kFinished with
//   ExitCodeFromContent; the file is removed.
// - Anything else at `path` (a link, FIFO, directory, device), a file larger
//   than kMaxStatusFileBytes, or one that cannot be read: kFinished with
//   kUnreadableExitCode; the entry itself is removed (a link as a link, never
//   followed).
// A failure to remove is ignored. The file is never opened through a link and a
// FIFO is never opened at all.
StatusCheck CheckStatusFile(FileSystem& fs, const std::string& path);

}  // namespace zelvo

#endif  // ZELVO_INSTALL_STATUS_FILE_H_
