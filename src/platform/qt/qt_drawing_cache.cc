#include "platform/qt/qt_drawing_cache.h"

#include <utility>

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
    if (paths_.size() >= kPathLimit) paths_.clear();
    it = paths_.emplace(key, make()).first;
  }
  return it->second;
}

void QtDrawingCache::Clear() {
  images_.clear();
  seen_.clear();
  paths_.clear();
  bytes_ = 0;
}

}  // namespace zelvo::view
