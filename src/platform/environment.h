#ifndef ZELVO_PLATFORM_ENVIRONMENT_H_
#define ZELVO_PLATFORM_ENVIRONMENT_H_

#include <optional>
#include <string>
#include <vector>

#include "view/image_info.h"

namespace zelvo {

// What the installer reads about its user. Any thread may call it.
class Environment {
 public:
  virtual ~Environment() = default;
  // The user's preferred languages, most preferred first (e.g. "zh-Hans-CN",
  // "en-US"). May be empty.
  virtual std::vector<std::string> PreferredLanguages() const = 0;
  // The user's home directory, without a trailing slash.
  virtual std::string HomeDirectory() const = 0;
};

using view::ImageInfo;

// Looks up the application's image resources by name. Main thread only.
class ImageLibrary {
 public:
  virtual ~ImageLibrary() = default;
  virtual std::optional<ImageInfo> ImageNamed(const std::string& name) const = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_ENVIRONMENT_H_
