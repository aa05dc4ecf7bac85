// The "/dev/shop" page of the peer run by hand: plays a second staff member of
// the owner's store who saves a product, a price list or a price rule while the
// app's editor has it open, so the editor's next save meets a newer copy.
//
// "/dev/shop" shows the forms; "/dev/shop?productid=ID&title=TEXT" (and/or
// "price=MINOR") saves the stored product with that English title and first
// price, its version one higher; "?plid=ID&adjust=PERCENT" (and/or
// "name=TEXT") saves that price list, "?ruleid=ID&priority=N" (and/or
// "name=TEXT", the English name) that price rule; "delete=1" with a plid or
// ruleid deletes it. "?promoid=ID" stops that promotion and "?pcouponid=ID&spend=N"
// (or "spend=all") spends a platform coupon's budget, between a checkout's
// preview and its submit.
#pragma once

namespace zk::peer {

class TestPeer;
class ShopPeer;

void installShopDevPage(TestPeer& peer, ShopPeer& shop);

}  // namespace zk::peer
