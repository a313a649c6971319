// The floor the installer is measured against: a bare Qt 6 program that opens a
// 520 x 520 window and paints it once, with nothing of ours but the benchmark's
// first-frame marker (a header). Built as its own executable, linked with Qt's
// widgets only.
//
// With --text it also draws one line of text in the installer's typeface, for
// reference: what the first use of the system's font machinery costs a window
// that shows any text at all.

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QStringList>
#include <QWidget>

#include "platform/qt/qt_first_frame_marker.h"

namespace {

class BareWindow final : public QWidget {
 public:
  explicit BareWindow(bool with_text) : with_text_(with_text) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1a, 0x1a, 0x1a));
    if (with_text_) {
      QFont font;
      font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Sans CJK SC")});
      font.setPixelSize(28);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Zelvo Installer"));
    }
  }

 private:
  bool with_text_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zelvo::QtFirstFrameMarker::InstallFromEnvironment();
  BareWindow window(QApplication::arguments().contains(QStringLiteral("--text")));
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.setFixedSize(520, 520);
  window.show();
  return app.exec();
}
