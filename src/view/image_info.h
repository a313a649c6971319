#ifndef ZELVO_VIEW_IMAGE_INFO_H_
#define ZELVO_VIEW_IMAGE_INFO_H_

#include <string>

namespace zelvo::view {

// A named image resource of the application: enough to lay it out; the canvas
// finds the pixels by name.
struct ImageInfo {
  std::string name;
  double width = 0;
  double height = 0;
  bool operator==(const ImageInfo&) const = default;
};

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_IMAGE_INFO_H_
