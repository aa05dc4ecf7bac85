#pragma once

#include "core/clock.h"
#include "core/rx.h"

namespace zk {

// WebController, WebHostService and WebHostRouter in this order, the router
// as the WebPageHost of openWebPage, and the session's steps: the host closes
// and its profile goes when a session ends. covering: the unlock screen's flag.
void registerWebHost(const Rx<bool>* covering, const TimeSource& time);

}  // namespace zk
