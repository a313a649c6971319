#ifndef ZELVO_TESTS_VIEW_VIEW_TEST_UTIL_H_
#define ZELVO_TESTS_VIEW_VIEW_TEST_UTIL_H_

#include <ostream>

#include "view/geometry.h"

// Readable frames in failure messages (found by argument-dependent lookup).
namespace zelvo::view {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
inline void PrintTo(const Size& s, std::ostream* os) {
  *os << "{" << s.width << " x " << s.height << "}";
}
}  // namespace zelvo::view

#endif  // ZELVO_TESTS_VIEW_VIEW_TEST_UTIL_H_
