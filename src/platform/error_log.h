#ifndef ZELVO_PLATFORM_ERROR_LOG_H_
#define ZELVO_PLATFORM_ERROR_LOG_H_

#include <string_view>

namespace zelvo {

// Tells support what went wrong: one line on the process's standard error,
// "zelvo-installer: <what>", for each failure the installer meets (a launch that
// failed, a terminal that never started the run, an uninstall step that
// failed), so that the desktop session's journal keeps it. A good run writes
// nothing. Line feeds inside `what` become spaces, so one failure is one line;
// the line goes out in one write, so lines from two threads never mix. Any
// thread; a failed write is ignored.
void LogError(std::string_view what);

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_ERROR_LOG_H_
