// The shop's side of the test server: a demo marketplace built from a fixed
// seed, served over sealed calls below "/api/v1".
#pragma once

#include "peer/test_peer.h"

namespace zk::peer {

class ShopPeer {
public:
    ShopPeer();

    void install(TestPeer& api);
};

}  // namespace zk::peer
