// The merchant's order handling against the test peer's store side, over the
// buyer orders the checkouts make: who may see and search the orders, the list
// by tab with counts and accepting from it, each sheet's one call (input faults
// never reach the server), two parcels splitting a line as the buyer then sees
// them, the pickup lock holding and lifting on manual time, a claim confirmed
// and one denied, the screenshot's blob.
#include "services/shop/morder/shop_morder_api.h"
#include "services/shop/morder/shop_morder_forms.h"
#include "services/shop/order/shop_order_peer_fixture.h"
#include "support/manual_time.h"

#include <QRegularExpression>

namespace zk::test {

// Fixture that posts the merchant API straight into the peer's store side in the same process. The
// orders come from the buyer checkouts of the base fixture; this class adds the staff member who
// calls, the merchant API and readers for both sides of an order, so a test can act as the store
// and check what the buyer then sees.
class ShopMOrderPeerTest : public ShopOrderPeerFixture {
protected:
    // Stands in for the network: it wraps the body in a SealedCall from the current staff member
    // and turns the peer's reply, blobs included, into a Result. The peer is asked with the bare
    // path, while the request carries the /api/v1 prefix. Staff is read at each call, so a test
    // may change the caller between two calls.
    QCoro::Task<Result> mpost(QString path, Json body) {
        mpaths.append(path);
        peer::SealedCall call;
        call.body = body;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.session.sn = staff;
        const peer::SealedReply reply = shop.morders.answer(path, call);
        ByteSlices blobs;
        for (const QByteArray& b : reply.blobs) blobs.append(b);
        co_return Result::fromMap(reply.map, std::move(blobs));
    }
    // A paid order of the store left to its owner, delivered by kind (1 express, 2 local, 4 pickup).
    ShopOrderCard paidOrder(int delivery = 1, int method = 1) {
        // Both products belong to store 0, so the checkout makes a single order with two lines;
        // the size check below guards that.
        const QString checkoutid = checkoutOf({productOfStore(0), secondProductOfStore(0)}, method, delivery);
        const QList<peer::ShopOrderPeer::Order*> made = shop.orders.ordersOf(checkoutid);
        EXPECT_EQ(made.size(), 1);
        if (made.isEmpty()) return {};
        // Only method 1 is marked paid here. With another method the order keeps its open pay row,
        // and the claim test relies on that when it passes method 5 and writes the claim itself.
        if (method == 1) shop.orders.markPaid(made.first()->orderid);
        return cardOf(made.first()->orderid);
    }
    // Returns "merchantid:productid" of the second product of store n that is not priced in PTS,
    // or an empty string when the store has fewer than two. The counter stands last in the
    // condition, so products of other stores and PTS products do not raise it.
    QString secondProductOfStore(int n) const {
        const QString merchantid = shop.stores().at(n).merchantid;
        int seen = 0;
        for (const peer::ShopPeer::Product& p : shop.products())
            if (p.merchantid == merchantid && p.currency != QLatin1String("PTS") && ++seen == 2)
                return merchantid + QLatin1Char(':') + p.productid;
        return {};
    }
    ShopOrderCard cardOf(const QString& orderid) { return detailOf(orderid).order; }
    // Reads the order through the merchant API as the current staff member, so the actions on the
    // card are the ones that member may take. The order must exist in the peer, as its pointer is
    // used at once.
    ShopOrderDetail detailOf(const QString& orderid) {
        const peer::ShopOrderPeer::Order* o = shop.orders.order(orderid);
        return await(mapi.detail(o->merchantid, orderid, o->locationid));
    }
    // What the buyer's own detail shows of the order.
    Json buyerDetail(const QString& orderid) {
        // Asks the peer's order side directly under the buyer's serial number, past the merchant
        // API, so a check on this reply does not depend on how the merchant side parses anything.
        peer::SealedCall call;
        call.session.sn = sn;
        call.body = Json{{"orderid", toStd(orderid)}, {"merchantid", toStd(shop.orders.order(orderid)->merchantid)}};
        return shop.orders.answer(QStringLiteral("/shop/order/detail"), call).map["value"];
    }
    QString mid() const { return shop.stores().at(0).merchantid; }
    // Runs a call and gives back the key of the ShopMOrderFailure it throws, or nullopt when it
    // finishes. Other exception types pass through and fail the test.
    template <typename F>
    std::optional<QString> failureOf(F&& run) {
        try {
            run();
        } catch (const ShopMOrderFailure& f) {
            return f.key();
        }
        return std::nullopt;
    }

    // The store's owner unless a test names somebody else; mpost sends every call in this name.
    QString staff = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
    QStringList mpaths;
    // The lambda holds the fixture and looks at staff only when called, so this one API object
    // serves all callers of a test.
    ShopMOrderApi mapi{[this](QString path, Json body) { return mpost(std::move(path), std::move(body)); }};
};

TEST_F(ShopMOrderPeerTest, StaffSeeTheirOrdersByTabAndAcceptFromTheList) {
    const ShopOrderCard o = paidOrder();
    ShopOrderPage page = await(mapi.list(mid(), "accept"));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].orderid, o.orderid);
    EXPECT_EQ(ShopMAct::primaryOf(page.items[0]), std::optional<QString>("accept"));
    EXPECT_EQ(page.counts.value("accept"), 1);
    // The order sits in one waiting tab at a time: found under accept, it must not show under ship
    // until it is accepted.
    EXPECT_TRUE(await(mapi.list(mid(), "ship")).items.isEmpty());
    EXPECT_EQ(await(mapi.list(mid(), "all", {}, o.no)).items.size(), 1) << "by order number";
    EXPECT_EQ(await(mapi.list(mid(), "all", {}, sn)).items.size(), 1) << "by the buyer's serial number";
    EXPECT_TRUE(await(mapi.list(mid(), "all", {}, {}, ShopMOrderFilter().copyWith(0, {}, QList<int>{5}))).items.isEmpty());

    await(mapi.accept(page.items[0]));
    page = await(mapi.list(mid(), "ship"));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(ShopMAct::primaryOf(page.items[0]), std::optional<QString>("ship"));
    EXPECT_EQ(buyerDetail(o.orderid)["order"]["state"], peer::ShopOrderPeer::kAwaitShip) << "the buyer sees it accepted";
    // The card o was read before the accept, so this repeats the action on an order that has moved
    // on. The peer decides by its own state and answers shop.state_changed.
    EXPECT_EQ(failureOf([&] { await(mapi.accept(o)); }), std::optional<QString>("shop.state_changed"));
}

TEST_F(ShopMOrderPeerTest, ForbiddenForOutsidersAndBuyerSearchWithoutTheOrderPermission) {
    const ShopOrderCard o = paidOrder();
    const QString at = o.locationid;
    // Both members get their one permission at the order's own location. 62000009 is never added
    // and stands for the outsider.
    shop.morders.addStaff(mid(), "62000001", {}, {{at, {"cashier"}}});
    shop.morders.addStaff(mid(), "62000002", {}, {{at, {"order"}}});
    struct Case {
        const char* sn;
        QString query;
        std::optional<QString> failure;
    };
    // The same cashier lists without a query and finds an order by its number, but is refused with
    // the buyer's serial number; the order permission lifts that refusal. Inside the braces sn is
    // the fixture's buyer, not the Case field of that name.
    const Case cases[] = {
        {"62000009", {}, QStringLiteral("shop.forbidden")},
        {"62000001", {}, std::nullopt},
        {"62000001", sn, QStringLiteral("shop.forbidden")},
        {"62000001", o.no, std::nullopt},
        {"62000002", sn, std::nullopt},
    };
    for (const Case& c : cases) {
        // Takes effect on the next call, as mpost reads the member each time.
        staff = c.sn;
        EXPECT_EQ(failureOf([&] { await(mapi.list(mid(), "all", {}, c.query)); }), c.failure) << c.sn << " " << c.query.toStdString();
    }
    // The card has to be fetched again as the cashier: its actions follow the reader, and the card
    // o was read as the owner.
    staff = "62000001";
    EXPECT_FALSE(ShopMAct::of(cardOf(o.orderid)).contains("accept")) << "a cashier does not accept";
}

TEST_F(ShopMOrderPeerTest, RejectRefusesABlankNoteBeforeTheServer) {
    const ShopOrderCard o = paidOrder();
    ShopMRejectForm form([&](int reason, QString note) { return mapi.reject(o, reason, std::move(note)); });
    int done = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&form, &ShopMSheetForm::done, &frame, [&] { ++done; });
    // Reason 6 is the one that asks for a note. Four spaces count as no note, so the first submit
    // stops inside the form and the peer's count of posts stays at 0.
    form.setReason(6);
    form.note().setText("    ");
    form.submit();
    EXPECT_EQ(shop.morders.posts("/shop/m/order/reject"), 0) << "input faults never reach the server";
    // A refused submit leaves the form usable. The spaces around the text are cut before sending,
    // so the peer receives "Out of season".
    form.note().setText(" Out of season ");
    form.submit();
    // The call may end after submit has returned, so the test runs the event loop until the form
    // reports done.
    ASSERT_TRUE(spinUntil([&] { return done == 1; }));
    EXPECT_EQ(shop.morders.bodies("/shop/m/order/reject").last()["note"], "Out of season");
    EXPECT_EQ(buyerDetail(o.orderid)["order"]["state"], peer::ShopOrderPeer::kRejected);
}

TEST_F(ShopMOrderPeerTest, TwoParcelsSplitALineAndTheBuyerSeesBoth) {
    const ShopOrderCard paid = paidOrder();
    // Changed in the peer's store before the merchant reads the detail, so the first line has two
    // units that can go into two parcels.
    shop.orders.order(paid.orderid)->lines[0]["qty"] = "2";
    await(mapi.accept(paid));
    const ShopOrderDetail d = detailOf(paid.orderid);
    // Finds the fulfilment that the given action applies to and is empty when there is none, so
    // the test asserts it before reading the kind. Kind 1 is express.
    const std::optional<ShopFulfil> f = shopMFulfilFor(d, "ship");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->kind, 1);
    const QList<ShopMShipLine> lines = ShopMShipLine::of(d);
    ASSERT_EQ(lines.size(), 2);
    ShopMShipSends sends;
    // The lambda refers to d and f, so both are declared before the form and outlive it. Only the
    // express call is set, as the form is built for express by the kind.
    sends.express = [&](QList<ShopMParcelDraft> p) { return mapi.shipExpress(d.order, f->fulfilid, std::move(p)); };
    ShopMShipForm form(sends, f->kind == 1, lines, nullptr);
    int done = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&form, &ShopMSheetForm::done, &frame, [&] { ++done; });
    form.setCarrier(0, "sf");
    form.trackNo(0).setText("SF0001");
    form.setQty(0, lines[0].lineid, "1");
    form.addParcel();
    form.setCarrier(1, "yt");
    form.trackNo(1).setText("YT0002");
    // Parcel 0 holds 1 and this one 2, together 3 of a line that has 2 left. The form adds up
    // across parcels and refuses before any post.
    form.setQty(1, lines[0].lineid, "2");
    form.submit();
    EXPECT_EQ(form.shownErrorKey(), "shopm_ship_err_over");
    EXPECT_EQ(shop.morders.posts("/shop/m/fulfil/ship"), 0);
    // Now 1 + 1 = 2 uses the line up exactly, which is allowed. The second line's quantities are
    // left as the form set them.
    form.setQty(1, lines[0].lineid, "1");
    form.submit();
    ASSERT_TRUE(spinUntil([&] { return done == 1; }));
    // Neither tracking number was used before, so the peer's answer carries no warning about a
    // repeated one.
    EXPECT_FALSE(form.warnedDup());

    const Json buyer = buyerDetail(paid.orderid);
    ASSERT_EQ(buyer["fulfils"][0]["parcels"].size(), 2u);
    EXPECT_EQ(buyer["fulfils"][0]["parcels"][1]["track_no"], "YT0002");
    EXPECT_EQ(buyer["order"]["state"], peer::ShopOrderPeer::kAwaitReceipt);
    // The amounts left are counted in thousandths, so one unit is 1000. Zero on both lines of the
    // fresh detail shows that the two parcels took the whole order.
    for (const ShopMShipLine& l : ShopMShipLine::of(detailOf(paid.orderid))) EXPECT_EQ(l.leftMilli, 0) << l.lineid.toStdString();

    // A tracking number used before is taken, with the warning.
    const ShopOrderCard second = paidOrder();
    await(mapi.accept(second));
    const ShopOrderDetail d2 = detailOf(second.orderid);
    // allOf fills the draft from the lines of the order, so only the carrier and the number remain
    // to be set.
    ShopMParcelDraft again = ShopMParcelDraft::allOf(ShopMShipLine::of(d2));
    again.carrier = "sf";
    again.trackNo = "SF0001";
    // True is the warning about the repeated number, not a refusal: the call returns normally and
    // the parcel is taken.
    EXPECT_TRUE(await(mapi.shipExpress(d2.order, shopMFulfilFor(d2, "ship")->fulfilid, {again})));
}

TEST_F(ShopMOrderPeerTest, LocalDeliveryArrivesAndAnUnpickedPickupCloses) {
    // A clock that stands still lets the arrival time below be compared to the millisecond.
    ManualTime time(1'767'225'600'000);
    const ShopOrderCard local = paidOrder(2);
    await(mapi.accept(local));
    const ShopOrderDetail d = detailOf(local.orderid);
    const std::optional<ShopFulfil> f = shopMFulfilFor(d, "ship");
    ASSERT_TRUE(f);
    ShopMShipSends sends;
    sends.local = [&](int kind, qint64 eta, QString phone, QString cc, QString third) {
        return mapi.shipLocal(d.order, f->fulfilid, kind, eta, std::move(phone), std::move(cc), std::move(third));
    };
    ShopMShipForm form(sends, f->kind == 1, ShopMShipLine::of(d), &time.clock, shopMLocalTel("MY"));
    int done = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&form, &ShopMSheetForm::done, &frame, [&] { ++done; });
    // Sixty minutes become 3'600'000 ms on top of the form's clock. The clock does not move
    // between submit and check, so the sum is exact.
    form.setEtaMinutes(60);
    form.submit();
    ASSERT_TRUE(spinUntil([&] { return done == 1; }));
    const Json sentBody = shop.morders.bodies("/shop/m/fulfil/ship").last();
    EXPECT_FALSE(sentBody.contains("phone") || sentBody.contains("phone_cc")) << "an empty phone sends neither part";
    EXPECT_EQ(sentBody["eta_ms"], time.clock.nowMs() + 3'600'000);
    EXPECT_EQ(buyerDetail(local.orderid)["fulfils"][0]["state_key"], "delivering");
    // The detail is read again because the deliver action exists only once the goods are on their
    // way; d still shows the time before shipping.
    const std::optional<ShopFulfil> arriving = shopMFulfilFor(detailOf(local.orderid), "deliver");
    ASSERT_TRUE(arriving);
    await(mapi.delivered(d.order, arriving->fulfilid));
    EXPECT_EQ(buyerDetail(local.orderid)["fulfils"][0]["state_key"], "delivered");

    // A pickup goes through accept and ready before it can be closed as not picked up. The detail
    // is fetched anew before each step, since each step changes which action the fulfilment
    // offers.
    const ShopOrderCard pickup = paidOrder(4);
    await(mapi.accept(pickup));
    await(mapi.ready(pickup, shopMFulfilFor(detailOf(pickup.orderid), "ready")->fulfilid));
    const std::optional<ShopFulfil> unpicked = shopMFulfilFor(detailOf(pickup.orderid), "close_unpicked");
    ASSERT_TRUE(unpicked);
    await(mapi.closeUnpicked(pickup, unpicked->fulfilid));
    EXPECT_EQ(buyerDetail(pickup.orderid)["fulfils"][0]["state_key"], "closed");
}

TEST_F(ShopMOrderPeerTest, PickupLockHoldsAndLiftsOnTime) {
    // Starts at the peer's own time, because the end of the lock is set by the peer and compared
    // with the form's clock. From here there are two clocks, and the test moves each by hand.
    ManualTime time(shop.orders.nowMs());
    const ShopOrderCard o = paidOrder(4);
    await(mapi.accept(o));
    const std::optional<ShopFulfil> toReady = shopMFulfilFor(detailOf(o.orderid), "ready");
    ASSERT_TRUE(toReady);
    await(mapi.ready(o, toReady->fulfilid));
    const std::optional<ShopFulfil> ready = shopMFulfilFor(detailOf(o.orderid), "pickup");
    ASSERT_TRUE(ready && ready->pickup);
    EXPECT_TRUE(ready->pickup->code.isEmpty()) << "the store never reads the buyer's code";
    const ShopFulfil f = *ready;
    // The code can only come from the buyer's side, as the merchant's detail leaves it empty.
    const QString code = QString::fromStdString(buyerDetail(o.orderid)["fulfils"][0]["pickup"]["code"].get<std::string>());
    ASSERT_EQ(code.size(), 6);
    ShopMPickupForm form([&](QString c) { return mapi.pickup(o, f.fulfilid, std::move(c)); }, shopMPickupCodeLen(f),
                         shopMPickupLockedAt(f), time.source());
    int done = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&form, &ShopMSheetForm::done, &frame, [&] { ++done; });
    // Picks a code of the right length that cannot match by chance: if the real one is 000000, it
    // tries 111111.
    const QString wrong = code == "000000" ? "111111" : "000000";
    // Each try has to end before the next begins, as a form that is busy sends no second call;
    // without the wait fewer than three wrong codes might reach the peer.
    for (int i = 0; i < 3; ++i) {
        form.code().setText(wrong);
        form.submit();
        ASSERT_TRUE(spinUntil([&] { return !form.busy().get(); }));
    }
    EXPECT_TRUE(form.locked().get()) << "the third wrong code locks";
    EXPECT_EQ(form.lockedUntil(), time.clock.nowMs() + 15 * 60'000);
    // Counted after the three wrong tries, so an equal count later proves that the right code was
    // held back by the form itself.
    const int posted = shop.morders.posts("/shop/m/fulfil/pickup");
    form.code().setText(code);
    form.submit();
    EXPECT_EQ(shop.morders.posts("/shop/m/fulfil/pickup"), posted) << "locked: nothing sent";

    // One millisecond before the end, at 899'999 of 900'000 ms, the lock still holds; the next
    // millisecond lifts it without any call.
    time.advance(15 * 60'000 - 1);
    EXPECT_TRUE(form.locked().get());
    time.advance(1);
    // The peer counts its lock on its own clock. If only the form's time moved, the peer would
    // still be inside the fifteen minutes when the code arrives.
    shop.orders.advance(15 * 60'000);
    EXPECT_FALSE(form.locked().get());
    // The right code typed during the lock is still in the field, so it goes out without being
    // typed again.
    form.submit();
    ASSERT_TRUE(spinUntil([&] { return done == 1; }));
    EXPECT_EQ(buyerDetail(o.orderid)["fulfils"][0]["state_key"], "picked");
}

TEST_F(ShopMOrderPeerTest, AClaimConfirmedAndOneDeniedWithItsScreenshot) {
    // Method 5 is not marked paid by paidOrder, so both orders still have a pay row waiting for
    // the store.
    const ShopOrderCard first = paidOrder(1, 5);
    const ShopOrderCard second = paidOrder(1, 5);
    for (const ShopOrderCard& c : {first, second}) {
        // The buyer's claim is written straight into the last pay row. State 10 together with a
        // claim is what the confirm tab counts, hence 2 below.
        peer::ShopOrderPeer::PayRow& r = shop.orders.order(c.orderid)->rows.last();
        r.state = 10;
        r.claim = Json{{"has_shot", true}, {"n", 2}, {"times_ms", {1000, 2000}}, {"qr", {{"label", "DuitNow"}}}};
    }
    EXPECT_EQ(await(mapi.list(mid(), "confirm")).counts.value("confirm"), 2);
    const ShopOrderDetail d = detailOf(first.orderid);
    const std::optional<ShopPayRow> row = shopMClaimPay(d);
    ASSERT_TRUE(row);
    EXPECT_EQ(ShopMClaim::of(*row).n, 2);
    // A PNG starts with the byte 0x89 and the letters PNG, so four bytes show that the blob came
    // through unchanged as a picture. The hex escape ends before P, which is no hex digit.
    EXPECT_EQ(await(mapi.shot(d.order, row->payid)).left(4), QByteArray("\x89PNG"));
    await(mapi.confirmPay(d.order, row->payid));
    EXPECT_EQ(buyerDetail(first.orderid)["order"]["state"], peer::ShopOrderPeer::kAwaitAccept);

    const ShopOrderDetail d2 = detailOf(second.orderid);
    // The lambda takes the payid from d2, read before the denial, so it still finds the row while
    // the call runs. The claim count of 2 passed to the form is what turns on lastWarning.
    ShopMDenyForm form([&](QString reason) { return mapi.denyPay(d2.order, shopMClaimPay(d2)->payid, std::move(reason)); },
                       ShopMClaim::of(*shopMClaimPay(d2)).n);
    int done = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&form, &ShopMSheetForm::done, &frame, [&] { ++done; });
    EXPECT_TRUE(form.lastWarning());
    form.setReason("amount_mismatch");
    form.submit();
    ASSERT_TRUE(spinUntil([&] { return done == 1; }));
    // Read again from the peer: the row in d2 would still show the claim as waiting.
    EXPECT_FALSE(shopMClaimPay(detailOf(second.orderid))) << "the claim is no longer waiting";
    EXPECT_EQ(shop.morders.bodies("/shop/m/pay/deny").last()["reason"], "amount_mismatch");
}

TEST_F(ShopMOrderPeerTest, TheDemoOrdersOfTheStoreLeftToItsOwner) {
    // Returns the text meant for the person running the demo, with the link to the orders page and
    // the pickup code, so the test can use it the way a reader would.
    const QString printed = shop.morders.seedDemo();
    EXPECT_TRUE(printed.contains(QStringLiteral("/shop/m/orders?merchantid=") + mid())) << printed.toStdString();
    const ShopOrderPage all = await(mapi.list(mid(), "all"));
    ASSERT_EQ(all.items.size(), 3);
    EXPECT_EQ(all.counts.value("confirm"), 1);
    EXPECT_EQ(all.counts.value("accept"), 1);
    // The printed code hands the pickup over.
    for (const ShopOrderCard& c : all.items) {
        const ShopOrderDetail d = detailOf(c.orderid);
        if (const auto claim = shopMClaimPay(d)) EXPECT_FALSE(await(mapi.shot(d.order, claim->payid)).isEmpty());
        // Orders that are not ready for pickup have no such fulfilment and are skipped.
        const std::optional<ShopFulfil> f = shopMFulfilFor(d, "pickup");
        if (!f) continue;
        const QString code =
            QRegularExpression(QStringLiteral("pickup code of \\S+: (\\d+)")).match(printed).captured(1);
        EXPECT_TRUE(printed.contains(c.no));
        // The peer accepts only the real code, so reaching "picked" proves that the printed one is
        // right.
        await(mapi.pickup(d.order, f->fulfilid, code));
        EXPECT_EQ(shop.orders.order(c.orderid)->fulfils.first().stateKey, "picked");
    }
}

}  // namespace zk::test
