// The checkout payment against the test peer in process, on manual time: the
// points step-up paid once per key even when its reply is lost, an altered
// summary refused before any dialog, and a sent crypto payment that the
// server cannot take yet: retried 3, 10 and 30 s later, kept sealed on the
// device across a restart (also when it was put while the app lock was
// closed) and taken by the next start's flush.
#include "services/shop/order/shop_pay_services.h"

#include "core/keep_captures.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/wallet_peer.h"
#include "platform/keys/admin_key_ports.h"
#include "services/money/balance/balance_api.h"
#include "services/shop/order/shop_order_peer_fixture.h"
#include "support/manual_time.h"

namespace zk::test {

namespace shop_pay_peer_test_detail {

// An app lock the test opens and closes by hand. Its sealing is plain Base64 behind a "sealed:"
// mark, enough to tell sealed from clear text on the device and to undo it later.
class PayLock : public AppLockCipher {
public:
    bool isKeyOpen() const override { return open; }
    QCoro::Task<QString> encrypt(QString plain) override {
        if (!open) throw std::runtime_error("锁没解开");
        co_return QStringLiteral("sealed:") + QString::fromLatin1(plain.toUtf8().toBase64());
    }
    QCoro::Task<QString> decrypt(QString sealed) override {
        if (!open || !sealed.startsWith(QStringLiteral("sealed:"))) throw std::runtime_error("closed");
        // Drops the seven characters of "sealed:" before decoding; the check above has made sure
        // that they are there.
        co_return QString::fromUtf8(QByteArray::fromBase64(sealed.mid(7).toLatin1()));
    }
    bool open = true;
};

}  // namespace shop_pay_peer_test_detail

using namespace shop_pay_peer_test_detail;

// Runs the real payment services against in-process peers. Every request goes through route(),
// where the test can cut the network, and all waiting happens on the manual clock, so nothing
// depends on real time.
class ShopPayPeerTest : public ShopOrderPeerFixture {
protected:
    ShopPayPeerTest() {
        wallet.verifyChain = false;
        wallet.registerDemoAddresses(sn);
        // The account takes the same demo password that the step-up in balanceApi() types, so the
        // two must stay alike.
        ledger.openDemoAccount(sn, QStringLiteral("Mei Tan"), QString::fromLatin1(peer::AuthPeer::kDemoTradingPassword));
        // Links the payment peer to the ledger that takes points and to the wallet that knows the
        // sent transactions; both are passed by address and belong to this fixture.
        shop.pay.attach(&ledger, &wallet);
    }

    Result route(const QString& path, const Json& body) {
        // Counted before the offline check, so submitAttempts includes tries that reach no server.
        // submits() counts those the peer received, and the offline test relies on the difference.
        if (path == QLatin1String("/shop/pay/crypto/submit")) ++submitAttempts;
        if (offline) return Result::fromMap(Json{{"state", -1}, {"key", ""}, {"message", "network"}});
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        // The client's paths come without /api/v1. The request carries the full path, while the
        // peers are asked by the short one.
        call.request.path = QStringLiteral("/api/v1") + path;
        call.session.sn = sn;
        peer::SealedReply reply;
        // The wallet takes a plain body and the sn; the shop peers take the sealed call. Reading a
        // checkout goes to the payment peer, and whatever matches no case falls to the order peer.
        if (path.startsWith(QLatin1String("/wallet/"))) reply = wallet.answer(path, body, sn);
        else if (path == QLatin1String("/shop/checkout/get") || path.startsWith(QLatin1String("/shop/pay/")))
            reply = shop.pay.answer(path, call);
        else reply = shop.orders.answer(path, call);
        // By now the peer has done its work, so an empty Result stands for a lost answer and not
        // for a refused request.
        if (reply.dropConnection) return Result();
        return Result::fromMap(reply.map);
    }

    BalanceApi balanceApi() {
        BalanceApi::Post post = [this](QString path, Json body, bool) -> QCoro::Task<Result> { co_return route(path, body); };
        // The trading-password step answered at once, as the dialog would after typing it.
        BalanceApi::OpenValidate open = keepCaptures([this](StepUpRequest request, StepUpCompletion onFinish) -> QCoro::Task<> {
            // Counts the dialogs that would have opened. Tests compare it to show that a refusal
            // came before the buyer was asked for a password.
            ++dialogs;
            Json body = request.data;
            body["stepname"] = "tradingpwd";
            body["stepvalue"] =
                toStd(peer::AuthPeer::tradingAnswer(QString::fromLatin1(peer::AuthPeer::kDemoTradingPassword)));
            // Sends the request again with the step filled in. A success goes to onFinish, an
            // unclear outcome to onUnknown, and a failure with a key to onBusinessError; a failure
            // without a key that is not unclear is reported to nobody.
            const Result answer = route(request.path, body);
            // As the dialog: a reply that says nothing of the outcome is heard as unknown.
            if (answer.isSuccess()) co_await onFinish(*answer.value());
            else if (outcomeNotKnown(answer) && request.onUnknown) request.onUnknown(answer);
            else if (answer.kind() == Result::Kind::Failure && !answer.key().isEmpty() && request.onBusinessError)
                request.onBusinessError(answer);
        });
        return BalanceApi(post, open, []() -> QCoro::Task<> { co_return; });
    }

    // Wires the services as the app would, but with each way out ending in route(). Being built
    // from the same fixture members each time, a second set of services finds the first one's
    // device contents.
    ShopPayServicesDeps servicesDeps() {
        ShopPayServicesDeps d;
        d.transport.post = [this](QString path, Json body, bool) -> QCoro::Task<Result> { co_return route(path, body); };
        d.transport.stepUp = keepCaptures([this](QString path, Json body, std::function<bool(const std::optional<TxSummary>&)> guard)
            -> QCoro::Task<std::optional<Json>> {
            // The api is a local of this coroutine, so it lives until the awaited step-up has
            // finished.
            const BalanceApi api = balanceApi();
            co_return co_await api.stepUpTrading(path, body, guard);
        });
        d.payApiPost = [this](QString path, Json body, bool) -> QCoro::Task<Result> { co_return route(path, body); };
        d.sent.device = [this](const QString& key) {
            ShopLocalStore slot;
            // A key that was not written reads as null, since that is what a default Json is.
            // Writing null removes the key, which lets tests take a missing key to mean an empty
            // store.
            slot.read = [this, key] { return device.value(key); };
            slot.write = [this, key](const Json& v) { v.is_null() ? (void)device.remove(key) : (void)device.insert(key, v); };
            return slot;
        };
        // The owner and the lock are given as functions, so the store sees the buyer and the lock
        // of the moment, not those at start.
        d.sent.owner = [this] { return sn; };
        d.sent.lock = [this]() -> AppLockCipher* { return &lock; };
        d.sent.clock = time.clock;
        d.time = &time;
        return d;
    }
    // The app as it starts: its payment services over the same device.
    void start() { services = std::make_unique<ShopPayServices>(servicesDeps()); }

    // The buyer's wallet pays: what the wallet prepared and the chain took.
    // The demo rows charge USDT on Ethereum (the shop's token 31).
    static constexpr const char* kUsdt = "0xdAC17F958D2ee523a2206206994597C13D831ec7";
    // Prepares and broadcasts as one pair, in this sequence: the raw transaction below says
    // nothing of recipient or amount, which appear in the prepare call alone.
    QString send(const QString& to, const QString& amount) {
        const Json prepared = wallet.answer("/wallet/prepare",
                                            Json{{"network", "eth"}, {"to", toStd(to)}, {"amount", toStd(amount)},
                                                 {"contract", kUsdt}, {"net", "mainnet"}},
                                            sn)
                                  .map;
        // Expected rather than asserted, because a fatal assertion needs a function that returns
        // void. The dump shows why the wallet said no.
        EXPECT_EQ(prepared.value("state", -1), 1) << prepared.dump();
        // Turns the running count into hex digits of its text, so the first send is 0x31 and the
        // second 0x32. No two sends of one test share a raw transaction.
        const std::string raw = "0x" + QByteArray::number(++sends).toHex().toStdString();
        const Json taken = wallet.answer("/wallet/broadcast", Json{{"network", "eth"}, {"tx", raw}, {"net", "mainnet"}}, sn).map;
        return toQString(taken["value"]["txid"].get<std::string>());
    }

    struct CryptoRow {
        ShopPayOrder order;
        ShopPayRow row;
    };
    // Fetches the checkout anew on every call, so calling it again shows the row's present state.
    // It takes the first row with method 3; without one it records a failure and returns an empty
    // row.
    CryptoRow cryptoRow(const QString& checkoutid) {
        const ShopPayCheckout c = await(services->calls().get(checkoutid));
        for (const ShopPayOrder& o : c.orders)
            for (const ShopPayRow& r : o.rows)
                if (r.method == 3) return {o, r};
        ADD_FAILURE() << "no crypto row";
        return {};
    }
    ShopSentReport reportOf(const CryptoRow& c, const ShopCryptoQuote& q, const QString& txid) {
        ShopSentReport r;
        r.merchantid = c.order.merchantid;
        r.orderid = c.order.orderid;
        r.payid = c.row.payid;
        r.intentid = q.intentid;
        // The target and the outcome below are filled from the same quote, so the report describes
        // a payment that matches what was asked for; the txid is the one part from the chain.
        r.target = WalletMerchantPay{"eth", kUsdt, q.symbol, q.payTo, q.amount, c.order.store.name, q.decimals};
        r.outcome.family = "evm";
        r.outcome.network = "eth";
        r.outcome.amount = q.amount;
        r.outcome.contract = kUsdt;
        r.outcome.to = q.payTo;
        r.outcome.txid = txid;
        return r;
    }
    int submits() const { return shop.pay.posts(QStringLiteral("/shop/pay/crypto/submit")); }

    peer::AuthPeer auth{[this] { return manual.clock.nowMs(); }};
    // The ledger counts in seconds and the auth peer in milliseconds, both from the same manual
    // clock.
    peer::BalancePeer ledger{&auth, [this] { return manual.clock.nowMs() / 1000; }};
    peer::WalletPeer wallet;
    ManualTime manual;
    TimeSource time = manual.source();
    PayLock lock;
    QHash<QString, Json> device;
    // Declared after the peers, the clock and the device it calls into. Members are destroyed in
    // reverse, so the services go first.
    std::unique_ptr<ShopPayServices> services;
    bool offline = false;
    int submitAttempts = 0;
    int dialogs = 0;
    int sends = 0;
};

TEST_F(ShopPayPeerTest, LostPointsReplyRetriedWithTheSameKeyDebitsOnce) {
    start();
    const QString checkoutid = checkoutOf({productOfStore(1)}, 1, 1, true);
    const ShopPayCheckout before = await(services->calls().get(checkoutid));
    ASSERT_TRUE(before.hasPoints());
    const QString had = ledger.balanceOf(sn, "PTS");
    // Made once and used for both attempts. The same key is what lets the ledger recognise the
    // second attempt as the first payment.
    const QString idem = BalanceApi::newIdem();
    // Built from the total the checkout showed and the same key, so the retry is held to the same
    // amount.
    const ShopPayTxExpect expect = ShopPayTxExpect::of(*before.ptsTotal, idem);

    ledger.dropNextPayReply = true;
    EXPECT_ANY_THROW(await(services->calls().payPoints(checkoutid, idem, expect)));
    EXPECT_EQ(ledger.paysCommitted(), 1);  // paid before the reply was lost

    // The second attempt gets the result that the first one lost: it reads "done" while the number
    // of committed payments stays at one and the balance has dropped by the total once.
    const std::optional<ShopPointsPayResult> paid = await(services->calls().payPoints(checkoutid, idem, expect));
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->state, "done");
    EXPECT_EQ(ledger.paysCommitted(), 1);
    EXPECT_EQ(ledger.balanceOf(sn, "PTS").toLongLong(), had.toLongLong() - before.ptsTotal->amount.toLongLong());
    EXPECT_EQ(await(services->calls().get(checkoutid)).ptsState, 3);  // a page opened again shows it paid
}

// Two payment pages of one checkout: the second page's key is refused once the
// points are paid, before any dialog, while the paying key keeps its answer.
TEST_F(ShopPayPeerTest, PointsPaidFromOnePageAreRefusedToAnother) {
    start();
    const QString checkoutid = checkoutOf({productOfStore(1)}, 1, 1, true);
    const ShopPayCheckout c = await(services->calls().get(checkoutid));
    ASSERT_TRUE(c.hasPoints());
    const QString had = ledger.balanceOf(sn, "PTS");
    const QString first = BalanceApi::newIdem();
    const std::optional<ShopPointsPayResult> paid = await(services->calls().payPoints(checkoutid, first, ShopPayTxExpect::of(*c.ptsTotal, first)));
    ASSERT_TRUE(paid);
    // Taken after the first payment, which opened dialogs of its own, so the later comparison
    // concerns the second page alone.
    const int dialogsPaying = dialogs;

    const QString second = BalanceApi::newIdem();
    try {
        // A fresh key cannot be mistaken for a retry, so the server judges it as a new payment and
        // answers that the points are already paid.
        await(services->calls().payPoints(checkoutid, second, ShopPayTxExpect::of(*c.ptsTotal, second)));
        ADD_FAILURE() << "paid twice";
    } catch (const ShopOrderFailure& f) {
        EXPECT_EQ(f.key(), "shop.pay_points_failed");
        EXPECT_EQ(f.why(), "paid");
    }
    EXPECT_EQ(dialogs, dialogsPaying) << "no trading password is asked for a refused payment";
    EXPECT_EQ(ledger.paysCommitted(), 1);
    EXPECT_EQ(ledger.balanceOf(sn, "PTS").toLongLong(), had.toLongLong() - c.ptsTotal->amount.toLongLong());

    const std::optional<ShopPointsPayResult> again = await(services->calls().payPoints(checkoutid, first, ShopPayTxExpect::of(*c.ptsTotal, first)));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->state, "done") << "the paying key answers its first result";
    EXPECT_EQ(ledger.paysCommitted(), 1);
}

// Points taken for an order that ends before the store keeps it go back to
// the buyer once, as a shop refund in the points history.
TEST_F(ShopPayPeerTest, PaidPointsComeBackWhenTheOrderEndsUnkept) {
    start();
    // Three ways for an order to end before the store accepts it. Rejecting needs the order marked
    // paid first, while the last case just lets two days go by.
    const struct {
        const char* how;
        std::function<void(const QString& merchantid, const QString& orderid)> end;
    } cases[] = {
        {"cancelled by the buyer", [&](const QString& m, const QString& id) { await(api.cancel(m, id)); }},
        {"rejected by the store",
         [&](const QString&, const QString& id) {
             shop.orders.markPaid(id);
             shop.orders.reject(id, 1);
         }},
        {"closed unpaid", [&](const QString&, const QString&) { shop.orders.advance(48LL * 3600 * 1000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Every round makes its own checkout and reads the balance afresh, so one round's refund
        // cannot cover for another's.
        const QString checkoutid = checkoutOf({productOfStore(1)}, 1, 1, true);
        const ShopPayCheckout before = await(services->calls().get(checkoutid));
        ASSERT_TRUE(before.hasPoints());
        const QString had = ledger.balanceOf(sn, "PTS");
        const QString idem = BalanceApi::newIdem();
        ASSERT_TRUE(await(services->calls().payPoints(checkoutid, idem, ShopPayTxExpect::of(*before.ptsTotal, idem))));
        // A reference to the peer's own order, so the state checked after end() is the new one.
        const peer::ShopOrderPeer::Order& o = *shop.orders.ordersOf(checkoutid).first();
        c.end(o.merchantid, o.orderid);
        ASSERT_TRUE(o.state == peer::ShopOrderPeer::kCancelled || o.state == peer::ShopOrderPeer::kRejected ||
                    o.state == peer::ShopOrderPeer::kUnpaidClosed)
            << o.state;
        // The balance is compared with the one before paying: the debit and the refund must cancel
        // out to the point.
        EXPECT_EQ(ledger.balanceOf(sn, "PTS"), had);
        // The newest entry comes first, so the refund is at index 0. Its delta is positive and
        // equals the total that was paid.
        const Json items = ledger.answer("/balance/entries", Json{{"asset", "PTS"}}, sn).map["value"]["items"];
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items[0].value("type", 0), 13) << items[0].dump();
        EXPECT_EQ(items[0].value("delta", std::string()), before.ptsTotal->amount.toStdString());
        // Two more days pass the time at which an open checkout would have closed, so a second
        // refund on that path would show here.
        shop.orders.advance(48LL * 3600 * 1000);
        EXPECT_EQ(ledger.balanceOf(sn, "PTS"), had) << "given back once";
    }
}

// Paid points settle the offset rows of every order of the checkout, so
// the crypto row that waited on them can be paid; the store's demo orders
// (as the demo server seeds them) share no ids with a buyer's checkout.
TEST_F(ShopPayPeerTest, PaidPointsSettleTheOffsetRowsBeforeACryptoRow) {
    // Seeded before the buyer's checkout, so the demo orders are already there when the new ids
    // are given out.
    shop.morders.seedDemo();
    start();
    const QString checkoutid = checkoutOf({productOfStore(1)}, 3, 1, true);
    const ShopPayCheckout before = await(services->calls().get(checkoutid));
    ASSERT_TRUE(before.hasPoints());
    // Gathers the states of the kind 2 rows across all orders. One store gives one such row, so
    // the lists go from {1} before paying to {3} after it.
    const auto offsets = [](const ShopPayCheckout& c) {
        QList<int> states;
        for (const ShopPayOrder& o : c.orders)
            for (const ShopPayRow& r : o.rows)
                if (r.kind == 2) states << r.state;
        return states;
    };
    ASSERT_EQ(offsets(before), QList<int>{1});
    const QString idem = BalanceApi::newIdem();
    ASSERT_TRUE(await(services->calls().payPoints(checkoutid, idem, ShopPayTxExpect::of(*before.ptsTotal, idem))));
    const ShopPayCheckout after = await(services->calls().get(checkoutid));
    EXPECT_EQ(after.ptsState, 3);
    EXPECT_EQ(offsets(after), QList<int>{3});
}

TEST_F(ShopPayPeerTest, AlteredPointsSummaryIsRefusedBeforeAnyDialog) {
    start();
    const QString checkoutid = checkoutOf({productOfStore(1)}, 1, 1, true);
    const ShopPayCheckout c = await(services->calls().get(checkoutid));
    ASSERT_TRUE(c.hasPoints());
    const QString idem = BalanceApi::newIdem();
    // The peer now sends a summary that no longer fits what the page expects. The guard compares
    // the two before the step-up opens, so there is no dialog and no debit.
    ledger.alterSummary = true;
    try {
        await(services->calls().payPoints(checkoutid, idem, ShopPayTxExpect::of(*c.ptsTotal, idem)));
        ADD_FAILURE() << "paid";
    } catch (const BalanceApiError& e) {
        EXPECT_EQ(e.key(), "balance.client_tx_mismatch");  // the page shows "approval_tx_invalid"
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(ledger.paysCommitted(), 0);
}

// A refusal's reason map is no plan: the page hears the server's reason, and
// no dialog opens for it.
TEST_F(ShopPayPeerTest, APointsRefusalReachesThePageWithItsReason) {
    start();
    const QString checkoutid = checkoutOf({productOfStore(1)}, 1, 1, true);
    const ShopPayCheckout c = await(services->calls().get(checkoutid));
    ASSERT_TRUE(c.hasPoints());
    const QString idem = BalanceApi::newIdem();
    // Both reasons can use the same key, as neither attempt gets as far as a payment.
    for (const QString& why : {QStringLiteral("cooldown"), QStringLiteral("insufficient")}) {
        SCOPED_TRACE(why.toStdString());
        shop.pay.pointsWhy = why;
        try {
            await(services->calls().payPoints(checkoutid, idem, ShopPayTxExpect::of(*c.ptsTotal, idem)));
            ADD_FAILURE() << "paid";
        } catch (const ShopOrderFailure& f) {
            EXPECT_EQ(f.key(), "shop.pay_points_failed");
            // The reason must come through unchanged. The second catch separates the other way to
            // fail, where the refusal's map had been taken for a payment plan.
            EXPECT_EQ(f.why(), why);
        } catch (const BalanceApiError& e) {
            ADD_FAILURE() << "read as a plan: " << e.key().toStdString();
        }
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(ledger.paysCommitted(), 0);
}

TEST_F(ShopPayPeerTest, OfflineSubmitRetriesSurvivesARestartSealedAndGoesOutByTheNextFlush) {
    start();
    const QString checkoutid = checkoutOf({productOfStore(1)}, 3);
    const CryptoRow c = cryptoRow(checkoutid);
    ASSERT_FALSE(c.row.payid.isEmpty());
    const ShopCryptoQuote q = await(services->calls().cryptoQuote(c.order.merchantid, c.order.orderid, c.row.payid,
                                                                  c.row.networkid, c.row.tokenid));
    // The coins are sent while the network is still up. What follows concerns just the report of a
    // payment that has already been made.
    const QString txid = send(q.payTo, q.amount);

    // The auto-lock closed the app lock during the payment, and the network is gone.
    lock.open = false;
    offline = true;
    // Returns true although neither the device nor the server can take the report at this moment;
    // it is held in memory.
    ASSERT_TRUE(services->sender().onSent(reportOf(c, q, txid)));
    ShopCryptoSender& sender = services->sender();
    // The submit runs on the event loop, so the test turns the loop until the first try has
    // failed. The clock stands still meanwhile, and no retry can come due.
    ASSERT_TRUE(spinUntil([&] { return sender.entry(c.row.payid)->state == ShopSentState::failed; }));
    EXPECT_TRUE(device.isEmpty());  // never written in clear
    EXPECT_EQ(submitAttempts, 1);
    // For each delay the clock stops one millisecond short, where no try may happen, and then
    // takes the last one. The delays add up one after another: tries come at 3 s, 13 s and 43 s
    // after the first.
    for (const qint64 wait : {3000, 10000, 30000}) {
        const int before = submitAttempts;
        manual.advance(wait - 1);
        // Lets the event loop deliver a timer that fired too early; without this the unchanged
        // count would prove little.
        QCoreApplication::processEvents();
        EXPECT_EQ(submitAttempts, before) << wait;
        manual.advance(1);
        ASSERT_TRUE(spinUntil([&] { return submitAttempts == before + 1; })) << wait;
        // The try must have ended as failed before the clock moves on, as the next delay follows
        // from it.
        ASSERT_TRUE(spinUntil([&] { return sender.entry(c.row.payid)->state == ShopSentState::failed; }));
    }
    // Ten more minutes bring no further try: the first one and three retries make four.
    manual.advance(600000);
    QCoreApplication::processEvents();
    EXPECT_EQ(submitAttempts, 4);
    EXPECT_EQ(sender.retriesOf(c.row.payid), 3);
    EXPECT_FALSE(sender.retryPending(c.row.payid));
    EXPECT_EQ(submits(), 0);  // nothing reached the server

    lock.open = true;  // unlocked: what was held is written, sealed
    // Writes what was held while the lock was closed. The checks below want the sealed form and
    // look for the txid, which must not be readable in it.
    await(services->sentStore().writeHeld());
    const QString key = QStringLiteral("shop_crypto_sent:") + sn;
    ASSERT_TRUE(device.contains(key));
    EXPECT_TRUE(toQString(device.value(key).get<std::string>()).startsWith("sealed:"));
    EXPECT_FALSE(toQString(device.value(key).get<std::string>()).contains(txid));

    await(services->flushSent());  // a flush that cannot reach the server keeps it
    EXPECT_TRUE(device.contains(key));

    // Destroys the first set of services, and the sender taken from it is not used again. The
    // sealed entry on the device is all that carries over.
    services.reset();  // the app closes
    offline = false;
    // Set before the flush, so that the row stays in its waiting state long enough to be seen.
    // Once released, the next read finds it settled and the order waiting for the store.
    shop.pay.holdConfirmations = true;
    start();  // the next start's flush, with the session active
    await(services->flushSent());
    EXPECT_EQ(submits(), 1);
    EXPECT_FALSE(device.contains(key));  // taken: the store is empty
    EXPECT_EQ(cryptoRow(checkoutid).row.state, 7);  // waiting for the chain
    shop.pay.holdConfirmations = false;
    const CryptoRow after = cryptoRow(checkoutid);
    EXPECT_EQ(after.row.state, 3);
    EXPECT_EQ(after.order.state, peer::ShopOrderPeer::kAwaitAccept);
}

TEST_F(ShopPayPeerTest, ServerRefusalsOfSubmittedHashes) {
    start();
    const QString checkoutid = checkoutOf({productOfStore(1)}, 3);
    const CryptoRow c = cryptoRow(checkoutid);
    const ShopCryptoQuote q = await(services->calls().cryptoQuote(c.order.merchantid, c.order.orderid, c.row.payid,
                                                                  c.row.networkid, c.row.tokenid));
    // Turns each outcome into one text, "key/why" for a refusal or "taken", so every case below is
    // a single comparison.
    const auto whyOf = [&](const QString& hash) -> QString {
        try {
            await(services->calls().cryptoSubmit(c.order.merchantid, c.order.orderid, c.row.payid, q.intentid, hash));
        } catch (const ShopOrderFailure& f) {
            return f.key() + "/" + f.why();
        }
        return "taken";
    };
    // Well formed, with 64 hex digits after 0x, but no wallet broadcast it, so the reason is that
    // it cannot be found.
    EXPECT_EQ(whyOf("0x" + QString(64, u'c')), "shop.crypto_tx_mismatch/not_found");
    // A real transaction over the right amount to another address: it is found, and refused for
    // its recipient.
    EXPECT_EQ(whyOf(send("0x" + QString(40, u'1'), q.amount)), "shop.crypto_tx_mismatch/to");
    // Too little to the right address is still taken: the row moves to state 8 and notes the 1
    // received. Sending the same hash again leaves that at 1, so it is not added twice.
    const QString shortPay = send(q.payTo, "1");
    EXPECT_EQ(whyOf(shortPay), "taken");
    EXPECT_EQ(cryptoRow(checkoutid).row.state, 8);
    EXPECT_EQ(whyOf(shortPay), "taken");  // the same hash answers alike
    EXPECT_EQ(cryptoRow(checkoutid).row.received, "1");
}

TEST_F(ShopPayPeerTest, QrRowShowsItsTargetAndAClaimWhoseAnswerIsLostStillCounts) {
    start();
    const QString checkoutid = checkoutOf({productOfStore(1)}, 5);
    const ShopPayCheckout c = await(services->calls().get(checkoutid));
    ASSERT_EQ(c.orders.size(), 1);
    const ShopPayOrder& o = c.orders.first();
    ASSERT_FALSE(o.rows.isEmpty());
    // The row of interest is the last one. It refers into the checkout held in c, which stays
    // alive to the end of the test.
    const ShopPayRow& row = o.rows.last();
    ASSERT_EQ(row.method, 5);
    const ShopQrView qr = await(services->calls().qrView(o.merchantid, o.orderid, row.payid));
    ASSERT_TRUE(row.due);
    EXPECT_EQ(qr.money().amount, row.due->amount);
    EXPECT_FALSE(qr.content.isEmpty());

    shop.pay.dropNext.insert("/shop/pay/claim", 1);  // filed, but the answer is lost
    // The call throws because its answer is lost, not because the claim was refused; the checkout
    // read next shows it filed, with n at 1.
    EXPECT_THROW(await(services->calls().claim(o.merchantid, o.orderid, row.payid, "fk1", " 88 ")), ShopOrderFailure);
    // Copied out of the reply, which is a temporary and is gone after this line.
    const ShopPayRow claimed = await(services->calls().get(checkoutid)).orders.first().rows.last();
    EXPECT_EQ(claimed.state, 10);
    ASSERT_TRUE(claimed.claim);
    EXPECT_EQ(claimed.claim->n, 1);
    EXPECT_TRUE(claimed.claim->hasShot);
    // The body the peer received shows that the spaces around " 88 " were trimmed before posting.
    EXPECT_EQ(shop.pay.bodies("/shop/pay/claim").first()["ref_no"], "88");
}

// The demo store's scripted staff confirm a buyer's claim once its time has
// come on the peer's clock; a claim the store denied meanwhile stays denied.
TEST_F(ShopPayPeerTest, TheScriptedStoreConfirmsAClaimWhenItsTimeComes) {
    start();
    shop.pay.confirmClaimsAfterMs = 8000;
    // Makes a checkout, files a claim on its last row and returns the row as it was before the
    // claim, which is enough for its payid.
    const auto claimed = [&]() -> std::pair<QString, ShopPayRow> {
        const QString checkoutid = checkoutOf({productOfStore(1)}, 5);
        const ShopPayOrder o = await(services->calls().get(checkoutid)).orders.first();
        const ShopPayRow row = o.rows.last();
        EXPECT_EQ(row.method, 5);
        await(services->calls().claim(o.merchantid, o.orderid, row.payid, QString(), QStringLiteral("88")));
        return {checkoutid, row};
    };
    const auto stateOf = [&](const QString& checkoutid) {
        return await(services->calls().get(checkoutid)).orders.first().rows.last().state;
    };
    // Both claims are filed without moving the clock, so they come due at the same moment and
    // differ just in what the store does meanwhile.
    const auto [waiting, row] = claimed();
    const auto [denied, deniedRow] = claimed();
    EXPECT_EQ(stateOf(waiting), 10);
    // 7000 of the 8000 ms pass first. The denial falls into the gap, and the last 1000 ms bring
    // both claims to their time.
    shop.orders.advance(7000);
    EXPECT_EQ(stateOf(waiting), 10) << "not yet";
    // Sets the row back to state 1 by hand, as a store's denial would. The check at the end shows
    // that the script leaves such a row alone.
    shop.orders.setRowState(await(services->calls().get(denied)).orders.first().orderid, deniedRow.payid, 1);
    shop.orders.advance(1000);
    EXPECT_EQ(stateOf(waiting), 3);
    EXPECT_EQ(stateOf(denied), 1);
    EXPECT_EQ(await(services->calls().get(waiting)).state, 4) << "the checkout is paid";
}

}  // namespace zk::test
