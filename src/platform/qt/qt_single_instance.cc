#include "platform/qt/qt_single_instance.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define ZELVO_HAVE_XCB 1
#endif

namespace zelvo {
namespace {

constexpr char kInterface[] = "org.freedesktop.Application";
constexpr char kTokenKey[] = "activation-token";
constexpr char kStartupIdKey[] = "desktop-startup-id";
// A launch waits this long for the instance holding the name to answer; one
// that does not answer is not waited for longer: this launch runs instead.
constexpr int kCallTimeoutMs = 5000;
constexpr int kSocketTimeoutMs = 2000;

QString ObjectPath(const QString& application_id) {
  // "com.example.App" -> "/com/example/App", as the desktop's conventions say.
  QString path = QLatin1Char('/') + application_id;
  path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
  return path;
}

QVariantMap PlatformData(const SingleInstance::Activation& activation) {
  QVariantMap data;
  if (!activation.activation_token.empty()) {
    data.insert(kTokenKey, QString::fromStdString(activation.activation_token));
  }
  if (!activation.startup_id.empty()) {
    data.insert(kStartupIdKey, QString::fromStdString(activation.startup_id));
  }
  return data;
}

SingleInstance::Activation FromPlatformData(const QVariantMap& data) {
  SingleInstance::Activation activation;
  activation.activation_token = data.value(kTokenKey).toString().toStdString();
  activation.startup_id = data.value(kStartupIdKey).toString().toStdString();
  return activation;
}

// The local socket's one message: the two values, each on a line of its own.
QByteArray Encode(const SingleInstance::Activation& activation) {
  QByteArray message;
  for (const std::string* value : {&activation.activation_token, &activation.startup_id}) {
    QByteArray line = QByteArray::fromStdString(*value);
    line.replace('\n', "");
    message += line + '\n';
  }
  return message;
}

SingleInstance::Activation Decode(const QByteArray& message) {
  const QList<QByteArray> lines = message.split('\n');
  SingleInstance::Activation activation;
  if (lines.size() >= 1) activation.activation_token = lines[0].toStdString();
  if (lines.size() >= 2) activation.startup_id = lines[1].toStdString();
  return activation;
}

#ifdef ZELVO_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t value = reply->atom;
  std::free(reply);
  return value;
}

// Ends the startup sequence `id` (the freedesktop startup-notification
// protocol): "remove: ID=<id>" in 20-byte pieces of client messages to the root
// window, the first of type _NET_STARTUP_INFO_BEGIN.
void EndStartupSequence(const std::string& id) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (screens.rem == 0) return;
  const xcb_window_t root = screens.data->root;
  const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
  if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return;

  // A value with a space, a quote or a backslash is quoted, with the last two
  // escaped.
  std::string value = id;
  if (value.find_first_of(" \"\\") != std::string::npos) {
    std::string quoted = "\"";
    for (char c : value) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    value = quoted + "\"";
  }
  const std::string message = "remove: ID=" + value;
  const std::size_t length = message.size() + 1;  // with the closing NUL
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 8;
  event.window = root;
  event.type = begin;
  for (std::size_t sent = 0; sent < length; sent += 20) {
    if (sent > 0) event.type = more;
    std::memset(event.data.data8, 0, sizeof event.data.data8);
    std::memcpy(event.data.data8, message.c_str() + sent, std::min<std::size_t>(20, length - sent));
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
  }
  xcb_flush(connection);
}

// The X server time of the user's action that started the launch: the
// "_TIME<n>" part of its startup ID; none, the server's current time.
xcb_timestamp_t LaunchTime(const std::string& startup_id) {
  const std::size_t at = startup_id.rfind("_TIME");
  if (at == std::string::npos) return XCB_CURRENT_TIME;
  const char* digits = startup_id.c_str() + at + 5;
  char* end = nullptr;
  const unsigned long value = std::strtoul(digits, &end, 10);
  if (end == digits || *end != '\0') return XCB_CURRENT_TIME;
  return static_cast<xcb_timestamp_t>(value);
}

// Asks for the focus for `window` on behalf of the launch made at `time`: the
// window manager decides (_NET_ACTIVE_WINDOW from an application); with none,
// the server's focus is set directly. Qt's own request carries the time of the
// last event this process saw, which the server and window managers take as
// older than the focus the user gave another window since.
void RequestFocus(xcb_window_t window, xcb_timestamp_t time) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  if (screens.rem == 0) return;
  const xcb_window_t root = screens.data->root;
  const xcb_atom_t wm_check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  bool managed = false;
  if (wm_check != XCB_ATOM_NONE) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, wm_check, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    managed = reply != nullptr && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
  }
  const xcb_atom_t active = Atom(connection, "_NET_ACTIVE_WINDOW");
  if (managed && active != XCB_ATOM_NONE) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = active;
    event.data.data32[0] = 1;  // from an application
    event.data.data32[1] = time;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  } else {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, time);
  }
  xcb_flush(connection);
}
#endif

}  // namespace

QtSingleInstance::QtSingleInstance(QString application_id)
    : application_id_(std::move(application_id)) {}

QtSingleInstance::~QtSingleInstance() {
  if (on_bus_) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(ObjectPath(application_id_));
  }
}

SingleInstance::Role QtSingleInstance::Claim(const Activation& own_launch) {
  Outcome outcome = ClaimOnSessionBus(own_launch);
  if (outcome == Outcome::kUnavailable) outcome = ClaimLocalSocket(own_launch);
  return outcome == Outcome::kForwarded ? Role::kForwarded : Role::kPrimary;
}

QtSingleInstance::Outcome QtSingleInstance::ClaimOnSessionBus(const Activation& own_launch) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || bus.interface() == nullptr) return Outcome::kUnavailable;
  const QString path = ObjectPath(application_id_);
  // The object first: a launch may call as soon as the name is ours.
  if (!bus.registerObject(path, this, QDBusConnection::ExportAllSlots)) {
    return Outcome::kUnavailable;
  }
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus.interface()->registerService(application_id_, QDBusConnectionInterface::DontQueueService,
                                       QDBusConnectionInterface::DontAllowReplacement);
  if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
    on_bus_ = true;
    return Outcome::kPrimary;
  }
  bus.unregisterObject(path);
  if (!reply.isValid()) return Outcome::kUnavailable;  // not allowed to own it: no bus for this

  // Taken: the instance holding it comes forward.
  QDBusMessage call =
      QDBusMessage::createMethodCall(application_id_, path, kInterface, QStringLiteral("Activate"));
  call << PlatformData(own_launch);
  const QDBusMessage answer = bus.call(call, QDBus::Block, kCallTimeoutMs);
  return answer.type() == QDBusMessage::ReplyMessage ? Outcome::kForwarded : Outcome::kPrimary;
}

QtSingleInstance::Outcome QtSingleInstance::ClaimLocalSocket(const Activation& own_launch) {
  // Only in the user's own runtime directory: never a name in a shared one.
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QDir::isAbsolutePath(QString::fromLocal8Bit(runtime))) {
    return Outcome::kUnavailable;
  }
  const QString name = QDir(QString::fromLocal8Bit(runtime)).filePath(application_id_);

  QLocalSocket socket;
  socket.connectToServer(name);
  if (socket.waitForConnected(kSocketTimeoutMs)) {
    socket.write(Encode(own_launch));
    socket.flush();
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
      socket.waitForDisconnected(kSocketTimeoutMs);
    }
    return Outcome::kForwarded;
  }
  // Nobody listens: what stands at the name is left over from an instance
  // that ended without removing it.
  QLocalServer::removeServer(name);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    server_.reset();
    return Outcome::kUnavailable;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, this, [this, client] {
        const QByteArray message = client->readAll();
        client->deleteLater();
        Deliver(Decode(message));
      });
    }
  });
  return Outcome::kPrimary;
}

void QtSingleInstance::SetActivationHandler(std::function<void(const Activation&)> handler) {
  handler_ = std::move(handler);
}

void QtSingleInstance::Activate(const QVariantMap& platform_data) {
  Deliver(FromPlatformData(platform_data));
}

void QtSingleInstance::Open(const QStringList& /*uris*/, const QVariantMap& platform_data) {
  // Nothing to open: the window comes forward.
  Deliver(FromPlatformData(platform_data));
}

void QtSingleInstance::ActivateAction(const QString& /*action_name*/,
                                      const QVariantList& /*parameter*/,
                                      const QVariantMap& platform_data) {
  // No actions of its own: the window comes forward.
  Deliver(FromPlatformData(platform_data));
}

void QtSingleInstance::Deliver(const Activation& activation) {
  const QString platform = QGuiApplication::platformName();
  if (!activation.activation_token.empty() && platform.startsWith(QLatin1String("wayland"))) {
    // Taken by the window's next activation request.
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activation.activation_token));
  }
#ifdef ZELVO_HAVE_XCB
  if (!activation.startup_id.empty() && platform == QLatin1String("xcb")) {
    EndStartupSequence(activation.startup_id);
  }
#endif
  if (handler_) handler_(activation);
#ifdef ZELVO_HAVE_XCB
  if (platform == QLatin1String("xcb")) {
    // The window the handler brought forward gets the focus with the launch's
    // time.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->isVisible() && window->type() == Qt::Window &&
          !(window->windowStates() & Qt::WindowMinimized)) {
        RequestFocus(static_cast<xcb_window_t>(window->winId()), LaunchTime(activation.startup_id));
        break;
      }
    }
  }
#endif
}

}  // namespace zelvo
