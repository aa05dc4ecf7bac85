// The after-sale client against the test peer, on the peer's manual time: an
// order's options and the application checked against them; the scripted
// merchant agreeing a small request after its few seconds (and only then), not
// in the store left to its owner; the owner's steps (agree, reject, a return
// received with restock or with an objection, a replacement); payout legs paid
// by the platform or the store, proven by a hash the wallet peer broadcast, a
// reference or a file, acknowledged or contested (which opens a dispute);
// lists by role and tab; the return address and the credit.
#include "services/shop/order/shop_order_peer_fixture.h"
#include "services/shop/refund/shop_refund_api.h"

#include "core/net/response_code.h"
#include "models/shop/common/shop_query.h"
#include "peer/wallet_peer.h"

namespace zk::test {

// Connects the client to the refund peer in memory, so one test can play both sides of a request.
// The field as names the account of the next call: the buyer sn by default, the store's owner when
// a test or helper switches it. Time moves only through shop.orders.advance, which is also the
// clock the client sees. Orders are seeded as delivered, and ownersOrder moves one to the owner's
// store when the scripted merchant must stay out of it.
class ShopRefundPeerTest : public ShopOrderPeerFixture {
protected:
    ShopRefundPeerTest() {
        wallet.verifyChain = false;
        wallet.registerDemoAddresses(sn);
        shop.refunds.attach(&wallet);
        ShopRefundTransport t;
        t.post = [this](QString path, Json body) -> QCoro::Task<Result> {
            peer::SealedCall call;
            call.body = withHostPlatform(body);
            // The request carries the full path with its prefix, while the peer is asked by the
            // short one.
            call.request.path = QStringLiteral("/api/v1") + path;
            // Read when the call is made, so changing as takes effect from the next request on,
            // without building a new client.
            call.session.sn = as;
            const peer::SealedReply reply = shop.refunds.answer(path, call);
            // Binary parts travel beside the map, not in it, and have to be handed over
            // separately; file contents depend on them.
            Result r = Result::fromMap(reply.map, ByteSlices(reply.blobs.cbegin(), reply.blobs.cend()));
            co_return r;
        };
        t.nowMs = [this] { return shop.orders.nowMs(); };
        api = std::make_unique<ShopRefundApi>(std::move(t));
        orderids = shop.refunds.seedDelivered(sn);
        as = sn;
    }

    // The demo order of the given pay method (1 balance, 3 crypto, 4 offline).
    const peer::ShopOrderPeer::Order& orderPaidBy(int method) {
        for (const QString& id : orderids)
            if (shop.orders.order(id)->method == method) return *shop.orders.order(id);
        // Records the failure without stopping. The first order is returned afterwards only
        // because a reference has to refer to something.
        ADD_FAILURE() << "no demo order paid by " << method;
        return *shop.orders.order(orderids.first());
    }
    // The same order handed to the store left to its owner, so nothing is scripted.
    const peer::ShopOrderPeer::Order& ownersOrder(int method) {
        peer::ShopOrderPeer::Order& o = *shop.orders.order(orderPaidBy(method).orderid);
        // Changes the peer's own order, not a copy. Asking twice for the same method gives the
        // same order again, and the orders handed over share one merchantid, so the store's lists
        // show them together.
        o.merchantid = shop.stores().first().merchantid;
        return o;
    }
    // Applies as whoever as names, so it belongs in the buyer's part of a test. It always attaches
    // a picture and pads the note with blanks that the peer is expected to trim.
    QString applyFor(const peer::ShopOrderPeer::Order& o, int kind, int reason, const QString& amount,
                     const QString& qty = QStringLiteral("1"), std::size_t line = 0) {
        const QString lineid = QString::fromStdString(o.lines.at(line)["lineid"].get<std::string>());
        return await(api->apply(o.merchantid, o.orderid, kind, {ShopRefundLineAmt{lineid, qty, amount}}, " it broke ",
                                {"priv/p1.png"}, reason));
    }
    // Leaves as on the buyer. A test that was acting as the owner must switch back after looking
    // through this view.
    ShopRefund buyerView(const QString& merchantid, const QString& refundid) {
        as = sn;
        return await(api->detail(merchantid, refundid));
    }
    // Reads as the owner and then returns to the buyer, whoever was active before.
    ShopRefund storeView(const QString& merchantid, const QString& refundid) {
        as = owner();
        const ShopRefund r = await(api->mDetail(merchantid, refundid));
        as = sn;
        return r;
    }
    // Runs one call as the owner and goes back to the buyer once it has succeeded. Refusals on the
    // store's side are tested with as set by hand around failureOf instead.
    template <typename Call>
    auto asOwner(Call&& call) {
        as = owner();
        auto out = await(call());
        as = sn;
        return out;
    }
    // Turns a refusal into "key/why", or the key alone when there is no reason, as in
    // "shop.refund_not_allowed/amount". An empty answer means the call went through; exceptions of
    // another type pass on to the test.
    QString failureOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const ShopOrderFailure& f) {
            return f.why().isEmpty() ? f.key() : f.key() + "/" + f.why();
        }
        return {};
    }
    QString owner() const { return shop.merchant.ownerSn; }
    QString sentOnChain(const QString& to, const QString& amount) {
        // Filled up before each transfer, so that earlier sends never leave too little for this
        // one.
        wallet.setBalance(sn, "eth", "", "100000000000000000000000");
        const Json prepared = wallet.answer("/wallet/prepare",
                                            Json{{"network", "eth"}, {"to", toStd(to)}, {"amount", toStd(amount)},
                                                 {"contract", ""}, {"net", "mainnet"}},
                                            sn)
                                  .map;
        EXPECT_EQ(prepared.value("state", -1), 1) << prepared.dump();
        // Not a signed transaction, only a counter in hex: the first send gives "0x31", the second
        // "0x32". Recipient and amount are therefore known only from the prepare step just before,
        // and the two calls must stay together.
        const std::string raw = "0x" + QByteArray::number(++sends).toHex().toStdString();
        const Json taken = wallet.answer("/wallet/broadcast", Json{{"network", "eth"}, {"tx", raw}, {"net", "mainnet"}}, sn).map;
        return QString::fromStdString(taken["value"]["txid"].get<std::string>());
    }

    peer::WalletPeer wallet;
    std::unique_ptr<ShopRefundApi> api;
    QStringList orderids;
    // Set at the end of the constructor and switched by the helpers; a wrong value here shows up
    // as forbidden or not_found.
    QString as;
    int sends = 0;
};

TEST_F(ShopRefundPeerTest, OptionsLimitTheApplicationAndItLandsOnTheOrder) {
    const peer::ShopOrderPeer::Order& o = ownersOrder(1);
    const ShopRefundOptions options = await(api->options(o.merchantid, o.orderid));
    ASSERT_EQ(options.lines.size(), 2);
    const ShopRefundOption& first = options.lines[0];
    EXPECT_EQ(first.kinds, QList<int>({1, 2, 3, 4})) << "it arrived, so goods may go back";
    EXPECT_EQ(first.maxQty, "1");
    // Shares are decimal text and are added as big integers. Their sum must hit the charge
    // exactly, so rounding may not lose or add a unit.
    const BigInt shipShares = parseBigInt(first.shipShare).value() + parseBigInt(options.lines[1].shipShare).value();
    EXPECT_EQ(QString::fromStdString(shipShares.str()), "500") << "the lines share the shipping charge";
    // One unit above the cap. The cap itself is refused with reason 1 in the table below but
    // accepted with reason 4 after it, so the limit depends on the reason given.
    const QString overShip = QString::fromStdString((first.limitFor(3) + 1).str());
    const QString withinShip = QString::fromStdString(first.limitFor(3).str());

    // Each row breaks one rule and names the reason expected back. Quantities are tried on both
    // sides of the allowed 1, with 0 and 2, and kind 5 lies outside the kinds the line offers.
    struct Bad {
        int kind, reason;
        QString amount, qty;
        const char* want;
    } bad[] = {
        {1, 4, overShip, "1", "shop.refund_not_allowed/amount"},
        {1, 1, withinShip, "1", "shop.refund_not_allowed/amount"},  // changed mind: shipping stays with the store
        {1, 3, "100", "1", "shop.refund_not_allowed/reason"},       // "not received" of what arrived
        {3, 9, "0", "1", "shop.refund_not_allowed/reason"},
        {2, 4, "100", "0", "shop.refund_not_allowed/qty"},          // a return of nothing
        {2, 4, "100", "2", "shop.refund_not_allowed/qty"},
        {5, 4, "100", "1", "shop.refund_not_allowed/lines"},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(failureOf([&] { applyFor(o, b.kind, b.reason, b.amount, b.qty); }), b.want) << b.kind << " " << b.reason;

    // An open request blocks its line, so success here also shows that none of the refused
    // applications left one behind.
    const QString refundid = applyFor(o, 1, 4, withinShip);
    ASSERT_FALSE(refundid.isEmpty());
    const ShopRefund r = buyerView(o.merchantid, refundid);
    EXPECT_EQ(r.state, 10);
    EXPECT_EQ(r.amount, withinShip);
    // Sent as " it broke ", so the blanks around it were trimmed.
    EXPECT_EQ(r.note, "it broke");
    EXPECT_EQ(r.proofs, QStringList({"priv/p1.png"}));
    EXPECT_EQ(r.actions, QStringList({"cancel"}));
    EXPECT_EQ(r.currency, QString::fromStdString(o.total["fiat"].get<std::string>()));
    EXPECT_EQ(storeView(o.merchantid, refundid).actions, QStringList({"agree", "reject"}));

    // The order's timeline is read the way the client does it, to show that the refund can be
    // found from the order alone.
    QList<ShopOrderStep> steps;
    for (const Json& s : shop.orders.order(o.orderid)->timeline) steps.append(ShopOrderStep::fromJson(s));
    EXPECT_EQ(shopRefundIdsOf(steps), QStringList({refundid}));
    EXPECT_EQ(shop.orders.order(o.orderid)->sub, "refund_pending");
    EXPECT_TRUE(await(api->options(o.merchantid, o.orderid)).lines[0].busy) << "one request at a time per line";
    EXPECT_EQ(failureOf([&] { applyFor(o, 1, 4, "1"); }), "shop.refund_not_allowed/line");

    shop.refunds.needProofOver = "1";
    // The second line, because the first is busy and would be refused for that before the missing
    // proof could matter.
    const QString lineid = QString::fromStdString(o.lines[1]["lineid"].get<std::string>());
    // Calls the client directly since applyFor always adds a picture. The amount 10 is over the
    // limit of 1 and no proof is given.
    EXPECT_EQ(failureOf([&] { await(api->apply(o.merchantid, o.orderid, 1, {ShopRefundLineAmt{lineid, "1", "10"}}, "", {}, 4)); }),
              "shop.refund_need_proof");
}

TEST_F(ShopRefundPeerTest, TheScriptedMerchantAgreesSmallRequestsOnThePeersTime) {
    const peer::ShopOrderPeer::Order& o = orderPaidBy(1);
    const QString small = applyFor(o, 1, 4, "100");
    // The limit is inclusive: 100 is agreed by the script, while 101 is left waiting below.
    shop.refunds.smallUpTo = "100";
    const QString big = applyFor(orderPaidBy(4), 1, 4, "101");
    // One millisecond short of the delay the request still waits in state 10; the next single step
    // takes it straight to 50.
    shop.orders.advance(shop.refunds.agreeAfterMs - 1);
    EXPECT_EQ(buyerView(o.merchantid, small).state, 10);
    shop.orders.advance(1);
    const ShopRefund agreed = buyerView(o.merchantid, small);
    EXPECT_EQ(agreed.state, 50) << "the platform paid it back from the balance at once";
    ASSERT_EQ(agreed.legs.size(), 1);
    // Executor 1 is the platform paying from the balance. In the tests below, legs with executor 2
    // wait for the store to prove its payment.
    EXPECT_EQ(agreed.legs[0].executor, 1);
    EXPECT_EQ(agreed.legs[0].state, 3);
    EXPECT_EQ(agreed.legs[0].units, "100");
    EXPECT_EQ(buyerView(orderPaidBy(4).merchantid, big).state, 10) << "not a small request";

    const peer::ShopOrderPeer::Order& owned = ownersOrder(3);
    const QString left = applyFor(owned, 1, 4, "50");
    // Ten times the scripted delay, so an answer that was merely late would have shown up.
    shop.orders.advance(10 * shop.refunds.agreeAfterMs);
    EXPECT_EQ(buyerView(owned.merchantid, left).state, 10) << "the owner's store answers by hand";
}

TEST_F(ShopRefundPeerTest, TheOwnersStepsMoveTheRequest) {
    const peer::ShopOrderPeer::Order& o = ownersOrder(1);
    const QString mid = o.merchantid;
    // Checks the starting point, without which the refusal below would prove nothing.
    EXPECT_FALSE(asOwner([&] { return api->returnAddr(mid); })) << "the owner's store has set none yet";

    // A return: agreed only once the store has an address, then sent back and received to stock.
    const QString ret = applyFor(o, 2, 4, "100");
    as = owner();
    // A refused agreement leaves the request where it was, which is why the same call works once
    // the address is set.
    EXPECT_EQ(failureOf([&] { await(api->mAgree(mid, ret)); }), "shop.return_addr_missing");
    ShopReturnAddr a;
    a.name = "Mei Returns";
    a.phone = "0312345678";
    a.detail = "Lot 7";
    await(api->setReturnAddr(mid, a));
    EXPECT_EQ(await(api->returnAddr(mid)), a);
    await(api->mAgree(mid, ret));
    as = sn;
    ShopRefund r = buyerView(mid, ret);
    EXPECT_EQ(r.state, 20);
    // The buyer gets the store's address with the agreed request and needs it to send the goods
    // back.
    EXPECT_EQ(r.returnAddr, a);
    EXPECT_EQ(r.actions, QStringList({"ship_back", "cancel"}));
    // Blanks alone do not count as a tracking number. The refusal leaves the step open for the
    // next call.
    EXPECT_EQ(failureOf([&] { await(api->shipBack(mid, ret, 1, "  ")); }), "shop.track_bad");
    await(api->shipBack(mid, ret, 1, " JT77 "));
    EXPECT_EQ(storeView(mid, ret).actions, QStringList({"receive", "objection"}));
    // An empty objection accepts the goods and the flag puts them back in stock, which ends the
    // request in state 50.
    asOwner([&] { return api->mReceive(mid, ret, "", true); });
    EXPECT_TRUE(shop.refunds.refund(ret)->restocked);
    EXPECT_EQ(buyerView(mid, ret).state, 50);

    // An objection to what came back, contested by the buyer: a dispute through the hook.
    QString disputeNote;
    // Stands in for the dispute side: it keeps the note it was given and returns the id that the
    // client must pass on. It writes a local variable, so it may only be called while this test
    // runs.
    shop.refunds.openDispute = [&](peer::ShopRefundPeer::Refund&, const QString& note, const QString&) {
        disputeNote = note;
        return QStringLiteral("4242");
    };
    // Uses the second line and so stays apart from the return just finished on the first.
    const QString obj = applyFor(o, 2, 5, "100", "1", 1);
    asOwner([&] { return api->mAgree(mid, obj); });
    await(api->shipBack(mid, obj, 2, "SF1"));
    asOwner([&] { return api->mReceive(mid, obj, " it is used ", false); });
    r = buyerView(mid, obj);
    // An objection moves the request to 35 instead of 50 and leaves the stock alone, which gives
    // the buyer the chance to contest it.
    EXPECT_EQ(r.state, 35);
    EXPECT_EQ(r.storeNote, "it is used");
    EXPECT_FALSE(shop.refunds.refund(obj)->restocked);
    EXPECT_EQ(await(api->nack(mid, obj, " it was new ")), "4242");
    EXPECT_EQ(disputeNote, "it was new");
    r = buyerView(mid, obj);
    // Once the dispute is open, the request offers the buyer no further step.
    EXPECT_EQ(r.state, 70);
    EXPECT_EQ(r.disputeid, "4242");
    EXPECT_TRUE(r.actions.isEmpty());

    // A replacement, and a rejection the buyer may dispute.
    const QString swap = applyFor(ownersOrder(4), 3, 4, "0");
    const QString mid4 = ownersOrder(4).merchantid;
    asOwner([&] { return api->mAgree(mid4, swap); });
    await(api->shipBack(mid4, swap, 1, "JT8"));
    asOwner([&] { return api->mReceive(mid4, swap); });
    EXPECT_EQ(storeView(mid4, swap).actions, QStringList({"reship"}));
    asOwner([&] { return api->mReship(mid4, swap, 1, "JT9"); });
    // The buyer closes the exchange, by confirming the new parcel or by contesting it; the store's
    // reship alone does not finish it.
    EXPECT_EQ(buyerView(mid4, swap).actions, QStringList({"reship_ack", "nack"}));
    await(api->reshipAck(mid4, swap));
    EXPECT_EQ(buyerView(mid4, swap).state, 50);
    EXPECT_TRUE(buyerView(mid4, swap).legs.isEmpty()) << "an exchange pays nothing";

    const QString no = applyFor(ownersOrder(3), 1, 4, "100");
    const QString mid3 = ownersOrder(3).merchantid;
    asOwner([&] { return api->mReject(mid3, no, " not broken "); });
    r = buyerView(mid3, no);
    EXPECT_EQ(r.state, 60);
    EXPECT_EQ(r.actions, QStringList({"dispute"}));
    EXPECT_EQ(failureOf([&] { await(api->cancel(mid3, no)); }), "shop.order_state") << "a step not listed is refused";

    as = "999";
    EXPECT_EQ(failureOf([&] { await(api->mDetail(mid3, no)); }), "shop.forbidden");
    EXPECT_EQ(failureOf([&] { await(api->detail(mid3, no)); }), "shop.not_found") << "another buyer's request";
}

TEST_F(ShopRefundPeerTest, ACryptoPayoutNeedsAnAddressAndAProvenTransfer) {
    const peer::ShopOrderPeer::Order& o = ownersOrder(3);
    const QString mid = o.merchantid;
    const QString id = applyFor(o, 1, 4, "1000");
    asOwner([&] { return api->mAgree(mid, id); });
    ShopRefund r = buyerView(mid, id);
    ASSERT_EQ(r.state, 40);
    ASSERT_EQ(r.legs.size(), 1);
    // The leg's state tells who moves next: 2 waits for the buyer's address, 5 for the store's
    // transfer, 7 for the buyer's word, and 3 is settled.
    const ShopRefundLeg leg = r.legs[0];
    EXPECT_TRUE(leg.isCrypto());
    EXPECT_EQ(leg.executor, 2);
    EXPECT_TRUE(leg.verify);
    EXPECT_TRUE(leg.canAddr);
    EXPECT_EQ(leg.state, 2);
    EXPECT_EQ(r.actions, QStringList({"addr"}));
    EXPECT_TRUE(storeView(mid, id).actions.isEmpty()) << "nothing to pay before there is an address";

    // Without an addrStep hook the peer takes this plain text as a signature, so the test can set
    // addresses freely. The second one replaces the first, which is kept among the old addresses.
    await(api->addr(mid, id, leg.execid, "0x1111111111111111111111111111111111111111", 0, "sig"));
    await(api->addr(mid, id, leg.execid, "0x2222222222222222222222222222222222222222", 0, "sig"));
    r = buyerView(mid, id);
    EXPECT_EQ(r.legs[0].state, 5);
    ASSERT_EQ(r.legs[0].oldAddrs().size(), 1);
    EXPECT_EQ(r.legs[0].oldAddrs()[0].address, "0x1111111111111111111111111111111111111111");
    EXPECT_EQ(storeView(mid, id).actions, QStringList({"proof"}));

    const QString units = r.legs[0].units;
    // One unit short, to show that the transferred amount is compared exactly and not roughly.
    const QString less = QString::fromStdString((parseBigInt(units).value() - 1).str());
    // Four real transfers on the wallet peer, of which only the last has both the current address
    // and the full amount. They are sent from the buyer's demo account, which the checks do not
    // mind.
    const QString toOld = sentOnChain("0x1111111111111111111111111111111111111111", units);
    const QString tooLittle = sentOnChain("0x2222222222222222222222222222222222222222", less);
    const QString elsewhere = sentOnChain("0x3333333333333333333333333333333333333333", units);
    const QString good = sentOnChain("0x2222222222222222222222222222222222222222", units);
    as = owner();
    // Each refusal names what was wrong, and a transfer to the replaced address gets a reason of
    // its own. The leg stays open through all four, so the proper hash is still accepted
    // afterwards.
    struct Bad {
        QString hash;
        const char* want;
    } bad[] = {{"0xfeed", "shop.refund_proof_bad/not_found"}, {toOld, "shop.refund_proof_bad/addr_replaced"},
               {tooLittle, "shop.refund_proof_bad/amount"},   {elsewhere, "shop.refund_proof_bad/to"}};
    for (const Bad& b : bad) {
        const QString got = failureOf([&] { await(api->mProof(mid, id, leg.execid, "", "", b.hash)); });
        EXPECT_EQ(got, b.want) << got.toStdString();
    }
    await(api->mProof(mid, id, leg.execid, "", "", good));
    as = sn;
    r = buyerView(mid, id);
    EXPECT_EQ(r.legs[0].txhash, good);
    EXPECT_EQ(r.legs[0].state, 7) << "the chain took it at once";
    // With a proof accepted the address is fixed; a change now would no longer match the transfer.
    EXPECT_FALSE(r.legs[0].canAddr);
    EXPECT_EQ(r.actions, QStringList({"ack", "nack"}));

    // The buyer's confirmation settles the leg and, as it is the only one, finishes the request
    // too.
    await(api->ack(mid, id, leg.execid));
    r = buyerView(mid, id);
    EXPECT_EQ(r.legs[0].state, 3);
    EXPECT_EQ(r.state, 50);

    // The same transfer cannot prove another payout to the same address.
    const QString again = applyFor(o, 1, 4, "1000", "1", 1);
    asOwner([&] { return api->mAgree(mid, again); });
    const QString execid = buyerView(mid, again).legs.value(0).execid;
    await(api->addr(mid, again, execid, "0x2222222222222222222222222222222222222222", 0, "sig"));
    as = owner();
    // The hash is sent in upper case, so the used transfer must be recognised whatever its letter
    // case.
    EXPECT_EQ(failureOf([&] { await(api->mProof(mid, again, execid, "", "", good.toUpper())); }), "shop.refund_proof_bad/used");
}

TEST_F(ShopRefundPeerTest, AFiatPayoutIsProvenByAReferenceOrAFileAndMayBeContested) {
    const peer::ShopOrderPeer::Order& o = ownersOrder(4);
    const QString mid = o.merchantid;
    const QString byRef = applyFor(o, 1, 4, "100");
    asOwner([&] { return api->mAgree(mid, byRef); });
    const ShopRefundLeg leg = buyerView(mid, byRef).legs.value(0);
    EXPECT_EQ(leg.executor, 2);
    // There is no chain to check a bank transfer against, so this leg takes the store's reference
    // or file as it stands.
    EXPECT_FALSE(leg.verify);
    EXPECT_FALSE(leg.isCrypto());
    EXPECT_TRUE(buyerView(mid, byRef).actions.isEmpty()) << "nothing to confirm before the store pays";
    as = owner();
    // Blank reference, blank hash and no file: after trimming nothing is left to prove the payment
    // with.
    EXPECT_EQ(failureOf([&] { await(api->mProof(mid, byRef, leg.execid, "", " ", " ")); }), "shop.refund_proof_bad/not_found");
    // The last three arguments are file, reference and hash, in that order; a fiat leg leaves the
    // hash empty.
    await(api->mProof(mid, byRef, leg.execid, "priv/slip.png", " BANK-1 ", ""));
    as = sn;
    ShopRefund r = buyerView(mid, byRef);
    EXPECT_TRUE(r.legs[0].hasRef);
    EXPECT_EQ(r.legs[0].file, "priv/slip.png");
    EXPECT_EQ(r.legs[0].state, 7);

    shop.refunds.files.insert("priv/slip.png", QByteArray("SLIP"));
    // The flag chooses the side that asks: false for the buyer reading the store's slip, true for
    // the store reading the buyer's picture.
    EXPECT_EQ(await(api->file(mid, "priv/slip.png", false, {}, byRef)), QByteArray("SLIP"));
    EXPECT_EQ(asOwner([&] { return api->file(mid, "priv/p1.png", true, {}, byRef); }).isEmpty(), false)
        << "the store sees the buyer's pictures";
    EXPECT_EQ(failureOf([&] { await(api->file(mid, "priv/other.png", false, {}, byRef)); }), "shop.not_found");

    // Without a dispute peer the refund peer numbers the dispute itself.
    const QString disputeid = await(api->nack(mid, byRef, "nothing came"));
    EXPECT_FALSE(disputeid.isEmpty());
    r = buyerView(mid, byRef);
    EXPECT_EQ(r.state, 70);
    // Contesting moves the leg to 4, while the request as a whole goes to 70.
    EXPECT_EQ(r.legs[0].state, 4);
    bool named = false;
    // The step name is tested first, so args are read only from the entry that is expected to
    // carry a disputeid.
    for (const Json& s : shop.orders.order(o.orderid)->timeline)
        named = named || (s["step"] == "dispute_opened" && s["args"].value("disputeid", "") == toStd(disputeid));
    EXPECT_TRUE(named);

    // The scripted store pays its legs by itself.
    const peer::ShopOrderPeer::Order& scripted = orderPaidBy(3);
    const QString auto_ = applyFor(scripted, 1, 4, "100");
    // Only the clock is moved from here on; no call as the owner is made, yet the request gets
    // agreed and later paid.
    shop.orders.advance(shop.refunds.agreeAfterMs);
    const QString execid = buyerView(scripted.merchantid, auto_).legs.value(0).execid;
    // The script cannot pay before it knows where to, so the address has to be given before the
    // pay delay is run down.
    await(api->addr(scripted.merchantid, auto_, execid, "0x4444444444444444444444444444444444444444", 0, "s"));
    shop.orders.advance(shop.refunds.payAfterMs);
    r = buyerView(scripted.merchantid, auto_);
    EXPECT_EQ(r.legs[0].state, 7);
    EXPECT_EQ(r.legs[0].proofTo, "0x4444444444444444444444444444444444444444");
}

TEST_F(ShopRefundPeerTest, ListsByRoleAndTabAndTheAddressHook) {
    // Smaller than the three requests made below, which forces a second page.
    shop.refunds.pageSize = 2;
    const peer::ShopOrderPeer::Order& o = ownersOrder(1);
    const QString mid = o.merchantid;
    applyFor(o, 1, 4, "10");
    applyFor(ownersOrder(4), 1, 4, "10");
    // Sets the third request one millisecond after the others, so newest first has a clear answer.
    shop.orders.advance(1);
    const QString c = applyFor(ownersOrder(3), 1, 4, "10");
    const ShopRefundPage first = await(api->list());
    ASSERT_EQ(first.items.size(), 2);
    EXPECT_EQ(first.items[0].refundid, c) << "newest first";
    EXPECT_FALSE(first.cursor.isEmpty());
    const ShopRefundPage second = await(api->list(first.cursor));
    ASSERT_EQ(second.items.size(), 1);
    // An empty cursor marks the end of the list; the first page had one because an item was left.
    EXPECT_TRUE(second.cursor.isEmpty());

    as = owner();
    await(api->mAgree(ownersOrder(3).merchantid, c));
    // Three were open and one has just been agreed, so two remain.
    EXPECT_EQ(await(api->mList(mid, "", "pending")).items.size(), 2);
    EXPECT_EQ(await(api->mList(mid, "", "owe")).items.size(), 0) << "the crypto leg has no address yet";
    const ShopRefundPage all = await(api->mList(mid, "", "all"));
    EXPECT_EQ(all.items.size(), 2);
    // The cursor counts the items already given out, here the first two of three.
    EXPECT_EQ(all.cursor, "2");
    const ShopCredit credit = await(api->mCredit(mid));
    EXPECT_FALSE(credit.penalties.isEmpty());
    EXPECT_FALSE(credit.penalties[0].penaltyid.isEmpty());
    as = sn;

    int asked = 0;
    // Replaces the peer's own handling of the address step: the hook decides on the signature and
    // must store the address itself, since answering success alone would leave the leg without
    // one.
    shop.refunds.addrStep = [&](const peer::SealedCall& call, peer::ShopRefundPeer::Refund& r, peer::ShopRefundPeer::Leg& l) {
        ++asked;
        if (call.body.value("sig", "") != "good") return peer::SealedReply::failure(ResponseCode::customError, "shop.refund_addr_bad", "");
        shop.refunds.setAddress(r, l, QString::fromStdString(call.body["address"].get<std::string>()));
        return peer::SealedReply::success(Json::object());
    };
    const QString execid = buyerView(mid, c).legs.value(0).execid;
    EXPECT_EQ(failureOf([&] { await(api->addr(mid, c, execid, "0x5", 0, "bad")); }), "shop.refund_addr_bad");
    await(api->addr(mid, c, execid, "0x5", 0, "good"));
    // Both posts reached the hook, the refused one included.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(buyerView(mid, c).legs[0].toAddr, "0x5");
    as = owner();
    // The count was 0 before the address was known. Setting it is what turns the agreed refund
    // into something the store owes.
    EXPECT_EQ(await(api->mList(mid, "", "owe")).items.size(), 1);
}


// A store's coupon and the points offset on one order: refunded in full, the
// legs give back each payment as it was made, never the price twice over.
TEST_F(ShopRefundPeerTest, AFullRefundGivesBackExactlyWhatEachPaymentPaid) {
    shop.promos.seedDemo();
    const QString store = QStringLiteral("1001");
    // The coupon must be held before the checkout, as the discount is worked out there.
    ASSERT_FALSE(shop.promos.grant(sn, store, shop.promos.demoCoupon).isEmpty());
    QString product;
    // Takes the store's first product with a price in money; one priced in points would leave no
    // fiat rest to pay.
    for (const peer::ShopPeer::Product& p : shop.products())
        if (p.merchantid == store && p.currency != QLatin1String("PTS") && product.isEmpty()) product = store + ":" + p.productid;
    const QString checkoutid = checkoutOf({product}, 1, 1, true);
    ASSERT_FALSE(checkoutid.isEmpty());
    peer::ShopOrderPeer::Order& o = *shop.orders.ordersOf(checkoutid).first();
    ASSERT_EQ(o.rows.size(), 2) << "points and the fiat rest";
    // Without a real discount the cap would equal the price, and the comparison below could not
    // tell the two apart.
    ASSERT_GT(std::stoll(o.amounts["discount"]["amount"].get<std::string>()), 0) << "the coupon applied";
    const QString points = QString::fromStdString(o.rows[0].due["amount"].get<std::string>());
    const QString fiat = QString::fromStdString(o.rows[1].due["amount"].get<std::string>());
    // Done after the checkout, so that coupon and product still belong to the store that sold
    // them.
    o.merchantid = shop.stores().first().merchantid;  // left to its owner
    // The seeded orders arrive already delivered; this one has to be taken through the steps in
    // order before a refund of delivered goods applies.
    shop.orders.markPaid(o.orderid);
    shop.orders.accept(o.orderid);
    shop.orders.ship(o.orderid);
    shop.orders.deliver(o.orderid);

    const ShopRefundOptions options = await(api->options(o.merchantid, o.orderid));
    ASSERT_EQ(options.lines.size(), 1);
    const QString all = QString::fromStdString(options.lines[0].limitFor(4).str());
    // Points and money are added one to one as plain units: 200 points and 1800 in fiat would give
    // a cap of 2000.
    EXPECT_EQ(parseBigInt(all).value(), parseBigInt(points).value() + parseBigInt(fiat).value())
        << "the cap is what was paid, not the price before the coupon";
    EXPECT_EQ(failureOf([&] {
                  const QString lineid = QString::fromStdString(o.lines[0]["lineid"].get<std::string>());
                  // The second entry has quantity 0, so the quantities still add up to 1 and only
                  // the doubled amount can be the reason for the refusal.
                  await(api->apply(o.merchantid, o.orderid, 1,
                                   {ShopRefundLineAmt{lineid, "1", all}, ShopRefundLineAmt{lineid, "0", all}}, "", {}, 4));
              }),
              "shop.refund_not_allowed/amount")
        << "a line named twice passes its cap only once";

    const QString id = applyFor(o, 1, 4, all);
    asOwner([&] { return api->mAgree(o.merchantid, id); });
    QHash<QString, QString> back;
    // Units are text, so += joins them: two legs of 10 and 5 in one asset would read "105" and
    // fail the comparison. The test therefore also expects a single leg for each asset.
    for (const peer::ShopRefundPeer::Leg& l : shop.refunds.refund(id)->legs) back[l.asset] += l.units;
    EXPECT_EQ(back.value("PTS"), points);
    EXPECT_EQ(back.value(QString::fromStdString(o.total["fiat"].get<std::string>())), fiat);
    // Rules out a third asset, which the two comparisons above would not notice.
    EXPECT_EQ(back.size(), 2) << back.keys().join(",").toStdString();
}

}  // namespace zk::test
