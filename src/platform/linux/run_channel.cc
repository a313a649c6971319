#include "platform/linux/run_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <utility>

namespace zelvo {
namespace {

constexpr std::string_view kWrapper =
    "# Runs one install script in this terminal and reports to the installer\n"
    "# over the run channel (see run_channel.h).\n"
    "channel=$1 script=$2 status_file=$3\n"
    "gone_line=${4:-'The installer has quit, so this install does not run.'}\n"
    "taken_line=${5:-'This install already runs in another window.'}\n"
    "# With the installer gone nobody reads the result, and the channel is of no\n"
    "# more use.\n"
    "tidy() {\n"
    "  if [ -n \"$status_file\" ]; then rm -f -- \"$status_file\" 2>/dev/null; fi\n"
    "  rm -f -- \"$channel/wrapper\" \"$channel/events\" \"$channel/control\" 2>/dev/null\n"
    "  rmdir -- \"$channel/claimed\" \"$channel\" 2>/dev/null\n"
    "}\n"
    "gone() {\n"
    "  printf '%s\\n' \"$gone_line\"\n"
    "  tidy\n"
    "  exit 1\n"
    "}\n"
    "# One wrapper per run: a terminal that runs its command twice gets one run.\n"
    "if ! mkdir -- \"$channel/claimed\" 2>/dev/null; then\n"
    "  [ -d \"$channel\" ] || gone\n"
    "  printf '%s\\n' \"$taken_line\"\n"
    "  exit 1\n"
    "fi\n"
    "trap '' PIPE\n"
    "# Neither open may wait for the installer: each FIFO is first opened for\n"
    "# reading and writing, which never waits, then the end the wrapper keeps.\n"
    "{ exec 5<>\"$channel/events\" 3>\"$channel/events\" 5<&- \\\n"
    "    6<>\"$channel/control\" 4<\"$channel/control\" 6<&-; } 2>/dev/null || gone\n"
    "# Nobody reads events: the installer is gone.\n"
    "echo started >&3 2>/dev/null || gone\n"
    "trap - PIPE\n"
    "/bin/bash -- \"$script\" 3>&- 4<&-\n"
    "status=$?\n"
    "trap '' PIPE\n"
    "echo \"ended $status\" >&3 2>/dev/null\n"
    "IFS= read -r reply <&4\n"
    "if [ \"$reply\" = close ]; then exit 0; fi\n"
    "# The installer is gone; the window stays for the user to read.\n"
    "exec 3>&- 4<&-\n"
    "tidy\n"
    "while :; do sleep 3600; done\n";

void CloseIfOpen(int fd) {
  if (fd >= 0) close(fd);
}

Status WriteNewFile(const std::string& path, std::string_view contents) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Status::FromErrno(path, errno);
  while (!contents.empty()) {
    const ssize_t n = write(fd, contents.data(), contents.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      return Status::FromErrno(path, err);
    }
    contents.remove_prefix(static_cast<size_t>(n));
  }
  if (close(fd) != 0) return Status::FromErrno(path, errno);
  return Status::Ok();
}

// Removes what Create made in `dir`; entries that are not there are skipped.
void RemoveChannelDirectory(const std::string& dir) {
  for (const char* name : {"/wrapper", "/events", "/control"}) unlink((dir + name).c_str());
  rmdir((dir + "/claimed").c_str());
  rmdir(dir.c_str());
}

}  // namespace

std::optional<RunEventLine> ParseRunEventLine(std::string_view line) {
  if (line == "started") return RunEventLine{RunEvent::kStarted, 0};
  constexpr std::string_view kEnded = "ended ";
  if (line.substr(0, kEnded.size()) != kEnded) return std::nullopt;
  std::string_view number = line.substr(kEnded.size());
  int value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size() || value < 0 || value > 255) {
    return std::nullopt;
  }
  return RunEventLine{RunEvent::kEnded, value};
}

std::string_view RunChannel::WrapperText() { return kWrapper; }

StatusOr<std::unique_ptr<RunChannel>> RunChannel::Create(const std::string& base_directory) {
  std::string templ = base_directory;
  if (templ.empty() || templ.back() != '/') templ += '/';
  templ += "zelvo-run-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) return Status::FromErrno(templ, errno);
  const std::string dir = templ;
  // Remembered before anything is made in it, so that the process leaves none
  // of it behind whichever way it ends; the directory the wrapper makes too.
  std::vector<ExitCleanup::Entry> leftovers;
  leftovers.emplace_back(dir, ExitCleanup::Kind::kDirectory);
  leftovers.emplace_back(dir + "/claimed", ExitCleanup::Kind::kDirectory);
  for (const char* name : {"/wrapper", "/events", "/control"}) {
    leftovers.emplace_back(dir + name, ExitCleanup::Kind::kFile);
  }
  auto fail = [&](Status status) {
    RemoveChannelDirectory(dir);
    return status;
  };
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) return fail(Status::FromErrno(dir, errno));
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 07777) != 0700) {
    return fail(Status::FromErrno(dir, EPERM));
  }
  for (const char* name : {"/events", "/control"}) {
    const std::string path = dir + name;
    if (mkfifo(path.c_str(), 0600) != 0) return fail(Status::FromErrno(path, errno));
  }
  if (Status s = WriteNewFile(dir + "/wrapper", kWrapper); !s.ok()) return fail(s);

  // The installer's ends: events for reading, without waiting for a writer;
  // control for reading and writing, so that opening it never waits and the
  // wrapper sees end of file on it exactly when the installer is gone.
  const int events = open((dir + "/events").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (events < 0) return fail(Status::FromErrno(dir + "/events", errno));
  const int control = open((dir + "/control").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (control < 0) {
    const int err = errno;
    close(events);
    return fail(Status::FromErrno(dir + "/control", err));
  }
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int err = errno;
    close(events);
    close(control);
    return fail(Status::FromErrno("pipe", err));
  }
  auto channel =
      std::unique_ptr<RunChannel>(new RunChannel(dir, events, control, wake[0], wake[1]));
  channel->leftovers_ = std::move(leftovers);
  return channel;
}

RunChannel::RunChannel(std::string directory, int events_fd, int control_fd, int wake_read,
                       int wake_write)
    : directory_(std::move(directory)),
      events_fd_(events_fd),
      control_fd_(control_fd),
      wake_read_(wake_read),
      wake_write_(wake_write) {}

RunChannel::~RunChannel() {
  if (thread_.joinable()) {
    const char byte = 0;
    while (write(wake_write_, &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  CloseIfOpen(events_fd_);
  CloseIfOpen(control_fd_);
  CloseIfOpen(wake_read_);
  CloseIfOpen(wake_write_);
  RemoveChannelDirectory(directory_);
  leftovers_.clear();  // only now: removed first, then forgotten
}

std::vector<std::string> RunChannel::WrapperCommand(const std::string& script_path,
                                                    const std::string& status_path,
                                                    const TerminalRun::Lines& lines) const {
  return {"/bin/bash", directory_ + "/wrapper", directory_,           script_path,
          status_path, lines.installer_gone,    lines.already_running};
}

void RunChannel::Watch(Listener listener) {
  thread_ = std::thread([this, listener = std::move(listener)] { Run(listener); });
}

void RunChannel::RequestClose() {
  constexpr std::string_view kClose = "close\n";
  while (write(control_fd_, kClose.data(), kClose.size()) < 0 && errno == EINTR) {
  }
}

void RunChannel::Run(Listener listener) {
  // The wrapper says "started" once, then "ended" once: a second start (a
  // terminal that ran the command twice) and anything out of order is refused.
  bool started = false;
  bool ended = false;
  std::string pending;
  char buffer[256];
  while (true) {
    pollfd fds[2] = {{events_fd_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;  // the channel is being destroyed
    if (fds[0].revents == 0) continue;
    const ssize_t n = read(events_fd_, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      listener(RunEvent::kGone, 0);
      return;
    }
    if (n == 0) {
      listener(RunEvent::kGone, 0);
      return;
    }
    pending.append(buffer, static_cast<size_t>(n));
    // A wrapper writes two short lines; anything longer is not one of ours.
    if (pending.size() > 64 && pending.find('\n') == std::string::npos) pending.clear();
    for (auto newline = pending.find('\n'); newline != std::string::npos;
         newline = pending.find('\n')) {
      if (const auto line = ParseRunEventLine(std::string_view(pending).substr(0, newline))) {
        const bool in_order = line->event == RunEvent::kStarted ? !started : started && !ended;
        if (in_order) {
          (line->event == RunEvent::kStarted ? started : ended) = true;
          listener(line->event, line->exit_status);
        }
      }
      pending.erase(0, newline + 1);
    }
  }
}

}  // namespace zelvo
