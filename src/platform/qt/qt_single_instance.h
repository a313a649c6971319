#ifndef ZELVO_PLATFORM_QT_QT_SINGLE_INSTANCE_H_
#define ZELVO_PLATFORM_QT_QT_SINGLE_INSTANCE_H_

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "platform/single_instance.h"

class QLocalServer;

namespace zelvo {

// The user's one instance, claimed on the session bus as desktop applications
// do: the well-known name `application_id`, with the standard
// org.freedesktop.Application interface at the name's object path
// ("/com/example/App" for "com.example.App"), whose Activate(a{sv}) a later
// launch calls with "activation-token" and "desktop-startup-id" in its
// platform data. Where there is no session bus, a local socket in the user's
// private runtime directory ($XDG_RUNTIME_DIR) stands in; without either, every
// launch runs.
//
// On an activation the instance hands the token on to the window system
// before the handler runs: on Wayland the token goes to the window's next
// activation request (xdg-activation), so the compositor may give it the focus;
// on X11 the launch's startup notification is ended ("remove" with its ID), so
// the launcher's busy feedback stops, and after the handler the first visible
// window asks for the focus with the time of the launch (its ID's "_TIME").
//
// Requires a QGuiApplication. Main thread only.
class QtSingleInstance final : public QObject, public SingleInstance {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  explicit QtSingleInstance(QString application_id);
  ~QtSingleInstance() override;

  // SingleInstance.
  Role Claim(const Activation& own_launch) override;
  void SetActivationHandler(std::function<void(const Activation&)> handler) override;

  // The bus object's methods (org.freedesktop.Application).
 public Q_SLOTS:
  void Activate(const QVariantMap& platform_data);
  void Open(const QStringList& uris, const QVariantMap& platform_data);
  void ActivateAction(const QString& action_name, const QVariantList& parameter,
                      const QVariantMap& platform_data);

 private:
  enum class Outcome { kPrimary, kForwarded, kUnavailable };
  Outcome ClaimOnSessionBus(const Activation& own_launch);
  Outcome ClaimLocalSocket(const Activation& own_launch);
  void Deliver(const Activation& activation);

  const QString application_id_;
  std::function<void(const Activation&)> handler_;
  std::unique_ptr<QLocalServer> server_;
  bool on_bus_ = false;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_SINGLE_INSTANCE_H_
