// The refund detail page over the real after-sale client and the test peer,
// each side signed in as itself: the store's buttons and the buyer's follow
// the peer's state as the request moves (agree, a store-paid leg proven by a
// payment reference, its payout acknowledged), every step ending in a reload.
#include "features/shop/refund/shop_refund_detail_deps.h"
#include "services/shop/order/shop_order_peer_fixture.h"
#include "services/shop/refund/shop_refund_api.h"

#include "core/controller/dialogs.h"
#include "support/test_util.h"

namespace zk::test {

// Runs ShopRefundDetailController through a ShopRefundApi whose transport is answered in memory by
// shop.refunds, so a button press travels the client's own path to the peer and back. The side
// making a call is whatever `as` holds when the post goes out, not when the page was opened. A
// test with both pages open must therefore set `as` before it opens, presses or reloads one of
// them. applied() creates the request, page() opens it for one side, keysOf() lists the buttons
// offered, and press() runs one and waits for the detail to be fetched again.
class ShopRefundDetailPeerTest : public ShopOrderPeerFixture {
protected:
    ShopRefundDetailPeerTest() {
        // The lambdas capture the fixture, so the client built from them must not be used after it
        // is gone.
        ShopRefundTransport t;
        t.post = [this](QString path, Json body) -> QCoro::Task<Result> {
            peer::SealedCall call;
            call.body = withHostPlatform(body);
            // The request carries the full path, while answer() gets the bare one, the form in
            // which press() and the tests ask posts() and bodies().
            call.request.path = QStringLiteral("/api/v1") + path;
            // Read anew on each post, so changing `as` also changes the signer for pages that are
            // already open.
            call.session.sn = as;
            const peer::SealedReply reply = shop.refunds.answer(path, call);
            co_return Result::fromMap(reply.map, ByteSlices(reply.blobs.cbegin(), reply.blobs.cend()));
        };
        // Client and peer share one clock, so times worked out on either side agree.
        t.nowMs = [this] { return shop.orders.nowMs(); };
        refunds = std::make_unique<ShopRefundApi>(std::move(t));
        orderids = shop.refunds.seedDelivered(sn);
        as = sn;
    }

    // A page of the side signed in now, answering every question yes and proving by reference.
    std::unique_ptr<ShopRefundDetailController> page(const QString& merchantid, const QString& refundid, bool store) {
        // The server calls are wired first; the three questions to the user are then replaced
        // below, so no dialog has to open.
        ShopRefundDetailDeps d = shopRefundDetailCalls({refunds.get(), &api, nullptr, nullptr});
        d.confirm = [](ConfirmDialogArgs) -> QCoro::Task<bool> { co_return true; };
        d.proofSheet = [](ShopRefund, ShopRefundLeg,
                          std::function<QCoro::Task<>(QString, QString, QString)> submit) -> QCoro::Task<bool> {
            // Just the middle value is filled; it arrives at the peer as ref_no.
            co_await submit(QString(), QStringLiteral("BANK-REF-1"), QString());
            co_return true;
        };
        d.noteSheet = [](ShopRefundNoteAsk ask) -> QCoro::Task<bool> {
            co_await ask.onSubmit(QStringLiteral("nothing arrived"), QStringList());
            co_return true;
        };
        auto c = std::make_unique<ShopRefundDetailController>(std::move(d), ShopRefundDetailArgs{merchantid, refundid, store});
        c->start();
        // keysOf() and press() dereference the refund unchecked, so a page is handed out after its
        // first load. EXPECT is used because an ASSERT cannot return from a function with a
        // result.
        EXPECT_TRUE(test::spinUntil([&] { return c->state().get().refund.has_value(); }));
        return c;
    }
    // Lists the request's own actions first, then those of its legs in leg order. The expected
    // lists depend on this, as with shopr_act_nack before shopr_act_ack_.
    static QStringList keysOf(const ShopRefundDetailController& c) {
        const ShopRefund& r = *c.state().get().refund;
        QStringList out;
        for (const ShopRefundControl& x : ShopRefundDetailController::actionsOf(r, c.args().store)) out << x.key;
        for (const ShopRefundLeg& leg : r.legs)
            for (const ShopRefundControl& x : shopLegControls(r, leg, c.args().store)) out << x.key;
        return out;
    }
    // Runs the control and waits for the reload it ends in.
    void press(ShopRefundDetailController& c, const QString& key) {
        const ShopRefund& r = *c.state().get().refund;
        // A list of its own, so the chosen control stays valid while the reload replaces the
        // refund that r refers to.
        QList<ShopRefundControl> all = ShopRefundDetailController::actionsOf(r, c.args().store);
        for (const ShopRefundLeg& leg : r.legs) all << shopLegControls(r, leg, c.args().store);
        for (const ShopRefundControl& x : all) {
            if (x.key != key) continue;
            // Counted before act(), because the transport answers without suspending and the
            // reload may already be done when act() returns.
            const int before = shop.refunds.posts(c.args().store ? "/shop/m/refund/detail" : "/shop/refund/detail");
            c.act(x);
            // Both conditions are needed: with one detail post before, a second must have been
            // made and the page must no longer be busy. A timeout leaves just this function, hence
            // ASSERT_NO_FATAL_FAILURE around the calls.
            ASSERT_TRUE(test::spinUntil([&] {
                return shop.refunds.posts(c.args().store ? "/shop/m/refund/detail" : "/shop/refund/detail") > before &&
                       !c.state().get().busy;
            }));
            return;
        }
        // The message names the keys the refund does offer at this point.
        ADD_FAILURE() << "no control " << key.toStdString() << " in " << keysOf(c).join(',').toStdString();
    }

    // A request on an offline-paid order in the store left to its owner: nothing is scripted, the store pays.
    // Its merchant and refund ids; "" when the peer offers none.
    QPair<QString, QString> applied() {
        peer::ShopOrderPeer::Order* o = nullptr;
        // The last seeded order with method 4 is taken; with none, the result is a pair of empty
        // strings, which the tests reject.
        for (const QString& id : orderids)
            if (shop.orders.order(id)->method == 4) o = shop.orders.order(id);
        if (!o) return {};
        // Changes the peer's own order, so it must come before options() and apply(), which both
        // name this merchant.
        o->merchantid = shop.stores().first().merchantid;
        const ShopRefundOptions options = await(refunds->options(o->merchantid, o->orderid));
        // Guards the [0] reads below. The 1 given to reasonsFor() is the same one passed to
        // apply(), so the reason fits the request.
        if (options.lines.isEmpty() || options.lines[0].reasonsFor(1).isEmpty()) return {};
        const ShopRefundOption& line = options.lines[0];
        const int reason = line.reasonsFor(1)[0];
        // Quantity and amount come from the option the peer offered, so no price is fixed here.
        const QString amount = QString::fromStdString(line.limitFor(reason).str());
        const QString refundid = await(refunds->apply(o->merchantid, o->orderid, 1,
                                                      {ShopRefundLineAmt{line.lineid, line.maxQty, amount}}, "torn",
                                                      {"priv/p1.png"}, reason));
        return {o->merchantid, refundid};
    }

    // Pages keep the raw pointer from refunds.get(), so this must outlive them; they are locals of
    // the tests and go first.
    std::unique_ptr<ShopRefundApi> refunds;
    QStringList orderids;
    QString as;
};

TEST_F(ShopRefundDetailPeerTest, EachSidesButtonsFollowTheRequestAsItMoves) {
    const auto [merchantid, refundid] = applied();
    ASSERT_FALSE(refundid.isEmpty());
    const QString owner = shop.merchant.ownerSn;
    // Opened while `as` is still the buyer, as the constructor left it.
    auto buyer = page(merchantid, refundid, false);
    EXPECT_EQ(keysOf(*buyer), QStringList{"shopr_act_cancel"});
    as = owner;
    auto store = page(merchantid, refundid, true);
    EXPECT_EQ(keysOf(*store), (QStringList{"shopmr_act_agree", "shopmr_act_reject"}));

    ASSERT_NO_FATAL_FAILURE(press(*store, "shopmr_act_agree"));
    ASSERT_EQ(store->state().get().refund->legs.size(), 1);
    // Copied, because later reloads replace the legs while the button keys still need this id.
    const QString execid = store->state().get().refund->legs[0].execid;
    EXPECT_EQ(keysOf(*store), QStringList{"shopmr_act_proof_" + execid});
    ASSERT_NO_FATAL_FAILURE(press(*store, "shopmr_act_proof_" + execid));
    // With the payment proven, the store has nothing left to press until the buyer answers.
    EXPECT_TRUE(keysOf(*store).isEmpty());
    ASSERT_EQ(shop.refunds.bodies("/shop/m/refund/proof").size(), 1);
    EXPECT_EQ(shop.refunds.bodies("/shop/m/refund/proof")[0].value("ref_no", ""), "BANK-REF-1");

    as = sn;
    // This page still shows the request as it was before the store agreed; it learns of the
    // changes by loading again, now signed as the buyer.
    buyer->reload();
    ASSERT_TRUE(test::spinUntil([&] { return keysOf(*buyer).contains("shopr_act_ack_" + execid); }));
    EXPECT_EQ(keysOf(*buyer), (QStringList{"shopr_act_nack", "shopr_act_ack_" + execid}));
    ASSERT_NO_FATAL_FAILURE(press(*buyer, "shopr_act_ack_" + execid));
    EXPECT_TRUE(keysOf(*buyer).isEmpty());
    EXPECT_EQ(buyer->state().get().refund->state, 50);
}

TEST_F(ShopRefundDetailPeerTest, ContestingAProvenPayoutOpensADisputeTheRefundLeadsTo) {
    const auto [merchantid, refundid] = applied();
    ASSERT_FALSE(refundid.isEmpty());
    as = shop.merchant.ownerSn;
    auto store = page(merchantid, refundid, true);
    ASSERT_NO_FATAL_FAILURE(press(*store, "shopmr_act_agree"));
    ASSERT_EQ(store->state().get().refund->legs.size(), 1);
    // The leg id is read before press() starts, so the reload cannot affect the key.
    ASSERT_NO_FATAL_FAILURE(press(*store, "shopmr_act_proof_" + store->state().get().refund->legs[0].execid));

    as = sn;
    // Opened after the proof, so its first load already offers the objection.
    auto buyer = page(merchantid, refundid, false);
    EXPECT_TRUE(buyer->state().get().refund->disputeid.isEmpty());
    ASSERT_NO_FATAL_FAILURE(press(*buyer, "shopr_act_nack"));
    ASSERT_EQ(shop.refunds.bodies("/shop/refund/nack").size(), 1);
    // The text given by the replaced noteSheet, carried through to the peer.
    EXPECT_EQ(shop.refunds.bodies("/shop/refund/nack")[0].value("note", ""), "nothing arrived");
    // The reload brings the dispute the objection opened.
    EXPECT_FALSE(buyer->state().get().refund->disputeid.isEmpty());
}

}  // namespace zk::test
