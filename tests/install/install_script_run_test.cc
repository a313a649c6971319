// The generated install script run by real bash, fetching the remote script with
// curl from a local HTTPS server whose self-signed certificate is trusted through
// CURL_CA_BUNDLE. Shows what the status file receives for each way a run ends.

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "install/terminal_launcher.h"
#include "platform/file_system.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace zelvo {
namespace {

using ::zelvo::testing::ReadText;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;

// Generous: only there so that a broken run fails instead of hanging.
constexpr auto kDeadline = std::chrono::seconds(60);

std::string SupportDir() {
  std::string data = ZELVO_TEST_DATA_DIR;  // <source>/tests/data
  return data.substr(0, data.rfind('/')) + "/support";
}

// Starts `argv` with `env`, stdin from /dev/null and stdout to `stdout_fd`
// (stderr too when `stderr_fd` is -1). Returns the pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            int stdout_fd, int stderr_fd = -1) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, stderr_fd >= 0 ? stderr_fd : stdout_fd, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for `pid` until the deadline; kills it past that. The exit status, or
// nullopt when it had to be killed or did not exit normally.
std::optional<int> WaitExit(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return std::nullopt;
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

std::vector<std::string> BaseEnvironment() {
  const char* path = std::getenv("PATH");
  return {std::string("PATH=") + (path ? path : "/usr/bin:/bin"), "LANG=C.UTF-8",
          "HOME=/nonexistent"};
}

// A TCP port on 127.0.0.1 that nothing listens on: bound, then released.
int RefusingPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  close(fd);
  return port;
}

// One HTTPS server for the whole suite, on a free port.
class InstallScriptRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    const std::string cert_dir = *dir_ / "cert";
    std::filesystem::create_directories(*dir_ / "www/zelvo");
    // A 404 whose body is a script that would leave a mark if it ever ran.
    WriteText(*dir_ / "not-found-body", "touch '" + (*dir_ / "404-body-ran") + "'\nexit 0\n");

    const int log = open((*dir_ / "server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t cert =
        Spawn({"bash", SupportDir() + "/make_cert.sh", cert_dir}, BaseEnvironment(), log);
    ASSERT_EQ(WaitExit(cert), 0) << ReadText(*dir_ / "server.log");
    cert_ = cert_dir + "/cert.pem";

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    server_ = Spawn({"python3", SupportDir() + "/https_server.py", "--dir", *dir_ / "www", "--cert",
                     cert_, "--key", cert_dir + "/key.pem", "--port", "0", "--host", "127.0.0.1",
                     "--not-found-body", *dir_ / "not-found-body"},
                    BaseEnvironment(), out[1], log);
    close(out[1]);
    close(log);
    ASSERT_GT(server_, 0);
    // Wait for "READY <port>\n".
    std::string line;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[64];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    ASSERT_TRUE(line.starts_with("READY ")) << line << ReadText(*dir_ / "server.log");
    port_ = std::stoi(line.substr(6));
  }

  static void TearDownTestSuite() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
      server_ = -1;
    }
    delete dir_;
    dir_ = nullptr;
  }

  struct Run {
    std::optional<int> bash_exit;
    std::string status;        // the status file's content afterwards
    bool script_left = false;  // whether the script failed to delete itself
    std::string output;        // what the terminal would have shown
  };

  // Writes the remote script (when given) and runs a generated script that
  // fetches `url`, as TerminalLauncher prepares it: the status file made empty first.
  Run RunScript(const std::string& name, const std::string& url,
                const std::vector<std::string>& extra_env = {}, bool trust_cert = true) {
    return RunCommand(name, TerminalLauncher::InstallCommand(url), extra_env, trust_cert);
  }

  // The same with `command` as the script's install command.
  Run RunCommand(const std::string& name, const std::string& command,
                 const std::vector<std::string>& extra_env = {}, bool trust_cert = true) {
    TempDir work;
    const std::string id = "zelvo-install-" + name;
    const std::string script = TerminalLauncher::ScriptPath(work.path(), id);
    const std::string status = TerminalLauncher::StatusPath(work.path(), id);
    EXPECT_TRUE(FileSystem::Default()->CreateExclusive(status, 0600, nullptr).ok());
    WriteText(script, TerminalLauncher::ScriptText(id, TerminalLauncher::SingleQuote(status),
                                                   command, L10n(InstallerLanguage::kEn)));
    EXPECT_TRUE(FileSystem::Default()->SetPermissions(script, 0755).ok());

    std::vector<std::string> env = BaseEnvironment();
    if (trust_cert) env.push_back("CURL_CA_BUNDLE=" + cert_);
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    const std::string output_path = *dir_ / (name + ".out");
    const int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Run run;
    run.bash_exit = WaitExit(Spawn({"bash", script}, env, out));
    close(out);
    run.status = ReadText(status);
    run.script_left = std::filesystem::exists(script);
    run.output = ReadText(output_path);
    return run;
  }

  static std::string Url(const std::string& file) {
    return "https://localhost:" + std::to_string(port_) + "/zelvo/" + file;
  }
  static void Serve(const std::string& file, const std::string& text) {
    WriteText(*dir_ / ("www/zelvo/" + file), text);
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string cert_;
  static inline pid_t server_ = -1;
  static inline int port_ = 0;
};

TEST_F(InstallScriptRunTest, RemoteSuccessWritesZero) {
  Serve("ok.sh", "echo remote-ran\nexit 0\n");
  const Run run = RunScript("ok", Url("ok.sh"));
  EXPECT_EQ(run.status, "0\n");
  EXPECT_EQ(run.bash_exit, 0);
  EXPECT_FALSE(run.script_left);
  EXPECT_NE(run.output.find("remote-ran\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n✓ Install complete."), std::string::npos) << run.output;
}

TEST_F(InstallScriptRunTest, RemoteFailureWritesItsStatus) {
  Serve("three.sh", "echo partial\nexit 3\n");
  const Run run = RunScript("three", Url("three.sh"));
  EXPECT_EQ(run.status, "3\n");
  EXPECT_EQ(run.bash_exit, 3);
  EXPECT_FALSE(run.script_left);
  EXPECT_NE(run.output.find("✗ Install failed (exit 3). You can close this window"),
            std::string::npos)
      << run.output;
}

// The remote script reads the terminal, not the script text, on its stdin.
TEST_F(InstallScriptRunTest, RemoteScriptRunsWholeEvenWhenItReadsStdin) {
  Serve("stdin.sh", "read -r line || true\necho after-read\nexit 4\n");
  const Run run = RunScript("stdin", Url("stdin.sh"));
  EXPECT_EQ(run.status, "4\n");
  EXPECT_NE(run.output.find("after-read"), std::string::npos) << run.output;
}

// Linux caps one argument at 128 KiB: a script handed to bash as an argument
// could never start. Through the pipe it runs whole, whatever its size, byte for
// byte (a printf format in it stays text), and without a final line feed too.
TEST_F(InstallScriptRunTest, ARemoteScriptOfAnySizeRunsWhole) {
  std::string padding;
  while (padding.size() < 200 * 1024) padding += "# " + std::string(76, 'x') + "\n";
  const std::string tail = "echo 'kept: %s %d \\n'\necho \"$(( 6 * 7 ))\"\nexit 0";
  Serve("big.sh", "echo big-start\n" + padding + tail);
  const Run run = RunScript("big", Url("big.sh"));
  EXPECT_EQ(run.status, "0\n");
  EXPECT_EQ(run.bash_exit, 0);
  EXPECT_NE(run.output.find("big-start\nkept: %s %d \\n\n42\n"), std::string::npos)
      << run.output.substr(0, 400);
}

TEST_F(InstallScriptRunTest, RefusedConnectionIsAFailureNotASuccess) {
  const int port = RefusingPort();
  ASSERT_GT(port, 0);
  const Run run = RunScript("refused", "https://localhost:" + std::to_string(port) + "/zelvo/x.sh");
  EXPECT_EQ(run.status, "7\n");
  EXPECT_EQ(run.bash_exit, 7);
  EXPECT_FALSE(run.script_left);
}

TEST_F(InstallScriptRunTest, NotFoundIsAFailureAndItsBodyNeverRuns) {
  const Run run = RunScript("missing", Url("no-such-script.sh"));
  EXPECT_EQ(run.status, "22\n");
  EXPECT_FALSE(std::filesystem::exists(*dir_ / "404-body-ran"));
  EXPECT_FALSE(run.script_left);
}

TEST_F(InstallScriptRunTest, UntrustedCertificateIsAFailure) {
  Serve("ok.sh", "echo remote-ran\nexit 0\n");
  // Trust a bundle that does not hold the server's certificate.
  WriteText(*dir_ / "empty-bundle.pem", "");
  const Run run =
      RunScript("untrusted", Url("ok.sh"), {"CURL_CA_BUNDLE=" + (*dir_ / "empty-bundle.pem")},
                /*trust_cert=*/false);
  EXPECT_NE(run.status, "0\n");
  EXPECT_EQ(run.output.find("remote-ran"), std::string::npos) << run.output;
}

TEST_F(InstallScriptRunTest, PlainHttpIsRefused) {
  const Run run = RunScript("plain", "http://localhost:" + std::to_string(port_) + "/zelvo/ok.sh");
  EXPECT_EQ(run.status, "1\n");  // curl: unsupported protocol
  EXPECT_EQ(run.output.find("remote-ran"), std::string::npos) << run.output;
}

// The verified install command, run for real: curl fetches the script and its
// signature, ssh-keygen checks it against the built-in key. Each remote script
// leaves a marker when it runs; a refused one must not have run at all.
class VerifiedScriptRunTest : public InstallScriptRunTest {
 protected:
  static void SetUpTestSuite() {
    InstallScriptRunTest::SetUpTestSuite();
    keys_ = new TempDir();
    for (const char* name : {"signer", "stranger"}) {
      const int log = open((*keys_ / "keygen.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      ASSERT_EQ(WaitExit(Spawn({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", name, "-f",
                                *keys_ / name},
                               BaseEnvironment(), log)),
                0)
          << ReadText(*keys_ / "keygen.log");
      close(log);
    }
    // "<type> <base64>": the comment is not part of what a build holds.
    const std::string pub = ReadText(*keys_ / "signer.pub");
    signer_key_ = pub.substr(0, pub.find(' ', pub.find(' ') + 1));
  }

  static void TearDownTestSuite() {
    delete keys_;
    keys_ = nullptr;
    InstallScriptRunTest::TearDownTestSuite();
  }

  void SetUp() override { std::filesystem::create_directories(scratch_ / "tmp"); }

  // Signs `text` with the key `key` for `name_space` as a publisher does
  // (ssh-keygen -Y sign); the signature's text.
  static std::string Sign(const std::string& text, const std::string& key,
                          const std::string& name_space) {
    TempDir signing;
    const std::string file = signing / "script";
    WriteText(file, text);
    const int log = open((signing / "log").c_str(), O_WRONLY | O_CREAT, 0600);
    const auto exit =
        WaitExit(Spawn({"ssh-keygen", "-Y", "sign", "-f", *keys_ / key, "-n", name_space, file},
                       BaseEnvironment(), log));
    close(log);
    EXPECT_EQ(exit, 0) << ReadText(signing / "log");
    return ReadText(file + ".sig");
  }

  // Runs the verified command for `file` in English, with TMPDIR pointed at a
  // directory of the test's own, which must be empty again afterwards: the
  // private directory of the download goes whatever the outcome.
  Run RunVerified(const std::string& name, const std::string& file) {
    const Run run = RunCommand(name,
                               TerminalLauncher::VerifiedInstallCommand(
                                   Url(file), signer_key_, L10n(InstallerLanguage::kEn)),
                               {"TMPDIR=" + (scratch_ / "tmp")});
    EXPECT_TRUE(std::filesystem::is_empty(scratch_ / "tmp")) << name << ": left behind in TMPDIR";
    return run;
  }

  static std::string RemoteScript(const std::string& marker, int exit_code) {
    return "echo remote-ran\ntouch '" + marker + "'\nexit " + std::to_string(exit_code) + "\n";
  }

  static constexpr char kRefusal[] =
      "✗ The installation script was not run: its signature is missing or not valid.\n";

  TempDir scratch_;
  static inline TempDir* keys_ = nullptr;
  static inline std::string signer_key_;
};

TEST_F(VerifiedScriptRunTest, ASignedScriptRunsWithItsOwnStatus) {
  for (int exit_code : {0, 3}) {
    const std::string file = "signed-" + std::to_string(exit_code) + ".sh";
    const std::string marker = scratch_ / file;
    const std::string text = RemoteScript(marker, exit_code);
    Serve(file, text);
    Serve(file + ".sig", Sign(text, "signer", "zelvo-install"));
    const Run run = RunVerified(file, file);
    EXPECT_EQ(run.status, std::to_string(exit_code) + "\n");
    EXPECT_EQ(run.bash_exit, exit_code);
    EXPECT_FALSE(run.script_left);
    EXPECT_TRUE(std::filesystem::exists(marker)) << run.output;
    EXPECT_EQ(run.output.find(kRefusal), std::string::npos) << run.output;
  }
}

// Every way the signature can fail: the script refused before any of it ran,
// the refusal line and its own status in the status file.
TEST_F(VerifiedScriptRunTest, AScriptWithoutAValidSignatureNeverRuns) {
  struct Case {
    const char* name;
    const char* key;         // who signs; nullptr: no signature is served
    const char* name_space;  // what for
    bool tampered;           // the script changed on the server after signing
    const char* garbage;     // served as the signature instead, when set
  };
  const Case kCases[] = {
      {"tampered", "signer", "zelvo-install", true, nullptr},
      {"missing", nullptr, nullptr, false, nullptr},
      {"stranger", "stranger", "zelvo-install", false, nullptr},
      {"namespace", "signer", "file", false, nullptr},
      {"garbage", nullptr, nullptr, false, "not a signature\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("refused-") + c.name + ".sh";
    const std::string marker = scratch_ / file;
    const std::string text = RemoteScript(marker, 0);
    Serve(file, c.tampered ? "echo injected\n" + text : text);
    if (c.key != nullptr) Serve(file + ".sig", Sign(text, c.key, c.name_space));
    if (c.garbage != nullptr) Serve(file + ".sig", c.garbage);

    const Run run = RunVerified(c.name, file);
    EXPECT_EQ(run.status, "120\n");
    EXPECT_EQ(run.bash_exit, 120);
    EXPECT_FALSE(run.script_left);
    EXPECT_FALSE(std::filesystem::exists(marker)) << run.output;
    EXPECT_EQ(run.output.find("remote-ran"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("injected"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(kRefusal), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("✗ Install failed (exit 120)."), std::string::npos) << run.output;
  }
}

// A script that cannot be fetched fails as it does unverified, with curl's
// status; the signature is not asked for and there is nothing to refuse.
TEST_F(VerifiedScriptRunTest, AScriptThatCannotBeFetchedKeepsCurlsStatus) {
  const Run run = RunVerified("absent", "no-such-script.sh");
  EXPECT_EQ(run.status, "22\n");
  EXPECT_EQ(run.output.find(kRefusal), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(*dir_ / "404-body-ran"));
}

// The signature covers the bytes as published: 200 KB, blank lines before a last
// line without a line feed (which a shell variable would not keep as they are),
// a printf format in it. It verifies and runs whole through the pipe, its size
// not bounded by one argument's.
TEST_F(VerifiedScriptRunTest, ALargeSignedScriptRunsByteForByte) {
  std::string padding;
  while (padding.size() < 200 * 1024) padding += "# " + std::string(76, 'x') + "\n";
  const std::string text =
      "echo big-start\n" + padding + "echo 'kept: %s %d \\n'\necho \"$(( 6 * 7 ))\"\n\n\nexit 0";
  Serve("big-signed.sh", text);
  Serve("big-signed.sh.sig", Sign(text, "signer", "zelvo-install"));
  const Run run = RunVerified("big-signed", "big-signed.sh");
  EXPECT_EQ(run.status, "0\n");
  EXPECT_NE(run.output.find("big-start\nkept: %s %d \\n\n42\n"), std::string::npos)
      << run.output.substr(0, 400);
}

}  // namespace
}  // namespace zelvo
