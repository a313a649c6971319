#include "platform/view/hit_test.h"

namespace zelvo::view {

Hit HitTest(const LayoutResult& /*layout*/, Point /*point*/) { return {}; }

int DefaultActionButton(const LayoutResult& /*layout*/) { return -1; }

}  // namespace zelvo::view
