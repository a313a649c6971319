// The one instance where there is no session bus: the local socket in the
// user's runtime directory.

#include "platform/qt/qt_single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <vector>

namespace zelvo {
namespace {

using Activation = SingleInstance::Activation;
using Role = SingleInstance::Role;

constexpr char kId[] = "com.example.SingleInstanceTest";

class QtSingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    // No session bus: the bus address names nothing.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime_.filePath("no-bus").toLocal8Bit());
    ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
  }

  // Runs the event loop until `count` activations have arrived (or 10 s).
  void WaitFor(const std::vector<Activation>& received, std::size_t count) {
    QDeadlineTimer deadline(10000);
    while (received.size() < count && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
  }

  QTemporaryDir runtime_;
};

TEST_F(QtSingleInstanceTest, LaterLaunchesHandTheirActivationToTheFirst) {
  QtSingleInstance first(kId);
  ASSERT_EQ(first.Claim({}), Role::kPrimary);
  std::vector<Activation> received;
  first.SetActivationHandler([&](const Activation& a) { received.push_back(a); });
  // Owner-only, in the runtime directory.
  const std::string socket = QDir(runtime_.path()).filePath(kId).toStdString();
  struct stat info {};
  ASSERT_EQ(::lstat(socket.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 077, 0u);

  const std::vector<Activation> launches = {
      {.activation_token = "token-1", .startup_id = "id-1_TIME42"},
      {.activation_token = "", .startup_id = ""},
      // A line feed cannot split a value into the next one.
      {.activation_token = "to\nken", .startup_id = "id\n2"},
  };
  for (const Activation& launch : launches) {
    QtSingleInstance later(kId);
    EXPECT_EQ(later.Claim(launch), Role::kForwarded);
  }
  WaitFor(received, launches.size());
  EXPECT_EQ(received, (std::vector<Activation>{launches[0], launches[1], {"token", "id2"}}));
}

TEST_F(QtSingleInstanceTest, ASocketLeftByAnInstanceThatDiedIsTakenOver) {
  // A socket file nobody listens on any more.
  const std::string path = QDir(runtime_.path()).filePath(kId).toStdString();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);

  QtSingleInstance first(kId);
  EXPECT_EQ(first.Claim({}), Role::kPrimary);
  std::vector<Activation> received;
  first.SetActivationHandler([&](const Activation& a) { received.push_back(a); });
  QtSingleInstance later(kId);
  EXPECT_EQ(later.Claim({.activation_token = "t", .startup_id = ""}), Role::kForwarded);
  WaitFor(received, 1);
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(QtSingleInstanceTest, WithoutARuntimeDirectoryEveryLaunchRuns) {
  // Never a name in a shared directory instead.
  qunsetenv("XDG_RUNTIME_DIR");
  QtSingleInstance first(kId);
  QtSingleInstance second(kId);
  EXPECT_EQ(first.Claim({}), Role::kPrimary);
  EXPECT_EQ(second.Claim({}), Role::kPrimary);
  qputenv("XDG_RUNTIME_DIR", "relative/dir");
  QtSingleInstance third(kId);
  EXPECT_EQ(third.Claim({}), Role::kPrimary);
}

}  // namespace
}  // namespace zelvo
