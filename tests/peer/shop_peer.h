// The shop's side of the test server: a demo marketplace built from a fixed
// seed, served over sealed calls below "/api/v1".
#pragma once

#include "peer/shop_media_peer.h"
#include "peer/test_peer.h"

namespace zk::peer {

class ShopPeer {
public:
    ShopPeer();

    void install(TestPeer& api);

    ShopMediaPeer media;  // the pictures and their signing
};

}  // namespace zk::peer
