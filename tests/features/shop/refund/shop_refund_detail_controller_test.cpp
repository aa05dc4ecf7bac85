// The refund detail page's state over scripted calls: exactly the listed
// actions of the viewer's side become buttons (legs with their own
// conditions), each asks first and reloads whether it worked or not, one at a
// time; bad ids make no call; the side loads fill the order, the legs' crypto
// facts and the store's return address; and a reply of an older load, or one
// after the page closed, changes nothing.
#include "features/shop/refund/shop_refund_detail_controller.h"

#include "core/async_util.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/order/shop_order_failure.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_refund_detail_test {

// Each text as its key and parameters.
class KeyTexts : public Translator {
public:
    // The translator is bound in the process-wide registry for as long as this object lives, and
    // the destructor clears the slot so that no later test reaches a dead object.
    KeyTexts() { Registry::instance().bind<Translator>(this); }
    ~KeyTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // QMap iterates in key order, so the text is the same on every run: the key first, then
        // name=value pairs, as in "shopr_line_n id=4".
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return parts.join(' ');
    }
};

// The result is dereferenced without a check, so the JSON handed in must parse as a refund.
ShopRefund refundOf(const Json& value) { return *ShopRefund::fromJson(value); }

Json refundJson(Json actions, int state = 20, int kind = 1) {
    return Json{{"refundid", "31"}, {"orderid", "77"}, {"merchantid", "5"}, {"amount", "1200"}, {"currency", "MYR"},
                {"kind", kind}, {"reason", 3}, {"state", state}, {"actions", std::move(actions)},
                {"lines", Json::array({Json{{"lineid", "1"}, {"qty", "1"}, {"amount", "1200"}}})}};
}

// Extra keys are written last and so replace the defaults: {"executor", 1} turns the default
// executor 2 into 1, and "asset" replaces MYR.
Json leg(const char* execid, int state, Json extra = Json::object()) {
    Json l{{"execid", execid}, {"asset", "MYR"}, {"units", "1200"}, {"executor", 2}, {"state", state}};
    for (auto it = extra.begin(); it != extra.end(); ++it) l[it.key()] = it.value();
    return l;
}

// Keeps the order of the controls, so comparing with a list checks the order as well as the
// content.
QStringList names(const QList<ShopRefundControl>& controls) {
    QStringList out;
    for (const ShopRefundControl& c : controls) out << c.key;
    return out;
}

// A reply the test lets go when it chooses.
class Held : public QObject {
public:
    // Gates stand in the order the calls began to wait, so index 0 is the oldest one still held.
    QList<std::shared_ptr<FlightSignal>> gates;
    // The coroutine keeps its own shared pointer to the gate, so the signal object stays alive
    // while it is awaited, even after release() has taken it off the list.
    QCoro::Task<> wait() {
        auto gate = std::make_shared<FlightSignal>();
        gates.append(gate);
        co_await qCoro(gate.get(), &FlightSignal::done);
    }
    // Taking the gate out shifts the later ones down: with two held, release(1) lets the newer go
    // and the older is still at 0.
    void release(int i = 0) { Q_EMIT gates.takeAt(i)->done(); }
};

// The fakes read these fields when they are called, so a test steers the next call by changing
// them and reads the counters and lists afterwards.
class ShopRefundDetailControllerTest : public ::testing::Test {
protected:
    // Declared first, so the translator is bound before the other members exist and unbound after
    // they are gone.
    KeyTexts texts;
    Json served = refundJson(Json::array());
    bool holdDetail = false;
    bool holdOrder = false;
    std::optional<std::string> failKey;  // the detail call fails with it
    int detailCalls = 0;
    int orderCalls = 0;
    QStringList netCalls;
    int addrCalls = 0;
    QStringList acted;
    QList<ConfirmDialogArgs> asked;
    bool answer = true;
    QList<ShopRefundNoteAsk> notes;
    QStringList toasts;
    Held held;
    std::optional<ShopReturnAddr> storeAddr;
    bool addrFails = false;
    bool actFails = false;
    QString orderTitle = "Kopi beans";
    // Null by default, and then a cancel finishes at once.
    std::shared_ptr<FlightSignal> cancelGate;  // a cancel that hangs until it is let go

    // Every fake captures the fixture, so a controller must not outlive it; the tests hold theirs
    // in local variables. The fakes wrapped in keepCaptures are the ones that co_await: a lambda's
    // captures belong to the lambda object and not to the coroutine frame, so they have to last
    // across the suspension.
    ShopRefundDetailDeps deps() {
        ShopRefundDetailDeps d;
        d.detail = keepCaptures([this](QString, QString, bool) -> QCoro::Task<ShopRefund> {
            ++detailCalls;
            // The reply and the failure are copied before the wait. A held call then answers with
            // what was served when it was made, not with what the test set later, and the
            // late-answer test depends on that.
            const Json snapshot = served;
            const std::optional<std::string> fail = failKey;
            if (holdDetail) co_await held.wait();
            // A switched-off feature has its own exception type; every other key travels inside a
            // ShopOrderFailure.
            if (fail == "feature.off") throw ShopFeatureOffError();
            if (fail) throw ShopOrderFailure(QString::fromStdString(*fail), {}, Json::object());
            co_return refundOf(snapshot);
        });
        d.order = keepCaptures([this](QString, QString, bool) -> QCoro::Task<ShopOrderDetail> {
            ++orderCalls;
            // Copied before the wait for the same reason as the refund: a held order load must
            // still answer "old" after the test has moved on to "new".
            const std::string title = orderTitle.toStdString();
            if (holdOrder) co_await held.wait();
            co_return ShopOrderDetail::fromJson(Json{
                {"order", Json{{"orderid", "77"}, {"merchantid", "5"}}},
                {"lines", Json::array({Json{{"lineid", "1"}, {"title", title}, {"gift", true}}})}});
        });
        d.cryptoNets = [this](QString net) -> QCoro::Task<QList<ShopCryptoNet>> {
            netCalls << net;
            ShopCryptoNet n;
            // The id is the part before the colon in a leg's asset: "3:0" is found on mainnet,
            // "9:0" only in the testnet list.
            n.networkid = net == "mainnet" ? "3" : "9";
            n.network.name = net == "mainnet" ? "Ethereum" : "Sepolia";
            n.network.family = "evm";
            n.network.native.symbol = "ETH";
            n.network.native.decimals = 18;
            co_return QList<ShopCryptoNet>{n};
        };
        d.returnAddr = [this](QString) -> QCoro::Task<std::optional<ShopReturnAddr>> {
            ++addrCalls;
            // A failed lookup throws, while a store without an address returns an empty optional.
            // The controller has to keep the two apart.
            if (addrFails) throw std::runtime_error("down");
            co_return storeAddr;
        };
        // Makes a fake for any parameter list, so one helper serves actions with different
        // signatures. The name is recorded before the throw, so a failed attempt still shows up in
        // acted.
        const auto call = [this](QString name) {
            return [this, name](auto&&...) -> QCoro::Task<> {
                acted << name;
                if (actFails) throw ShopOrderFailure("shop.order_state", "moved on", Json::object());
                co_return;
            };
        };
        // Recorded before it waits, so a test can see that the cancel has begun while it still
        // hangs. It does not look at actFails.
        d.cancel = keepCaptures([this](ShopRefund) -> QCoro::Task<> {
            acted << "cancel";
            if (cancelGate) co_await qCoro(cancelGate.get(), &FlightSignal::done);
        });
        d.reshipAck = call("reship_ack");
        d.agree = call("agree");
        // The leg's execid goes into the record, which shows that the right leg was acknowledged.
        d.ack = [this](ShopRefund, QString execid) -> QCoro::Task<> {
            acted << "ack " + execid;
            co_return;
        };
        d.nack = [this](ShopRefund, QString note) -> QCoro::Task<> {
            acted << "nack " + note;
            co_return;
        };
        d.disputeOpen = [this](ShopRefund, QString note, QStringList proofs) -> QCoro::Task<> {
            acted << "dispute " + note + " " + proofs.join(',');
            co_return;
        };
        d.reject = call("reject");
        d.receive = [this](ShopRefund, QString objection, bool restock) -> QCoro::Task<> {
            acted << "receive " + objection + (restock ? " restock" : " keep");
            co_return;
        };
        d.confirm = [this](ConfirmDialogArgs a) -> QCoro::Task<bool> {
            asked << a;
            co_return answer;
        };
        // Plays a user who fills in the sheet and submits at once. The action itself runs inside
        // onSubmit, so it has finished by the time the sheet returns true.
        d.noteSheet = keepCaptures([this](ShopRefundNoteAsk a) -> QCoro::Task<bool> {
            notes << a;
            const QString note = QStringLiteral("late parcel");
            const QStringList proofs{QStringLiteral("k1"), QStringLiteral("k2")};
            co_await a.onSubmit(note, proofs);
            co_return true;
        });
        d.toast = [this](QString text, MessageType) { toasts << text; };
        return d;
    }

    // Starts the page without waiting for a reply, for tests that look at the loading state or
    // hold the answer.
    std::unique_ptr<ShopRefundDetailController> open(bool store = false, QString mid = "5", QString rid = "31") {
        auto c = std::make_unique<ShopRefundDetailController>(deps(), ShopRefundDetailArgs{mid, rid, store});
        c->start();
        return c;
    }
    // Waits for the refund only; the side loads may still be running, so tests that need them wait
    // again. EXPECT is used because ASSERT cannot return from a function that has a result.
    std::unique_ptr<ShopRefundDetailController> shown(bool store = false) {
        auto c = open(store);
        EXPECT_TRUE(test::spinUntil([&] { return c->state().get().refund.has_value(); }));
        return c;
    }
};

TEST_F(ShopRefundDetailControllerTest, OnlyTheViewersListedActionsBecomeButtonsInTheServersOrder) {
    struct Case {
        Json actions;
        bool store;
        QStringList keys;
    };
    // For the buyer "agree" drops out as the store's action, the second "cancel" adds no second
    // button and the unknown name is ignored, while the rest keep the listed order. For the store
    // "cancel", "nack" and "reship_ack" drop out in the same way.
    const QList<Case> cases{
        {Json::array(), false, {}},
        // Leg and dispute names are not refund-level buttons.
        {Json::array({"ack", "addr", "evidence"}), false, {}},
        {Json::array({"dispute", "cancel", "agree", "ship_back", "cancel", "made_up"}), false,
         {"shopr_act_dispute", "shopr_act_cancel", "shopr_act_ship_back"}},
        {Json::array({"reship", "cancel", "agree", "reject", "objection", "receive"}), true,
         {"shopmr_act_reship", "shopmr_act_agree", "shopmr_act_reject", "shopmr_act_objection", "shopmr_act_receive"}},
        {Json::array({"nack", "reship_ack"}), true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(ShopRefundDetailController::actionsOf(refundOf(refundJson(c.actions)), c.store)), c.keys)
            << c.actions.dump() << " store " << c.store;
    }
    // Cancelling is styled as the dangerous choice, shipping back as the main one.
    const QList<ShopRefundControl> buyer =
        ShopRefundDetailController::actionsOf(refundOf(refundJson(Json::array({"cancel", "ship_back"}))), false);
    EXPECT_EQ(buyer[0].kind, ShopRefundControl::Kind::danger);
    EXPECT_EQ(buyer[1].kind, ShopRefundControl::Kind::filled);
}

TEST_F(ShopRefundDetailControllerTest, LegControlsNeedTheActionAndTheLegsOwnCondition) {
    struct Case {
        Json actions;
        Json leg;
        bool store;
        QStringList keys;
    };
    // The listed action alone is not enough. An acknowledgement needs a leg in state 7; an address
    // needs can_addr, where 1 counts as true; a proof needs the store's side, state 5 and executor
    // 2. The last row is the reverse: the leg is ready, but without the action there is no button.
    const QList<Case> cases{
        {Json::array({"ack"}), leg("8", 7), false, {"shopr_act_ack_8"}},
        {Json::array({"ack"}), leg("8", 5), false, {}},  // no leg waits for the acknowledgement
        {Json::array({"addr"}), leg("8", 2, {{"can_addr", true}}), false, {"shopr_act_addr_8"}},
        {Json::array({"addr"}), leg("8", 2, {{"can_addr", false}}), false, {}},
        {Json::array({"ack", "addr"}), leg("8", 7, {{"can_addr", 1}, {"to_addr", "0xabc"}}), false,
         {"shopr_act_ack_8", "shopr_act_addr_8"}},
        {Json::array({"proof"}), leg("8", 5), true, {"shopmr_act_proof_8"}},
        {Json::array({"proof"}), leg("8", 5), false, {}},                     // a buyer never proves
        {Json::array({"proof"}), leg("8", 5, {{"executor", 1}}), true, {}},  // the platform pays it
        {Json::array({"proof"}), leg("8", 6), true, {}},
        {Json::array(), leg("8", 5), true, {}},
    };
    for (const Case& c : cases) {
        Json r = refundJson(c.actions);
        r["legs"] = Json::array({c.leg});
        const ShopRefund refund = refundOf(r);
        ASSERT_EQ(refund.legs.size(), 1);
        EXPECT_EQ(names(shopLegControls(refund, refund.legs[0], c.store)), c.keys) << c.actions.dump() << c.leg.dump();
    }
    // An address already on the leg changes the label only. The key stays shopr_act_addr_8, as in
    // the table above.
    Json r = refundJson(Json::array({"addr"}));
    r["legs"] = Json::array({leg("8", 2, {{"can_addr", true}, {"to_addr", "0xabc"}})});
    const ShopRefund changed = refundOf(r);
    EXPECT_EQ(shopLegControls(changed, changed.legs[0], false)[0].labelKey, "shopr_act_addr_change");
}

// Besides empty, zero and non-numeric ids, a leading zero is refused, and so is a number too large
// for 64 bits.
TEST_F(ShopRefundDetailControllerTest, BadIdsShowNotFoundWithoutACall) {
    for (const auto& [mid, rid] : QList<QPair<QString, QString>>{{"5", "0"}, {"5", "031"}, {"", "31"}, {"5", "abc"},
                                                                  {"5", "99999999999999999999"}}) {
        auto c = open(false, mid, rid);
        // Read straight after opening, with no event loop in between: the ids are checked before
        // anything is awaited.
        EXPECT_TRUE(c->state().get().notFound) << mid.toStdString() << "/" << rid.toStdString();
        EXPECT_FALSE(c->state().get().loading);
    }
    EXPECT_EQ(detailCalls, 0);
}

TEST_F(ShopRefundDetailControllerTest, FailedLoadsPickTheirStateAndAFailedReloadKeepsTheRefund) {
    // The three failures lead to three different states: not found, feature off, and a general
    // failure that leaves no refund and ends the loading.
    failKey = "shop.not_found";
    auto gone = open();
    ASSERT_TRUE(test::spinUntil([&] { return gone->state().get().notFound; }));
    failKey = "feature.off";
    auto off = open();
    ASSERT_TRUE(test::spinUntil([&] { return off->state().get().featureOff; }));
    failKey = "system.busy";
    auto failed = open();
    ASSERT_TRUE(test::spinUntil([&] { return failed->state().get().failed; }));
    EXPECT_FALSE(failed->state().get().refund);
    EXPECT_FALSE(failed->state().get().loading);

    failKey.reset();
    auto c = shown();
    failKey = "system.busy";
    // The refund from the first load must stay on show next to the failed flag, and the next good
    // reload clears the flag.
    c->reload();
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().failed; }));
    ASSERT_TRUE(c->state().get().refund);
    EXPECT_EQ(c->state().get().refund->refundid, "31");
    failKey.reset();
    c->reload();
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().failed; }));
}

TEST_F(ShopRefundDetailControllerTest, LateAnswersChangeNothing) {
    // An older load answering after a newer one.
    holdDetail = true;
    // The first load captures state 10 and the reload captures 50, so the state shown at the end
    // tells which reply won.
    served["state"] = 10;
    auto c = open();
    served["state"] = 50;
    c->reload();
    // Both calls are already waiting here, because each fake runs up to its gate as soon as it is
    // called.
    ASSERT_EQ(held.gates.size(), 2);
    held.release(1);  // the newer one first
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().refund.has_value(); }));
    held.release(0);
    ASSERT_TRUE(test::spinUntil([&] { return orderCalls == 1; }));
    // Gives the overtaken reply its chance to write before the state is checked; without it the
    // test could pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(c->state().get().refund->state, 50);
    EXPECT_EQ(orderCalls, 1);  // the overtaken load started no side loads

    // A side load of an overtaken load writes nothing.
    holdDetail = false;
    // Only the order call is held now, so the refund itself arrives and its side load is the one
    // left hanging.
    holdOrder = true;
    orderTitle = "old";
    auto d = open();
    ASSERT_TRUE(test::spinUntil([&] { return held.gates.size() == 1; }));
    // Affects later calls only. The order load already at its gate stays there and still carries
    // "old".
    holdOrder = false;
    orderTitle = "new";
    d->reload();
    ASSERT_TRUE(test::spinUntil([&] { return d->state().get().order.has_value(); }));
    held.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(ShopRefundDetailController::lineTitle(d->state().get().order, "1"), "new");

    // Answers after the page went away.
    holdDetail = true;
    auto e = open();
    ASSERT_EQ(held.gates.size(), 1);
    // Closed while the detail call waits. Its reply must leave the state as it was, so loading is
    // still true and no refund appears.
    e->onClose();
    held.release();
    QCoreApplication::processEvents();
    EXPECT_FALSE(e->state().get().refund);
    EXPECT_TRUE(e->state().get().loading);
}

TEST_F(ShopRefundDetailControllerTest, SideLoadsFillOrderLegNetworksAndTheStoresReturnAddress) {
    served = refundJson(Json::array({"agree"}), 10, 2);
    // Leg 2 already has its symbol and decimals but also can_addr, and it still gets an entry; the
    // same units without can_addr, further down, cause no lookup. The fiat leg gets none, which
    // leaves two entries, keyed by execid.
    served["legs"] = Json::array({
        leg("1", 2, {{"asset", "3:0"}, {"executor", 1}}),                                    // needs the symbol
        leg("2", 2, {{"asset", "9:0"}, {"symbol", "ETH"}, {"decimals", 18}, {"can_addr", true}}),  // testnet only
        leg("3", 2),                                                                          // fiat
    });
    auto c = shown(true);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().storeAddrLoaded; }));
    const ShopRefundDetailState& s = c->state().get();
    ASSERT_TRUE(s.order);
    EXPECT_EQ(ShopRefundDetailController::lineTitle(s.order, "1"), "Kopi beans");
    EXPECT_EQ(ShopRefundDetailController::lineTitle(s.order, "4"), "shopr_line_n id=4");
    EXPECT_EQ(netCalls, (QStringList{"mainnet", "testnet"}));
    ASSERT_EQ(s.cryptoInfos.size(), 2);
    EXPECT_FALSE(s.cryptoInfos.value("1").testnet);
    EXPECT_TRUE(s.cryptoInfos.value("2").testnet);
    // The lookup worked and found nothing, which is the case that warns the store; a buyer with
    // the same state sees no warning.
    EXPECT_FALSE(s.storeAddr);
    EXPECT_TRUE(ShopRefundDetailController::missingReturnAddr(s, true));
    EXPECT_FALSE(ShopRefundDetailController::missingReturnAddr(s, false));
    EXPECT_EQ(addrCalls, 1);

    // A buyer, or a refund that sends nothing back, never asks for the address; known units ask for no network.
    netCalls.clear();
    // Kind 1 sends no goods back, so even the store's page makes no address call and the count
    // stays at 1 from the first page.
    served = refundJson(Json::array(), 10, 1);
    served["legs"] = Json::array({leg("2", 2, {{"asset", "3:0"}, {"symbol", "ETH"}, {"decimals", 18}})});
    auto plain = shown(true);
    // The count goes on from the first controller, so 2 means this page's own order load has
    // started.
    ASSERT_TRUE(test::spinUntil([&] { return orderCalls == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(addrCalls, 1);
    EXPECT_TRUE(netCalls.isEmpty());
    EXPECT_FALSE(plain->state().get().storeAddrLoaded);
}

TEST_F(ShopRefundDetailControllerTest, TheAgreeQuestionFollowsKindAndTheAddressLookup) {
    struct Case {
        int kind;
        bool loaded;
        bool has;
        const char* key;
    };
    // Kinds 1 and 4 have one text whatever the lookup says. Kinds 2 and 3 need an address: not
    // looked up is "unknown", looked up and empty is "noaddr", found is "return".
    for (const Case& c : QList<Case>{{1, false, false, "shopmr_agree_desc"},
                                     {4, true, false, "shopmr_agree_desc"},
                                     {2, false, false, "shopmr_agree_desc_unknown"},
                                     {3, true, false, "shopmr_agree_desc_noaddr"},
                                     {2, true, true, "shopmr_agree_desc_return"}}) {
        EXPECT_EQ(ShopRefundDetailController::agreeTextKey(refundOf(refundJson(Json::array(), 10, c.kind)), c.loaded, c.has), c.key)
            << c.kind;
    }
    // A failed lookup leaves the address unknown and shows no warning.
    addrFails = true;
    served = refundJson(Json::array({"agree"}), 10, 2);
    auto c = shown(true);
    // The fake counts before it throws, so the events still have to run for the controller to
    // handle the failure.
    ASSERT_TRUE(test::spinUntil([&] { return addrCalls == 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(c->state().get().storeAddrLoaded);
    EXPECT_FALSE(ShopRefundDetailController::missingReturnAddr(c->state().get(), true));
    c->act(ShopRefundDetailController::actionsOf(*c->state().get().refund, true)[0]);
    ASSERT_TRUE(test::spinUntil([&] { return acted.size() == 1; }));
    EXPECT_EQ(asked[0].content, "shopmr_agree_desc_unknown");
}

TEST_F(ShopRefundDetailControllerTest, ConfirmedActionsRunOnceThenReloadWhetherTheyWorkedOrNot) {
    served = refundJson(Json::array({"cancel", "reship_ack"}));
    auto c = shown();
    const QList<ShopRefundControl> controls = ShopRefundDetailController::actionsOf(*c->state().get().refund, false);

    answer = false;  // dismissed: nothing happens
    c->act(controls[0]);
    ASSERT_TRUE(test::spinUntil([&] { return asked.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(acted.isEmpty());
    EXPECT_TRUE(asked[0].danger);
    // Still the first load: a dismissed question does not reload.
    EXPECT_EQ(detailCalls, 1);

    answer = true;
    c->act(controls[0]);
    // The reload comes after the action, so a second detail call means the cancel is over.
    ASSERT_TRUE(test::spinUntil([&] { return detailCalls == 2; }));
    EXPECT_EQ(acted, QStringList{"cancel"});
    EXPECT_EQ(toasts, QStringList{"shopr_cancelled"});
    EXPECT_FALSE(c->state().get().busy);

    // The second control is used because reship_ack is a fake that obeys actFails. The reload
    // still follows, as a refused action can mean that the refund has changed.
    actFails = true;
    c->act(controls[1]);
    ASSERT_TRUE(test::spinUntil([&] { return detailCalls == 3; }));
    EXPECT_EQ(acted.last(), "reship_ack");
    EXPECT_EQ(toasts.size(), 1);  // the transport showed the failure
    EXPECT_FALSE(c->state().get().busy);

    // A name the server does not list for this side does nothing, even when asked for.
    const int before = int(asked.size());
    // The control is built by hand, as if a stale button were tapped. The controller checks the
    // name against the refund's actions again, so not even the question appears.
    c->act({"agree", "shopmr_act_agree", "shopmr_act_agree", ShopRefundControl::Kind::filled, {}});
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), before);
}

TEST_F(ShopRefundDetailControllerTest, WhileAnActionRunsEveryOtherTapDoesNothing) {
    served = refundJson(Json::array({"cancel", "reship_ack"}));
    served["legs"] = Json::array({leg("8", 7)});
    // "ack" belongs to a leg, so the refund's own buttons are still cancel and reship_ack at
    // indexes 0 and 1.
    served["actions"].push_back("ack");
    cancelGate = std::make_shared<FlightSignal>();
    auto c = shown();
    // A copy, because the reload replaces the refund in the state while the test still uses its
    // legs.
    const ShopRefund refund = *c->state().get().refund;
    c->act(ShopRefundDetailController::actionsOf(refund, false)[0]);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().busy; }));
    c->act(ShopRefundDetailController::actionsOf(refund, false)[1]);
    c->act(shopLegControls(refund, refund.legs[0], false)[0]);
    QCoreApplication::processEvents();
    // The other two taps stop before their question is asked, not just before their call, so the
    // only question is the one for the cancel.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(acted, QStringList{"cancel"});
    Q_EMIT cancelGate->done();
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().busy; }));
    // One load on opening and one after the cancel; the ignored taps add none.
    EXPECT_EQ(detailCalls, 2);
}

TEST_F(ShopRefundDetailControllerTest, NoteActionsGiveTheSheetTheirTextsAndCall) {
    served = refundJson(Json::array({"nack", "dispute"}));
    served["legs"] = Json::array({leg("8", 7)});
    served["actions"].push_back("ack");
    auto c = shown();
    const ShopRefund refund = *c->state().get().refund;
    const QList<ShopRefundControl> controls = ShopRefundDetailController::actionsOf(refund, false);
    c->act(controls[0]);
    // The next tap has to wait for this reload, since a tap during a running action is dropped.
    ASSERT_TRUE(test::spinUntil([&] { return detailCalls == 2; }));
    c->act(controls[1]);
    ASSERT_TRUE(test::spinUntil([&] { return detailCalls == 3; }));
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].titleKey, "shopr_nack_title");
    // A nack has its own title but shares the dispute's submit text. Only the dispute asks for
    // proofs, so only its record ends with k1,k2.
    EXPECT_EQ(notes[0].submitKey, "shopr_act_dispute");
    EXPECT_FALSE(notes[0].withProofs);
    EXPECT_EQ(notes[1].keyPrefix, "shopr_dispute");
    EXPECT_TRUE(notes[1].withProofs);
    EXPECT_EQ(notes[1].orderid, "77");
    EXPECT_EQ(acted, (QStringList{"nack late parcel", "dispute late parcel k1,k2"}));

    c->act(shopLegControls(refund, refund.legs[0], false)[0]);
    ASSERT_TRUE(test::spinUntil([&] { return detailCalls == 4; }));
    EXPECT_EQ(acted.last(), "ack 8");
    EXPECT_EQ(asked.last().title, "shopr_ack_title");
    EXPECT_EQ(toasts.last(), "shopr_done_ok");
}

TEST_F(ShopRefundDetailControllerTest, TheDisputePageReloadsTheRefundWhenItCloses) {
    served = refundJson(Json::array());
    // The dispute id comes from the refund, so the page can be opened only after the first load
    // has arrived.
    served["disputeid"] = "61";
    auto gate = std::make_shared<FlightSignal>();
    ShopRefundDetailDeps d = deps();
    // Captured by reference below and declared before the controller, so it is destroyed after it.
    QStringList opened;
    d.openDispute = keepCaptures([gate, &opened](QString mid, QString did, bool store) -> QCoro::Task<> {
        opened << mid + "/" + did + (store ? " store" : " buyer");
        co_await qCoro(gate.get(), &FlightSignal::done);
    });
    auto c = std::make_unique<ShopRefundDetailController>(std::move(d), ShopRefundDetailArgs{"5", "31", true});
    c->start();
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().refund.has_value(); }));
    c->openDispute();
    // No waiting here: the page is asked for within the call itself, with the merchant from the
    // arguments and the store flag passed on.
    ASSERT_EQ(opened, QStringList{"5/61 store"});
    QCoreApplication::processEvents();
    // The open page holds the reload back; it starts once the gate lets the awaited page finish.
    EXPECT_EQ(detailCalls, 1);
    Q_EMIT gate->done();
    ASSERT_TRUE(test::spinUntil([&] { return detailCalls == 2; }));
}

}  // namespace zk::shop_refund_detail_test
