// What the shop's picture components load through: the one signer and store
// ShopServices holds, and the clock of the pending re-check.
#pragma once

#include "core/clock.h"
#include "services/shop/media/shop_media_store.h"

namespace zk {

struct ShopMediaPorts {
    ShopMediaSigner* signer = nullptr;
    ShopMediaStore* store = nullptr;
    TimeSource time;
};

}  // namespace zk
