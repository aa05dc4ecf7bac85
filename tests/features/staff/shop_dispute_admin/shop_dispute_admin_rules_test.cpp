// The judgement's rules from their cases: the results a dispute's kind offers,
// the first broken rule of the entries (results, liable party, amounts against
// the currency's decimals and the cap), the buttons the allowed actions show,
// and the rows a saved judgement shows on its review; the review form hands
// back what it was given and registering twice leaves one entry.
#include "features/staff/shop_dispute_admin/shop_dispute_admin_rules.h"
#include "features/staff/shop_dispute_admin/ui/register_shop_dispute_judge_forms.h"

#include <gtest/gtest.h>

namespace zk::shop_dispute_admin_rules_test {

// Checks the judgement's rules as functions of a dispute and the operator's entries, mostly table
// by table and without a server. This helper fills the fields the rules read, and the tests add a
// refund or allowed actions by hand. The rules build on one another: the currency, the dispute's
// own or else its refund's, gives the unit, the unit turns a typed amount into minor units, and
// those are held against the cap. The last two tests turn to the rows and the form a judgement has
// on its review.
ShopDispute dispute(int kind, const QString& currency, const QString& cap) {
    ShopDispute d;
    d.disputeid = QStringLiteral("9");
    d.merchantid = QStringLiteral("3001");
    d.kind = kind;
    d.currency = currency;
    d.refundCap = cap;
    return d;
}

// A partial refund is offered only when a unit is known, since without its decimals a typed amount
// could not be turned into minor units. Only kind 1 reports it as off; kinds 2 and 3 do not offer
// it with or without a currency.
TEST(ShopDisputeAdminRulesTest, ResultsFollowTheKindAndTheUnit) {
    struct Case {
        ShopDispute d;
        const char* results;
        bool partialOff;
    };
    // It has no currency of its own, so the unit has to come from the refund.
    ShopDispute viaRefund = dispute(1, {}, {});
    viaRefund.refund = ShopRefund{};
    viaRefund.refund->currency = QStringLiteral("JPY");
    const Case cases[] = {
        {dispute(1, QStringLiteral("MYR"), {}), "keep,full,partial,return,received", false},
        {viaRefund, "keep,full,partial,return,received", false},
        {dispute(1, {}, {}), "keep,full,return,received", true},
        {dispute(2, QStringLiteral("MYR"), {}), "paid,unpaid", false},
        {dispute(3, {}, {}), "paid,unpaid", false},
        // A kind this app does not know is offered nothing, and the sheet says why.
        {dispute(0, QStringLiteral("MYR"), {}), "", false},
        {dispute(4, QStringLiteral("MYR"), {}), "", false},
        {dispute(-1, {}, {}), "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adminShopJudgeResults(c.d).join(u','), QString::fromLatin1(c.results)) << c.d.kind;
        EXPECT_EQ(adminShopPartialOff(c.d), c.partialOff) << c.results;
        // *c.results is the first character, zero for an empty string, so a kind is expected to be
        // unknown exactly when it is offered nothing.
        EXPECT_EQ(adminShopKindUnknown(c.d), !*c.results) << c.d.kind;
    }
    // JPY has no decimals, which shows that the refund's currency was read.
    EXPECT_EQ(adminShopDisputeUnit(viaRefund)->decimals, 0);
}

// The rows also fix the order of the checks: result, liable party, amount, cap. An empty sheet
// breaks several rules and names the result alone.
TEST(ShopDisputeAdminRulesTest, TheFirstBrokenRuleIsShown) {
    const ShopDispute capped = dispute(1, QStringLiteral("MYR"), QStringLiteral("5000"));
    // Without a cap of its own the dispute is capped by its refund's amount: 12 is 1200 and
    // passes, 12.01 is 1201 and does not.
    ShopDispute byRefund = dispute(1, QStringLiteral("MYR"), {});
    byRefund.refund = ShopRefund{};
    byRefund.refund->amount = QStringLiteral("1200");
    // Neither a cap nor a refund, so there is no upper limit and 99999.99 passes.
    const ShopDispute uncapped = dispute(1, QStringLiteral("MYR"), {});
    // With no decimals the typed 900 is compared with the cap as it stands, and 1.5 is no amount
    // at all.
    const ShopDispute yen = dispute(1, QStringLiteral("JPY"), QStringLiteral("900"));
    struct Case {
        const ShopDispute* d;
        const char* result;
        const char* liable;
        const char* amount;
        const char* error;
    };
    const Case cases[] = {
        {&capped, "", "", "", "admin_shopd_err_result"},
        {&capped, "", "store", "10", "admin_shopd_err_result"},
        {&capped, "full", "", "", "admin_shopd_err_liable"},
        {&capped, "full", "store", "", ""},
        {&capped, "full", "store", "abc", ""},  // an amount is only read for a partial refund
        {&capped, "partial", "store", "", "admin_shopd_err_amount"},
        {&capped, "partial", "store", "0", "admin_shopd_err_amount"},
        {&capped, "partial", "store", "0.00", "admin_shopd_err_amount"},
        {&capped, "partial", "store", "1.234", "admin_shopd_err_amount"},
        {&capped, "partial", "store", "50.01", "admin_shopd_err_amount_over"},
        {&capped, "partial", "store", "50.00", ""},
        {&capped, "partial", "store", "0.01", ""},
        {&byRefund, "partial", "both", "12.01", "admin_shopd_err_amount_over"},
        {&byRefund, "partial", "both", "12", ""},
        {&uncapped, "partial", "none", "99999.99", ""},
        {&yen, "partial", "buyer", "900", ""},
        {&yen, "partial", "buyer", "901", "admin_shopd_err_amount_over"},
        {&yen, "partial", "buyer", "1.5", "admin_shopd_err_amount"},
    };
    for (const Case& c : cases) {
        const AdminShopJudgeEntries e{QString::fromLatin1(c.result), QString::fromLatin1(c.liable), QString::fromLatin1(c.amount)};
        EXPECT_EQ(adminShopJudgeError(*c.d, e), QString::fromLatin1(c.error)) << c.result << " " << c.amount;
    }
    // The missing decimal is filled up: 12.5 is 12.50 and so 1250, not 125.
    EXPECT_EQ(adminShopJudgeAmountMinor(capped, QStringLiteral("12.5")), QStringLiteral("1250"));
    EXPECT_EQ(adminShopJudgeCap(byRefund), QStringLiteral("1200"));
    EXPECT_FALSE(adminShopJudgeCap(uncapped).has_value());
}

// Claiming needs three things at once: the action among those allowed, a row without an assignee
// and a false last argument. Judging depends on its action alone and does not look at the row.
TEST(ShopDisputeAdminRulesTest, ButtonsFollowTheAllowedActionsAndTheRow) {
    ShopDispute d = dispute(1, QStringLiteral("MYR"), {});
    ShopDisputeQueueItem free;
    ShopDisputeQueueItem held;
    held.assignee = QStringLiteral("10002");
    EXPECT_FALSE(adminShopClaimVisible(d, free, false));
    d.actions = {QStringLiteral("claim")};
    EXPECT_TRUE(adminShopClaimVisible(d, free, false));
    EXPECT_FALSE(adminShopClaimVisible(d, free, true));
    EXPECT_FALSE(adminShopClaimVisible(d, held, false));
    EXPECT_FALSE(adminShopJudgeVisible(d));
    d.actions << QStringLiteral("judge");
    EXPECT_TRUE(adminShopJudgeVisible(d));
}

TEST(ShopDisputeAdminRulesTest, ASavedJudgementShowsItsRowsInOrder) {
    // Joins the rows' values, not their labels. N rows give N - 1 bars, which the last check
    // counts.
    const auto labels = [](const QList<FlowField>& rows) {
        QStringList out;
        for (const FlowField& f : rows) out << f.value;
        return out.join(QLatin1Char('|'));
    };
    // Nine keys give eight rows, because the amount and its currency share one.
    Json full{{"disputeid", "9"}, {"merchantid", "3001"}, {"result", "partial"}, {"refund_amount", "2500"},
              {"currency", "MYR"}, {"liable", "store"},    {"penalty_code", 4},  {"buyer_abuse", true},
              {"note", "Dented tin"}};
    const QList<FlowField> rows = shopDisputeJudgeFields(full);
    ASSERT_EQ(rows.size(), 8);
    EXPECT_TRUE(rows[0].mono && rows[1].mono && rows[3].mono);
    EXPECT_EQ(rows[3].value, QStringLiteral("MYR 25.00"));
    EXPECT_TRUE(rows[7].selectable);
    Json raw = full;
    raw.erase("currency");
    raw.erase("note");
    // A penalty code of the wrong type must not throw or cost its row: only the note's row is
    // gone, which leaves 8 - 1 = 7.
    raw["penalty_code"] = "x";
    const QList<FlowField> rawRows = shopDisputeJudgeFields(raw);
    ASSERT_EQ(rawRows.size(), 7);
    // Without a currency the decimals are unknown, so the minor units are shown as they came,
    // under another label that keeps 2500 from being read as a full amount.
    EXPECT_EQ(rawRows[3].value, QStringLiteral("2500"));
    EXPECT_NE(rawRows[3].label, rows[3].label);
    Json bare = full;
    bare.erase("refund_amount");
    EXPECT_EQ(shopDisputeJudgeFields(bare).size(), 7);
    // Five bars are six rows: an empty judgement keeps its fixed rows, and only the amount and the
    // note are left out when missing.
    EXPECT_EQ(labels(shopDisputeJudgeFields(Json::object())).count(QLatin1Char('|')), 5);
}

TEST(ShopDisputeAdminRulesTest, TheReviewFormIsReadOnlyAndRegistersOnce) {
    FlowRegistries flows;
    registerShopDisputeJudgeForms(flows);
    registerShopDisputeJudgeForms(flows);
    EXPECT_EQ(flows.formTypes(), QStringList{QStringLiteral("shop_dispute_judge")});
    EXPECT_EQ(flows.formCodes(QStringLiteral("shop_dispute_judge")), QStringList{QStringLiteral("judge")});
    const FlowFinalConfirm* confirm = flows.finalConfirmOf(QStringLiteral("shop_dispute_judge"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->verb, QStringLiteral("admin_shopd_final_verb"));
    const FlowFormSpec* spec = flows.formOf(QStringLiteral("shop_dispute_judge"), QStringLiteral("judge"));
    ASSERT_NE(spec, nullptr);
    // extra is a key the form has no row for. It must come back from collect() all the same, or
    // data would be lost on its way through the review.
    const Json data{{"disputeid", "9"}, {"result", "keep"}, {"extra", Json::array({1, 2})}};
    std::unique_ptr<FlowFormEditor> editor(spec->build(QStringLiteral("k"), data, false, nullptr));
    EXPECT_EQ(editor->collect(), std::optional<Json>(data));
    // The six fixed rows, as data has neither an amount nor a note.
    EXPECT_EQ(spec->view(data).size(), 6);
}

}  // namespace zk::shop_dispute_admin_rules_test
