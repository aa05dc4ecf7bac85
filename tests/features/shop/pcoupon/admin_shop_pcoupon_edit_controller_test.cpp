// The platform coupon editor: a new coupon's form, a failed check sending
// nothing, a save reloading by the returned id, conflicts reloading and
// dropping the edits, stop and delete, the budget request through the flow
// calls, and leaving with and without edits.
#include "features/shop/pcoupon/admin_shop_pcoupon_edit_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "features/shop/pcoupon/shop_pcoupon_fakes.h"
#include "services/account/step_up/step_up_rules.h"
#include "support/test_util.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zk::test {
namespace admin_shop_pcoupon_edit_test {

// Deliberately not on a full minute, so that rounding the start time shows.
constexpr qint64 kNow = 1'750'000'012'345;

class AdminShopPCouponEditTest : public ::testing::Test {
protected:
    const QString get = QStringLiteral("/admin/shop/pcoupon/get");
    std::shared_ptr<PcouponScript> script = std::make_shared<PcouponScript>();
    ShopPCouponAdminApi api = pcouponApi(script);
    // The editor asks for the time through a callback, so a test can move the clock while the
    // editor is open.
    qint64 now = kNow;
    QList<QPair<QString, int>> toasts;
    // An empty list means there is no flow this user may start. No value at all means that the
    // list could not be loaded.
    std::optional<QList<FlowStartItem>> startable = QList<FlowStartItem>{};
    QList<Json> formsOpened;
    QList<Json> started;
    // Whether the user sends the budget form or leaves it.
    bool formSubmits = true;
    // The id a started flow returns. When it is reset, startFails decides between a failure and a
    // verification that was left.
    std::optional<QString> instance = QStringLiteral("i1");
    std::optional<Result> startFails;  // what a start that gives no instance hears
    bool confirmSays = true;
    int leaveAsked = 0;
    std::optional<QString> pickedCat;

    // Opens the editor for a coupon given as the server's Json, or for a new one without it. The
    // lambdas read the fixture's fields at each call, so a test may change the answers later.
    std::unique_ptr<AdminShopPCouponEditController> open(std::optional<Json> coupon) {
        AdminShopPCouponEditDeps d;
        d.nowMs = [this] { return now; };
        d.startable = [this]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
            const std::optional<QList<FlowStartItem>> copy = startable;  // co_return of a member would move it
            co_return copy;
        };
        // One pair of flow and form is known, the same that budgetItem() names. If the two
        // differed, no form would be found and the budget tests would open nothing.
        d.formOf = [](const QString& biztype, const QString& form) -> std::optional<FlowFormSpec> {
            if (biztype != QLatin1String("shop_pcoupon_budget") || form != QLatin1String("budget")) return std::nullopt;
            return FlowFormSpec{};
        };
        // A lambda coroutine reads its captures from the lambda object, not from its own frame.
        // This one still has to wait for submit, so the captures must stay alive until it ends.
        d.openForm = keepCaptures([this](Json initial, std::function<QCoro::Task<bool>(Json)> submit, FlowFormSpec,
                            QString title) -> QCoro::Task<bool> {
            EXPECT_EQ(title, QStringLiteral("Budget"));
            // Recorded before the user's decision, so formsOpened also counts forms that were
            // left.
            formsOpened << initial;
            if (!formSubmits) co_return false;
            // Plays a user who fills in the amount and leaves the other fields as the server gave
            // them.
            Json data = initial;
            data["budget_pts"] = "500";
            co_return co_await submit(data);
        });
        // An instance means done. With neither an instance nor a failure the user left the
        // verification. A failure is sorted by outcomeNotKnown() into unknown, where the request
        // may have been filed, or refused, where it was not.
        d.startFlow = [this](FlowStartItem item, Json data) -> QCoro::Task<WriteOutcome<QString>> {
            EXPECT_EQ(item.biztype, QStringLiteral("shop_pcoupon_budget"));
            started << data;
            if (instance) co_return WriteOutcome<QString>::done(*instance);
            if (!startFails) co_return WriteOutcome<QString>::left();
            const Result failed = *startFails;
            if (outcomeNotKnown(failed)) co_return WriteOutcome<QString>::unknown(failed);
            co_return WriteOutcome<QString>::refused(failed);
        };
        d.confirm = [this](QString) -> QCoro::Task<bool> {
            const bool copy = confirmSays;
            co_return copy;
        };
        d.pickCategory = [this](QString) -> QCoro::Task<std::optional<QString>> {
            const std::optional<QString> copy = pickedCat;
            co_return copy;
        };
        // The picked time is one hour after the one offered, so a result also shows which time the
        // picker was given.
        d.pickTime = [](QString, qint64 ms) -> QCoro::Task<std::optional<qint64>> { co_return ms + 3600000; };
        // Agrees to leave and counts how often it was asked.
        d.confirmLeave = [this]() -> QCoro::Task<bool> {
            ++leaveAsked;
            co_return true;
        };
        // The type is kept as an int, so whole toasts can be compared as pairs.
        d.toast = [this](const QString& text, MessageType type) { toasts << qMakePair(text, static_cast<int>(type)); };
        std::optional<ShopPCoupon> c;
        if (coupon) c = ShopPCoupon::fromJson(*coupon);
        // The editor gets the api by address and the lambdas hold this, so it has to be destroyed
        // before the fixture. The controllers local to a test are.
        auto controller = std::make_unique<AdminShopPCouponEditController>(std::move(d), std::move(c), &api);
        controller->start();
        return controller;
    }

    static FlowStartItem budgetItem() {
        FlowStartItem i;
        i.biztype = QStringLiteral("shop_pcoupon_budget");
        i.bizname = QStringLiteral("Budget");
        i.form = QStringLiteral("budget");
        return i;
    }
};

TEST_F(AdminShopPCouponEditTest, ANewCouponsForm) {
    auto c = open(std::nullopt);
    const AdminShopPCouponEditState& s = c->state().get();
    EXPECT_TRUE(c->isNew());
    // A new coupon has a fixed set of actions of its own, as there is no saved state to derive
    // them from.
    EXPECT_EQ(c->acts(), ShopPCouponActs::fresh());
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(c->assetInput().value(), QStringLiteral("PTS"));
    EXPECT_EQ(c->perUserInput().value(), QStringLiteral("1"));
    EXPECT_EQ(s.tierCount, 1);
    // The current time cut down to the full minute: 1'750'000'012'345 less 52'345 ms.
    EXPECT_EQ(s.startMs, 1'749'999'960'000);
    // 604800000 ms are seven days.
    EXPECT_EQ(s.endMs, s.startMs + 604800000);
    EXPECT_FALSE(s.changed);
    EXPECT_FALSE(s.startable);
    // The kind may change, and back, keeping what was typed.
    c->offInput().setText(QStringLiteral("5"));
    c->setKind(2);
    c->setKind(1);
    // Each kind keeps its own inputs while the other is shown, so looking at the other kind costs
    // the user nothing.
    EXPECT_EQ(c->offInput().value(), QStringLiteral("5"));
    // The typed amount still counts as an edit although the kind is back where it began.
    EXPECT_TRUE(c->state().get().changed);
}

TEST_F(AdminShopPCouponEditTest, AFailedCheckShowsAndSendsNothing) {
    auto c = open(std::nullopt);
    c->nameInput().setText(QStringLiteral("Spring"));
    c->offInput().setText(QStringLiteral("5"));
    c->addCat();  // nothing picked
    EXPECT_TRUE(c->state().get().cats.isEmpty());
    // A category id that is not a number. It can be chosen, but the scope is sent as numbers, so
    // the check before saving has to stop it.
    pickedCat = QStringLiteral("c-7");
    c->addCat();
    c->saveNow();
    // The fault names the field and the text key, which lets errAt() put the message at the right
    // input.
    EXPECT_EQ(c->state().get().err, (ShopPCouponFault{QStringLiteral("scope"), QStringLiteral("spromo_err_scope")}));
    EXPECT_EQ(c->errAt(QStringLiteral("scope")), zk::tr(QStringLiteral("spromo_err_scope")));
    // The error belongs to one field, and the others stay without a text.
    EXPECT_FALSE(c->errAt(QStringLiteral("name")));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].second, static_cast<int>(MessageType::error));
    // The check runs before anything is sent.
    EXPECT_TRUE(script->log.isEmpty());
    // The next edit clears it.
    c->removeCat(QStringLiteral("c-7"));
    EXPECT_FALSE(c->state().get().err);
}

TEST_F(AdminShopPCouponEditTest, SaveReloadsByTheReturnedId) {
    auto c = open(std::nullopt);
    c->nameInput().setText(QStringLiteral("Spring"));
    c->offInput().setText(QStringLiteral("5"));
    pickedCat = QStringLiteral("12");
    c->addCat();
    c->addCat();  // already chosen: nothing changes
    EXPECT_EQ(c->state().get().cats, QStringList{"12"});
    // The save returns just the id. The rest of the saved coupon comes from the read that follows.
    script->writes = {Json{{"pcouponid", "77"}}};
    script->reads[get] = {pcOk(pcCoupon("77", 1))};
    c->saveNow();
    ASSERT_TRUE(spinUntil([&] { return !c->isNew(); }));
    EXPECT_EQ(pcPaths(*script), (QStringList{"/admin/shop/pcoupon/save", "/admin/shop/pcoupon/get"}));
    const Json sent = script->log[0].second;
    // A coupon that doesn't exist yet is sent with the id "0".
    EXPECT_EQ(sent["pcouponid"], "0");
    // The category is held as the text "12" but sent as the number 12, and once, although it was
    // picked twice.
    EXPECT_EQ(sent["cond"]["scope"].dump(), R"({"cats":[12]})");
    EXPECT_EQ(script->log[1].second.dump(), R"({"pcouponid":"77"})");
    EXPECT_EQ(toasts.last(), qMakePair(zk::tr(QStringLiteral("spromo_saved")), static_cast<int>(MessageType::success)));
    EXPECT_FALSE(c->state().get().changed);
    EXPECT_FALSE(c->state().get().busy);
    // The form is filled again from the server's copy, so the typed "Spring" gives way to the
    // stored name. This is also why changed is false again.
    EXPECT_EQ(c->nameInput().value(), QStringLiteral("Coupon 77"));
    // Saved: the kind is fixed.
    c->setKind(2);
    // setKind() itself refuses, so the rule doesn't depend on the view hiding the choice.
    EXPECT_EQ(c->state().get().kind, 1);
}

TEST_F(AdminShopPCouponEditTest, AnEmptyIdOrOtherFailureReloadsNothing) {
    // The arguments after the id are state, kind and version, here 1, 1 and 3.
    auto c = open(pcCoupon("41", 1, 1, 3));
    c->nameInput().setText(QStringLiteral("Mine"));
    // The first save succeeds without returning an id, the second fails with writeFail. Neither
    // gives a reason to load the coupon again.
    script->writes = {Json::object(), std::nullopt};
    script->writeFail = QStringLiteral("shop.bad");
    c->saveNow();
    c->saveNow();
    ASSERT_TRUE(spinUntil([&] { return script->log.size() == 2 && !c->state().get().busy; }));
    EXPECT_EQ(pcPaths(*script), (QStringList{"/admin/shop/pcoupon/save", "/admin/shop/pcoupon/save"}));
    // The version that was loaded goes along, so the server can notice a change made in between.
    EXPECT_EQ(script->log[0].second["ver"], 3);
    // Without a reload the typed text stays, and the user can try again.
    EXPECT_EQ(c->nameInput().value(), QStringLiteral("Mine"));
}

TEST_F(AdminShopPCouponEditTest, ConflictAndLockedReloadAndDropTheEdits) {
    // Both keys mean that the loaded copy is out of date, so they are handled alike.
    for (const char* key : {"shop.conflict", "shop.promo_locked"}) {
        script->log.clear();
        auto c = open(pcCoupon("41", 1, 1, 3));
        c->nameInput().setText(QStringLiteral("Mine"));
        script->writes = {std::nullopt};
        script->writeFail = QString::fromLatin1(key);
        // The server has moved on to version 4 meanwhile. Seeing that version in the state is the
        // sign that the reload has finished.
        script->reads[get] = {pcOk(pcCoupon("41", 1, 1, 4))};
        c->saveNow();
        ASSERT_TRUE(spinUntil([&] { return c->state().get().coupon->ver == 4; })) << key;
        // The typed "Mine" is gone. Kept, it would be saved under the new version and overwrite
        // what the other side changed.
        EXPECT_EQ(c->nameInput().value(), QStringLiteral("Coupon 41"));
        EXPECT_FALSE(c->state().get().changed);
    }
}

TEST_F(AdminShopPCouponEditTest, StopReloadsDeleteCloses) {
    auto c = open(pcCoupon("41", 2));
    // State 2 is a running coupon: its form is locked and the page shows a hint about it.
    EXPECT_FALSE(c->editable());
    EXPECT_TRUE(c->status().liveHint);
    confirmSays = false;
    c->stopNow();
    // Declining the question sends nothing. The same call goes through once confirmSays is true.
    EXPECT_TRUE(script->log.isEmpty());
    confirmSays = true;
    script->writes = {Json::object()};
    // The reload brings state 3, kind 2 and version 2, and the deletion below works from this
    // copy.
    script->reads[get] = {pcOk(pcCoupon("41", 3, 2, 2))};
    c->stopNow();
    ASSERT_TRUE(spinUntil([&] { return c->state().get().coupon->state == 3; }));
    EXPECT_EQ(script->log[0].first, QStringLiteral("/admin/shop/pcoupon/stop"));
    // Stopping also carries the version, so it can't act unnoticed on a coupon that has changed.
    EXPECT_EQ(script->log[0].second.dump(), R"({"pcouponid":"41","ver":1})");
    // Kind 2, over: deletable at once.
    QSignalSpy closed(c.get(), &AdminShopPCouponEditController::closeWith);
    script->writes = {Json::object()};
    c->deleteNow();
    ASSERT_TRUE(spinUntil([&] { return closed.size() == 1; }));
    EXPECT_EQ(script->log.last().first, QStringLiteral("/admin/shop/pcoupon/delete"));
}

TEST_F(AdminShopPCouponEditTest, AFailedDeleteReloadsAndAFailedReloadCloses) {
    Json over = pcCoupon("41", 3, 1);
    // One millisecond after the current time: the coupon is over by its state, but its end has not
    // been reached.
    over["end_ms"] = kNow + 1;
    auto c = open(over);
    // Kind 1 before its end: locked.
    EXPECT_TRUE(c->status().deleteLocked);
    EXPECT_FALSE(c->acts().remove);
    // Called directly, past the missing button, it still sends nothing.
    c->deleteNow();
    EXPECT_TRUE(script->log.isEmpty());
    // The clock now stands exactly at the end, and that is enough: the lock holds while the time
    // is below end_ms. The actions are worked out anew at each call, so no reload is needed to
    // free the deletion.
    now = kNow + 1;
    EXPECT_TRUE(c->acts().remove);
    QSignalSpy closed(c.get(), &AdminShopPCouponEditController::closeWith);
    script->writes = {std::nullopt};
    // The coupon can't be read any more, so there is nothing left to show or edit and the editor
    // closes.
    script->reads[get] = {pcFail("shop.not_found")};
    c->deleteNow();
    ASSERT_TRUE(spinUntil([&] { return closed.size() == 1; }));
    EXPECT_EQ(pcPaths(*script), (QStringList{"/admin/shop/pcoupon/delete", "/admin/shop/pcoupon/get"}));
    // It closes with false here, as the deletion did not succeed.
    EXPECT_FALSE(closed[0][0].toBool());
}

TEST_F(AdminShopPCouponEditTest, BudgetRequestThroughTheFlow) {
    startable = QList<FlowStartItem>{budgetItem()};
    Json j = pcCoupon("41", 2);
    // The server supplies the starting data of the request. The editor hands it to the form
    // unchanged, which the comparison of the two dumps checks.
    j["budget_form"] = {{"pcouponid", "41"}, {"ver", 1}};
    auto c = open(j);
    ASSERT_TRUE(c->state().get().startable);
    EXPECT_TRUE(c->acts().budgetRequest);
    // The reload gives the same coupon with its budget_form, so the later attempts in this test
    // still have a form to open.
    script->reads[get] = {pcOk(j)};
    c->budgetNow();
    // The one entry is the reload. The request itself goes through startFlow and leaves no trace
    // in this log.
    ASSERT_TRUE(spinUntil([&] { return pcPaths(*script) == QStringList{"/admin/shop/pcoupon/get"}; }))
        << pcPaths(*script).join(",").toStdString();
    ASSERT_EQ(formsOpened.size(), 1);
    EXPECT_EQ(formsOpened[0].dump(), j["budget_form"].dump());
    ASSERT_EQ(started.size(), 1);
    // The flow gets what the user filled in, not the starting data.
    EXPECT_EQ(started[0]["budget_pts"], "500");
    EXPECT_EQ(toasts.last(),
              qMakePair(zk::tr(QStringLiteral("spromo_budget_requested")), static_cast<int>(MessageType::success)));
    // Left without submitting, or refused: nothing more.
    formSubmits = false;
    c->budgetNow();
    // startFails is empty as well, so this start counts as a verification the user left.
    instance.reset();
    formSubmits = true;
    c->budgetNow();
    EXPECT_EQ(formsOpened.size(), 3);
    // Still the one reload from the successful request: a form that was left and a start that was
    // left load nothing.
    EXPECT_EQ(script->log.size(), 1);
}

// Sent without an answer, a new coupon may exist under an id the editor never
// heard: it says so and writes nothing more; a budget request may have been
// filed: said, and not filed again from the same coupon.
TEST_F(AdminShopPCouponEditTest, WritesSentWithoutAnAnswerAreNotSentAgain) {
    auto fresh = open(std::nullopt);
    fresh->nameInput().setText(QStringLiteral("Spring"));
    fresh->offInput().setText(QStringLiteral("5"));
    pickedCat = QStringLiteral("12");
    fresh->addCat();
    // The second reply is there for a second creation. If one went out it would succeed and show
    // up in the log, so the test can't pass merely because a reply was lacking.
    script->writes = {std::nullopt, Json{{"pcouponid", "78"}}};
    // This key marks a write that was sent but whose result nobody heard, unlike a plain refusal.
    script->writeFail = QStringLiteral("stepup.outcome_unknown");
    fresh->saveNow();
    ASSERT_TRUE(spinUntil([&] { return fresh->state().get().unknown; }));
    EXPECT_FALSE(fresh->editable());
    // With no known id there is nothing to reload, stop or delete, so no action is offered.
    EXPECT_EQ(fresh->acts(), ShopPCouponActs{});
    // The guard sits in the save itself, not just in the state of the button. A repeated save
    // would carry the id "0" again and could create a second coupon.
    fresh->saveNow();
    EXPECT_EQ(pcPaths(*script), QStringList{"/admin/shop/pcoupon/save"}) << "a second creation went";
    // The typed values stay readable, so the user can compare them with the list.
    EXPECT_EQ(fresh->nameInput().value(), QStringLiteral("Spring"));

    startable = QList<FlowStartItem>{budgetItem()};
    Json j = pcCoupon("41", 2);
    j["budget_form"] = {{"pcouponid", "41"}, {"ver", 1}};
    auto c = open(j);
    instance.reset();
    // The flow's start now ends as not known, which the fake passes on as unknown instead of
    // refused.
    startFails = notKnownOutcome();
    toasts.clear();
    c->budgetNow();
    ASSERT_TRUE(spinUntil([&] { return c->state().get().budgetUnknown; }));
    EXPECT_EQ(toasts, (QList<QPair<QString, int>>{
                          qMakePair(zk::tr(QStringLiteral("flow_request_unknown")), static_cast<int>(MessageType::warn))}));
    // This second call has to stop before the form opens, since offering it would invite filing
    // the same request twice.
    c->budgetNow();
    EXPECT_EQ(formsOpened.size(), 1) << "a second request was offered";
    EXPECT_EQ(started.size(), 1);
}

TEST_F(AdminShopPCouponEditTest, BudgetNeedsASavedFormAndAStartableFlow) {
    Json j = pcCoupon("41", 1);
    j["budget_form"] = {{"pcouponid", "41"}};
    // Not allowed to start it: no button, and the request finds no flow.
    auto c = open(j);
    EXPECT_FALSE(c->state().get().startable);
    c->budgetNow();
    EXPECT_TRUE(formsOpened.isEmpty());
    // The flow may be started from now on, which leaves the unsaved name as the reason for the
    // warning. The request works on the saved coupon and would not include the edit.
    startable = QList<FlowStartItem>{budgetItem()};
    c->nameInput().setText(QStringLiteral("edited"));
    c->budgetNow();
    EXPECT_TRUE(formsOpened.isEmpty());
    EXPECT_EQ(toasts.last(),
              qMakePair(zk::tr(QStringLiteral("spromo_save_first")), static_cast<int>(MessageType::warn)));
    // A failure of the startable list leaves the button hidden.
    startable.reset();
    // The list is asked for when an editor opens, so a new one is needed to see the failed answer.
    auto again = open(j);
    EXPECT_FALSE(again->state().get().startable);
}

TEST_F(AdminShopPCouponEditTest, FillsAndEditsTheRule) {
    Json j = pcCoupon("41", 1);
    j["rule"] = {
        {"min", {{"asset", "GEM"}, {"amount", "100"}}}, {"bps", 1250}, {"cap", {{"asset", "GEM"}, {"amount", "30"}}}};
    j["budget"] = {{"asset", "GEM"}, {"amount", "900"}};
    // Zero stands for no limit entered, so the field is shown empty and not as 0.
    j["issue_max"] = 0;
    j["valid_days"] = 7;
    j["cats"] = Json::array({"12"});
    auto c = open(j);
    const AdminShopPCouponEditState& s = c->state().get();
    // The mode follows from the rule holding bps rather than a fixed amount off.
    EXPECT_TRUE(s.pctMode);
    // Basis points are hundredths of a percent, so 1250 reads as 12.5.
    EXPECT_EQ(c->pctInput().value(), QStringLiteral("12.5"));
    EXPECT_EQ(c->minInput().value(), QStringLiteral("100"));
    EXPECT_EQ(c->capInput().value(), QStringLiteral("30"));
    EXPECT_EQ(c->assetInput().value(), QStringLiteral("GEM"));
    EXPECT_EQ(c->issueMaxInput().value(), QString());
    EXPECT_EQ(c->validDaysInput().value(), QStringLiteral("7"));
    EXPECT_EQ(s.cats, QStringList{"12"});
    const AdminShopPCouponStatus st = c->status();
    EXPECT_TRUE(st.used && st.used->contains(QStringLiteral("0")));
    EXPECT_EQ(st.issued, zk::tr(QStringLiteral("spromo_issued_n"), {{QStringLiteral("n"), QStringLiteral("0")}}));

    // A kind 0 coupon is tested as tiers; rows go from 1 to 5.
    Json tiers = pcCoupon("42", 1, 0);
    auto t = open(tiers);
    EXPECT_FALSE(t->kindOne());
    EXPECT_EQ(t->state().get().tierCount, 1);
    // The last tier can't be removed, as a tiered rule needs at least one.
    EXPECT_FALSE(t->canRemoveTier());
    // From one row, four of the six calls add one and the last two do nothing at the limit of
    // five.
    for (int i = 0; i < 6; ++i) t->addTier();
    EXPECT_EQ(t->state().get().tierCount, 5);
    // Written into the fifth row at index 4. Once the first row is removed the others move up with
    // their text, so the 9 is found at index 3.
    t->tierMinInput(4).setText(QStringLiteral("9"));
    t->removeTier(0);
    EXPECT_EQ(t->state().get().tierCount, 4);
    EXPECT_EQ(t->tierMinInput(3).value(), QStringLiteral("9"));
    t->pickEnd();
    // The picker was given the coupon's own end and added one hour, 3600000 ms.
    EXPECT_EQ(t->state().get().endMs, 4'000'000'000'000 + 3600000);
}

TEST_F(AdminShopPCouponEditTest, LeavingAsksOnlyWithEdits) {
    auto c = open(pcCoupon("41", 1));
    QSignalSpy closed(c.get(), &AdminShopPCouponEditController::closeWith);
    c->leaveNow();
    // With nothing changed the editor closes without asking.
    EXPECT_EQ(leaveAsked, 0);
    EXPECT_EQ(closed.size(), 1);
    c->perUserInput().setText(QStringLiteral("3"));
    c->leaveNow();
    // One edit is enough for the question. The fake agrees, so a second close signal follows.
    EXPECT_EQ(leaveAsked, 1);
    EXPECT_EQ(closed.size(), 2);
}

}  // namespace admin_shop_pcoupon_edit_test
}  // namespace zk::test
