// The price rules page over the pricing client: the list and each row's
// name, badges and summary; a failed first load and a failed reload; the
// feature switched off; the editor's answer deciding the reload; a locked
// store's rules still opening.
#include "features/shop/price/shop_price_rules_controller.h"

#include "core/translator.h"
#include "services/shop/price/shop_price_texts.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_price_rules_test {

// Drives the price rules controller through a pricing client whose calls are answered from
// `replies` and counted in `lists`. Each test queues results made by ok() and failure(), opens a
// controller over the fixture's client, loads it, and reads its state or the rows lineOf() makes.
// The editor is a lambda that notes which rule it was given in `opened` and answers with
// `editorSays`, so a test decides whether a reload follows. `replies` has to be filled before the
// first load, because the client reads its first entry without checking for an empty list.
Result ok(Json value) { return Result::fromMap(Json{{"state", 1}, {"value", value}}); }
Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", ""}}); }

// The capturing openEditor lambda calls this and is not a coroutine itself, so nothing reads its
// captures after it has returned; v is a parameter and lives in the coroutine's own frame.
QCoro::Task<bool> answered(bool v) { co_return v; }

// State 1 gives a store that can add rules; the last test passes 4 for the locked one, where
// canAdd() is false.
ShopManage store(qint64 state = 1) {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.state = state;
    m.lang = QStringLiteral("en");
    m.currency = QStringLiteral("MYR");
    return m;
}

// The two rules differ on purpose: "7" has a name per language, one condition and priority 20,
// while "8" has a ready display name and leaves out both conditions and priority, so its row has
// to show the values read for absent fields.
Json rules() {
    return Json{{"rules",
                 Json::array({Json{{"ruleid", "7"}, {"name", {{"en", "Two or more"}}}, {"action", {{"a", "pct"}, {"bp", 9000}}},
                                   {"conds", Json::array({Json{{"t", "qty"}, {"min", "2"}}})}, {"priority", 20}},
                              Json{{"ruleid", "8"}, {"name_text", "Members"}, {"excl", "vip"}, {"stop", true}, {"state", 0},
                                   {"action", {{"a", "minus"}, {"amount", "150"}}}}})}};
}

class ShopPriceRulesTest : public ::testing::Test {
protected:
    // Every controller opened in a test shares the client, `opened` and `editorSays`, so counts
    // run on across controllers. The lambda holds the fixture's address.
    std::unique_ptr<ShopPriceRulesController> open(ShopManage m = store()) {
        ShopPriceRulesDeps d;
        d.api = &api;
        d.openEditor = [this](ShopManage, std::optional<ShopPriceRule> r) {
            // No rule means the editor was opened to add one, noted as "new"; otherwise the rule's
            // id is noted.
            opened << (r ? r->ruleid : QStringLiteral("new"));
            return answered(editorSays);
        };
        d.uiLang = QStringLiteral("en");
        return std::make_unique<ShopPriceRulesController>(std::move(d), std::move(m));
    }

    QList<Result> replies;
    int lists = 0;
    ShopPriceApi api{[this](QString, Json, bool silent) -> QCoro::Task<Result> {
        ++lists;
        EXPECT_TRUE(silent);
        // The last reply is never taken out, so it answers every later call: with one entry
        // queued, a load and the reload after it both get the same list.
        const Result r = replies.size() > 1 ? replies.takeFirst() : replies.first();
        co_return r;
    }};
    QStringList opened;
    bool editorSays = false;
};

TEST_F(ShopPriceRulesTest, RowsShowTheNameTheBadgesAndTheSummary) {
    replies = {ok(rules())};
    auto c = open();
    test::await(c->load());
    ASSERT_TRUE(c->state().get().rules);
    const QList<ShopPriceRule>& list = *c->state().get().rules;
    ASSERT_EQ(list.size(), 2);
    const ShopPriceRuleRow first = c->lineOf(list[0]);
    EXPECT_EQ(first.key, QStringLiteral("shopr_rule_7"));
    EXPECT_EQ(first.title, QStringLiteral("Two or more"));
    EXPECT_TRUE(first.excl.isEmpty());
    EXPECT_FALSE(first.stop || first.off) << "an active rule without stop or group has no badges";
    // The expected text is built with the same translator calls the row is compared to, so the
    // check holds in whatever language the keys resolve to: the action, one condition and priority
    // 20, joined by " · ".
    EXPECT_EQ(first.summary, shopActionText(list[0].action, QStringLiteral("MYR")) + QStringLiteral(" · ") +
                                 zk::tr(QStringLiteral("shopr_conds_n"), {{QStringLiteral("n"), QStringLiteral("1")}}) +
                                 QStringLiteral(" · ") +
                                 zk::tr(QStringLiteral("shopr_priority_v"), {{QStringLiteral("n"), QStringLiteral("20")}}));
    const ShopPriceRuleRow second = c->lineOf(list[1]);
    EXPECT_EQ(second.title, QStringLiteral("Members")) << "the server's display name first";
    EXPECT_EQ(second.excl, zk::tr(QStringLiteral("shopr_excl_v"), {{QStringLiteral("g"), QStringLiteral("vip")}}));
    EXPECT_TRUE(second.stop);
    EXPECT_TRUE(second.off);
    // Rule "8" names no conditions and no priority, which read as 0 and 100.
    EXPECT_TRUE(second.summary.contains(zk::tr(QStringLiteral("shopr_conds_n"), {{QStringLiteral("n"), QStringLiteral("0")}})));
    EXPECT_TRUE(second.summary.contains(zk::tr(QStringLiteral("shopr_priority_v"), {{QStringLiteral("n"), QStringLiteral("100")}})));
}

TEST_F(ShopPriceRulesTest, AFailedReloadKeepsTheListAndTheFeatureSwitchedOffReplacesIt) {
    // One reply for each of the five loads below, in order: a failed first load, the list, a
    // failed reload, the feature switched off, and a good list that must not bring the page back.
    replies = {failure("system.error"), ok(rules()), failure("system.error"), failure("feature.off"), ok(rules())};
    auto c = open();
    test::await(c->load());
    EXPECT_TRUE(c->state().get().failed);
    EXPECT_FALSE(c->state().get().rules);
    test::await(c->load());
    EXPECT_FALSE(c->state().get().failed);
    ASSERT_TRUE(c->state().get().rules);
    test::await(c->load());
    ASSERT_TRUE(c->state().get().rules) << "the old list stays";
    EXPECT_EQ(c->state().get().rules->size(), 2);
    test::await(c->load());
    EXPECT_TRUE(c->state().get().off);
    test::await(c->load());
    EXPECT_TRUE(c->state().get().off) << "it stays off while the page lives";
}

TEST_F(ShopPriceRulesTest, OnlyAYesFromTheEditorReloadsAndALockedStoreStillOpensItsRules) {
    replies = {ok(rules())};
    auto c = open();
    test::await(c->load());
    ASSERT_EQ(lists, 1);
    editorSays = false;
    // openTask() can be awaited, so the editor's "no" has been dealt with when the count is read;
    // add() gives nothing to await, hence the spin below.
    test::await(c->openTask(c->state().get().rules->first()));
    EXPECT_EQ(lists, 1);
    editorSays = true;
    c->add();
    ASSERT_TRUE(test::spinUntil([&] { return lists == 2; }));
    EXPECT_EQ(opened, (QStringList{"7", "new"}));

    auto locked = open(store(4));
    EXPECT_FALSE(locked->canAdd());
    // An add() that got through would leave "new" as a further entry in `opened`. Exactly three
    // entries, with "8" last, show that it did nothing while open() still reached the editor.
    locked->add();
    locked->open(c->state().get().rules->at(1));
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 3; }));
    EXPECT_EQ(opened.last(), QStringLiteral("8"));
}

}  // namespace shop_price_rules_test
}  // namespace zk
