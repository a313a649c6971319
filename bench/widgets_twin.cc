// A reference for bench/compare.sh: the installer's idle window written the way
// a Qt developer would otherwise write it with Qt Widgets. Layouts of QLabels,
// a QPushButton and a language toggle styled with style sheets, the background
// painted with the same three gradients, the logo from the same SVG, and
// QGraphicsDropShadowEffect on the card and on the button; the same fonts,
// sizes and texts. Nothing of ours but the benchmark's first-frame marker (a
// header) and the images' resource file.

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/qt/qt_first_frame_marker.h"

namespace {

QFont MakeFont(int pixels, QFont::Weight weight, bool rounded = false) {
  QFont font;
  const QString latin = rounded && QFontDatabase::hasFamily(QStringLiteral("Quicksand"))
                            ? QStringLiteral("Quicksand")
                            : QStringLiteral("Inter");
  font.setFamilies({latin, QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

QLabel* MakeLabel(const QString& text, const QFont& font, const QString& color) {
  auto* label = new QLabel(text);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
  return label;
}

QPixmap SvgPixmap(const QString& path, int side) {
  QSvgRenderer svg(path);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  svg.render(&painter);
  painter.end();
  return QPixmap::fromImage(image);
}

// The two small pictograms, as an icon set would hold them.
QPixmap CheckBadge(int side, const QColor& color) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color, 1.6));
  painter.drawRoundedRect(QRectF(1.5, 2.5, side - 5, side - 6), 3, 3);
  painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF(
      {{side * 0.55, side * 0.72}, {side * 0.7, side * 0.86}, {side * 0.95, side * 0.58}}));
  return pixmap;
}

QPixmap DownArrowCircle(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath circle;
  circle.addEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
  QPainterPath arrow;
  arrow.moveTo(side * 0.5, side * 0.25);
  arrow.lineTo(side * 0.5, side * 0.68);
  arrow.moveTo(side * 0.32, side * 0.52);
  arrow.lineTo(side * 0.5, side * 0.72);
  arrow.lineTo(side * 0.68, side * 0.52);
  painter.fillPath(circle, Qt::white);
  painter.setPen(QPen(QColor(0, 141, 89), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(arrow);
  return pixmap;
}

class Background final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, 0, height());
    base.setColorAt(0, QColor(0, 0, 0));
    base.setColorAt(0.5, QColor(10, 10, 10));
    base.setColorAt(1, QColor(26, 26, 26));
    painter.fillRect(rect(), base);
    const QPointF top(0.15 * width(), 0.1 * height());
    QRadialGradient top_glow(top, 380, top, 20);
    top_glow.setColorAt(0, QColor(0, 218, 144, 36));
    top_glow.setColorAt(1, Qt::transparent);
    painter.fillRect(rect(), top_glow);
    const QPointF bottom(0.9 * width(), 1.05 * height());
    QRadialGradient bottom_glow(bottom, 420, bottom, 30);
    bottom_glow.setColorAt(0, QColor(0, 218, 144, 20));
    bottom_glow.setColorAt(1, Qt::transparent);
    painter.fillRect(rect(), bottom_glow);
  }
};

QWidget* LanguageToggle() {
  auto* toggle = new QFrame;
  toggle->setObjectName(QStringLiteral("toggle"));
  toggle->setStyleSheet(QStringLiteral(
      "#toggle { background: rgba(255,255,255,15); border: 1px solid rgba(255,255,255,26);"
      " border-radius: 12px; }"
      "QPushButton { border: none; background: transparent; min-width: 20px; }"));
  auto* row = new QHBoxLayout(toggle);
  row->setContentsMargins(10, 5, 10, 5);
  row->setSpacing(4);
  auto* zh = new QPushButton(QStringLiteral("中"));
  zh->setFont(MakeFont(11, QFont::Medium));
  zh->setStyleSheet(QStringLiteral("color: rgba(255,255,255,128);"));
  auto* en = new QPushButton(QStringLiteral("EN"));
  en->setFont(MakeFont(11, QFont::DemiBold));
  en->setStyleSheet(QStringLiteral("color: #33CF9F;"));
  row->addWidget(zh);
  row->addWidget(MakeLabel(QStringLiteral("·"), MakeFont(11, QFont::Normal),
                           QStringLiteral("rgba(255,255,255,89)")));
  row->addWidget(en);
  return toggle;
}

QWidget* Card() {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("card"));
  card->setStyleSheet(QStringLiteral(
      "#card { background: rgba(255,255,255,10); border: 1px solid rgba(255,255,255,20);"
      " border-radius: 28px; }"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(28, 26, 28, 26);
  column->setSpacing(18);

  auto* tile = new QLabel;
  tile->setObjectName(QStringLiteral("tile"));
  tile->setFixedSize(84, 84);
  tile->setAlignment(Qt::AlignCenter);
  tile->setPixmap(SvgPixmap(QStringLiteral(":/images/AppIcon.svg"), 60));
  tile->setStyleSheet(QStringLiteral(
      "#tile { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 rgba(0,218,144,77),"
      " stop:1 rgba(51,207,159,46)); border: 1px solid rgba(255,255,255,20);"
      " border-radius: 20px; }"));
  column->addWidget(tile, 0, Qt::AlignHCenter);

  auto* titles = new QVBoxLayout;
  titles->setSpacing(6);
  titles->addWidget(
      MakeLabel(QStringLiteral("Zelvo Installer"), MakeFont(28, QFont::DemiBold, /*rounded=*/true),
                QStringLiteral("white")),
      0, Qt::AlignHCenter);
  titles->addWidget(MakeLabel(QStringLiteral("Local AI workbench · one-click install"),
                              MakeFont(13, QFont::Medium), QStringLiteral("rgba(255,255,255,128)")),
                    0, Qt::AlignHCenter);
  column->addLayout(titles);

  auto* description = new QFrame;
  description->setObjectName(QStringLiteral("description"));
  description->setStyleSheet(QStringLiteral(
      "#description { background: rgba(255,255,255,13); border: 1px solid rgba(0,218,144,89);"
      " border-radius: 12px; }"));
  auto* row = new QHBoxLayout(description);
  row->setContentsMargins(14, 14, 14, 14);
  row->setSpacing(12);
  auto* badge = new QLabel;
  badge->setPixmap(CheckBadge(25, QColor(0, 218, 144)));
  badge->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  row->addWidget(badge, 0, Qt::AlignTop);
  QLabel* text = MakeLabel(
      QStringLiteral("Installs Zelvo Mac App (CLI included). Sign in from the app after install."),
      MakeFont(13, QFont::Normal), QStringLiteral("rgba(255,255,255,115)"));
  text->setWordWrap(true);
  text->setStyleSheet(text->styleSheet() + QStringLiteral(" border: none;"));
  row->addWidget(text, 1);
  column->addWidget(description);

  auto* button = new QPushButton(QStringLiteral("Install Zelvo Mac App"));
  button->setFont(MakeFont(15, QFont::DemiBold, /*rounded=*/true));
  button->setIcon(QIcon(DownArrowCircle(15)));
  button->setIconSize(QSize(15, 15));
  button->setFixedHeight(52);
  button->setDefault(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral(
      "QPushButton { color: white; border: 1px solid rgba(255,255,255,15); border-radius: 12px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #008D59,"
      " stop:1 rgba(0,141,89,217)); padding: 0 10px; }"
      "QPushButton:hover { background: #33CF9F; }"
      "QPushButton:pressed { background: #008D59; }"));
  auto* button_shadow = new QGraphicsDropShadowEffect;
  button_shadow->setBlurRadius(10);
  button_shadow->setOffset(0, 4);
  button_shadow->setColor(QColor(0, 0, 0, 89));
  button->setGraphicsEffect(button_shadow);
  column->addWidget(button);

  auto* card_shadow = new QGraphicsDropShadowEffect;
  card_shadow->setBlurRadius(32);
  card_shadow->setOffset(0, 16);
  card_shadow->setColor(QColor(0, 0, 0, 128));
  card->setGraphicsEffect(card_shadow);
  return card;
}

QWidget* MakeWindow() {
  auto* window = new Background;
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(28, 28 + 16, 28, 12);  // below a 28-pt title strip
  column->setSpacing(0);

  column->addWidget(Card());
  column->addStretch(1);
  column->addWidget(MakeLabel(QStringLiteral("Double-click to run · full logs shown in Terminal"),
                              MakeFont(11, QFont::Normal), QStringLiteral("rgba(255,255,255,128)")),
                    0, Qt::AlignHCenter);
  column->addSpacing(4);
  column->addWidget(MakeLabel(QStringLiteral("© 2026 Zelvo · All rights reserved"),
                              MakeFont(10, QFont::Normal), QStringLiteral("rgba(255,255,255,89)")),
                    0, Qt::AlignHCenter);
  // Over the card's corner, 14 below the title strip and 18 from the right edge.
  QWidget* toggle = LanguageToggle();
  toggle->setParent(window);
  toggle->adjustSize();
  toggle->move(520 - 18 - toggle->width(), 28 + 14);
  toggle->raise();
  window->setWindowTitle(QStringLiteral("Zelvo Installer"));
  window->setFixedSize(520, 520);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zelvo::QtFirstFrameMarker::InstallFromEnvironment();
  QWidget* window = MakeWindow();
  window->show();
  const int status = app.exec();
  delete window;
  return status;
}
