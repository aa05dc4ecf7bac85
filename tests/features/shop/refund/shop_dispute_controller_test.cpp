// The dispute page's state over scripted calls: the order fetched once, the
// evidence button's rounds by the viewer's party, the deadline only while the
// parties are asked, the verdict's unit, the identities handed to the
// evidence sheet (the order's buyer for the store, the chat contact for the
// buyer, "" for malformed serial numbers) and late replies dropped.
#include "features/shop/refund/shop_dispute_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/order/shop_order_failure.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_dispute_test {

// The fixture scripts each call the dispute controller makes and counts or records it, so a test
// changes a field such as served or failKey, reloads, and reads the controller's state. KeyTexts
// registers itself as the translator for as long as the fixture lives and returns the key with its
// parameters, which lets the tests compare labels without a language pack. Dispute replies can be
// held at gates and let go in another order, which is how late replies are produced. The static
// helpers for labels, deadlines and units are also tested directly on parsed JSON.
class KeyTexts : public Translator {
public:
    KeyTexts() { Registry::instance().bind<Translator>(this); }
    ~KeyTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // A key with parameters becomes, for example, "shopd_act_evidence n=2". QMap iterates in
        // key order, so several parameters always come out in the same order.
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return parts.join(' ');
    }
};

// The parsed result is dereferenced at once, so the value has to be a dispute that fromJson
// accepts.
ShopDispute disputeOf(const Json& value) { return *ShopDispute::fromJson(value); }

// The buyer has used one of three rounds and the store has no entry in rounds. Tests copy this
// JSON and change single fields.
Json disputeJson(int state = 10) {
    return Json{{"disputeid", "61"}, {"merchantid", "5"}, {"orderid", "77"}, {"kind", 1}, {"state", state},
                {"deadline_ms", 1767000000000LL}, {"rounds_max", 3}, {"rounds", Json{{"b", 1}}},
                {"actions", Json::array({"evidence"})}};
}

class ShopDisputeControllerTest : public ::testing::Test {
protected:
    KeyTexts texts;
    Json served = disputeJson();
    int disputeCalls = 0;
    int orderCalls = 0;
    int contactCalls = 0;
    bool holdDispute = false;
    // One gate for each held dispute call, in the order of the calls.
    QList<std::shared_ptr<FlightSignal>> gates;
    std::optional<ShopOrderContact> contact = ShopOrderContact{"Kopi Corner", "2000000000000000042"};
    QString buyerSn = "1000000000000000007";
    QString mySn = "1000000000000000007";
    QList<ShopDisputeEvidenceAsk> sheets;
    bool sheetDone = true;
    // Empty means the dispute call succeeds. "feature.off" throws its own error type, and any
    // other key goes out as a ShopOrderFailure.
    std::optional<std::string> failKey;

    std::unique_ptr<ShopDisputeController> open(bool store, QString did = "61") {
        ShopDisputeDeps d;
        // A lambda's captures live in the lambda object and not in the coroutine's frame, and this
        // coroutine can suspend, so it is wrapped in keepCaptures. The calls below finish without
        // suspending.
        d.dispute = keepCaptures([this](QString, QString, bool) -> QCoro::Task<ShopDispute> {
            ++disputeCalls;
            // The reply and the failure are fixed when the call is made, before any waiting. A
            // test can therefore change served for the next call while an older reply is still
            // held.
            const Json snapshot = served;
            const auto fail = failKey;
            if (holdDispute) {
                // The coroutine keeps its own reference to the gate, so a test may take the gate
                // out of the list while it is being awaited.
                auto gate = std::make_shared<FlightSignal>();
                gates.append(gate);
                co_await qCoro(gate.get(), &FlightSignal::done);
            }
            if (fail == "feature.off") throw ShopFeatureOffError();
            if (fail) throw ShopOrderFailure(QString::fromStdString(*fail), {}, Json::object());
            co_return disputeOf(snapshot);
        });
        d.order = [this](QString, QString, bool) -> QCoro::Task<ShopOrderDetail> {
            ++orderCalls;
            co_return ShopOrderDetail::fromJson(Json{
                {"order", Json{{"orderid", "77"}, {"merchantid", "5"}, {"buyer", Json{{"sn", buyerSn.toStdString()}, {"nick", "Ann"}}}}},
                {"lines", Json::array({Json{{"lineid", "1"}, {"line", Json{{"fiat", "SGD"}, {"amount", "100"}, {"decimals", 2}}}}})}});
        };
        d.contact = [this](QString, QString) -> QCoro::Task<std::optional<ShopOrderContact>> {
            ++contactCalls;
            co_return contact;
        };
        d.mySn = [this] { return mySn; };
        d.evidenceSheet = [this](ShopDisputeEvidenceAsk a) -> QCoro::Task<bool> {
            sheets << a;
            co_return sheetDone;
        };
        auto c = std::make_unique<ShopDisputeController>(std::move(d), ShopDisputeArgs{"5", did, store});
        c->start();
        return c;
    }
    // Waits for the order and not just the dispute, because the buyer's identity and the fallback
    // unit come from it.
    std::unique_ptr<ShopDisputeController> shown(bool store) {
        auto c = open(store);
        EXPECT_TRUE(test::spinUntil([&] { return c->state().get().order.has_value(); }));
        return c;
    }
};

TEST_F(ShopDisputeControllerTest, TheEvidenceButtonCountsTheViewersRoundsAndTheDeadlineShowsOnlyWhileAsked) {
    const ShopDispute d = disputeOf(disputeJson());
    // The buyer has 3 - 1 = 2 rounds left. The store has used none, so all 3 remain.
    EXPECT_EQ(ShopDisputeController::evidenceLabel(d, false), "shopd_act_evidence n=2");
    EXPECT_EQ(ShopDisputeController::evidenceLabel(d, true), "shopd_act_evidence n=3");
    Json unlimited = disputeJson();
    // A maximum of 0 means no limit, so the label carries no number for either party.
    unlimited["rounds_max"] = 0;
    EXPECT_EQ(ShopDisputeController::evidenceLabel(disputeOf(unlimited), false), "shopd_act_evidence_plain");
    EXPECT_EQ(ShopDisputeController::evidenceLabel(disputeOf(unlimited), true), "shopd_act_evidence_plain");

    for (const auto& [state, key] : QList<QPair<int, QString>>{{10, "shopd_due_10"}, {20, "shopd_due_20"}, {30, ""}, {40, ""}}) {
        // Only the part before the first space is compared: that is the key, and the parameters
        // after it hold the formatted time. An empty line gives an empty key, as expected for the
        // states 30 and 40.
        const QString line = ShopDisputeController::deadlineText(disputeOf(disputeJson(state)));
        EXPECT_EQ(line.section(' ', 0, 0), key) << state;
    }
    Json noDue = disputeJson();
    noDue["deadline_ms"] = 0;
    EXPECT_TRUE(ShopDisputeController::deadlineText(disputeOf(noDue)).isEmpty());
}

TEST_F(ShopDisputeControllerTest, TheVerdictsUnitPrefersTheEmbeddedRefundThenTheCurrencyThenTheOrder) {
    auto c = shown(false);
    const std::optional<ShopOrderDetail> order = c->state().get().order;
    Json plain = disputeJson();
    // With no currency on the dispute the unit comes from the order, whose line is in SGD; without
    // the order there is no unit at all.
    EXPECT_EQ(ShopDisputeController::unitOf(disputeOf(plain), order)->fiat, "SGD");
    EXPECT_FALSE(ShopDisputeController::unitOf(disputeOf(plain), std::nullopt));
    plain["currency"] = "MYR";
    EXPECT_EQ(ShopDisputeController::unitOf(disputeOf(plain), std::nullopt)->fiat, "MYR");
    // An embedded refund without a currency takes the order's, even with the dispute's currency set.
    plain["refund"] = Json{{"refundid", "31"}, {"currency", ""}};
    EXPECT_EQ(ShopDisputeController::unitOf(disputeOf(plain), order)->fiat, "SGD");
}

TEST_F(ShopDisputeControllerTest, TheOrderIsFetchedOncePerPage) {
    auto c = shown(false);
    c->reload();
    ASSERT_TRUE(test::spinUntil([&] { return disputeCalls == 2; }));
    // Gives a second order call the chance to run before the calls are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(orderCalls, 1);
}

TEST_F(ShopDisputeControllerTest, TheEvidenceSheetGetsTheOtherPartyOfTheViewersSide) {
    auto store = shown(true);
    // The store's peer is the buyer named in the order, so the chat contact is never asked for.
    store->addEvidence();
    ASSERT_TRUE(test::spinUntil([&] { return disputeCalls == 2; }));  // done: reloaded
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].peerSn, "1000000000000000007");
    EXPECT_EQ(sheets[0].peerName, "Ann");
    EXPECT_EQ(sheets[0].left, 3);
    EXPECT_EQ(contactCalls, 0);

    auto buyer = shown(false);
    buyer->addEvidence();
    ASSERT_TRUE(test::spinUntil([&] { return sheets.size() == 2; }));
    EXPECT_EQ(contactCalls, 1);
    EXPECT_EQ(sheets[1].peerSn, "2000000000000000042");
    EXPECT_EQ(sheets[1].peerName, "Kopi Corner");
    EXPECT_EQ(sheets[1].left, 2);
    EXPECT_EQ(sheets[1].mySn, mySn);

    // Serial numbers the bundle would refuse go as "".
    mySn = "0100";
    contact = ShopOrderContact{"Kopi Corner", "123456789012345678901"};
    sheetDone = false;
    const int loads = disputeCalls;
    buyer->addEvidence();
    ASSERT_TRUE(test::spinUntil([&] { return sheets.size() == 3; }));
    EXPECT_EQ(sheets[2].mySn, "");
    EXPECT_EQ(sheets[2].peerSn, "");
    QCoreApplication::processEvents();
    EXPECT_EQ(disputeCalls, loads);  // a dismissed sheet reloads nothing

    // Without "evidence" listed the sheet never opens.
    served["actions"] = Json::array();
    // The controller goes by the dispute it has loaded, so the shortened action list has to arrive
    // before the button is tried.
    buyer->reload();
    ASSERT_TRUE(test::spinUntil([&] { return buyer->state().get().dispute->actions.isEmpty(); }));
    buyer->addEvidence();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheets.size(), 3);
}

TEST_F(ShopDisputeControllerTest, FailuresAndLateRepliesKeepToTheirRules) {
    // Neither id is a plain positive number, so the page is marked not found straight from start,
    // and the count below shows that no call went out.
    for (const auto& [id, found] : QList<QPair<QString, bool>>{{"0", false}, {"061", false}}) {
        auto c = open(false, id);
        EXPECT_TRUE(c->state().get().notFound);
    }
    EXPECT_EQ(disputeCalls, 0);
    failKey = "shop.not_found";
    auto gone = open(false);
    ASSERT_TRUE(test::spinUntil([&] { return gone->state().get().notFound; }));
    failKey = "feature.off";
    auto off = open(false);
    ASSERT_TRUE(test::spinUntil([&] { return off->state().get().featureOff; }));
    failKey.reset();

    auto c = shown(true);
    // A reload that fails sets the flag but leaves the dispute already on the page in place.
    failKey = "system.busy";
    c->reload();
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().failed; }));
    EXPECT_TRUE(c->state().get().dispute);
    failKey.reset();

    // Two reloads are now in flight: the first gate holds a reply with state 20, the second one
    // with state 40. The newer is let go first, and the older reply that follows must not put
    // state 20 back.
    holdDispute = true;
    served["state"] = 20;
    c->reload();
    served["state"] = 40;
    c->reload();
    ASSERT_EQ(gates.size(), 2);
    Q_EMIT gates.takeAt(1)->done();
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().dispute->state == 40; }));
    Q_EMIT gates.takeAt(0)->done();
    QCoreApplication::processEvents();
    EXPECT_EQ(c->state().get().dispute->state, 40);

    served["state"] = 30;
    c->reload();
    c->onClose();
    // Both earlier gates were taken out, so index 0 is the gate of the reload that was running
    // when the page closed.
    Q_EMIT gates.takeAt(0)->done();
    QCoreApplication::processEvents();
    EXPECT_FALSE(c->state().get().failed);
    EXPECT_EQ(c->state().get().dispute->state, 40);
}

}  // namespace zk::shop_dispute_test
