#ifndef ZELVO_PLATFORM_LINUX_DETACHED_PROCESS_H_
#define ZELVO_PLATFORM_LINUX_DETACHED_PROCESS_H_

#include <string>
#include <vector>

#include "platform/status.h"

namespace zelvo {

// Starts argv[0] (a path) with `argv` in a session of its own, standard streams
// on /dev/null and no descriptor of ours, and lets it outlive us. Its end is
// reaped on a thread of its own, so nothing is left as a zombie. Returns the
// error of the start itself (no such program); what the program does later is
// not seen. Any thread.
Status StartDetachedProcess(const std::vector<std::string>& argv);

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_LINUX_DETACHED_PROCESS_H_
