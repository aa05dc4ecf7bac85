// The price rules page and the rule editor as the composed app joins them,
// against the test peer: on a product of the owner's store a rule "from 2
// pieces, price at 90 %" (a quantity condition on its page, a "pct" action)
// is saved and listed; then, while the owner raises its priority, another
// staff member gives it a group, and after the conflict both changes stand.
#include "app/startup/app_extensions.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/price/shop_price_rule_edit_controller.h"
#include "services/shop/price/shop_price_texts.h"
#include "services/shop/price/ui/shop_price_rule_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_price_rules_wiring_test {

// Works the rule editor through its widgets and reads the peer's price book after the saves.
// openRules composes the app, finds the rule pages in the window's bags and leaves the list of
// rules on screen. The test follows one rule from there through creation, a merge and a clash, so
// each stage builds on the values the stage before left at the peer. otherStaffSavesRule changes
// the stored rule while the editor holds an older copy, which is what makes the next save a
// conflict.
class ShopPriceRulesWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    void type(const QString& name, const QString& text) {
        auto* edit = enabled<QLineEdit>(name, 15000);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        // The typed text has to replace what the field holds; without the selection, typing 85
        // into a field with 90 would add to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // A picture of the window when ZK_TEST_SHOTS names a folder.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // Polls because the snackbar may appear some time after the click. The whole label text must
    // match, so a different note on a card does not count.
    [[nodiscard]] bool toastShown(const QString& text) {
        return test::spinUntil([&] {
            for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card")))
                for (QLabel* l : card->findChildren<QLabel*>())
                    if (l->text() == text) return true;
            return false;
        }, 15000);
    }
    // The first product row the pick page lists.
    QString firstPickRow() {
        QString found;
        // An ASSERT cannot be used in a function that returns a value. On a timeout this records
        // the failure and the empty name goes back, which the caller then asserts on.
        EXPECT_TRUE(test::spinUntil([&] {
            for (QWidget* w : window->findChildren<QWidget*>()) {
                const QString n = w->objectName();
                // The prefix is 11 characters long, so mid(11) is the part after it. toLongLong
                // gives 0 for text that is not a number, so "shopr_pick_205" is taken as a row
                // while a name ending in a word is passed over.
                if (w->isVisible() && n.startsWith(QLatin1String("shopr_pick_")) && n.mid(11).toLongLong() > 0) {
                    found = n;
                    return true;
                }
            }
            return false;
        }, 15000));
        return found;
    }
    ShopManage ownerStore() const {
        ShopManage s;
        s.merchantid = merchantid;
        s.currency = shop.stores().at(0).currency;
        s.lang = QStringLiteral("en");
        s.state = 1;
        s.my.rel = 1;
        return s;
    }
    void openRules() {
        composeSignedInWithRoles(shop.merchant.ownerSn, {});
        if (HasFatalFailure()) return;
        window->resize(480, 1200);
        const ShopPriceRulePages* pages = nullptr;
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* p = dynamic_cast<const ShopPriceRulePages*>(bag.get())) pages = p;
        ASSERT_TRUE(pages && pages->rules && pages->condPage && pages->simSheet);
        // The list page stays open under the editor for the whole test, so its task is not
        // awaited.
        runDetached(pages->rules(ownerStore()), QStringLiteral("rules"));
        ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_rules_card"), 15000), nullptr);
    }
    // Finds a rule by its English name and returns the first match, or an empty string. The name
    // typed in the test must therefore not be in the book already.
    QString ruleOf(const QString& name) const {
        for (const Json& r : shop.prices.book(merchantid).rules)
            if (r.value("name", Json::object()).value("en", "") == name.toStdString()) return toQString(r.value("ruleid", ""));
        return {};
    }

    const QString merchantid = QStringLiteral("1001");
};

TEST_F(ShopPriceRulesWiringTest, ARuleFromTwoPiecesIsSavedListedAndAnotherStaffChangeSurvivesAConflict) {
    openRules();
    if (HasFatalFailure()) return;
    // The peer may start with rules of its own, so the save is recognised by one more rule and not
    // by a fixed total.
    const int before = int(shop.prices.book(merchantid).rules.size());
    tap(QStringLiteral("shopr_rule_add"));
    if (HasFatalFailure()) return;
    type(QStringLiteral("shopr_rule_name_en"), QStringLiteral("From 2 pieces"));
    if (HasFatalFailure()) return;

    // The scope: one product picked on the product pick page.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shopr_scope_kind")));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shopr_scope_kind_opt-products")));
    tap(QStringLiteral("shopr_scope_add"));
    if (HasFatalFailure()) return;
    const QString row = firstPickRow();
    ASSERT_FALSE(row.isEmpty()) << "the pick page lists the store's products";
    // The same 11-character prefix is cut off here. The id that remains names the scope row in the
    // editor and is expected in the saved scope.
    const QString productid = row.mid(11);
    ASSERT_NO_FATAL_FAILURE(tap(row));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_scope_item_") + productid, 15000), nullptr);

    // A quantity condition from 2, on its own page.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shopr_cond_add")));
    tap(QStringLiteral("shopr_cond_type_opt-qty"));
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shopr_qty_min_input"), QStringLiteral("2")));
    tap(QStringLiteral("shopr_cond_ok"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_cond_qty"), 15000), nullptr);

    // Price at 90 %: "pct" is where a new rule starts.
    type(QStringLiteral("shopr_act_value_input"), QStringLiteral("90"));
    if (HasFatalFailure()) return;
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        window->resize(480, 1560);
        shot(QStringLiteral("shop_price_rule_edit"));
        window->resize(480, 1200);
    }
    tap(QStringLiteral("shopr_rule_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return int(shop.prices.book(merchantid).rules.size()) == before + 1; }, 15000));
    const QString ruleid = ruleOf(QStringLiteral("From 2 pieces"));
    ASSERT_FALSE(ruleid.isEmpty());
    // A copy, so the checks below look at one state of the rule.
    const Json saved = *shop.prices.rule(merchantid, ruleid);
    EXPECT_EQ(saved["scope"], (Json{{"products", Json::array({toStd(productid)})}}));
    ASSERT_EQ(saved["conds"].size(), 1u);
    EXPECT_EQ(saved["conds"][0].value("t", ""), "qty");
    EXPECT_EQ(saved["conds"][0].value("min", ""), "2");
    EXPECT_EQ(saved["action"].value("a", ""), "pct");
    // The field takes percent and the rule stores hundredths of a percent: 90 × 100 = 9000.
    // Comparing the dumped text also checks the type, since a string would be dumped with quotes.
    // The condition's minimum above, in contrast, is stored as a string.
    EXPECT_EQ(saved["action"].value("bp", Json()).dump(), "9000");

    // Listed once the editor has closed, with its action, one condition and priority 100.
    auto* sum = shown<QLabel>(QStringLiteral("shopr_rule_sum_") + ruleid, 15000);
    ASSERT_NE(sum, nullptr);
    // The expected text is built with the same function and currency, so the test does not depend
    // on the wording. The action has to come first in the summary.
    EXPECT_TRUE(sum->text().startsWith(shopActionText(ShopPriceAction{QStringLiteral("pct"), QStringLiteral("9000")}, ownerStore().currency)))
        << sum->text().toStdString();
    EXPECT_TRUE(sum->text().contains(zk::tr(QStringLiteral("shopr_conds_n"), {{QStringLiteral("n"), QStringLiteral("1")}})));

    // The owner raises its priority while another staff member gives it a group.
    tap(QStringLiteral("shopr_rule_") + ruleid);
    if (HasFatalFailure()) return;
    type(QStringLiteral("shopr_priority_input"), QStringLiteral("5"));
    if (HasFatalFailure()) return;
    // Must come after the typing above, which waited for the editor's field. Saved any earlier,
    // the group could already be in the copy the editor opens with, and there would be no conflict
    // to merge.
    ASSERT_TRUE(shop.prices.otherStaffSavesRule(merchantid, ruleid, [](Json& r) { r["excl"] = "bulk"; }));
    tap(QStringLiteral("shopr_rule_save"));
    if (HasFatalFailure()) return;
    auto* excl = shown<QLineEdit>(QStringLiteral("shopr_excl_input"), 15000);
    ASSERT_NE(excl, nullptr);
    // The field is looked up afresh in each round, so the wait still works if the form builds new
    // widgets during the merge.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* e = shown<QLineEdit>(QStringLiteral("shopr_excl_input"), 0);
        return e && e->text() == QLatin1String("bulk");
    }, 15000)) << "their group is merged into the form";
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopr_clash_priority"), 0), nullptr) << "only the owner changed the priority";
    // The first save only brought the merge into the form; this one stores it.
    tap(QStringLiteral("shopr_rule_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shop.prices.rule(merchantid, ruleid)->value("priority", Json()).dump() == "5"; }, 15000));
    const Json after = *shop.prices.rule(merchantid, ruleid);
    EXPECT_EQ(after.value("excl", ""), "bulk") << "the other staff member's change survives";
    // Neither side touched the action in this round, so it has to come through the merge
    // unchanged.
    EXPECT_EQ(after["action"].value("bp", Json()).dump(), "9000");
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_rule_excl_") + ruleid, 15000), nullptr);

    // Both change the action: their value is shown before the owner saves over it.
    tap(QStringLiteral("shopr_rule_") + ruleid);
    if (HasFatalFailure()) return;
    type(QStringLiteral("shopr_act_value_input"), QStringLiteral("85"));
    if (HasFatalFailure()) return;
    // The editor opened with 9000, the owner typed 85 and the peer now has 8000. Both sides differ
    // from the common start, so unlike the group before, this cannot be merged without a choice.
    ASSERT_TRUE(shop.prices.otherStaffSavesRule(merchantid, ruleid, [](Json& r) { r["action"] = Json{{"a", "pct"}, {"bp", 8000}}; }));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shopr_rule_save")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_clash_action"), 15000), nullptr);
    // The save attempt must leave the peer's value alone until the owner has chosen.
    EXPECT_EQ(shop.prices.rule(merchantid, ruleid)->value("action", Json()).value("bp", Json()).dump(), "8000") << "nothing overwritten yet";
    EXPECT_TRUE(toastShown(zk::tr(QStringLiteral("shopr_conflict_clash")))) << "never the plain merged note over an overwrite";
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        // The product's name comes with the names read in the background; the toasts stay out of the picture.
        ASSERT_TRUE(test::spinUntil([&] {
            auto* r = shown<QWidget>(QStringLiteral("shopr_scope_item_") + productid, 0);
            auto* l = r ? r->findChild<QLabel*>() : nullptr;
            return l && !l->text().startsWith(QLatin1Char('#'));
        }, 15000));
        // Hidden, not awaited, so a toast that is still up does not cover part of the picture.
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        window->resize(480, 1560);
        shot(QStringLiteral("shop_price_rule_clash"));
        window->resize(480, 1200);
    }
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shopr_clash_mine_action")));
    // Choosing the owner's value removes the clash from the form. The test waits for that before
    // it saves, so that the click goes out with the choice made.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shopr_clash_action"), 0) == nullptr; }, 15000));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shopr_rule_save")));
    // 85 percent is stored as 8500, in place of the other staff member's 8000.
    ASSERT_TRUE(test::spinUntil([&] {
        return shop.prices.rule(merchantid, ruleid)->value("action", Json()).value("bp", Json()).dump() == "8500";
    }, 15000)) << "kept mine, seen";
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_rules_card"), 15000), nullptr);
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        // The list may still show the old summary when the editor closes, so the picture waits
        // until the new value is in it.
        ASSERT_TRUE(test::spinUntil([&] {
            auto* l = shown<QLabel>(QStringLiteral("shopr_rule_sum_") + ruleid, 0);
            return l && l->text().contains(QStringLiteral("85"));
        }, 15000));
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        shot(QStringLiteral("shop_price_rules"));
    }
}

}  // namespace zk::shop_price_rules_wiring_test
