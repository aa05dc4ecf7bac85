// A plain answer to "/shop/paymethod/list" for the product editor's pay
// narrowing: every demo store takes balance in its currency, points and two
// offline methods as a whole store, and location "3" has a balance method of
// its own. Installed only where a test asks for it.
#pragma once

#include "core/json.h"

namespace zk::peer {

class TestPeer;

// The methods of a store as a whole (locationid "0") or of one location.
Json shopPayMethodList(const QString& locationid, const QString& currency);
void installShopPayMethodList(TestPeer& api, QString currency);

}  // namespace zk::peer
