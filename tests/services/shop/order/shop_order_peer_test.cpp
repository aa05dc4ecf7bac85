// The peer's buyer orders through the order client: a checkout makes one
// order per store with its pay rows; the list counts, pages, searches and
// filters; the detail hides the address the address call discloses; the
// buyer's actions move the order; and on the peer's time unpaid checkouts
// close (their stock freed) while the scripted merchant carries paid orders
// to delivered, leaving its owner's store alone.
#include "services/shop/order/shop_order_peer_fixture.h"

#include "models/shop/common/shop_query.h"
#include "peer/address_peer.h"

#include <QRegularExpression>

namespace zk::test {

// Adds two lookups to the fixture. ordersOf hands out pointers to the peer's own orders, so a test
// can compare what the client reports with what the peer holds.
class ShopOrderPeerTest : public ShopOrderPeerFixture {
protected:
    QList<peer::ShopOrderPeer::Order*> ordersOf(const QString& checkoutid) { return shop.orders.ordersOf(checkoutid); }
    // Keeps the page's own order, so one comparison against a list of ids checks both which orders
    // came back and how they are sorted.
    static QStringList ids(const ShopOrderPage& page) {
        QStringList out;
        for (const ShopOrderCard& c : page.items) out << c.orderid;
        return out;
    }
};

TEST_F(ShopOrderPeerTest, ACheckoutMakesAnOrderPerStoreWithItsPayRows) {
    const QString own = productOfStore(0), other = productOfStore(1);
    // The products come from two stores, hence the two orders asserted next. The 3 returns below
    // as the method of the second pay row, and true spends points, which adds the offset row
    // before it.
    const QString checkoutid = checkoutOf({own, other}, 3, 1, true);
    ASSERT_FALSE(checkoutid.isEmpty());
    ASSERT_EQ(ordersOf(checkoutid).size(), 2);

    // The counts come with the page and are keyed by list name, so a single call tells about "pay"
    // and "ship" alike.
    const ShopOrderPage page = await(api.list(QStringLiteral("pay"), {}));
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.counts.value("pay"), 2);
    EXPECT_EQ(page.counts.value("ship"), 0);
    const ShopOrderCard& card = page.items.first();
    EXPECT_EQ(card.checkoutid, checkoutid);
    EXPECT_EQ(card.state, 10);
    EXPECT_EQ(card.actions, QStringList({"pay", "cancel", "contact"}));
    EXPECT_TRUE(card.noEscrow());
    // The anchors make this exact: a capital M and 16 digits with nothing before or after. The
    // streamed text shows the offending number when the match fails.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^M\\d{16}$")).match(card.no).hasMatch()) << card.no.toStdString();

    // The first store took the account's points.
    const peer::ShopOrderPeer::Order* first = ordersOf(checkoutid).first();
    const ShopOrderDetail d = await(api.detail(first->merchantid, first->orderid));
    EXPECT_EQ(d.order.orderid, first->orderid);
    // The size is asserted, not just expected, because the indexing below would run past the end
    // of a shorter list.
    ASSERT_EQ(d.payRows.size(), 2) << "the points offset, then the crypto payment";
    EXPECT_EQ(d.payRows[0].kind, 2);
    EXPECT_EQ(d.payRows[0].method, 2);
    EXPECT_EQ(d.payRows[1].method, 3);
    EXPECT_FALSE(d.payRows[1].networkid.isEmpty());
    ASSERT_TRUE(d.amounts.pointsOffset.has_value());
    ASSERT_EQ(d.fulfils.size(), 1);
    EXPECT_EQ(d.fulfils[0].stateKey, "await_ship");
    // The detail discloses no more than the region and stars; the name and street have to be asked
    // for through the separate address call below, whose reply is marked as not masked.
    EXPECT_EQ(d.addrHint, "Kuala Lumpur ***");
    ASSERT_FALSE(d.timeline.isEmpty());
    EXPECT_EQ(d.timeline[0].step, "created");

    const ShopOrderAddress full = await(api.address(card.merchantid, card.orderid));
    EXPECT_FALSE(full.masked);
    EXPECT_EQ(full.name, "Tan Mei Ling");
    EXPECT_EQ(full.place(), "Kuala Lumpur 12 Jalan Ampang, Unit 8-3 50450");

    // The fixture's calls act for whoever sn names, so changing it asks for the same order as
    // another buyer. The detail then fails as if the order did not exist, while the list simply
    // comes back empty without a failure.
    sn = QStringLiteral("1002");
    try {
        await(api.detail(card.merchantid, card.orderid));
        ADD_FAILURE() << "another buyer's order";
    } catch (const ShopOrderFailure& f) {
        EXPECT_EQ(f.key(), "shop.not_found");
    }
    EXPECT_TRUE(await(api.list(QStringLiteral("all"), {})).items.isEmpty());
}

// With the address book attached, the order carries the entry the checkout
// chose, not a stand-in.
TEST_F(ShopOrderPeerTest, TheOrderTakesTheAddressChosenAtCheckout) {
    peer::AddressPeer book;
    shop.ships.addresses = &book;
    // The entry must be in the book before the checkout that picks it. Its parts come back joined:
    // phone_cc "60" and phone "198765432" read as "+60 198765432", and the place is both regions,
    // the detail and the postcode with spaces between, without the country.
    book.bookOf(sn) << Json{{"addrid", "3001"}, {"name", "Aminah Yusof"}, {"phone_cc", "60"}, {"phone", "198765432"},
                            {"country", "MY"}, {"region1", "Pulau Pinang"}, {"region2", "George Town"},
                            {"detail", "8 Lebuh Chulia"}, {"postcode", "10200"}};
    const QString checkoutid = checkoutOf({productOfStore(1)});
    ASSERT_EQ(ordersOf(checkoutid).size(), 1);
    const peer::ShopOrderPeer::Order* o = ordersOf(checkoutid).first();
    const ShopOrderAddress full = await(api.address(o->merchantid, o->orderid));
    EXPECT_EQ(full.name, "Aminah Yusof");
    EXPECT_EQ(full.phone, "+60 198765432");
    EXPECT_EQ(full.place(), "Pulau Pinang George Town 8 Lebuh Chulia 10200");
}

TEST_F(ShopOrderPeerTest, AnUnpaidCheckoutClosesAtItsDeadlineAndFreesItsStock) {
    const QString checkoutid = checkoutOf({productOfStore(1)});
    // Shows that stock really was held; without this the empty check after closing would prove
    // nothing.
    ASSERT_FALSE(shop.checkout.reservations.isEmpty());
    // Stops one millisecond short of the window, where the order must still be open. The single
    // millisecond that follows closes it, so the deadline itself already counts as expired.
    shop.orders.advance(peer::ShopCheckoutPeer::kPayWindowMs - 1);
    EXPECT_EQ(ordersOf(checkoutid).first()->state, 10);
    shop.orders.advance(1);
    const peer::ShopOrderPeer::Order* o = ordersOf(checkoutid).first();
    EXPECT_EQ(o->state, peer::ShopOrderPeer::kUnpaidClosed);
    EXPECT_TRUE(shop.checkout.reservations.isEmpty());
    // A closed order leaves the "pay" list yet still answers the detail call, now with a close
    // reason and "rebuy" as its one action.
    EXPECT_TRUE(await(api.list(QStringLiteral("pay"), {})).items.isEmpty());
    const ShopOrderDetail d = await(api.detail(o->merchantid, o->orderid));
    EXPECT_EQ(d.closeReason, peer::ShopOrderPeer::kReasonUnpaid);
    EXPECT_EQ(d.order.actions, QStringList({"rebuy"}));
    EXPECT_TRUE(await(api.address(o->merchantid, o->orderid)).masked) << "a closed order keeps its address hidden";
}

TEST_F(ShopOrderPeerTest, TheScriptedMerchantCarriesPaidOrdersToDeliveredButNotInItsOwnersStore) {
    const QString checkoutid = checkoutOf({productOfStore(0), productOfStore(1)});
    const QList<peer::ShopOrderPeer::Order*> made = ordersOf(checkoutid);
    ASSERT_EQ(made.size(), 2);
    // The orders are told apart by merchant id instead of by position, so the test does not depend
    // on the sequence in which the checkout made them.
    const QString own = made[0]->merchantid == shop.stores().first().merchantid ? made[0]->orderid : made[1]->orderid;
    const QString other = own == made[0]->orderid ? made[1]->orderid : made[0]->orderid;
    for (peer::ShopOrderPeer::Order* o : made) shop.orders.markPaid(o->orderid);
    // Looks the order up again on each call, so every check reads the state after the latest step.
    const auto state = [&](const QString& id) { return shop.orders.order(id)->state; };

    shop.orders.advance(shop.orders.acceptAfterMs);
    EXPECT_EQ(state(other), peer::ShopOrderPeer::kAwaitShip);
    // The script's delays all count from the payment, so the test advances by differences. With
    // accepting at 5 s and shipping at 20 s, for example, the clock has already moved 5 s and
    // needs 15 s more.
    shop.orders.advance(shop.orders.shipAfterMs - shop.orders.acceptAfterMs);
    EXPECT_EQ(state(other), peer::ShopOrderPeer::kAwaitReceipt);
    const peer::ShopOrderPeer::Order* o = shop.orders.order(other);
    ShopOrderDetail d = await(api.detail(o->merchantid, other));
    ASSERT_EQ(d.fulfils.size(), 1);
    ASSERT_EQ(d.fulfils[0].parcels.size(), 1);
    EXPECT_TRUE(d.fulfils[0].parcels[0].trackUrl.startsWith("https://"));
    EXPECT_EQ(d.fulfils[0].parcels[0].lines.size(), 1);
    shop.orders.advance(shop.orders.deliverAfterMs - shop.orders.shipAfterMs);
    // The detail is a snapshot of one reply, so it has to be fetched again to show the delivery.
    d = await(api.detail(o->merchantid, other));
    EXPECT_EQ(d.fulfils[0].stateKey, "delivered");
    EXPECT_EQ(d.order.actions, QStringList({"confirm_receipt", "extend_receipt", "refund", "contact"}));
    shop.orders.advance(shop.orders.autoReceiptAfterMs);
    EXPECT_EQ(state(other), peer::ShopOrderPeer::kCompleted) << "the receipt confirms itself";
    // Completed alone would not tell who confirmed; the last timeline step shows that it was the
    // clock and not the buyer.
    EXPECT_EQ(shop.orders.order(other)->timeline.back()["step"], "auto_confirmed");

    // The same time has passed for this order too, yet it has not moved. Accepting and shipping it
    // by hand then works, so the script skipped it and nothing else held it back.
    EXPECT_EQ(state(own), peer::ShopOrderPeer::kAwaitAccept) << "left to its owner";
    shop.orders.accept(own);
    shop.orders.ship(own);
    EXPECT_EQ(state(own), peer::ShopOrderPeer::kAwaitReceipt);
}

TEST_F(ShopOrderPeerTest, TheListPagesSearchesAndFilters) {
    shop.orders.pageSize = 2;
    QStringList made;
    for (int i = 0; i < 5; ++i) {
        // The store index i % 2 + 1 runs 1, 2, 1, 2, 1, which gives store 1 three orders and store
        // 2 two, and leaves the first store out. The last order alone is made with method 5, for
        // the filter below.
        const QString checkoutid = checkoutOf({productOfStore(i % 2 + 1)}, i == 4 ? 5 : 1);
        made << ordersOf(checkoutid).first()->orderid;
        // Sets the creation times a second apart, so that newest first has one right answer and
        // the filter by time can cut between two orders.
        shop.orders.advance(1000);
    }
    QStringList seen;
    QString cursor;
    QList<int> sizes;
    // An empty cursor asks for the first page and, when returned, marks the last. The limit of ten
    // pages ends the loop if the cursor should never run out.
    do {
        const ShopOrderPage page = await(api.list(QStringLiteral("all"), {}, cursor));
        sizes << int(page.items.size());
        seen << ids(page);
        cursor = page.cursor;
    } while (!cursor.isEmpty() && sizes.size() < 10);
    EXPECT_EQ(sizes, QList<int>({2, 2, 1}));
    QStringList newestFirst = made;
    std::reverse(newestFirst.begin(), newestFirst.end());
    EXPECT_EQ(seen, newestFirst);

    const QString store1 = shop.stores().at(1).merchantid;
    // From here one page holds every match, so the sizes below count matches and not page lengths.
    shop.orders.pageSize = 10;
    // The arguments of copyWith are, in turn, earliest creation time, method, store and search
    // text; nullopt leaves its field unset here.
    const ShopOrderPage byStore = await(api.list(QStringLiteral("all"), ShopOrderFilter{}.copyWith(std::nullopt, std::nullopt, store1)));
    EXPECT_EQ(byStore.items.size(), 3);
    const ShopOrderPage byMethod = await(api.list(QStringLiteral("pay"), ShopOrderFilter{}.copyWith(std::nullopt, 5)));
    EXPECT_EQ(ids(byMethod), QStringList({made.last()}));
    const peer::ShopOrderPeer::Order* first = shop.orders.order(made.first());
    const QString title = QString::fromStdString(first->lines[0]["title"].get<std::string>());
    // Searching in capitals shows that case is ignored. The check is for containing the order,
    // since another order may carry the same title; the search by number below must find exactly
    // one.
    const ShopOrderPage byTitle = await(api.list(QStringLiteral("all"), ShopOrderFilter{}.copyWith(std::nullopt, std::nullopt, std::nullopt, title.toUpper())));
    EXPECT_TRUE(ids(byTitle).contains(made.first()));
    EXPECT_EQ(ids(await(api.list(QStringLiteral("all"), ShopOrderFilter{}.copyWith(std::nullopt, std::nullopt, std::nullopt, first->no)))),
              QStringList({first->orderid}));
    // One millisecond past the first order's creation shuts out that order and keeps the four
    // later ones.
    EXPECT_EQ(await(api.list(QStringLiteral("all"), ShopOrderFilter{}.copyWith(first->createMs + 1))).items.size(), 4);
}

TEST_F(ShopOrderPeerTest, TheBuyersActionsMoveTheOrder) {
    const QString checkoutid = checkoutOf({productOfStore(1), productOfStore(2)});
    const QList<peer::ShopOrderPeer::Order*> made = ordersOf(checkoutid);
    ASSERT_EQ(made.size(), 2);
    const QString m0 = made[0]->merchantid, o0 = made[0]->orderid, m1 = made[1]->merchantid, o1 = made[1]->orderid;
    // Counted before the cancel, so the drop by one shows that the other store's hold survives.
    const qsizetype held = shop.checkout.reservations.size();

    await(api.cancel(m0, o0));
    EXPECT_EQ(shop.orders.order(o0)->state, peer::ShopOrderPeer::kCancelled);
    EXPECT_EQ(shop.checkout.reservations.size(), held - 1) << "only the cancelled store's stock";
    try {
        await(api.cancel(m0, o0));
        ADD_FAILURE() << "cancelled twice";
    } catch (const ShopOrderFailure& f) {
        EXPECT_EQ(f.key(), "shop.order_state");
    }
    // Rebuying works from the cancelled order and puts its single line back into the cart, which
    // therefore grows by one.
    const qsizetype inCart = shop.merges.carts.value(sn).size();
    const ShopOrderRebuy again = await(api.rebuy(m0, o0));
    EXPECT_EQ(again.added, 1);
    EXPECT_EQ(again.skipped, 0);
    EXPECT_EQ(shop.merges.carts.value(sn).size(), inCart + 1);

    const std::optional<ShopOrderContact> contact = await(api.contact(m1, o1));
    ASSERT_TRUE(contact.has_value());
    EXPECT_EQ(contact->peer, shop.merchant.ownerSn);

    shop.orders.markPaid(o1);
    shop.orders.accept(o1);
    try {
        await(api.invoiceApply(m1, o1, "no-at-sign", "", "Mei"));
        ADD_FAILURE() << "a bad e-mail";
    } catch (const ShopOrderFailure& f) {
        EXPECT_EQ(f.key(), "shop.invoice_bad");
    }
    // The address is accepted with spaces around it, and the refused attempt before it does not
    // block this one.
    await(api.invoiceApply(m1, o1, " mei@example.com ", "", "Mei Trading"));
    EXPECT_EQ(await(api.detail(m1, o1)).invoiceState, 1);
    shop.orders.ship(o1);
    // Copied before the call, as the order's own deadline changes. The extension is added to the
    // old deadline and does not start from the present time.
    const qint64 deadline = shop.orders.order(o1)->deadlineMs;
    await(api.extendReceipt(m1, o1));
    EXPECT_EQ(shop.orders.order(o1)->deadlineMs, deadline + shop.orders.extendMs);
    EXPECT_FALSE(await(api.detail(m1, o1)).order.actions.contains("extend_receipt")) << "once";
    await(api.confirmReceipt(m1, o1));
    EXPECT_EQ(shop.orders.order(o1)->state, peer::ShopOrderPeer::kCompleted);
    EXPECT_EQ(await(api.list(QStringLiteral("review"), {})).counts.value("review"), 1);
}

TEST_F(ShopOrderPeerTest, ScriptsRefuseDropAndSwitchTheShopOff) {
    checkoutOf({productOfStore(1)});
    // A refusal is keyed by path and stays until cleared, whereas dropNext below holds how many
    // answers to lose.
    shop.orders.refuse.insert(QStringLiteral("/shop/order/list"), QStringLiteral("shop.busy"));
    try {
        await(api.list(QStringLiteral("all"), {}));
        ADD_FAILURE();
    } catch (const ShopOrderFailure& f) {
        EXPECT_EQ(f.key(), "shop.busy");
    }
    shop.orders.refuse.clear();
    shop.orders.dropNext.insert(QStringLiteral("/shop/order/cancel"), 1);
    // Points at the peer's own record, so the state read after the failed call shows what the peer
    // did and not what the client was told.
    const peer::ShopOrderPeer::Order* o = &shop.orders.orders().first();
    EXPECT_THROW(await(api.cancel(o->merchantid, o->orderid)), ShopOrderFailure);
    EXPECT_EQ(o->state, peer::ShopOrderPeer::kCancelled) << "the dropped answer's call took effect";
    // A shop switched off raises a type of its own, so callers can tell it from an order failure.
    shop.featureOff = true;
    EXPECT_THROW(await(api.list(QStringLiteral("all"), {})), ShopFeatureOffError);
}

}  // namespace zk::test
