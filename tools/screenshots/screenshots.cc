// Renders the installer window offscreen as the window draws itself (the real
// fonts, the 28-pt title-bar strip with its controls) in English and Chinese,
// in each install state, to PNG files for the README:
//
//   screenshots [output-directory] [--scale 2]
//
// writes {en,zh}-{idle,installing,succeeded,failed}.png. tools/make-screenshots
// puts them into docs/screenshots.
//
// Every picture shows a state the real InstallerView reached by itself on a
// stand-in desktop: the install button is clicked, the run's status file gets
// "3\n" (failed, exit code 3) or "0\n" (succeeded) and time moves on. Nothing is
// opened in a terminal and nothing is installed; the run's files go into a
// private temporary directory that is removed afterwards.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "app/installer_identity.h"
#include "platform/desktop.h"
#include "platform/fake/fake_alert_presenter.h"
#include "platform/fake/fake_application.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_terminal.h"
#include "platform/fake/manual_clock.h"
#include "platform/fake/manual_run_loop.h"
#include "platform/file_system.h"
#include "platform/notification_center.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_text_measurer.h"
#include "platform/qt/qt_window.h"
#include "ui/installer_view.h"

namespace zelvo {
namespace {

// Long enough for every animation of the view to end.
constexpr double kSettleSeconds = 1;

class Shooter {
 public:
  Shooter(QtApplication& qt_application, QtImageLibrary& images, const std::string& language,
          const std::string& temp_dir)
      : environment_({language}, "/nonexistent") {
    desktop_.application = &application_;
    desktop_.alerts = &alerts_;
    desktop_.terminal = &terminal_;
    desktop_.run_loop = &loop_;
    desktop_.dispatch = &loop_;
    desktop_.notifications = &notifications_;
    desktop_.clock = &clock_;
    desktop_.file_system = FileSystem::Default();
    desktop_.environment = &environment_;
    desktop_.images = &images;
    desktop_.temp_directory = temp_dir;

    // The window as the application makes it.
    window_ =
        qt_application.CreateWindow({0, 0, AppDelegate::kWindowSide, AppDelegate::kWindowSide},
                                    AppDelegate::kWindowStyleMask, kBackingStoreBuffered, false);
    window_->SetTitle("Zelvo Installer");
    window_->SetTitlebarAppearsTransparent(true);
    window_->SetTitleVisibility(TitleVisibility::kHidden);
    content_ = MakeInstallerContent(desktop_, measurer_);
    window_->SetContentView(content_.host);
    window_->SetContentSize({AppDelegate::kWindowSide, AppDelegate::kWindowSide});
    window_->MakeKeyAndOrderFront();
    widget()->activateWindow();  // the strip's controls in colour, as in front
    QApplication::processEvents();
  }

  ~Shooter() { content_ = {}; }

  const InstallState& state() const { return content_.view->install_state(); }

  void ClickInstallButton() {
    const std::optional<Rect> f = content_.host->FrameOf(InstallerView::kTagInstallButton);
    if (!f) return;
    const double x = f->x + f->width / 2;
    const double y = f->y + f->height / 2;
    content_.host->MouseDown(x, y);
    content_.host->MouseUp(x, y);
    Settle();
  }

  // The last step of the run's script: its exit status into the status file.
  void FinishRun(const char* status) {
    if (!state().is_installing()) return;
    std::ofstream(state().status_file(), std::ios::binary | std::ios::trunc) << status;
    loop_.Advance(0.6);
    Settle();
  }

  void NextRun() { clock_.Advance(60); }

  bool Save(const QString& path) {
    QApplication::processEvents();
    const QPixmap pixmap = widget()->grab();
    if (!pixmap.save(path)) {
      std::fprintf(stderr, "cannot write %s\n", path.toUtf8().constData());
      return false;
    }
    std::printf("%s\n", path.toUtf8().constData());
    return true;
  }

 private:
  QWidget* widget() { return static_cast<QtWindow*>(window_.get())->widget(); }

  void Settle() {
    loop_.Advance(kSettleSeconds);
    loop_.RunMainQueue();
  }

  FakeApplication application_;
  FakeAlertPresenter alerts_;
  FakeTerminal terminal_;  // opens nothing
  ManualRunLoop loop_;
  NotificationCenter notifications_;
  ManualClock clock_;
  FakeEnvironment environment_;
  view::QtTextMeasurer measurer_;
  Desktop desktop_;
  std::unique_ptr<Window> window_;
  InstallerContent content_;
};

bool ShootLanguage(QtApplication& qt_application, QtImageLibrary& images, const char* code,
                   const std::string& preferred, const QString& dir) {
  char templ[] = "/tmp/zelvo-screenshots-XXXXXX";
  if (mkdtemp(templ) == nullptr) {
    std::perror("mkdtemp");
    return false;
  }
  // Sticky like the shared /tmp, which the launch requires; still private.
  if (chmod(templ, 01700) != 0) {
    std::perror("chmod");
    rmdir(templ);
    return false;
  }
  const std::string temp_dir = templ;
  bool ok = true;
  {
    Shooter shooter(qt_application, images, preferred, temp_dir);
    const QString prefix = dir + "/" + QString::fromLatin1(code) + "-";
    ok &= shooter.Save(prefix + "idle.png");
    shooter.ClickInstallButton();
    ok &= shooter.state().is_installing() && shooter.Save(prefix + "installing.png");
    shooter.FinishRun("3\n");
    ok &= shooter.state() == InstallState::Failed(3) && shooter.Save(prefix + "failed.png");
    shooter.ClickInstallButton();  // retry
    shooter.NextRun();
    shooter.ClickInstallButton();
    shooter.FinishRun("0\n");
    ok &= shooter.state().is_succeeded() && shooter.Save(prefix + "succeeded.png");
    if (!ok) std::fprintf(stderr, "%s: the view did not reach every state\n", code);
  }
  std::error_code ignored;
  std::filesystem::remove_all(temp_dir, ignored);
  return ok;
}

}  // namespace
}  // namespace zelvo

int main(int argc, char** argv) {
  QString dir = QStringLiteral(".");
  QByteArray scale = "2";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      scale = argv[++i];
    } else {
      dir = QString::fromLocal8Bit(argv[i]);
    }
  }
  // Crisp pictures for high-density screens: the whole window drawn at `scale`.
  qputenv("QT_SCALE_FACTOR", scale);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Q_INIT_RESOURCE(resources);
  QApplication app(argc, argv);
  QDir().mkpath(dir);

  zelvo::QtImageLibrary images;
  zelvo::QtImageLibrary::SetShared(&images);
  zelvo::QtApplication qt_application(zelvo::InstallerIdentity(), &images, [](int) {});
  qt_application.SetContentPainter([](QPainter& painter, zelvo::ContentView& content) {
    zelvo::view::QtCanvas canvas(&painter);
    content.Draw(canvas);
  });

  bool ok = zelvo::ShootLanguage(qt_application, images, "en", "en-US", dir);
  ok &= zelvo::ShootLanguage(qt_application, images, "zh", "zh-Hans-CN", dir);
  return ok ? 0 : 1;
}
