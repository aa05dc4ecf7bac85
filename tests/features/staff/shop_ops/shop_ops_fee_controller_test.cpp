// The fee rules page's controller over held replies: the load and the
// startable check at once, only the newest load applied, a refresh failure
// keeping the rules, a denial for good; one launch at a time, a reload only
// on an outcome; the edit's exact prefill and none for an id past 64 bits.
#include "features/staff/shop_ops/shop_ops_fee_controller.h"

#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "core/waker.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "support/test_util.h"
#include "support/held_workers.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace zk {

namespace shop_ops_fee_controller_test_detail {

// Several passes, because a coroutine resumed in one pass may queue more work for the next. It
// does not wait for other threads, so the tests that read on a pool use spinUntil instead.
void settle() {
    for (int k = 0; k < 4; ++k) QCoreApplication::processEvents();
}

// One rules request parked at its gate. The fake reads the other fields only after the gate fires,
// so they have to be set before notify(). An empty answer makes the load throw with key and
// message.
struct Held {
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    std::optional<QList<AdminShopFeeRule>> answer;
    QString key = QStringLiteral("shop.failed");
    QString message;
};

// The parse result is dereferenced unchecked, so pass only an id and version that maybe() accepts.
// The fixed rate, store kind and MYR fee come back in the prefill that the launch test compares.
AdminShopFeeRule rule(const char* id, qint64 ver) {
    return *AdminShopFeeRule::maybe(Json{{"ruleid", id}, {"ver", ver}, {"rate_bps", 250}, {"store_kind", 1},
                                         {"min_fee", {{"MYR", "50"}}}, {"max_fee", Json::object()}});
}

struct Fixture {
    QList<std::shared_ptr<Held>> loads;
    std::shared_ptr<Waker> startable = std::make_shared<Waker>();
    // What the startable check will answer: yes, no, or empty for not known. It is read only after
    // the gate opens, so a test can change it until then.
    std::optional<bool> may = true;
    int asked = 0;
    std::shared_ptr<Waker> launchGate = std::make_shared<Waker>();
    std::optional<ShopOpsStartResult> outcome;
    QList<Json> launched;
    // Declared last so that it is destroyed first, while the lists and gates its callbacks reach
    // through the fixture still exist.
    std::unique_ptr<ShopOpsFeeController> c;

    Fixture() {
        ShopOpsFeeDeps d;
        // Each load gets its own Held, so a test can answer loads by index and out of order. The
        // local shared pointer keeps that Held alive while the coroutine is suspended.
        d.rules = keepCaptures([this]() -> QCoro::Task<QList<AdminShopFeeRule>> {
            auto call = std::make_shared<Held>();
            loads.append(call);
            co_await call->gate->next();
            if (!call->answer) throw AdminShopOpsError(call->key, call->message);
            co_return std::as_const(*call->answer);
        });
        d.canStart = keepCaptures([this](QString biztype) -> QCoro::Task<std::optional<bool>> {
            EXPECT_EQ(biztype, QStringLiteral("shop_fee_rule"));
            ++asked;
            co_await startable->next();
            co_return may;
        });
        d.launch = keepCaptures([this](QWidget*, QString biztype, Json data) -> QCoro::Task<std::optional<ShopOpsStartResult>> {
            EXPECT_EQ(biztype, QStringLiteral("shop_fee_rule"));
            // Recorded before the wait, so the count includes a launch whose form is still open.
            // The outcome is read only after the gate opens.
            launched << data;
            co_await launchGate->next();
            co_return outcome;
        });
        c = std::make_unique<ShopOpsFeeController>(std::move(d));
    }
    // Ends load i, which must already have been asked for: with these rules, or as a failure under
    // the given key when rules is empty. The fields go in before notify() because the resumed load
    // reads them.
    void answer(int i, std::optional<QList<AdminShopFeeRule>> rules, const char* key = "shop.failed") {
        loads[i]->answer = std::move(rules);
        loads[i]->key = QString::fromLatin1(key);
        loads[i]->gate->notify();
        settle();
    }
    // Lets the startable check finish but leaves the first load held; the test answers load 0
    // itself.
    void started() {
        c->start();
        settle();
        startable->notify();
        settle();
    }
};

// The server's reply as the transport hands it on.
QCoro::Task<Result> replied(Json reply) { co_return Result::fromMap(std::move(reply)); }

// Gives the same reply to every request, whatever its path or body. The reply is captured by copy,
// so it may outlive the argument.
AdminShopOpsApi::Post answering(const Json& reply) {
    return [reply](QString, Json, bool) { return replied(reply); };
}

// "ruleid/ver" of each rule, in order; or the refusal's key.
QCoro::Task<> readInto(AdminShopOpsApi* api, std::optional<QStringList>* out) {
    // Collected locally and handed over in one step at the end, so a set out means the whole read
    // finished, whether with rules or with a refusal.
    QStringList read;
    try {
        auto call = api->feeRules();
        const QList<AdminShopFeeRule> rules = co_await call;
        for (const AdminShopFeeRule& r : rules) read << r.ruleid + QLatin1Char('/') + QString::number(r.ver);
    } catch (const AdminShopOpsError& e) {
        read = {QStringLiteral("refused: ") + e.key()};
    }
    *out = read;
}

// Spins the event loop because with readers set the result comes by way of another thread. If
// nothing arrives, the placeholder text fails the caller's comparison too.
QStringList readOut(AdminShopOpsApi& api) {
    std::optional<QStringList> out;
    runDetached(readInto(&api, &out), QStringLiteral("fee rules read"));
    EXPECT_TRUE(test::spinUntil([&] { return out.has_value(); }));
    return out.value_or(QStringList{QStringLiteral("not read")});
}

}  // namespace shop_ops_fee_controller_test_detail

TEST(ShopOpsFeeController, LoadsAndAsksTogetherAndOnlyTheNewestLoadLands) {
    namespace d = shop_ops_fee_controller_test_detail;
    d::Fixture f;
    f.c->start();
    d::settle();
    // Both asked before either answers.
    ASSERT_EQ(f.loads.size(), 1);
    EXPECT_EQ(f.asked, 1);
    EXPECT_FALSE(f.c->rules());
    // A second load starts while the first is still held, so index 1 is the newer one and is
    // answered first below.
    f.c->reload();
    d::settle();
    f.answer(1, QList<AdminShopFeeRule>{d::rule("9", 1)});
    f.answer(0, QList<AdminShopFeeRule>{d::rule("1", 1)});  // older: dropped
    ASSERT_TRUE(f.c->rules());
    EXPECT_EQ(f.c->rules()->first().ruleid, QStringLiteral("9"));
    // The rules have landed but the startable check is still held, so nothing may be offered yet.
    EXPECT_FALSE(f.c->startableChecked());
    EXPECT_FALSE(f.c->newOffered());
    f.startable->notify();
    d::settle();
    EXPECT_TRUE(f.c->startableChecked());
    EXPECT_TRUE(f.c->newOffered());

    // A failed refresh keeps the rules without a message on them; a denial takes the page for good.
    f.c->reload();
    d::settle();
    // Fails with the default key and an empty message, which leaves the general load error as the
    // text.
    f.answer(2, std::nullopt);
    EXPECT_EQ(f.c->rules()->size(), 1);
    EXPECT_EQ(f.c->errorText(), QStringLiteral("msg_load_failed"));
    f.c->reload();
    d::settle();
    f.answer(3, std::nullopt, "system.permission_denied");
    EXPECT_TRUE(f.c->denied());
    EXPECT_FALSE(f.c->newOffered());
    f.c->reload();
    d::settle();
    // A reload after the denial still sends a request, the fifth, and even its success does not
    // lift the denial.
    f.answer(4, QList<AdminShopFeeRule>{});
    EXPECT_TRUE(f.c->denied());

    // Closed while a load runs: the late reply changes nothing.
    d::Fixture g;
    g.c->start();
    d::settle();
    g.c->onClose();
    g.answer(0, QList<AdminShopFeeRule>{d::rule("9", 1)});
    EXPECT_FALSE(g.c->rules());
}

TEST(ShopOpsFeeController, AnUnknownStartableOffersNothingAndSaysSo) {
    namespace d = shop_ops_fee_controller_test_detail;
    for (const std::optional<bool> may : {std::optional<bool>(false), std::optional<bool>()}) {
        d::Fixture f;
        f.may = may;
        f.started();
        // The rules are loaded first, so that only the startable answer can be what withholds the
        // actions.
        f.answer(0, QList<AdminShopFeeRule>{d::rule("9", 1)});
        EXPECT_FALSE(f.c->newOffered());
        EXPECT_FALSE(f.c->editOffered(d::rule("9", 1)));
        EXPECT_EQ(f.c->startableUnknown(), !may.has_value());
        // Launching directly must be refused as well, not just left unoffered.
        f.c->launchNew(nullptr);
        f.c->launchEdit(nullptr, d::rule("9", 1));
        d::settle();
        EXPECT_TRUE(f.launched.isEmpty());
    }
}

TEST(ShopOpsFeeController, OneLaunchAtATimeAndAReloadOnlyOnAnOutcome) {
    namespace d = shop_ops_fee_controller_test_detail;
    d::Fixture f;
    f.started();
    // The first id is 2^63 - 1, the largest signed 64-bit value. The second also has 19 digits but
    // is larger; it would fit an unsigned 64-bit integer, so the limit being checked is the signed
    // one.
    f.answer(0, QList<AdminShopFeeRule>{d::rule("9223372036854775807", 2), d::rule("9999999999999999999", 1)});

    // An id past 64 bits offers no edit; the one that fits sends its exact prefill.
    EXPECT_FALSE(f.c->editOffered(d::rule("9999999999999999999", 1)));
    f.c->launchEdit(nullptr, d::rule("9999999999999999999", 1));
    d::settle();
    EXPECT_TRUE(f.launched.isEmpty());
    f.c->launchEdit(nullptr, d::rule("9223372036854775807", 2));
    d::settle();
    ASSERT_EQ(f.launched.size(), 1);
    // The id goes out as a JSON number while the fee amounts stay strings, and the fields rule()
    // leaves out (catid, credit_tier, method) are sent as 0.
    EXPECT_EQ(f.launched[0].dump(), R"({"ruleid":9223372036854775807,"catid":0,"store_kind":1,"credit_tier":0,)"
                                    R"("method":0,"rate_bps":250,"min_fee":{"MYR":"50"},"max_fee":{}})");
    EXPECT_TRUE(f.c->launching());
    f.c->launchNew(nullptr);  // while one is open
    d::settle();
    EXPECT_EQ(f.launched.size(), 1);
    // Left without an outcome: no reload.
    f.outcome.reset();
    f.launchGate->notify();
    d::settle();
    EXPECT_FALSE(f.c->launching());
    EXPECT_EQ(f.loads.size(), 1);

    f.c->launchNew(nullptr);
    d::settle();
    ASSERT_EQ(f.launched.size(), 2);
    EXPECT_EQ(f.launched[1].dump(), "{}");
    // A refusal still counts as an outcome, so the loads go from one to two; only an empty result
    // skips the reload.
    f.outcome = ShopOpsStartResult::refused;
    f.launchGate->notify();
    d::settle();
    EXPECT_EQ(f.loads.size(), 2);
}

}  // namespace zk

namespace zk {

// Read on the transport's reader threads, the rules are what the reply's own
// turn reads, in reply order, and a refusal throws the same; a read that
// lands after the page closed (or went) changes nothing.
TEST(ShopOpsFeeController, RulesReadOnTheReadersAreThoseReadInPlaceAndALateReadIsDropped) {
    namespace d = shop_ops_fee_controller_test_detail;
    const auto item = [](const char* id, qint64 ver) { return Json{{"ruleid", id}, {"ver", ver}, {"rate_bps", 100}}; };
    const auto ok = [](Json items) { return Json{{"state", 1}, {"value", {{"items", std::move(items)}}}}; };
    struct Case {
        const char* name;
        Json reply;
        QStringList read;
    } cases[] = {
        {"versions in reply order, one without an id dropped",
         ok(Json::array({item("7", 2), Json{{"ver", 1}}, item("3", 1), item("7", 1)})), {"7/2", "3/1", "7/1"}},
        {"items not a list", ok(Json{{"a", 1}}), {}},
        {"no value", Json{{"state", 1}}, {}},
        {"a refusal", Json{{"state", -1}, {"key", "shop.no_access"}, {"message", "no"}}, {"refused: shop.no_access"}},
    };
    const auto readers = std::make_shared<QThreadPool>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No readers are set here, so the reply is parsed in its own turn. Both objects are held
        // to the same expected list, which also proves them equal to each other.
        AdminShopOpsApi inPlace(d::answering(c.reply), {}, {});
        AdminShopOpsApi onReaders(d::answering(c.reply), {}, {});
        onReaders.setReaders(readers);
        EXPECT_EQ(d::readOut(inPlace), c.read);
        EXPECT_EQ(d::readOut(onReaders), c.read);
    }

    // The one reader held busy, so that the page's read waits behind it.
    readers->setMaxThreadCount(1);
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the page gone" : "the page closed");
        test::HeldWorkers held(1, readers.get());
        auto api = std::make_shared<AdminShopOpsApi>(d::answering(cases[0].reply), AdminShopOpsApi::StepUp{},
                                                     AdminShopOpsApi::StepUpBlobs{});
        api->setReaders(readers);
        auto landed = std::make_shared<int>(0);
        ShopOpsFeeDeps deps;
        // The count rises once the read has resumed, whether or not the page still exists. A
        // coroutine lambda's captures live in its closure rather than in its frame, and here they
        // are needed after the controller owning the callbacks is gone, hence keepCaptures.
        deps.rules = keepCaptures([api, landed]() -> QCoro::Task<QList<AdminShopFeeRule>> {
            auto call = api->feeRules();
            QList<AdminShopFeeRule> rules = co_await call;
            ++*landed;
            co_return rules;
        });
        auto c = std::make_unique<ShopOpsFeeController>(std::move(deps));
        c->start();
        d::settle();
        // Taken after start() has settled, so that only a change made by the late read could move
        // it.
        const int before = c->revision().get();
        // Shows that the read is still queued behind the busy thread when the page closes.
        EXPECT_EQ(*landed, 0);
        c->onClose();
        if (gone) c.reset();
        held.release();
        // Waits until the read has really come back; otherwise the checks below would pass merely
        // because nothing had happened yet.
        ASSERT_TRUE(test::spinUntil([&] { return *landed == 1; }));
        d::settle();
        // With the controller destroyed there is nothing to inspect; that round checks that the
        // read completes without it.
        if (!gone) {
            EXPECT_FALSE(c->rules());
            EXPECT_TRUE(c->groups().isEmpty());
            EXPECT_EQ(c->revision().get(), before);
        }
    }
}

}  // namespace zk
