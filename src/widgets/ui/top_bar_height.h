// The height of a page's top bar: the standard and pay bars, the kit's own
// page bars, and the room toasts and banners keep clear of at the top.
#pragma once

namespace zk {

inline constexpr int kTopBarHeight = 56;

}  // namespace zk
