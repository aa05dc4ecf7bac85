// The visibility page's rules and its controller over scripted calls: the
// scope and its permission, tier texts and checks, the picker's answer, the
// empty rule, mode 0 sending empty lists, a refused account marked, the save
// button's conditions and the leave question.
#include "features/shop/manage/shop_vis_controller.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_vis_test {

// The locations list is filled from the per-location codes, so a member with rights at location 9
// is also listed at location 9.
ShopMy staffWith(QStringList perms, QList<std::pair<QString, QStringList>> at = {}) {
    ShopMy my;
    my.rel = 2;
    my.perms = std::move(perms);
    my.permsByLocation = std::move(at);
    for (const auto& [loc, codes] : my.permsByLocation) my.locations << loc;
    return my;
}

ShopLocation location(const QString& id) {
    ShopLocation l;
    l.locationid = id;
    return l;
}

// A product id wins over a location: location 9 with product p5 gives scope 3 and id p5. Without a
// product the location gives scope 2 and its own id, and with neither it is scope 1 with id "0".
TEST(ShopVisRulesTest, TheScopeDecidesTheIdAndThePermission) {
    const ShopMy settingsAt9 = staffWith({}, {{"9", {"settings"}}});
    const ShopMy settings = staffWith({"settings"});
    const ShopMy product = staffWith({"product"});
    ShopMy owner;
    owner.rel = 1;
    struct Case {
        std::optional<ShopLocation> location;
        QString productid;
        qint64 scope;
        QString eid;
        // Points to the standings declared above, which outlive the table.
        QList<std::pair<const ShopMy*, bool>> can;
    };
    // Scopes 1 and 2 ask for settings, and rights at one location count for that location alone:
    // settings at 9 open location 9 but neither location 8 nor the whole store. Scope 3 asks for
    // product instead, so settings do not help there.
    const Case cases[] = {
        {std::nullopt, {}, 1, "0", {{&settings, true}, {&settingsAt9, false}, {&product, false}, {&owner, true}}},
        {location("9"), {}, 2, "9", {{&settings, true}, {&settingsAt9, true}, {&product, false}, {&owner, true}}},
        {location("8"), {}, 2, "8", {{&settingsAt9, false}}},
        {location("9"), "p5", 3, "p5", {{&settings, false}, {&settingsAt9, false}, {&product, true}, {&owner, true}}},
    };
    for (const Case& c : cases) {
        const ShopVisTarget t = ShopVisTarget::of(c.location, c.productid);
        EXPECT_EQ(t.scope, c.scope);
        EXPECT_EQ(t.eid, c.eid);
        for (const auto& [my, can] : c.can)
            EXPECT_EQ(t.canEdit(*my), can) << t.scope << " " << my->perms.join(",").toStdString();
    }
}

TEST(ShopVisRulesTest, TiersTextsAndChecks) {
    const QString worker = zk::tr("shopm_utype_2");
    // A tier is written as type, lowest rank, highest rank, and a bound of 0 is open. An open
    // upper bound reads as 10 and an open lower one as 1; with both open the text says any rank
    // and shows no range.
    const std::pair<ShopVisTier, QString> texts[] = {
        {{2, 3, 0}, worker + " · " + zk::tr("shopm_rank_range", {{"lo", "3"}, {"hi", "10"}})},
        {{2, 0, 4}, worker + " · " + zk::tr("shopm_rank_range", {{"lo", "1"}, {"hi", "4"}})},
        {{2, 0, 0}, worker + " · " + zk::tr("shopm_rank_any")},
    };
    for (const auto& [tier, text] : texts) EXPECT_EQ(shopTierText(tier), text);
    // The lowest rank may not exceed the highest unless the highest is open: 5 to 2 fails, while 5
    // to 0 passes. Ranks run up to 10 and types from 0 to 4, so 11, -1 and type 5 are refused.
    const std::pair<ShopVisTier, bool> checks[] = {
        {{0, 5, 2}, false}, {{0, 5, 0}, true},   {{0, 0, 2}, true},   {{4, 10, 10}, true},
        {{5, 0, 0}, false}, {{-1, 0, 0}, false}, {{0, 11, 0}, false}, {{0, 0, -1}, false},
    };
    for (const auto& [tier, ok] : checks)
        EXPECT_EQ(shopTierValid(tier), ok) << tier.type << tier.rankMin << tier.rankMax;
}

TEST(ShopVisRulesTest, PickedEntriesKeepWhatTheRuleKnewAndBadAccountsReadBothShapes) {
    const QList<ShopVisAccount> accounts{{"1", "Ann"}, {"2", "Bo"}};
    const QList<ShopVisGroup> groups{{"g1", "Old", true}};
    // Accounts come first, then groups, with ids only; the names stay behind in the rule and are
    // put back when the picker answers.
    EXPECT_EQ(shopVisPickerInitial(accounts, groups),
              (QList<ShopAudienceItem>{{ShopAudienceKind::contact, "1", {}, {}},
                                       {ShopAudienceKind::contact, "2", {}, {}},
                                       {ShopAudienceKind::group, "g1", {}, {}}}));
    // Entries the rule already knew keep their stored data: account 1 comes back nameless and is
    // still "Ann", and g1 keeps "Old" and its flag although the picker says "renamed". New entries
    // take the picker's name. The answer is split into accounts and groups, each in picked order,
    // so account 3 stays ahead of account 1.
    const ShopVisPicked p = shopVisFromPicked({{ShopAudienceKind::group, "g2", "New", {}},
                                               {ShopAudienceKind::contact, "3", "Cy", {}},
                                               {ShopAudienceKind::group, "g1", "renamed", {}},
                                               {ShopAudienceKind::contact, "1", "", {}}},
                                              accounts, groups);
    EXPECT_EQ(p.accounts, (QList<ShopVisAccount>{{"3", "Cy"}, {"1", "Ann"}}));
    EXPECT_EQ(p.groups, (QList<ShopVisGroup>{{"g2", "New", false}, {"g1", "Old", true}}));

    // The refused ids may be a bare array or sit under "accounts", and a number is turned into
    // text, so 7 becomes "7". A missing value, or "accounts" that is no array, gives an empty set.
    EXPECT_EQ(shopVisBadAccounts(Json::array({7, "8"})), (QSet<QString>{"7", "8"}));
    EXPECT_EQ(shopVisBadAccounts(Json{{"accounts", Json::array({"9"})}}), QSet<QString>{"9"});
    EXPECT_TRUE(shopVisBadAccounts(std::nullopt).isEmpty());
    EXPECT_TRUE(shopVisBadAccounts(Json{{"accounts", "9"}}).isEmpty());
}

// The scripted calls read these fields when they run. rule and failLoad must therefore be set
// before open(), which already loads, while reply, tier and picked may be changed on an open page
// before the next action.
class ShopVisControllerTest : public ::testing::Test {
protected:
    std::unique_ptr<ShopVisibilityController> open(ShopManage m, std::optional<ShopLocation> loc = std::nullopt,
                                                   QString productid = {}) {
        ShopVisDeps d;
        d.load = [this](QString mid, qint64 scope, QString eid) -> QCoro::Task<ShopVisibility> {
            loads << QStringLiteral("%1/%2/%3").arg(mid).arg(scope).arg(eid);
            // Thrown inside the coroutine, so it reaches the controller when it awaits the load,
            // and the page ends in loadFailed. The attempt is already recorded by then.
            if (failLoad) throw std::runtime_error("down");
            co_return rule;
        };
        d.save = [this](ShopVisSave s) -> QCoro::Task<Result> {
            saves << s;
            co_return reply;
        };
        d.pickTier = [this]() -> QCoro::Task<std::optional<ShopVisTier>> { co_return tier; };
        d.pickAudience = [this](QList<ShopAudienceItem> initial,
                                QString) -> QCoro::Task<std::optional<QList<ShopAudienceItem>>> {
            pickerInitial = initial;
            co_return picked;
        };
        d.confirmLeave = [this]() -> QCoro::Task<bool> {
            // Counts the questions and always agrees to leave, so a test can tell leaving after a
            // question from leaving without one.
            ++asks;
            co_return true;
        };
        d.toast = [this](const QString& text, MessageType) { toasts << text; };
        auto c = std::make_unique<ShopVisibilityController>(std::move(d), std::move(m), std::move(loc),
                                                            std::move(productid));
        c->start();
        // Returns once the load has either given a rule or failed, so tests can read the state at
        // once. This is an EXPECT because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(test::spinUntil([&] { return c->state().get().rule.has_value() || c->state().get().loadFailed; }));
        return c;
    }
    static ShopManage store(ShopMy my, qint64 state = 1) {
        ShopManage m;
        m.merchantid = "1001";
        m.my = std::move(my);
        m.state = state;
        return m;
    }
    static ShopMy owner() {
        ShopMy my;
        my.rel = 1;
        return my;
    }

    ShopVisibility rule;
    bool failLoad = false;
    Result reply = Result::fromSuccess({});
    std::optional<ShopVisTier> tier;
    std::optional<QList<ShopAudienceItem>> picked;
    QList<ShopAudienceItem> pickerInitial;
    QStringList loads;
    QList<ShopVisSave> saves;
    QStringList toasts;
    int asks = 0;
};

TEST_F(ShopVisControllerTest, ModeZeroSendsEmptyListsAndAnEmptyRestrictionSendsNothing) {
    rule.vis = 1;
    rule.accounts = {{"11", "Ann"}};
    rule.tiers = {{1, 2, 3}};
    auto c = open(store(owner()));
    EXPECT_EQ(loads, QStringList{"1001/1/0"});
    EXPECT_EQ(c->publicLabelKey(), "shopm_vis_public");
    // The page still comes from a rule with an account and a tier. Mode 0 must send all three
    // lists empty whatever was loaded.
    c->setMode(0);
    QSignalSpy closed(c.get(), &ShopVisibilityController::closeWith);
    test::await(c->saveTask());
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].vis, 0);
    EXPECT_TRUE(saves[0].accounts.isEmpty() && saves[0].groups.isEmpty() && saves[0].tiers.isEmpty());
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.at(0).at(0).value<std::optional<bool>>(), true);

    // A restriction with no entries at all: the save is stopped on the page, so the number of
    // saves stays at the one made above.
    rule = {};
    rule.vis = 1;
    auto empty = open(store(owner()));
    test::await(empty->saveTask());
    EXPECT_EQ(saves.size(), 1) << "nothing sent";
    EXPECT_TRUE(empty->state().get().emptyWarning);
    EXPECT_EQ(toasts, QStringList{zk::tr("shopm_vis_empty")});
    // Both picks below return this same tier, from rank 5 up, and the second must not add a
    // duplicate.
    tier = ShopVisTier{0, 5, 0};
    test::await(empty->addTierTask());
    test::await(empty->addTierTask());
    EXPECT_EQ(empty->state().get().tiers.size(), 1) << "an equal tier changes nothing";
    // With one tier the rule is no longer empty, so the same page that was refused before now
    // saves.
    test::await(empty->saveTask());
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves[1].tiers, (QList<ShopVisTier>{{0, 5, 0}}));
}

TEST_F(ShopVisControllerTest, ARefusedAccountIsMarkedAndTheEditsStay) {
    rule.vis = 1;
    // Accounts 100 to 120, named A0 to A20.
    for (int i = 0; i < 21; ++i) rule.accounts.append({QString::number(100 + i), QStringLiteral("A%1").arg(i)});
    auto c = open(store(owner()), location("9"));
    EXPECT_EQ(c->publicLabelKey(), "shopm_vis_follow");
    // The picker's answer replaces the lists and is not added to them: 21 accounts become 2.
    // Account 100 keeps its name A0, although the picker calls it "ignored".
    picked = QList<ShopAudienceItem>{{ShopAudienceKind::contact, "100", "ignored", {}},
                                     {ShopAudienceKind::contact, "555", "New", {}},
                                     {ShopAudienceKind::group, "g1", "Kopi", {}}};
    test::await(c->addTask());
    EXPECT_EQ(pickerInitial.size(), 21);
    ASSERT_EQ(c->state().get().accounts.size(), 2);
    EXPECT_EQ(c->state().get().accounts[0].name, "A0");
    EXPECT_TRUE(c->state().get().dirty);

    // This refusal names the account in the object form; the second one below uses the bare array,
    // so both forms go through a real save.
    reply = Result::fromMap(Json{{"state", 0}, {"key", "shop.vis_bad_account"}, {"value", {{"accounts", {"555"}}}}});
    QSignalSpy closed(c.get(), &ShopVisibilityController::closeWith);
    test::await(c->saveTask());
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].scope, 2);
    EXPECT_EQ(saves[0].eid, "9");
    EXPECT_EQ(saves[0].accounts, (QStringList{"100", "555"}));
    EXPECT_EQ(saves[0].groups, QStringList{"g1"});
    EXPECT_EQ(c->state().get().bad, QSet<QString>{"555"});
    EXPECT_FALSE(c->state().get().saving);
    EXPECT_TRUE(closed.isEmpty());

    // Account 555 goes out of the edits, so the next save can only be refused for account 100. The
    // mark left by the first refusal must not survive beside the new one.
    c->removeAccount("555");
    reply = Result::fromMap(Json{{"state", 0}, {"key", "shop.vis_bad_account"}, {"value", Json::array({"100"})}});
    test::await(c->saveTask());
    EXPECT_EQ(c->state().get().bad, QSet<QString>{"100"}) << "each refusal replaces the marks";

    // Leaving with edits asks first.
    test::await(c->leaveTask());
    EXPECT_EQ(asks, 1);
    // The spy has been listening since before the first save, so a single signal means that
    // neither refused save closed the page.
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(ShopVisControllerTest, TheSaveNeedsALoadedOpenRuleAnOpenStoreAndThePermission) {
    struct Case {
        const char* why;
        ShopMy my;
        qint64 state;
        bool locked;
        bool loadFails;
        bool enabled;
    };
    // States 1 and 2 let the owner save, while 0, 3 and 4 do not. The locked and the failed rule
    // each change one thing from the first row, so the cause of a disabled button is clear.
    const Case cases[] = {
        {"owner of an open store", owner(), 1, false, false, true},
        {"paused store", owner(), 2, false, false, true},
        {"store in state 0", owner(), 0, false, false, false},
        {"store in state 3", owner(), 3, false, false, false},
        {"store in state 4", owner(), 4, false, false, false},
        {"locked rule", owner(), 1, true, false, false},
        {"not loaded", owner(), 1, false, true, false},
        {"staff with settings", staffWith({"settings"}), 1, false, false, true},
        {"staff without", staffWith({"product"}), 1, false, false, false},
    };
    for (const Case& k : cases) {
        // Starts from an empty rule so that nothing carries over from the previous row, and is set
        // before open() because that call loads it.
        rule = {};
        rule.locked = k.locked;
        failLoad = k.loadFails;
        auto c = open(store(k.my, k.state));
        EXPECT_EQ(c->saveEnabled(), k.enabled) << k.why;
    }
    // Read-only: edits are refused and back leaves without a question.
    failLoad = false;
    rule = {};
    auto ro = open(store(staffWith({})));
    // Changing the mode must leave the page unedited for a user without the right. That is also
    // why leaving below asks nothing: there is no edit to lose.
    ro->setMode(1);
    EXPECT_FALSE(ro->state().get().dirty);
    QSignalSpy closed(ro.get(), &ShopVisibilityController::closeWith);
    test::await(ro->leaveTask());
    EXPECT_EQ(asks, 0);
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(ShopVisControllerTest, TheAccountsPageWorksOnItsCopyAndRemovesFromTheRule) {
    rule.vis = 1;
    rule.accounts = {{"1", "A"}, {"2", "B"}};
    auto c = open(store(owner()));
    // The page starts from the accounts as they are now and reports a removal through the
    // callback. The callback refers to the local c, which is declared first and so outlives the
    // page.
    ShopVisAccountsController page(c->state().get().accounts, {}, [&c](QString sn) { c->removeAccount(sn); });
    // One call has two effects, checked in turn: the page's own list loses the account, and the
    // callback takes it out of the rule and marks that as edited.
    page.remove("1");
    EXPECT_EQ(page.accounts().get(), (QList<ShopVisAccount>{{"2", "B"}}));
    EXPECT_EQ(c->state().get().accounts, (QList<ShopVisAccount>{{"2", "B"}}));
    EXPECT_TRUE(c->state().get().dirty);
    // An empty callback makes the page read-only: canRemove() is false, and remove() leaves the
    // list as it was.
    ShopVisAccountsController readOnly({{"1", "A"}}, {}, {});
    EXPECT_FALSE(readOnly.canRemove());
    readOnly.remove("1");
    EXPECT_EQ(readOnly.accounts().get().size(), 1);
}

}  // namespace zk::shop_vis_test
