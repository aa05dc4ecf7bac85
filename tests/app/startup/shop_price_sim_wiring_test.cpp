// The price simulation as the composed app opens it for the owner's store,
// against the test peer's pricing engine: the product picked on its pick
// page, its size M chosen, 2 pieces simulated under a "from 2 pieces, price
// at 90 %" rule show that rule's row (12.50 → 11.25) and 22.50 for the line,
// the storefront's quote for 2 × M gives the same line, and the sheet's
// breakdown stays when the next run fails.
#include "app/startup/ui/shop_price_sheets_open.h"
#include "core/uncaught_error.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/elided_label.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_price_sim_wiring_test {

// Plays one scenario from start to finish: a product and its M size are looked up, a rule is saved
// through the api, and the simulation sheet is then worked with clicks and keys. Setup and sheet
// share one api object, so the sheet prices against the rule just stored. Results are read from
// widgets by object name and compared with a direct quote call. The order matters: the rule is
// stored before the run, and the peer's failure is armed after the successful run whose rows it
// must leave standing.
class ShopPriceSimWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    // A fatal assertion returns from this helper and not from the test, so callers check
    // HasFatalFailure() after a tap and stop there.
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // Looks for an amount label first and an elided label second, the latter read through
    // fullText() so the comparison does not depend on the width of the window. The placeholder
    // texts tell in a failed comparison whether the row or the part inside it was not found.
    QString rowText(const char* row, const char* part) {
        QWidget* r = shown<QWidget>(QString::fromLatin1(row), 15000);
        if (!r) return QStringLiteral("(no row)");
        if (auto* a = r->findChild<AppAmountText*>(QString::fromLatin1(part))) return a->text();
        if (auto* l = r->findChild<ElidedLabel*>(QString::fromLatin1(part))) return l->fullText();
        return QStringLiteral("(no part)");
    }

    const QString merchantid = QString::fromLatin1(peer::ShopProductPeer::kOwnStore);
};

TEST_F(ShopPriceSimWiringTest, TwoPiecesUnderAFromTwoRuleShowTheRulesRowAndTheQuotesLine) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1500);
    shop.prices.seedDemo();
    ShopServices& services = find<ShopServices>();
    // Passed by address to the detached sheet further down, so it has to stay alive while that
    // sheet is in use.
    ShopPriceApi api = ShopPriceApi::over(&services.repository());
    QString productid;
    // Either language may match, so the lookup does not depend on the language of the titles. The
    // loop has no break: the last match is kept.
    for (const auto& [id, title] : test::await(api.products(merchantid)))
        if (title.contains(QLatin1String("House blend")) || title.contains(QStringLiteral("招牌拼配"))) productid = id;
    ASSERT_FALSE(productid.isEmpty());
    QString medium;
    for (const auto& [id, spec] : test::await(api.productSkus(merchantid, productid)))
        if (spec.contains(QLatin1String("M"))) medium = id;
    ASSERT_FALSE(medium.isEmpty());

    ShopPriceRule rule;
    rule.name = ShopLabels::fromJson(Json{{"en", "From 2 pieces"}, {"zh", "两件起"}});
    rule.scope = ShopPriceRule::scopeOf(QStringLiteral("products"), {productid});
    // The run uses a quantity of 2, exactly the lower bound, so a bound treated as exclusive would
    // fail the row checks.
    rule.conds = {ShopPriceCond::fromJson(Json{{"t", "qty"}, {"min", "2"}, {"max", ""}})};
    // The percentage is given in hundredths of a percent: 1250 × 9000 / 10000 = 1125, shown as
    // 11.25.
    rule.action = ShopPriceAction{QStringLiteral("pct"), QStringLiteral("9000")};
    ASSERT_TRUE(test::await(api.saveRule(merchantid, rule)).isSuccess());

    ShopManage store;
    store.merchantid = merchantid;
    store.lang = QStringLiteral("en");
    // Detached, because the test has to click inside the sheet while the coroutine that opened it
    // may still be running.
    runDetached(openShopPriceSim(&api, &services.products(), store), QStringLiteral("simulation"));
    tap(QStringLiteral("shopr_sim_product"));
    if (HasFatalFailure()) return;
    // The new product is far down the list: searched for by its name.
    QWidget* search = shown<QWidget>(QStringLiteral("shopr_pick_search"), 15000);
    ASSERT_NE(search, nullptr);
    // The name may belong to the line edit itself or to a widget around it; both are accepted.
    auto* field = qobject_cast<QLineEdit*>(search) ? qobject_cast<QLineEdit*>(search) : search->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("House"));
    QTest::keyClick(field, Qt::Key_Return);
    // Product 1001001 is not among the results for "House", so the loss of its row shows that the
    // search took effect before a result is tapped.
    ASSERT_TRUE(test::spinUntil(
        [&] { return window->findChildren<QWidget*>(QStringLiteral("shopr_pick_1001001")).isEmpty(); }, 15000));
    tap(QStringLiteral("shopr_pick_") + productid);
    if (HasFatalFailure()) return;
    auto* sku = enabled<AppSelectField<QString>>(QStringLiteral("shopr_sim_sku"), 15000);
    ASSERT_NE(sku, nullptr) << "two sizes: the merchant chooses";
    // Calls the change handler directly with the size's id, so this covers what the sheet does
    // with a choice and not the opening of the options.
    sku->args().onChanged(medium);
    auto* qty = enabled<QLineEdit>(QStringLiteral("shopr_sim_qty_input"), 15000);
    ASSERT_NE(qty, nullptr);
    // Typing replaces the selected text; without the selection a field holding 1 would end as 12
    // or 21.
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("2"));
    tap(QStringLiteral("shopr_sim_run"));
    if (HasFatalFailure()) return;

    EXPECT_EQ(rowText("shopr_break_rule_0", "shopr_break_label"), "From 2 pieces");
    EXPECT_EQ(rowText("shopr_break_rule_0", "shopr_break_sub"), "MYR 12.50 → MYR 11.25");
    EXPECT_EQ(rowText("shopr_break_qty", "shopr_break_amount"), "× 2");
    // Reduced unit price times quantity: 1125 × 2 = 2250 minor units.
    EXPECT_EQ(rowText("shopr_break_line", "shopr_break_amount"), "MYR 22.50");
    EXPECT_TRUE(window->grab().save(test::shotPath(QStringLiteral("shop_price_sim_app"))));

    // The storefront prices 2 × M the same way.
    const std::optional<Json> quote = test::await(services.browse().productQuote(Json{{"merchantid", toStd(merchantid)},
                                                                                      {"locationid", ""},
                                                                                      {"productid", toStd(productid)},
                                                                                      {"skuid", toStd(medium)},
                                                                                      {"qty", "2"}}));
    ASSERT_TRUE(quote);
    // The quote gives minor units as a string, so "2250" equals the sheet's "MYR 22.50".
    EXPECT_EQ(quote->value("line", ""), "2250");

    // A failed run leaves the breakdown on the sheet.
    shop.prices.failNext.insert(QStringLiteral("/shop/price/simulate"), QStringLiteral("shop.busy"));
    const int before = shop.prices.posts(QStringLiteral("/shop/price/simulate"));
    tap(QStringLiteral("shopr_sim_run"));
    if (HasFatalFailure()) return;
    // The count proves that the failing request reached the peer, and the button being enabled
    // again is taken as the end of the run. Read any earlier, the row would merely show the
    // previous result.
    ASSERT_TRUE(test::spinUntil([&] { return shop.prices.posts(QStringLiteral("/shop/price/simulate")) == before + 1; },
                                15000));
    ASSERT_NE(enabled<QWidget>(QStringLiteral("shopr_sim_run"), 15000), nullptr);
    EXPECT_EQ(rowText("shopr_break_line", "shopr_break_amount"), "MYR 22.50");
}

}  // namespace zk::shop_price_sim_wiring_test
