// The endpoints the stand-alone peer serves, so the app can be tried by hand:
// server time, the signed-in account's profile, and the device and trust lists
// (empty); every other path gets the "not served" failure and is noted in the
// peer's unserved list (composed tests fail on it).
#pragma once

#include "core/json.h"

#include <QString>

namespace zk::peer {

class TestPeer;

class DefaultEndpoints {
public:
    static void install(TestPeer& peer);
    // The fixed test profile of an account.
    static Json profileFor(const QString& sn);
};

}  // namespace zk::peer
