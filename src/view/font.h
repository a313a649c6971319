#ifndef ZELVO_VIEW_FONT_H_
#define ZELVO_VIEW_FONT_H_

namespace zelvo::view {

// Weights as CSS numbers: regular 400, medium 500, semibold 600, bold 700.
enum class Weight { kRegular = 400, kMedium = 500, kSemibold = 600, kBold = 700 };
// The system font's standard or rounded design.
enum class Design { kDefault, kRounded };

// The system font at `size` points (the em is `size` device-independent pixels),
// with `kerning` points added between letters (negative tightens).
struct Font {
  double size = 13;
  Weight weight = Weight::kRegular;
  Design design = Design::kDefault;
  double kerning = 0;
  bool operator==(const Font&) const = default;
};

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_FONT_H_
