#ifndef ZELVO_TESTS_TESTING_CHILD_PROCESS_H_
#define ZELVO_TESTS_TESTING_CHILD_PROCESS_H_

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace zelvo::testing {

// Runs `body` in a forked child process and returns what it returned, or a
// text saying how the child ended if it ended otherwise (a crash shows as
// "killed by signal 11"). For what may change the process for good (limits,
// identity, mount namespace) or bring it down.
inline std::string RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    const std::string out = body();
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) return out + "killed by signal " + std::to_string(WTERMSIG(status));
  return out;
}

// Runs `body` in a child process without root's power to ignore permissions
// (as the unprivileged user "nobody" when the tests run as root).
inline std::string RunUnprivileged(const std::function<std::string()>& body) {
  return RunInChild([&body] {
    bool dropped = geteuid() != 0;
    if (!dropped) {
      const passwd* nobody = getpwnam("nobody");
      const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
      const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
      dropped = setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
    }
    return dropped ? body() : std::string("could not drop privileges");
  });
}

}  // namespace zelvo::testing

#endif  // ZELVO_TESTS_TESTING_CHILD_PROCESS_H_
