// Draws demo trees of the view kit offscreen into PNG files, for eyeballing the
// painter: the installer-like window in each button form, and a sheet of the
// symbols at 15 and 20 pt.
//
//   render-demo [output-directory] [--scale 2] [--time]
//
// Writes window-idle.png, window-busy.png, window-failed.png, window-zh.png,
// symbols.png and transition-half-way.png (idle in English to busy in Chinese).
// With --time it also prints the CPU cost of a layout and of a full frame of the
// idle and the busy window, cold (empty caches) and warm (as when the spinner
// turns). Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_drawing_cache.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_text_measurer.h"
#include "platform/view/layout.h"
#include "platform/view/painter.h"
#include "platform/view/view.h"

namespace zelvo::view {
namespace {

const Color kBrandPrimary = Color::Rgb(0, 218 / 255.0, 144 / 255.0);
const Color kBrandHover = Color::Rgb(0.2, 207 / 255.0, 159 / 255.0);
const Color kBrandPressed = Color::Rgb(0, 141 / 255.0, 89 / 255.0);
const Color kDark = Color::Rgb(0, 0, 0);
const Color kDarker = Color::FromWhite(10 / 255.0);
const Color kSurface = Color::FromWhite(26 / 255.0);
const Color kSurfaceLt = Color::FromWhite(38 / 255.0);
const Color kText2 = Color::FromWhite(1, 0.5);
const Color kText3 = Color::FromWhite(1, 0.35);

enum class Form { kIdle, kBusy, kFailed };

Node Background() {
  return ZStack(Alignment::Center(),
                {Rectangle().Fill(LinearGradient{{kDark, kDarker, kSurface}}),
                 Rectangle().Fill(RadialGradient{
                     {kBrandPrimary.Opacity(0.14), Color::Clear()}, {0.15, 0.1}, 20, 380}),
                 Rectangle().Fill(RadialGradient{
                     {kBrandPrimary.Opacity(0.08), Color::Clear()}, {0.9, 1.05}, 30, 420})});
}

Node ActionButton(const std::string& icon, const std::string& title, const Fill& fill) {
  Node label = HStack(VAlign::kCenter, 10,
                      {SymbolImage(icon, 15, Weight::kSemibold),
                       Text(title).Font(15, Weight::kSemibold, Design::kRounded)})
                   .Foreground(Color::White())
                   .Frame(FlexibleFrame{.max_width = kInfinity})
                   .Frame(std::nullopt, 52)
                   .Background(RoundedRectangle(12).Fill(fill))
                   .Overlay(RoundedRectangle(12).Stroke(Color::White().Opacity(0.06), 1))
                   .Shadow(Color::Black().Opacity(0.35), 10, 0, 4);
  return Button(label, [] {});
}

Node BusyBox(const std::string& title) {
  return HStack(VAlign::kCenter, 10,
                {Spinner(kText2), Text(title).Font(15, Weight::kSemibold, Design::kRounded)})
      .Foreground(kText2)
      .Frame(FlexibleFrame{.max_width = kInfinity})
      .Frame(std::nullopt, 52)
      .Background(RoundedRectangle(12).Fill(Color::White().Opacity(0.05)))
      .Overlay(RoundedRectangle(12).Stroke(Color::White().Opacity(0.08), 1));
}

Node Window(Form form, bool zh, const ImageLibrary& images) {
  Node logo = Text("Z").Font(40, Weight::kBold, Design::kRounded).Foreground(Color::White());
  if (auto info = images.ImageNamed("AppIcon")) {
    logo = NamedImage(*info, 14).Frame(60, 60);
  }
  Node logo_block =
      ZStack(Alignment::Center(),
             {RoundedRectangle(20)
                  .Fill(LinearGradient{{kBrandPrimary.Opacity(0.3), kBrandHover.Opacity(0.18)},
                                       UnitPoint::TopLeading(),
                                       UnitPoint::BottomTrailing()})
                  .Frame(84, 84)
                  .Overlay(RoundedRectangle(20).Stroke(Color::White().Opacity(0.08), 1))
                  .Shadow(kBrandPrimary.Opacity(0.2), 18, 0, 8),
              logo});
  Node title_block = VStack(
      HAlign::kCenter, 6,
      {Text("Zelvo Installer")
           .Font(28, Weight::kSemibold, Design::kRounded)
           .Kerning(-0.3)
           .Foreground(Color::White()),
       Text(zh ? "一键安装 Zelvo Mac App 与 CLI" : "One-click install for the Mac app and CLI")
           .Font(13, Weight::kMedium)
           .Foreground(kText2)});
  Node description =
      HStack(VAlign::kTop, 12,
             {SymbolImage("app.badge.checkmark", 20, Weight::kSemibold)
                  .Foreground(kBrandPrimary)
                  .Padding(Edges::kTop, 2),
              Text(zh ? "安装 Zelvo Mac App, 它会同时带来 Zelvo CLI. 安装过程在终端窗口中进行, "
                        "你可以看到每一步."
                      : "Installs Zelvo Mac App, which brings Zelvo CLI with it. The "
                        "installation runs in a Terminal window, so you can follow every step.")
                  .Font(13)
                  .Foreground(kText2.Opacity(0.9)),
              Spacer(0)})
          .Padding(Edges::kHorizontal, 14)
          .Padding(Edges::kVertical, 14)
          .Frame(FlexibleFrame{.max_width = kInfinity, .alignment = Alignment::Leading()})
          .Background(RoundedRectangle(12).Fill(Color::White().Opacity(0.05)))
          .Overlay(RoundedRectangle(12).Stroke(kBrandPrimary.Opacity(0.35), 1));
  const LinearGradient green{{kBrandPressed, kBrandPressed.Opacity(0.85)}};
  Node button =
      form == Form::kIdle ? ActionButton("arrow.down.circle.fill",
                                         zh ? "安装 Zelvo Mac App" : "Install Zelvo Mac App", green)
      : form == Form::kBusy
          ? BusyBox(zh ? "正在安装..." : "Installing...")
          : ActionButton("arrow.clockwise",
                         zh ? "安装失败 (退出码 1) · 重试" : "Install failed (exit code 1) · retry",
                         LinearGradient{{kSurfaceLt, kSurface}});
  Node card = VStack(HAlign::kCenter, 18, {logo_block, title_block, description, button})
                  .Padding(Edges::kHorizontal, 28)
                  .Padding(Edges::kVertical, 26)
                  .Background(RoundedRectangle(28).Fill(Color::White().Opacity(0.04)))
                  .Overlay(RoundedRectangle(28).Stroke(Color::White().Opacity(0.08), 1))
                  .Shadow(Color::Black().Opacity(0.5), 32, 0, 16);
  Node footer = VStack(HAlign::kCenter, 4,
                       {Text(zh ? "安装完成后可在 \"应用程序\" 中找到 Zelvo"
                                : "After installing, find Zelvo in Applications")
                            .Font(11)
                            .Foreground(kText2),
                        Text("© 2025 Zelvo").Font(10).Foreground(kText3)});
  auto lang = [&](const char* label, bool selected) {
    return Button(Text(label)
                      .Font(11, selected ? Weight::kSemibold : Weight::kMedium)
                      .Foreground(selected ? kBrandHover : kText2)
                      .Frame(FlexibleFrame{.min_width = 20}),
                  [] {})
        .ContentShapeRect();
  };
  Node toggle = HStack(VAlign::kCenter, 4,
                       {lang("中", zh), Text("·").Font(11).Foreground(kText3), lang("EN", !zh)})
                    .Padding(Edges::kHorizontal, 10)
                    .Padding(Edges::kVertical, 5)
                    .Background(Capsule().Fill(Color::White().Opacity(0.06)))
                    .Overlay(Capsule().Stroke(Color::White().Opacity(0.1), 1));
  return ZStack(Alignment::Center(),
                {Background().IgnoresSafeArea(),
                 VStack(HAlign::kCenter, 0,
                        {card.Padding(Edges::kHorizontal, 28).Padding(Edges::kTop, 16), Spacer(6),
                         footer.Padding(Edges::kBottom, 12)}),
                 toggle.Padding(Edges::kTop, 14)
                     .Padding(Edges::kTrailing, 18)
                     .Frame(FlexibleFrame{.max_width = kInfinity,
                                          .max_height = kInfinity,
                                          .alignment = Alignment::TopTrailing()})
                     .ZIndex(20)});
}

Node SymbolSheet() {
  std::vector<Node> rows;
  for (double size : {15.0, 20.0, 40.0}) {
    std::vector<Node> row;
    for (const char* name : {"app.badge.checkmark", "arrow.down.circle.fill",
                             "checkmark.circle.fill", "arrow.clockwise"}) {
      row.push_back(SymbolImage(name, size, Weight::kSemibold).Foreground(Color::White()));
    }
    row.push_back(Spinner(kText2));
    row.push_back(
        Text("Aa 中文").Font(size, Weight::kSemibold, Design::kRounded).Foreground(Color::White()));
    rows.push_back(HStack(VAlign::kCenter, 16, row));
  }
  return VStack(HAlign::kLeading, 16, rows)
      .Padding(24)
      .Frame(FlexibleFrame{.max_width = kInfinity, .max_height = kInfinity})
      .Background(Rectangle().Fill(kSurface));
}

// The change from `from` to `to` half-way through, as an animation draws it.
// Paints with `paint` onto a black size x size image at `scale`, with the
// images of `images`, and writes it to `path`, which is printed once written.
bool PaintToFile(const QtImageLibrary& images, Size size, double scale, const QString& path,
                 const std::function<void(Canvas&)>& paint) {
  QImage image(static_cast<int>(size.width * scale), static_cast<int>(size.height * scale),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    QtDrawingCache cache;
    QtCanvas canvas(&painter, images, cache);
    paint(canvas);
  }
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.toUtf8().constData());
    return false;
  }
  std::printf("%s\n", path.toUtf8().constData());
  return true;
}

bool RenderTransition(const QtImageLibrary& images, const Node& from, const Node& to, double scale,
                      const QString& path) {
  QtTextMeasurer measurer;
  const Size size{520, 520};
  const EdgeInsets safe{28, 0, 0, 0};
  const LayoutResult a = Layout(from, size, safe, measurer);
  const LayoutResult b = Layout(to, size, safe, measurer);
  return PaintToFile(images, size, scale, path, [&](Canvas& canvas) {
    Painter::PaintTransition(a, b, 0.5, canvas, PaintOptions{.spinner_step = 3});
  });
}

bool Render(const QtImageLibrary& images, const Node& root, Size size, double top, double scale,
            const QString& path) {
  QtTextMeasurer measurer;
  const LayoutResult layout = Layout(root, size, EdgeInsets{top, 0, 0, 0}, measurer);
  return PaintToFile(images, size, scale, path, [&](Canvas& canvas) {
    Painter::Paint(layout, canvas, PaintOptions{.spinner_step = 3});
  });
}

// CPU seconds of this process (all threads): wall time says little on a
// machine shared with builds.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Prints the mean CPU cost of laying out and of painting `root` in a 520 x 520
// image (the window's frame), after one cold frame.
void Time(const QtImageLibrary& images, const Node& root) {
  QtTextMeasurer measurer;
  const Size size{520, 520};
  const EdgeInsets safe{28, 0, 0, 0};
  QImage image(520, 520, QImage::Format_ARGB32_Premultiplied);
  QtDrawingCache cache;
  auto frame = [&](const LayoutResult& layout, int step) {
    image.fill(Qt::black);
    QPainter painter(&image);
    QtCanvas canvas(&painter, images, cache);
    Painter::Paint(layout, canvas, PaintOptions{.spinner_step = step});
  };
  double start = CpuSeconds();
  LayoutResult layout = Layout(root, size, safe, measurer);
  frame(layout, 0);
  const double cold_ms = (CpuSeconds() - start) * 1e3;

  const int rounds = 200;
  start = CpuSeconds();
  for (int i = 0; i < rounds; ++i) layout = Layout(root, size, safe, measurer);
  const double layout_ms = (CpuSeconds() - start) * 1e3 / rounds;
  start = CpuSeconds();
  for (int i = 0; i < rounds; ++i) frame(layout, i % 12);
  const double frame_ms = (CpuSeconds() - start) * 1e3 / rounds;
  std::printf("CPU per first frame (cold caches): %.2f ms\nlayout: %.3f ms\nframe: %.2f ms\n",
              cold_ms, layout_ms, frame_ms);
}

}  // namespace
}  // namespace zelvo::view

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(resources);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString dir = QStringLiteral(".");
  double scale = 1;
  bool time = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--time") == 0) {
      time = true;
    } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      scale = std::atof(argv[++i]);
    } else {
      dir = QString::fromLocal8Bit(argv[i]);
    }
  }
  QDir().mkpath(dir);
  zelvo::QtImageLibrary images;
  using zelvo::view::Form;
  bool ok = true;
  const zelvo::Size window{520, 520};
  ok &= zelvo::view::Render(images, zelvo::view::Window(Form::kIdle, false, images), window, 28,
                            scale, dir + "/window-idle.png");
  ok &= zelvo::view::Render(images, zelvo::view::Window(Form::kBusy, false, images), window, 28,
                            scale, dir + "/window-busy.png");
  ok &= zelvo::view::Render(images, zelvo::view::Window(Form::kFailed, false, images), window, 28,
                            scale, dir + "/window-failed.png");
  ok &= zelvo::view::Render(images, zelvo::view::Window(Form::kIdle, true, images), window, 28,
                            scale, dir + "/window-zh.png");
  ok &= zelvo::view::Render(images, zelvo::view::SymbolSheet(), {520, 260}, 0, scale,
                            dir + "/symbols.png");
  ok &= zelvo::view::RenderTransition(images, zelvo::view::Window(Form::kIdle, false, images),
                                      zelvo::view::Window(Form::kBusy, true, images), scale,
                                      dir + "/transition-half-way.png");
  if (time) {
    std::printf("idle window:\n");
    zelvo::view::Time(images, zelvo::view::Window(Form::kIdle, false, images));
    std::printf("busy window (spinner turning):\n");
    zelvo::view::Time(images, zelvo::view::Window(Form::kBusy, false, images));
  }
  return ok ? 0 : 1;
}
