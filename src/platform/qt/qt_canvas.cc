#include "platform/qt/qt_canvas.h"

#include <QPainter>

namespace zelvo::view {

QtCanvas::QtCanvas(QPainter* painter) : painter_(painter) {
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing, true);
}

QtCanvas::~QtCanvas() { painter_->restore(); }

void QtCanvas::FillShape(const ShapeGeometry& /*shape*/, const Fill& /*fill*/) {}
void QtCanvas::StrokeShape(const ShapeGeometry& /*shape*/, const Color& /*color*/,
                           double /*width*/) {}
void QtCanvas::DrawText(const TextMetrics& /*text*/, const Font& /*font*/, const Color& /*color*/,
                        Point /*origin*/) {}
void QtCanvas::DrawSymbol(const std::string& /*name*/, const Font& /*font*/, const Color& /*color*/,
                          const Rect& /*frame*/) {}
void QtCanvas::DrawImage(const ImageInfo& /*image*/, const Rect& /*frame*/,
                         double /*corner_radius*/) {}
void QtCanvas::DrawSpinner(const Rect& /*frame*/, const Color& /*tint*/, int /*step*/) {}

void QtCanvas::PushOpacity(double opacity) {
  opacity_stack_.push_back(painter_->opacity());
  painter_->setOpacity(painter_->opacity() * opacity);
}

void QtCanvas::PopOpacity() {
  if (opacity_stack_.empty()) return;
  painter_->setOpacity(opacity_stack_.back());
  opacity_stack_.pop_back();
}

void QtCanvas::DrawShadow(const Shadow& /*shadow*/, const Rect& /*bounds*/,
                          std::uint64_t /*content_key*/,
                          const std::function<void(Canvas&)>& /*paint_silhouette*/) {}

}  // namespace zelvo::view
