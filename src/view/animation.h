#ifndef ZELVO_VIEW_ANIMATION_H_
#define ZELVO_VIEW_ANIMATION_H_

namespace zelvo::view {

// A timing curve with a duration, for HostingView::WithAnimation.
class Animation {
 public:
  enum class Curve { kEaseInOut, kLinear };

  // Ease-in-out is the cubic Bezier (0.42, 0) (0.58, 1).
  static Animation EaseInOut(double seconds) { return Animation(Curve::kEaseInOut, seconds); }
  static Animation Linear(double seconds) { return Animation(Curve::kLinear, seconds); }
  // The framework's default animation: ease-in-out over 0.35 s.
  static Animation Default() { return EaseInOut(0.35); }

  Curve curve() const { return curve_; }
  double duration() const { return duration_; }
  // Progress of the change (0...1) after `elapsed` seconds; 1 from the end on.
  double ProgressAt(double elapsed) const;

  bool operator==(const Animation&) const = default;

 private:
  Animation(Curve curve, double seconds) : curve_(curve), duration_(seconds) {}
  Curve curve_;
  double duration_;
};

// y of the cubic Bezier from (0,0) to (1,1) with control points (x1,y1), (x2,y2)
// at the point whose x is `x` (0...1).
double CubicBezierAt(double x1, double y1, double x2, double y2, double x);

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_ANIMATION_H_
