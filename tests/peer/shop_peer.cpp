#include "peer/shop_peer.h"

namespace zk::peer {

ShopPeer::ShopPeer() = default;

void ShopPeer::install(TestPeer& api) { media.install(api); }

}  // namespace zk::peer
