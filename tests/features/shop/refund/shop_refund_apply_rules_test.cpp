// The application page's checks before anything is sent: kinds and reasons
// every picked line allows, the amount a line asks (default, typed, kind 3)
// and the first problem of an input, in the page's order.
#include "features/shop/refund/shop_refund_apply_rules.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_refund_apply_rules_test_detail {

// Builds a pickable option whose numbers the tables below divide by hand: a cap of 1000, 3 pieces
// and 200 of shipping, unless a test passes others. Amounts and quantities are strings, so a case
// can also hold text that does not parse.
ShopRefundOption option(QString id, QList<int> kinds, QString maxAmount = QStringLiteral("1000"),
                        QString maxQty = QStringLiteral("3"), QString shipShare = QStringLiteral("200")) {
    ShopRefundOption o;
    o.lineid = std::move(id);
    o.kinds = std::move(kinds);
    o.reasons = {1, 2, 3};
    o.maxAmount = std::move(maxAmount);
    o.maxQty = std::move(maxQty);
    o.shipShare = std::move(shipShare);
    // One left to refund keeps the option pickable; the pickable test sets 0 here to see it
    // refused.
    o.leftN = 1;
    return o;
}

// Wraps an option as a line the user has ticked. The amount has three meanings: nullopt is nothing
// typed, so the default is worked out; a filled string is what was typed; an empty string is typed
// text that could not be read.
ShopRefundDraftLine picked(ShopRefundOption o, QString qty, std::optional<QString> amount = std::nullopt) {
    return ShopRefundDraftLine{std::move(o), true, std::move(qty), std::move(amount)};
}

}  // namespace shop_refund_apply_rules_test_detail

namespace rd = shop_refund_apply_rules_test_detail;

TEST(ShopRefundApplyRulesTest, KindsAndReasonsAreWhatEveryPickedLineAllows) {
    ShopRefundOption a = rd::option(QStringLiteral("1"), {1, 2});
    ShopRefundOption b = rd::option(QStringLiteral("2"), {2, 3});
    // The entry narrows kind 2 for this line alone. Line a still allows 1, 2 and 3, so what both
    // lines share for kind 2 is just reason 3.
    b.kindReasons.insert(2, {3});  // kind 2 on this line: only reason 3
    QList<ShopRefundDraftLine> lines{rd::picked(a, QStringLiteral("1")), rd::picked(b, QStringLiteral("1"))};
    EXPECT_EQ(shopRefundKindsOf(lines), (QList<int>{2}));
    EXPECT_EQ(shopRefundReasonsOf(lines, 2), (QList<int>{3}));
    // With no kind chosen yet there are no reasons to offer, even though both lines carry a
    // general list.
    EXPECT_TRUE(shopRefundReasonsOf(lines, std::nullopt).isEmpty());

    lines[1].picked = false;  // unpicked lines do not narrow anything
    EXPECT_EQ(shopRefundKindsOf(lines), (QList<int>{1, 2}));
    EXPECT_EQ(shopRefundReasonsOf(lines, 2), (QList<int>{1, 2, 3}));
    // With no line picked the result is an empty list, not every kind or reason.
    lines[0].picked = false;
    EXPECT_TRUE(shopRefundKindsOf(lines).isEmpty());
    EXPECT_TRUE(shopRefundReasonsOf(lines, 1).isEmpty());
}

// Each copy breaks one condition and keeps the others, so a failure names the condition that was
// lost.
TEST(ShopRefundApplyRulesTest, PickableNeedsAKindNoRequestInProgressAndOneLeft) {
    ShopRefundOption o = rd::option(QStringLiteral("1"), {1});
    EXPECT_TRUE(shopRefundPickable(o));
    ShopRefundOption busy = o;
    busy.busy = true;
    ShopRefundOption none = o;
    none.leftN = 0;
    ShopRefundOption noKind = o;
    noKind.kinds.clear();
    EXPECT_FALSE(shopRefundPickable(busy));
    EXPECT_FALSE(shopRefundPickable(none));
    EXPECT_FALSE(shopRefundPickable(noKind));
}

// The default amount is the cap times quantity over maxQty, cut to a whole number. Reasons 1 and 2
// take the shipping share off the cap first; reason 3, or none chosen, keeps it.
TEST(ShopRefundApplyRulesTest, LineAmountFollowsQuantityReasonAndKindUntilTyped) {
    const ShopRefundOption o = rd::option(QStringLiteral("1"), {1, 2, 3});  // 1000, 3 pieces, shipping 200
    struct Case {
        QString qty;
        std::optional<QString> typed;
        std::optional<int> kind;
        std::optional<int> reason;
        QString amount;
    };
    // Half a piece gives 1000 * 0.5 / 3 = 166.67, so 166. A typed amount replaces the default as
    // it stands, even the empty one, so the error check can still see it. Kind 3 comes before
    // both: the line asks 0 although 999 was typed.
    const QList<Case> cases{
        {QStringLiteral("1"), std::nullopt, 1, 3, QStringLiteral("333")},  // truncated share of the whole
        {QStringLiteral("1"), std::nullopt, 1, 1, QStringLiteral("266")},  // shipping left out: 800 / 3
        {QStringLiteral("3"), std::nullopt, 1, 2, QStringLiteral("800")},
        {QStringLiteral("1"), std::nullopt, 1, std::nullopt, QStringLiteral("333")},
        {QStringLiteral("0.5"), std::nullopt, 2, 3, QStringLiteral("166")},
        {QStringLiteral("x"), std::nullopt, 1, 3, QStringLiteral("1000")},  // unreadable: the whole cap
        {QStringLiteral("1"), QStringLiteral("999"), 1, 3, QStringLiteral("999")},
        {QStringLiteral("1"), QString(), 1, 3, QString()},  // an unparsable typed amount stays invalid
        {QStringLiteral("1"), QStringLiteral("999"), 3, 3, QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        const ShopRefundDraftLine line = rd::picked(o, c.qty, c.typed);
        EXPECT_EQ(shopRefundLineAmount(line, c.kind, c.reason), c.amount) << c.qty.toStdString();
    }
    // The cap is for the whole line and ignores quantity: 1000 - 200 = 800 for reason 1, the full
    // 1000 for reason 3.
    EXPECT_EQ(shopRefundLineCap(o, 1), QStringLiteral("800"));
    EXPECT_EQ(shopRefundLineCap(o, 3), QStringLiteral("1000"));
    // A shipping share above the amount must not turn the cap negative: 500 - 800 would be -300
    // and comes out as 0.
    EXPECT_EQ(shopRefundLineCap(rd::option(QStringLiteral("1"), {1}, QStringLiteral("500"), QStringLiteral("1"),
                                           QStringLiteral("800")),
                                2),
              QStringLiteral("0"));
}

// Each row gives a full input and the key of the problem the page reports for it; an empty string
// means the input may be sent.
TEST(ShopRefundApplyRulesTest, FirstProblemInThePagesOrder) {
    const ShopRefundOption o = rd::option(QStringLiteral("1"), {1, 2, 3});
    // Its maximum is not a whole number, so 2.5 passes and 2.6 is one step too many.
    const ShopRefundOption fraction = rd::option(QStringLiteral("2"), {1, 2, 3}, QStringLiteral("1000"),
                                                 QStringLiteral("2.5"));
    const ShopRefundDraftLine one = rd::picked(o, QStringLiteral("1"));
    ShopRefundDraftLine unpicked = one;
    unpicked.picked = false;
    struct Case {
        const char* name;
        QList<ShopRefundDraftLine> lines;
        std::optional<int> kind;
        std::optional<int> reason;
        bool needProof;
        int proofs;
        QString error;
    };
    // Quantity 0 depends on the kind. Kinds 2 and 3 refuse it as a quantity; kind 1 takes it when
    // an amount such as 10 is typed, but without one the default is 1000 * 0 / 3 = 0 and the
    // amount is refused instead. The cap itself is allowed: 1000 passes, 1001 does not, and reason
    // 1 lowers the limit to 800, so 801 fails. 1.2345 is below the maximum of 3 and is still
    // refused as a quantity.
    const QList<Case> cases{
        {"nothing picked", {unpicked}, 1, 3, false, 0, QStringLiteral("shopr_apply_err_lines")},
        {"no kind", {one}, std::nullopt, 3, false, 0, QStringLiteral("shopr_apply_err_kind")},
        {"no reason", {one}, 1, std::nullopt, false, 0, QStringLiteral("shopr_apply_err_reason")},
        {"quantity above max", {rd::picked(o, QStringLiteral("4"))}, 1, 3, false, 0, QStringLiteral("shopr_apply_err_qty")},
        {"quantity not a number", {rd::picked(o, QStringLiteral("1.2345"))}, 1, 3, false, 0,
         QStringLiteral("shopr_apply_err_qty")},
        {"return of nothing", {rd::picked(o, QStringLiteral("0"))}, 2, 3, false, 0, QStringLiteral("shopr_apply_err_qty")},
        {"nothing swapped", {rd::picked(o, QStringLiteral("0"))}, 3, 3, false, 0, QStringLiteral("shopr_apply_err_qty")},
        {"money only for none of the goods", {rd::picked(o, QStringLiteral("0"), QStringLiteral("10"))}, 1, 3, false, 0,
         QString()},
        {"default of quantity 0 is 0", {rd::picked(o, QStringLiteral("0"))}, 1, 3, false, 0,
         QStringLiteral("shopr_apply_err_amount")},
        {"typed amount invalid", {rd::picked(o, QStringLiteral("1"), QString())}, 1, 3, false, 0,
         QStringLiteral("shopr_apply_err_amount")},
        {"typed amount 0", {rd::picked(o, QStringLiteral("1"), QStringLiteral("0"))}, 1, 3, false, 0,
         QStringLiteral("shopr_apply_err_amount")},
        {"over the cap", {rd::picked(o, QStringLiteral("1"), QStringLiteral("1001"))}, 1, 3, false, 0,
         QStringLiteral("shopr_apply_err_over")},
        {"over the cap without shipping", {rd::picked(o, QStringLiteral("1"), QStringLiteral("801"))}, 1, 1, false, 0,
         QStringLiteral("shopr_apply_err_over")},
        {"exactly the cap", {rd::picked(o, QStringLiteral("1"), QStringLiteral("1000"))}, 1, 3, false, 0, QString()},
        {"kind 3 has no amount", {rd::picked(o, QStringLiteral("1"), QString())}, 3, 3, false, 0, QString()},
        {"fraction within max", {rd::picked(fraction, QStringLiteral("2.5"))}, 2, 3, false, 0, QString()},
        {"second line wrong", {one, rd::picked(fraction, QStringLiteral("2.6"))}, 1, 3, false, 0,
         QStringLiteral("shopr_apply_err_qty")},
        {"proof missing", {one}, 1, 3, true, 0, QStringLiteral("shopr_apply_err_proof")},
        {"proof given", {one}, 1, 3, true, 1, QString()},
    };
    // The row's name is printed with a failure, since many rows expect the same key.
    for (const Case& c : cases)
        EXPECT_EQ(shopRefundApplyError(c.lines, c.kind, c.reason, c.needProof, c.proofs), c.error) << c.name;
}

}  // namespace zk::test
