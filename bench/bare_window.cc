// The floor the installer is measured against: a bare Qt 6 program that opens a
// 520 x 520 window and paints it once, with nothing of ours but the benchmark's
// first-frame marker (a header). Built as its own executable, linked with Qt's
// widgets only.

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "platform/qt/qt_first_frame_marker.h"

namespace {

class BareWindow final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1a, 0x1a, 0x1a));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zelvo::QtFirstFrameMarker::InstallFromEnvironment();
  BareWindow window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.setFixedSize(520, 520);
  window.show();
  return app.exec();
}
