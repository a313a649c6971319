#ifndef ZELVO_INSTALL_STATUS_FILE_H_
#define ZELVO_INSTALL_STATUS_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace zelvo {

// Reading a run's status file: the file the install script writes its exit
// status into, as decimal digits and a line feed. TerminalLauncher creates it empty
// beforehand, so "present" does not yet mean "written".
//
// A status file that stays empty after the run has ended means the script could
// not write it: that run ended without a result (CheckStatusFileAfterRunEnded).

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

// The status file a launch made: where it is and which file it is. Only that
// very file, owned by the user the installer runs as, can carry the run's result.
struct StatusFile {
  std::string path;
  FileIdentity identity;
  bool operator==(const StatusFile&) const = default;
};

// The exit code a run counts as when it has ended and its status file holds no
// result ("run ended without a result"): the script could not write it (a full
// /tmp), or the run never got that far.
inline constexpr int64_t kRunEndedWithoutResultExitCode = 129;

// What one poll tick found.
struct StatusCheck {
  enum Outcome {
    kNoResultYet,  // nothing (or nothing of ours) at the path, or not all written
    kFinished,
  };
  Outcome outcome = kNoResultYet;
  int64_t exit_code = 0;  // meaningful when kFinished

  bool operator==(const StatusCheck&) const = default;
};

// One poll tick's decision while the run goes on. Called by the run's poll
// timer on the main thread.
//
// - Nothing at the path, or anything that is not our file: kNoResultYet. Our
//   file is a regular file with `file.identity` owned by fs.EffectiveUserId();
//   anything else (another user's file, a link, a FIFO, a directory, a new file
//   of ours standing where ours was) is no result, is never read through a link
//   or opened as a FIFO, and is left alone.
// - Our file, whose content does not yet end with a line feed (empty: the shell
//   has not written the number yet): kNoResultYet; the file is left alone.
// - Our file, whose content ends with a line feed: kFinished with
//   ExitCodeFromContent; the file is removed.
// - Our file, larger than kMaxStatusFileBytes or not readable: kFinished with
//   kUnreadableExitCode; the file is removed.
// The content counts only when the descriptor it was read through is our file.
// A failure to remove is ignored.
StatusCheck CheckStatusFile(FileSystem& fs, const StatusFile& file);

// Removes the launch's own file, if it still stands at the path, without
// reading it: for a run whose result came another way. Anything else at the
// path is left alone; a failure to remove is ignored.
void RemoveStatusFile(FileSystem& fs, const StatusFile& file);

// The decision once the run is known to have ended: as CheckStatusFile, except
// that no result becomes kFinished with kRunEndedWithoutResultExitCode, and our
// file, if it is still there, is removed (so that it cannot be taken for a
// later run's).
StatusCheck CheckStatusFileAfterRunEnded(FileSystem& fs, const StatusFile& file);

}  // namespace zelvo

#endif  // ZELVO_INSTALL_STATUS_FILE_H_
