// The budget request form: what collect files (the snapshot passed through,
// the extras, the requested budget) and when it refuses; the rows approvers
// read, with their lenient numbers and amounts.
#include "services/shop/pcoupon/shop_pcoupon_budget.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/shop/pcoupon/ui/shop_pcoupon_budget_form.h"
#include "services/shop/promo/shop_promo_texts.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_pcoupon_budget_test {

// Follows a coupon budget request from input to approval: the pure collect function that makes the
// filed data, the rows an approver reads, the widget around both, and the registration that lets a
// flow find them. Each test starts from this snapshot and changes only the fields it is about. The
// zeros matter, because the rows word them as unlimited, as lasting until the end, or as no start.
// Most expected texts are built with the same translation and wording helpers as the rows, so the
// tests fix which value was read and not its wording.
Json snapshot() {
    return Json{{"pcouponid", "41"},
                {"ver", 3},
                {"asset", "PTS"},
                {"kind", 1},
                {"cond", {{"min", "100"}, {"scope", {{"cats", Json::array({12, 7})}}}, {"valid_days", 0}}},
                {"action", {{"off", "15"}}},
                {"per_user", 2},
                {"issue_max", 0},
                {"start_ms", 0},
                {"end_ms", 1750000000000}};
}

TEST(ShopPCouponBudgetTest, CollectPassesTheSnapshotAndTheBudget) {
    Json initial = snapshot();
    // One current amount is a number and the other a text, and both must come out in the form they
    // went in.
    initial["cur_budget_pts"] = 500;
    initial["cur_used_pts"] = "120";
    // Neither a snapshot field nor one of the extras, so it must not reach the filed data.
    initial["note"] = "dropped";
    // A budget from an earlier request, to be replaced by the typed one and not kept.
    initial["budget_pts"] = "9";
    // The typed text is trimmed and loses its leading zeros: " 0012 " is filed as "12".
    const ShopPCouponBudgetCollect c = shopPCouponBudgetCollect(initial, QStringLiteral(" 0012 "));
    ASSERT_TRUE(c.data);
    EXPECT_FALSE(c.errorKey);
    Json want = snapshot();
    want["cur_budget_pts"] = 500;
    want["cur_used_pts"] = "120";
    want["budget_pts"] = "12";
    // Comparing the dumps also catches a changed type, such as 500 turning into "500".
    EXPECT_EQ(c.data->dump(), want.dump());
}

TEST(ShopPCouponBudgetTest, CollectRefusals) {
    const QString noSnap = QStringLiteral("spromo_budget_no_snap");
    const QString bad = QStringLiteral("spromo_err_budget");
    Json noVer = snapshot();
    noVer.erase("ver");
    Json noId = snapshot();
    noId["pcouponid"] = "";
    Json nullId = snapshot();
    nullId["pcouponid"] = nullptr;
    // Each case holds the starting data, the typed budget and the expected error key, where an
    // empty key means that it is accepted. The broken snapshots come with a good budget and the
    // bad budgets with a whole snapshot, so one fault is tested at a time. The last two set the
    // limit: 16 digits are refused, 15 are taken.
    const QList<std::tuple<Json, QString, QString>> cases = {
        {noVer, QStringLiteral("12"), noSnap},
        {noId, QStringLiteral("12"), noSnap},
        {nullId, QStringLiteral("12"), noSnap},
        {Json::array(), QStringLiteral("12"), noSnap},
        {snapshot(), QStringLiteral("0"), bad},
        {snapshot(), QStringLiteral("000"), bad},
        {snapshot(), QString(), bad},
        {snapshot(), QStringLiteral("1.5"), bad},
        {snapshot(), QString(16, QLatin1Char('1')), bad},
        {snapshot(), QString(15, QLatin1Char('9')), QString()},
    };
    for (const auto& [initial, text, key] : cases) {
        const ShopPCouponBudgetCollect c = shopPCouponBudgetCollect(initial, text);
        // No error reads as an empty key here, so accepted and refused cases share one comparison.
        EXPECT_EQ(c.errorKey.value_or(QString()), key) << initial.dump() << " " << text.toStdString();
        EXPECT_EQ(c.data.has_value(), key.isEmpty());
    }
}

// Gives access by label at the cost of the order, which is why the order is checked on the list
// itself. Two rows with the same label would leave only the later one. Reading a missing label
// with [] yields a default row, so absence has to be tested with contains.
QMap<QString, ShopPCouponBudgetRow> byLabel(const QList<ShopPCouponBudgetRow>& rows) {
    QMap<QString, ShopPCouponBudgetRow> out;
    for (const ShopPCouponBudgetRow& r : rows) out.insert(r.labelKey, r);
    return out;
}

TEST(ShopPCouponBudgetTest, ViewRows) {
    Json data = snapshot();
    data["cur_budget_pts"] = 500;
    // No amount can be read from this, so its row is missing from the order below, while the
    // current budget's row stays.
    data["cur_used_pts"] = "x";
    data["budget_pts"] = "12";
    // Receives the category id as text, although the snapshot holds numbers: 12 becomes "cat12".
    auto names = [](const QString& id) { return QStringLiteral("cat") + id; };
    // The flag decides whether the requested budget gets a row; the last check of this test turns
    // it off.
    const QList<ShopPCouponBudgetRow> rows = shopPCouponBudgetRows(data, true, names);
    QStringList order;
    for (const ShopPCouponBudgetRow& r : rows) order << r.labelKey;
    // The unreadable used amount is left out.
    EXPECT_EQ(order,
              (QStringList{"spromo_cur_budget", "spromo_f_pcouponid", "spromo_f_ver", "spromo_asset", "spromo_kind",
                           "spromo_sec_rule", "spromo_sec_scope", "spromo_per_user_pc", "spromo_issue_max",
                           "spromo_valid_days_field", "spromo_start", "spromo_end", "spromo_budget_pts"}));
    const auto m = byLabel(rows);
    // The number 500 and the text "12" further down both become amounts, and the asset is taken
    // from the snapshot.
    EXPECT_EQ(m["spromo_cur_budget"].amount->amount, QStringLiteral("500"));
    EXPECT_EQ(m["spromo_cur_budget"].amount->asset, QStringLiteral("PTS"));
    EXPECT_TRUE(m["spromo_f_ver"].mono);
    EXPECT_EQ(m["spromo_f_ver"].value, QStringLiteral("3"));
    EXPECT_EQ(m["spromo_kind"].value, zk::tr(QStringLiteral("spromo_pkind_1")));
    EXPECT_TRUE(m["spromo_sec_rule"].selectable);
    EXPECT_EQ(m["spromo_sec_scope"].value,
              QStringLiteral("cat12") + zk::tr(QStringLiteral("spromo_rule_sep")) + QStringLiteral("cat7"));
    EXPECT_EQ(m["spromo_issue_max"].value, zk::tr(QStringLiteral("spromo_unlimited")));
    EXPECT_EQ(m["spromo_valid_days_field"].value, zk::tr(QStringLiteral("spromo_until_end")));
    EXPECT_EQ(m["spromo_start"].value, QStringLiteral("-"));
    // The expected text goes through the same local time helper, so the check holds in any time
    // zone.
    EXPECT_EQ(m["spromo_end"].value, localTimeText(1750000000000));
    EXPECT_TRUE(m["spromo_budget_pts"].bold);
    EXPECT_EQ(m["spromo_budget_pts"].amount->amount, QStringLiteral("12"));
    EXPECT_FALSE(byLabel(shopPCouponBudgetRows(data, false, names)).contains(QStringLiteral("spromo_budget_pts")));
}

TEST(ShopPCouponBudgetTest, ViewReadsLeniently) {
    Json data = snapshot();
    // Of the three tiers given for this kind, one is whole, one has an off of 2.5, which is no
    // valid amount, and one is a bare number. The broken ones are skipped and do not spoil the
    // rule.
    data["kind"] = 2;
    data["action"] =
        Json{{"tiers", Json::array({Json{{"min", "100"}, {"off", "10"}}, Json{{"min", "200"}, {"off", "2.5"}}, 7})}};
    // Replaces the whole of cond, so the scope is gone too and reads as the entire platform. The
    // days are a text here and are still understood.
    data["cond"] = Json{{"valid_days", "7"}};
    data["issue_max"] = 30;
    data["budget_pts"] = "lots";
    auto m = byLabel(shopPCouponBudgetRows(data, true, {}));
    // Only the whole tier is worded.
    ShopPromoRule one;
    one.tiers.push_back(
        ShopPromoTier{*shopPCouponBudgetPts(Json("100"), "PTS"), *shopPCouponBudgetPts(Json("10"), "PTS")});
    EXPECT_EQ(m["spromo_sec_rule"].value, shopPromoRuleText(2, one));
    EXPECT_EQ(m["spromo_kind"].value, zk::tr(QStringLiteral("spromo_pkind_2")));
    EXPECT_EQ(m["spromo_valid_days_field"].value,
              zk::tr(QStringLiteral("spromo_days_n"), {{QStringLiteral("n"), QStringLiteral("7")}}));
    EXPECT_EQ(m["spromo_issue_max"].value, QStringLiteral("30"));
    EXPECT_EQ(m["spromo_sec_scope"].value, zk::tr(QStringLiteral("spromo_scope_all_platform")));
    // Shown as plain text when it is no amount.
    EXPECT_FALSE(m["spromo_budget_pts"].amount);
    EXPECT_EQ(m["spromo_budget_pts"].value, QStringLiteral("lots"));

    // A kind given as text counts as 0: labelled as no kind this app knows, worded as kind 1.
    data["kind"] = "2";
    data["action"] = Json{{"bps", 1250}, {"cap", "30"}};
    m = byLabel(shopPCouponBudgetRows(data, true, {}));
    EXPECT_EQ(m["spromo_kind"].value, zk::tr(QStringLiteral("spromo_pkind_unknown")));
    ShopPromoRule pct;
    pct.bps = 1250;
    pct.cap = shopPCouponBudgetPts(Json("30"), "PTS");
    EXPECT_EQ(m["spromo_sec_rule"].value, shopPromoRuleText(1, pct));
    // A rate given as text is none.
    data["action"] = Json{{"bps", "1250"}};
    m = byLabel(shopPCouponBudgetRows(data, true, {}));
    // An empty rule, unlike valid_days above, where a number given as text is accepted.
    EXPECT_EQ(m["spromo_sec_rule"].value, shopPromoRuleText(1, ShopPromoRule{}));
}

TEST(ShopPCouponBudgetTest, FormStartsWithTheSavedBudgetAndShowsItsError) {
    Json initial = snapshot();
    // Saved as a number, shown in the field as text.
    initial["budget_pts"] = 700;
    ShopPCouponBudgetForm form(QStringLiteral("flow_form_editor"), initial, false, {});
    EXPECT_EQ(form.budgetInput().value(), QStringLiteral("700"));
    form.budgetInput().setText(QStringLiteral("0"));
    // collect does two jobs: it returns the data or nothing, and it puts the error on the form,
    // which is read next.
    EXPECT_FALSE(form.collect());
    auto* error = form.findChild<QLabel*>(QStringLiteral("pcoupon_budget_pts_error"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), zk::tr(QStringLiteral("spromo_err_budget")));
    ASSERT_TRUE(form.findChild<QWidget*>(QStringLiteral("pcoupon_budget_snap")));
    form.budgetInput().setText(QStringLiteral("250"));
    const std::optional<Json> data = form.collect();
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)["budget_pts"], "250");
    // Looked up anew, because the form may have been drawn again since the first lookup. The form
    // is never shown in this test, so isVisible would be false either way; isVisibleTo tells
    // whether the label itself is hidden.
    EXPECT_FALSE(form.findChild<QLabel*>(QStringLiteral("pcoupon_budget_pts_error"))->isVisibleTo(&form));
    // A sixteenth digit or a letter stays as typed, the field says why and nothing is filed.
    for (const QString& typed : {QString(16, QLatin1Char('7')), QString(15, QLatin1Char('7')) + QStringLiteral("x")}) {
        SCOPED_TRACE(typed.toStdString());
        QLineEdit* edit = form.findChild<AppTextField*>(QStringLiteral("pcoupon_budget_pts"))->lineEdit();
        edit->clear();
        // Typed key by key, because setText would bypass a validator on the field. The full text
        // arriving shows that nothing was swallowed.
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(form.budgetInput().value(), typed);
        // The error is there from typing alone, before collect is called.
        EXPECT_TRUE(form.findChild<AppTextField*>(QStringLiteral("pcoupon_budget_pts"))->shownError());
        EXPECT_FALSE(form.collect());
        EXPECT_EQ(form.budgetInput().value(), typed) << "kept once the form is drawn again";
        EXPECT_TRUE(form.findChild<AppTextField*>(QStringLiteral("pcoupon_budget_pts"))->shownError());
    }
    // Busy: the input is disabled.
    form.setBusy(true);
    EXPECT_FALSE(form.findChild<AppTextField*>(QStringLiteral("pcoupon_budget_pts"))->lineEdit()->isEnabled());
}

TEST(ShopPCouponBudgetTest, RegisteredUnderItsTypeAndForm) {
    FlowRegistries flows;
    registerShopPCouponForms(flows);
    // Registering twice is intended: the form code must still be listed only once.
    registerShopPCouponForms(flows);
    EXPECT_EQ(flows.formCodes(QStringLiteral("shop_pcoupon_budget")), QStringList{QStringLiteral("budget")});
    const FlowFormSpec* spec = flows.formOf(QStringLiteral("shop_pcoupon_budget"), QStringLiteral("budget"));
    ASSERT_TRUE(spec);
    Json data = snapshot();
    data["budget_pts"] = "12";
    // The last row is the requested budget, so the registered view includes that row, here with
    // its label already translated.
    EXPECT_EQ(spec->view(data).last().label, zk::tr(QStringLiteral("spromo_budget_pts")));
}

}  // namespace shop_pcoupon_budget_test
}  // namespace zk
