#ifndef ZELVO_PLATFORM_FAKE_FAKE_IMAGE_LIBRARY_H_
#define ZELVO_PLATFORM_FAKE_FAKE_IMAGE_LIBRARY_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace zelvo {

// The images a test says the application has; empty at first. Records every
// name looked up, found or not.
class FakeImageLibrary final : public ImageLibrary {
 public:
  FakeImageLibrary() = default;
  explicit FakeImageLibrary(const std::vector<std::string>& names) {
    for (const auto& name : names) Add(name);
  }

  void Add(const std::string& name, double width = 512, double height = 512) {
    images_[name] = ImageInfo{name, width, height};
  }
  void Remove(const std::string& name) { images_.erase(name); }

  std::optional<ImageInfo> ImageNamed(const std::string& name) const override {
    lookups_.push_back(name);
    auto it = images_.find(name);
    if (it == images_.end()) return std::nullopt;
    return it->second;
  }

  const std::vector<std::string>& lookups() const { return lookups_; }

 private:
  std::map<std::string, ImageInfo> images_;
  mutable std::vector<std::string> lookups_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_IMAGE_LIBRARY_H_
