// The registered time source as it is at each use, for what is built once and
// kept: a test that later registers its own time reaches it too, and work that
// outlives the app's registry falls back to the system's time rather than to
// a source that went with it. Defined beside Clock::registered() (clock.cpp).
#pragma once

#include "core/clock.h"

namespace zk {

TimeSource registeredTime();

}  // namespace zk
