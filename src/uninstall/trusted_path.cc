#include "uninstall/trusted_path.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

namespace zelvo {
namespace {

constexpr int kMaxLinks = 40;

// An open directory, closed when it goes out of scope (unless it is the
// caller's own starting point).
class Directory {
 public:
  Directory(int fd, bool owned) : fd_(fd), owned_(owned) {}
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  ~Directory() { Close(); }
  void Reset(int fd, bool owned) {
    Close();
    fd_ = fd;
    owned_ = owned;
  }
  int fd() const { return fd_; }

 private:
  void Close() {
    if (owned_ && fd_ >= 0) close(fd_);
  }
  int fd_;
  bool owned_;
};

// Splits `path` into its names, without empty ones and ".".
std::deque<std::string> Names(const std::string& path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

TrustedPath::Result Untrusted(const std::string& where, const std::string& why) {
  return {TrustedPath::Verdict::kUntrusted, where + ": " + why, {}};
}

TrustedPath::Result Absent() { return {TrustedPath::Verdict::kAbsent, std::string(), {}}; }

// Who may change the entry `st` describes: nobody but root and `owner`?
// Empty when so, else why not.
std::string Distrust(const struct stat& st, uint32_t owner) {
  if (st.st_uid != 0 && st.st_uid != owner) {
    return "Owned by user " + std::to_string(st.st_uid);
  }
  // A link's own permission bits mean nothing; only its owner counts.
  if (!S_ISLNK(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return (st.st_mode & S_IWOTH) != 0 ? "Writable by others" : "Writable by its group";
  }
  return std::string();
}

std::string ErrorText(int err) { return std::strerror(err); }

TrustedPath::Result Walk(int start, bool start_owned, const std::string& path,
                         TrustedPath::Final final, uint32_t owner) {
  Directory dir(start, start_owned);
  // The way walked so far, for messages.
  std::string walked = start_owned ? "" : ".";
  auto open_root = [&]() -> std::string {
    const int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "/: " + ErrorText(errno);
    dir.Reset(fd, true);
    walked = "";
    struct stat st;
    if (fstat(fd, &st) != 0) return "/: " + ErrorText(errno);
    const std::string why = Distrust(st, owner);
    return why.empty() ? std::string() : "/: " + why;
  };
  if (!path.empty() && path.front() == '/') {
    const std::string failure = open_root();
    if (!failure.empty()) return {TrustedPath::Verdict::kUntrusted, failure, {}};
  }

  std::deque<std::string> names = Names(path);
  int links = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    const std::string here = walked + "/" + name;
    if (last && final == TrustedPath::Final::kNotLookedAt) {
      struct stat st;
      if (fstat(dir.fd(), &st) != 0)
        return Untrusted(walked.empty() ? "/" : walked, ErrorText(errno));
      return {TrustedPath::Verdict::kTrusted,
              std::string(),
              {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}};
    }

    struct stat st;
    if (fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return Absent();
      return Untrusted(here, ErrorText(errno));
    }
    if (S_ISLNK(st.st_mode)) {
      const std::string why = Distrust(st, owner);
      if (!why.empty()) return Untrusted(here, why);
      if (++links > kMaxLinks) return Untrusted(here, ErrorText(ELOOP));
      std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
      const ssize_t size = readlinkat(dir.fd(), name.c_str(), target.data(), target.size());
      if (size < 0) return Untrusted(here, ErrorText(errno));
      // Grown between the lstat and the read: not what was judged.
      if (static_cast<std::size_t>(size) >= target.size()) {
        return Untrusted(here, "Changed while it was checked");
      }
      const std::string text(target.data(), static_cast<std::size_t>(size));
      std::deque<std::string> expanded = Names(text);
      // The target takes the link's place; what followed the link stays after it.
      names.insert(names.begin(), expanded.begin(), expanded.end());
      if (!text.empty() && text.front() == '/') {
        const std::string failure = open_root();
        if (!failure.empty()) return {TrustedPath::Verdict::kUntrusted, failure, {}};
      }
      // A link to "/" or to "." leaves nothing to look at when it was last.
      if (names.empty()) names.push_back(".");
      continue;
    }

    if (last) {
      // The final name, followed: judged as it is (it was no link).
      const std::string why = Distrust(st, owner);
      if (!why.empty()) return Untrusted(here, why);
      return {TrustedPath::Verdict::kTrusted,
              std::string(),
              {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}};
    }
    if (!S_ISDIR(st.st_mode)) return Absent();
    const int fd = openat(dir.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      // Replaced by a link or a file since the look: not what was judged.
      if (errno == ELOOP || errno == ENOTDIR || errno == EMLINK) {
        return Untrusted(here, "Changed while it was checked");
      }
      if (errno == ENOENT) return Absent();
      return Untrusted(here, ErrorText(errno));
    }
    dir.Reset(fd, true);
    walked = here;
    // What the descriptor holds is what the walk goes on from.
    struct stat opened;
    if (fstat(fd, &opened) != 0) return Untrusted(here, ErrorText(errno));
    const std::string why = Distrust(opened, owner);
    if (!why.empty()) return Untrusted(here, why);
  }
  // Nothing left to look at: the path was "/" (or the start) itself, or a
  // link led there.
  struct stat st;
  if (fstat(dir.fd(), &st) != 0) return Untrusted(walked.empty() ? "/" : walked, ErrorText(errno));
  return {TrustedPath::Verdict::kTrusted,
          std::string(),
          {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}};
}

}  // namespace

TrustedPath::Result TrustedPath::Check(const std::string& path, Final final, uint32_t owner) {
  if (path.empty() || path.front() != '/') return Untrusted(path, "Not an absolute path");
  return Walk(-1, true, path, final, owner);
}

TrustedPath::Result TrustedPath::CheckFrom(int start, const std::string& path, Final final,
                                           uint32_t owner) {
  return Walk(start, false, path, final, owner);
}

std::optional<FileIdentity> TrustedPath::HomeDirectoryOf(uint32_t uid) {
  const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 4096);
  for (;;) {
    passwd entry;
    passwd* found = nullptr;
    const int err =
        getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found);
    if (err == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (err != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
      return std::nullopt;
    }
    struct stat st;
    if (stat(found->pw_dir, &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
}

}  // namespace zelvo
