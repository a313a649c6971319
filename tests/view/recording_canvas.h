#ifndef ZELVO_TESTS_VIEW_RECORDING_CANVAS_H_
#define ZELVO_TESTS_VIEW_RECORDING_CANVAS_H_

#include <string>
#include <vector>

#include "view/canvas.h"

namespace zelvo::view {

// Records what is drawn, with the opacity in force, so tests can check a frame
// of a transition. A shadow's silhouette is recorded into `silhouettes`.
class RecordingCanvas final : public Canvas {
 public:
  struct Op {
    std::string kind;  // "fill", "stroke", "text", "symbol", "image", "spinner", "shadow"
    Rect frame;
    std::string text;  // text: the first line; symbol, image: the name
    Color color;       // stroke, text, symbol, spinner: the colour; fill: a plain colour
    double opacity = 1;
    int step = 0;           // spinner
    bool in_layer = false;  // painted inside DrawLayer
  };

  void FillShape(const ShapeGeometry& shape, const Fill& fill) override {
    Op op = Make("fill", shape.rect);
    if (fill.color()) op.color = *fill.color();
    ops.push_back(op);
  }
  void StrokeShape(const ShapeGeometry& shape, const Color& color, double) override {
    Op op = Make("stroke", shape.rect);
    op.color = color;
    ops.push_back(op);
  }
  void DrawText(const TextMetrics& text, const Font&, const Color& color, Point origin) override {
    Op op = Make("text", {origin.x, origin.y, text.width, text.height});
    op.text = text.lines.empty() ? "" : text.lines[0].text;
    op.color = color;
    ops.push_back(op);
  }
  void DrawSymbol(const std::string& name, const Font&, const Color& color,
                  const Rect& frame) override {
    Op op = Make("symbol", frame);
    op.text = name;
    op.color = color;
    ops.push_back(op);
  }
  void DrawImage(const ImageInfo& image, const Rect& frame, double) override {
    Op op = Make("image", frame);
    op.text = image.name;
    ops.push_back(op);
  }
  void DrawSpinner(const Rect& frame, const Color& tint, int step) override {
    Op op = Make("spinner", frame);
    op.color = tint;
    op.step = step;
    ops.push_back(op);
  }
  void PushOpacity(double o) override { stack_.push_back(Opacity() * o); }
  void PopOpacity() override { stack_.pop_back(); }
  void DrawShadow(const Shadow& shadow, const Rect& bounds, std::uint64_t,
                  const std::function<void(Canvas&)>& paint) override {
    Op op = Make("shadow", bounds);
    op.color = shadow.color;
    ops.push_back(op);
    RecordingCanvas silhouette;
    paint(silhouette);
    silhouettes.push_back(silhouette.ops);
  }

  void DrawLayer(const Rect& bounds, std::uint64_t key,
                 const std::function<void(Canvas&)>& paint) override {
    layers.push_back({bounds, key});
    ++layer_depth_;
    paint(*this);
    --layer_depth_;
  }

  // The ops of one kind, in drawing order.
  std::vector<Op> Of(const std::string& kind) const {
    std::vector<Op> out;
    for (const Op& op : ops) {
      if (op.kind == kind) out.push_back(op);
    }
    return out;
  }

  std::vector<Op> ops;
  std::vector<std::vector<Op>> silhouettes;
  struct Layer {
    Rect bounds;
    std::uint64_t key;
  };
  std::vector<Layer> layers;

 private:
  double Opacity() const { return stack_.empty() ? 1 : stack_.back(); }
  Op Make(const char* kind, const Rect& frame) const {
    Op op;
    op.kind = kind;
    op.frame = frame;
    op.opacity = Opacity();
    op.in_layer = layer_depth_ > 0;
    return op;
  }
  std::vector<double> stack_;
  int layer_depth_ = 0;
};

}  // namespace zelvo::view

#endif  // ZELVO_TESTS_VIEW_RECORDING_CANVAS_H_
