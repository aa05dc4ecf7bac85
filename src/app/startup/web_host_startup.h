#pragma once

#include "core/clock.h"
#include "core/rx.h"

#include <qcoro/qcorotask.h>

namespace zk {

// WebController, WebHostService and WebHostRouter in this order, the router
// as the WebPageHost of openWebPage, and the session's steps: the host closes
// and its profile goes when a session ends. covering: the unlock screen's flag.
void registerWebHost(const Rx<bool>* covering, const TimeSource& time);

// ChatFloatService, after the web host, with its box read; a new login drops
// the minimised chat (the session's end does it through closeWebOnSessionEnd).
// signedIn: the session's flag, which the bubble needs to show.
QCoro::Task<> registerChatFloat(const Rx<bool>* signedIn);

}  // namespace zk
