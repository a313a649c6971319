#ifndef ZELVO_PLATFORM_QT_QT_DRAWING_CACHE_H_
#define ZELVO_PLATFORM_QT_QT_DRAWING_CACHE_H_

#include <QImage>
#include <QPainterPath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace zelvo::view {

// What QtCanvas keeps from one paint to the next, so that a canvas made for
// each paint event draws an unchanged window from a few images: the window's
// layer, large gradient fills, blurred shadows, images scaled to their pixels
// (each under a key the canvas makes from what it drew), and symbol outlines.
// Bounded: past its budget of pixels it starts afresh.
//
// Owned by whoever makes the canvases (one per desktop, or per test) and given
// to each; it must outlive them. Main thread only.
class QtDrawingCache {
 public:
  static constexpr qsizetype kDefaultBudgetBytes = 48 << 20;

  explicit QtDrawingCache(qsizetype budget_bytes = kDefaultBudgetBytes);
  QtDrawingCache(const QtDrawingCache&) = delete;
  QtDrawingCache& operator=(const QtDrawingCache&) = delete;

  // The image kept under `key`, or null.
  const QImage* Find(std::uint64_t key) const;
  // Keeps `image` (a null image marks something not worth keeping) under `key`
  // and gives the kept one, valid until the next Keep or Clear.
  const QImage& Keep(std::uint64_t key, QImage image);
  // True the first time `key` is asked about since the cache last started
  // afresh, false from then on.
  bool FirstSight(std::uint64_t key);
  // The outline kept under `key`, made by `make` when there is none.
  const QPainterPath& Path(std::uint64_t key, const std::function<QPainterPath()>& make);

  // Forgets everything (memory pressure).
  void Clear();
  // What the kept images take.
  qsizetype bytes() const { return bytes_; }

 private:
  static constexpr size_t kSeenLimit = 1024;
  static constexpr size_t kPathLimit = 64;

  const qsizetype budget_bytes_;
  std::unordered_map<std::uint64_t, QImage> images_;
  std::unordered_set<std::uint64_t> seen_;
  std::unordered_map<std::uint64_t, QPainterPath> paths_;
  qsizetype bytes_ = 0;
};

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_QT_DRAWING_CACHE_H_
