// The console over a fake cache and client: a bad store id calls nothing, a
// cached store paints at once, every action runs alone and reloads past the
// cache, a stale pause shows the server's store with its warning, close and
// binding tell an unknown outcome, and a row's page reloads once it closes.
#include "features/shop/manage/shop_manage_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/waker.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_manage_controller_test {

// Runs the controller against lambdas that write what they are asked into string lists and answer
// from the fixture's members. A test steers the fake server by assigning those members, acts on
// the controller and compares the lists. open() builds and starts a controller, settle() then
// turns the event loop so its coroutines can move on, and only after that are the effects read.
// Loads and state changes can be parked on a shared gate, which is how a test looks at the state
// while a request is still in flight.
ShopManage store(Json changes = Json::object()) {
    Json s{{"merchantid", "7"}, {"state", 1}, {"version", "v1"}, {"name", {{"zh", "Kopi"}}}, {"my", {{"rel", 1}}}};
    // Whole top-level keys are replaced, not merged: store({{"state", 2}, {"version", "v2"}})
    // keeps merchantid "7" and the name, while a new "name" object drops "Kopi" entirely.
    for (auto it = changes.begin(); it != changes.end(); ++it) s[it.key()] = it.value();
    return ShopManage::fromJson(s);
}

// The msg is the same for each failure, so a difference in how the controller reacts comes from
// the key: shop.conflict reloads after a pause, shop.locked does not.
Result failure(const char* key) {
    return Result::fromMap(Json{{"state", -1}, {"key", key}, {"msg", "no"}});
}

// The lambdas capture this fixture, so a controller from open() must not outlive it; the tests
// keep it in a local for that reason.
class ShopManageControllerTest : public ::testing::Test {
protected:
    std::unique_ptr<ShopManageController> open(QString merchantid = QStringLiteral("7")) {
        ShopManageDeps d;
        // Answers without suspending and whatever the id; empty by default, so a test starts
        // without a cached store unless it sets one.
        d.peek = [this](QString) { return cached; };
        // Lambdas that can suspend go through keepCaptures: a coroutine reads its captures from
        // the closure object, which may be gone by the time it resumes. Those without a co_await
        // run to their end within the call.
        d.load = keepCaptures([this](QString id, bool force) -> QCoro::Task<std::optional<ShopManage>> {
            // Written before the gate, so a parked load is already counted. A load past the cache
            // reads "7:force", an ordinary one "7".
            loads << (id + (force ? QStringLiteral(":force") : QString()));
            // hold is read only when the call arrives. Clearing it later does not free a call that
            // is already parked; that takes gate->notify().
            if (hold) co_await gate->next();
            // server is read after the gate, so a parked load answers with what the member holds
            // on resuming. An empty one is a failed load.
            co_return std::optional<ShopManage>(server);
        });
        // Asked separately because an empty load alone cannot say whether the feature is off or
        // the request failed.
        d.featureOff = [this] { return off; };
        d.changed = [this](QString id) { changed << id; };
        d.setState = keepCaptures([this](QString id, QString version, qint64 state) -> QCoro::Task<Result> {
            // The two-argument arg() fills %1 and %2 in one pass and the next one takes %3, giving
            // "state 7 v1 2": id, version sent, state wanted.
            calls << QStringLiteral("state %1 %2 %3").arg(id, version).arg(state);
            if (hold) co_await gate->next();
            co_return Result(answer);
        });
        // Close and bindEntity answer from stepped, where an empty optional means the verification
        // was cancelled and there is no result at all.
        d.close = [this](QString id, QString version) -> QCoro::Task<std::optional<Result>> {
            calls << QStringLiteral("close %1 %2").arg(id, version);
            co_return std::optional<Result>(stepped);
        };
        d.leave = [this](QString id) -> QCoro::Task<Result> {
            calls << QStringLiteral("leave ") + id;
            co_return Result(answer);
        };
        d.cancelTransfer = [this](QString id) -> QCoro::Task<Result> {
            calls << QStringLiteral("cancel ") + id;
            co_return Result(answer);
        };
        d.openCheck = [this]() -> QCoro::Task<ShopOpenCheck> {
            calls << QStringLiteral("check");
            // An unset check plays a request that fails by throwing. "check" is logged before
            // that, so calls is not empty after a failed bind.
            if (!check) throw std::runtime_error("offline");
            co_return ShopOpenCheck(*check);  // a copy: the task would move from the member
        };
        d.bindEntity = [this](QString id, QString version, QString line) -> QCoro::Task<std::optional<Result>> {
            calls << QStringLiteral("bind %1 %2 %3").arg(id, version, line);
            co_return std::optional<Result>(stepped);
        };
        d.pickEntity = [this](AppSelectOptions<QString> options) -> QCoro::Task<std::optional<QString>> {
            // Values pile up over several calls, so a test sees everything offered since it began.
            // An empty picked is a dismissed sheet.
            for (const AppSelectOption<QString>& o : options) offered << o.value;
            co_return std::optional<QString>(picked);
        };
        d.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            asked << args.title;
            co_return yes;
        };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.leavePage = [this] { ++left; };
        auto c = std::make_unique<ShopManageController>(std::move(d), merchantid);
        // Started before it is returned, so what the controller does without suspending, such as
        // painting a cached store, can be read with no settle().
        c->start();
        return c;
    }
    void settle() {
        // A resumed coroutine can post new events that one pass does not reach, hence several
        // passes. None of them waits, so a call parked on the gate stays parked and the test goes
        // on.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // gtest builds a new fixture for each test, so these defaults and the empty lists come back by
    // themselves; only a test that loops over cases has to clear them.
    std::optional<ShopManage> cached, server = store();
    bool off = false, hold = false, yes = true;
    // One gate serves both load and setState, so a test that holds an action must think of the
    // loads that follow it too.
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    // Answers setState, leave and cancelTransfer; stepped below answers the two calls that can
    // also end without a result.
    Result answer = Result::fromMap(Json{{"state", 1}});
    std::optional<Result> stepped = Result::fromMap(Json{{"state", 1}});
    std::optional<ShopOpenCheck> check;
    std::optional<QString> picked;
    QStringList loads, changed, calls, asked, toasts, offered;
    int left = 0;
};

TEST_F(ShopManageControllerTest, AStoreIdThatNamesNoStoreCallsNothing) {
    // Both spellings of "no store" are tried. loading must be false as well, or the page would
    // wait for a load that was never sent.
    for (const char* id : {"", "0"}) {
        auto c = open(QString::fromLatin1(id));
        settle();
        EXPECT_TRUE(loads.isEmpty()) << id;
        EXPECT_FALSE(c->state().get().store) << id;
        EXPECT_FALSE(c->state().get().loading) << id;
    }
}

TEST_F(ShopManageControllerTest, ACachedStorePaintsAtOnceAndAFailedLoadKeepsIt) {
    cached = store({{"name", {{"zh", "Cached"}}}});
    server.reset();
    // Parks the first load, so the cached name and loading == true can be seen together before the
    // empty answer arrives.
    hold = true;
    auto c = open();
    ASSERT_TRUE(c->state().get().store);
    EXPECT_EQ(c->title().get(), QStringLiteral("Cached"));
    EXPECT_TRUE(c->state().get().loading);
    gate->notify();
    settle();
    EXPECT_EQ(loads, QStringList{QStringLiteral("7")});
    EXPECT_TRUE(c->state().get().failed);
    EXPECT_FALSE(c->state().get().featureOff);
    // The failure is flagged beside the store and does not replace it; the name is still the
    // cached one.
    ASSERT_TRUE(c->state().get().store);
    EXPECT_EQ(c->state().get().store->displayName(QStringLiteral("zh")), QStringLiteral("Cached"));
}

TEST_F(ShopManageControllerTest, ASwitchedOffShopIsToldApartFromAFailedLoad) {
    server.reset();
    off = true;
    auto c = open();
    settle();
    EXPECT_TRUE(c->state().get().featureOff);
}

TEST_F(ShopManageControllerTest, AStalePauseReloadsTheStoreAndSaysSo) {
    auto c = open();
    settle();
    answer = failure("shop.conflict");
    // Both members change before the tap: the conflict answers the pause of v1, and the reload it
    // causes must find v2, already paused.
    server = store({{"state", 2}, {"version", "v2"}});
    c->toggle();
    settle();
    EXPECT_EQ(calls, QStringList{QStringLiteral("state 7 v1 2")});
    EXPECT_EQ(changed, QStringList{QStringLiteral("7")});
    // An ordinary load could give back the cached v1, and the next tap would then send the old
    // version again.
    EXPECT_EQ(loads.last(), QStringLiteral("7:force"));
    EXPECT_EQ(c->state().get().store->state, 2);
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopm_conflict_reloaded"))});
    // Resuming the paused store sends state 1 with the new version.
    answer = Result::fromMap(Json{{"state", 1}});
    c->toggle();
    settle();
    EXPECT_EQ(calls.last(), QStringLiteral("state 7 v2 1"));
}

TEST_F(ShopManageControllerTest, AnotherFailureOfThePauseLeavesThePageAsItWas) {
    auto c = open();
    settle();
    answer = failure("shop.locked");
    // The count is taken after the first load, so equality below means this failure caused no
    // further one.
    const qsizetype before = loads.size();
    c->toggle();
    settle();
    EXPECT_EQ(loads.size(), before);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ShopManageControllerTest, OneActionRunsAtATime) {
    auto c = open();
    settle();
    // Set only after the first load has finished, since that load would otherwise stop at the same
    // gate.
    hold = true;
    c->toggle();
    settle();
    EXPECT_TRUE(c->state().get().acting);
    // With the first pause parked, a second tap, a leave and a cancel must add nothing to calls.
    c->toggle();
    c->leave();
    c->cancelTransfer();
    settle();
    EXPECT_EQ(calls, QStringList{QStringLiteral("state 7 v1 2")});
    // Cleared before the notify, so that a load following the action is not parked in turn and
    // acting can end.
    hold = false;
    gate->notify();
    settle();
    EXPECT_FALSE(c->state().get().acting);
}

TEST_F(ShopManageControllerTest, CloseLeavesOnSuccessAndReloadsOnAnUnknownOutcome) {
    struct Case {
        const char* name;
        std::optional<Result> stepped;
        int left;
        QStringList toasts;
    };
    // Each case gives the answer, the number of times the page is left and the toasts. A cancelled
    // verification is silent but keeps the page open.
    const Case cases[] = {
        {"closed", Result::fromMap(Json{{"state", 1}}), 1, {}},
        {"unknown outcome", failure("shop.uncertain"), 0, {zk::tr(QStringLiteral("shopm_uncertain"))}},
        {"verification cancelled", std::nullopt, 0, {}},
    };
    for (const Case& k : cases) {
        // The controller is new in each round but the fixture is not, so the lists and the counter
        // are reset by hand.
        loads.clear();
        changed.clear();
        toasts.clear();
        left = 0;
        stepped = k.stepped;
        auto c = open();
        settle();
        c->close();
        settle();
        EXPECT_EQ(left, k.left) << k.name;
        EXPECT_EQ(toasts, k.toasts) << k.name;
        EXPECT_EQ(changed, QStringList{QStringLiteral("7")}) << k.name;
        // open() accounts for one load. A closed store leaves the page without another; the two
        // other outcomes read the store again, which makes 2.
        EXPECT_EQ(loads.size(), k.left ? 1 : 2) << k.name;
    }
    // A refused question sends nothing.
    calls.clear();
    // The loop left three closes in calls, hence the clearing above; what is there after this
    // round can only come from the refused question.
    yes = false;
    auto c = open();
    settle();
    c->close();
    settle();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ShopManageControllerTest, ARowsPageReloadsTheStoreOnceItCloses) {
    auto c = open();
    settle();
    auto page = std::make_shared<Waker>();
    // The closure owns the waker through its shared_ptr. Until notify() the page counts as open,
    // so loads still holds just the first "7".
    c->openPage(keepCaptures([page]() -> QCoro::Task<> { co_await page->next(); }));
    settle();
    EXPECT_EQ(loads, QStringList{QStringLiteral("7")});
    page->notify();
    settle();
    EXPECT_EQ(changed, QStringList{QStringLiteral("7")});
    EXPECT_EQ(loads, (QStringList{QStringLiteral("7"), QStringLiteral("7:force")}));
}

TEST_F(ShopManageControllerTest, BindingOffersOnlyTheStoresVerifiedLinesAndTellsTheOutcome) {
    // The entity_type decides which options fit: only those of kind 2 may be offered for this
    // store.
    server = store({{"entity_line", "0"}, {"entity_type", 2}});
    auto c = open();
    settle();
    // No answer of the open check.
    c->bindEntity();
    settle();
    // takeLast() also removes the toast, so each check below reads the one from its own attempt.
    EXPECT_EQ(toasts.takeLast(), zk::tr(QStringLiteral("sys_load_failed")));
    // Only a line of another kind.
    check = ShopOpenCheck::fromJson(
        Json{{"entities", {{"options", {{{"kind", 3}, {"lineid", "51"}, {"verified", true}, {"allowed", true}}}}}}});
    c->bindEntity();
    settle();
    EXPECT_EQ(toasts.takeLast(), zk::tr(QStringLiteral("shopm_entity_bind_none")));
    // Only "52" passes: "53" has the right kind but is not verified, "54" is verified but of kind
    // 3.
    check = ShopOpenCheck::fromJson(Json{
        {"entities",
         {{"options",
           {{{"kind", 2}, {"lineid", "52"}, {"verified", true}, {"allowed", true}, {"label_mask", "Ko** Ltd · 88"}},
            {{"kind", 2}, {"lineid", "53"}, {"verified", false}, {"allowed", true}},
            {{"kind", 3}, {"lineid", "54"}, {"verified", true}, {"allowed", true}}}}}}});
    // Nothing picked: nothing sent.
    c->bindEntity();
    settle();
    EXPECT_EQ(offered, QStringList{QStringLiteral("52")});
    // calls already holds "check" entries, so the test looks for the bind entry and not for an
    // empty list.
    EXPECT_FALSE(calls.contains(QStringLiteral("bind 7 v1 52")));
    picked = QStringLiteral("52");
    // The line is sent this time, but the server cannot tell whether it took effect, which has its
    // own toast apart from success and failure.
    stepped = failure("shop.uncertain");
    c->bindEntity();
    settle();
    EXPECT_EQ(calls.last(), QStringLiteral("bind 7 v1 52"));
    EXPECT_EQ(toasts.takeLast(), zk::tr(QStringLiteral("shopm_uncertain")));
    stepped = Result::fromMap(Json{{"state", 1}});
    c->bindEntity();
    settle();
    EXPECT_EQ(toasts.takeLast(), zk::tr(QStringLiteral("shopm_entity_bind_done")));
    // One for the unknown outcome and one for the success. The failed check, the lack of a fitting
    // line and the dismissed sheet reported no change.
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(ShopManageControllerTest, CancellingATransferSaysSoAndReloads) {
    server = store({{"transfer", {{"to_sn", "88"}, {"can_cancel", true}}}});
    auto c = open();
    settle();
    c->cancelTransfer();
    settle();
    EXPECT_EQ(calls, QStringList{QStringLiteral("cancel 7")});
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopm_transfer_cancelled"))});
    // Forced, as the cached store could still carry the transfer that was just cancelled.
    EXPECT_EQ(loads.last(), QStringLiteral("7:force"));
}

}  // namespace zk::shop_manage_controller_test
