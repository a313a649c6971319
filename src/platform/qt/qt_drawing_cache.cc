#include "platform/qt/qt_drawing_cache.h"

#include <utility>

#include "platform/qt/qt_text_measurer.h"
#include "platform/view/hasher.h"

namespace zelvo::view {

QtDrawingCache::QtDrawingCache(qsizetype budget_bytes) : budget_bytes_(budget_bytes) {}

const QImage* QtDrawingCache::Find(std::uint64_t key) const {
  auto it = images_.find(key);
  return it == images_.end() ? nullptr : &it->second;
}

const QImage& QtDrawingCache::Keep(std::uint64_t key, QImage image) {
  if (bytes_ + image.sizeInBytes() > budget_bytes_) Clear();
  QImage& kept = images_.try_emplace(key).first->second;
  bytes_ += image.sizeInBytes() - kept.sizeInBytes();
  kept = std::move(image);
  return kept;
}

bool QtDrawingCache::FirstSight(std::uint64_t key) {
  if (seen_.size() >= kSeenLimit) seen_.clear();
  return seen_.insert(key).second;
}

const QPainterPath& QtDrawingCache::Path(std::uint64_t key,
                                         const std::function<QPainterPath()>& make) {
  auto it = paths_.find(key);
  if (it == paths_.end()) {
    if (paths_.size() >= kEntryLimit) paths_.clear();
    it = paths_.emplace(key, make()).first;
  }
  return it->second;
}

const QFont& QtDrawingCache::QFontFor(const Font& font) {
  const std::uint64_t key = Hasher()
                                .Double(font.size)
                                .Int(static_cast<std::uint64_t>(font.weight))
                                .Int(static_cast<std::uint64_t>(font.design))
                                .Double(font.kerning)
                                .value();
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    if (fonts_.size() >= kEntryLimit) fonts_.clear();
    it = fonts_.emplace(key, QtTextMeasurer::MakeQFont(font)).first;
  }
  return it->second;
}

void QtDrawingCache::Clear() {
  images_.clear();
  seen_.clear();
  paths_.clear();
  fonts_.clear();
  bytes_ = 0;
}

}  // namespace zelvo::view
