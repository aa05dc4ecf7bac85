// The funds section's records: what each reader keeps and drops, the hold's
// flow link and cut asset, the debt merge, the settlement notes, and the
// values handed to the approval forms in their key order.
#include "models/staff/shop_ops/shop_ops_fund_records.h"

#include <gtest/gtest.h>

namespace zk {

namespace shop_ops_fund_records_test_detail {

// Rows are raw string literals, so a \n in one reaches the JSON parser as an escape and becomes a
// real newline inside the value.
Json parsed(const char* text) { return parseJsonOrThrow(QByteArray(text)); }

// Fills just what the merge tests look at: the two ids that identify a debt and the state that
// tells which copy was kept. Other fields keep their defaults.
AdminShopDebt debt(const char* merchantid, const char* billid, qint64 state) {
    AdminShopDebt b;
    b.merchantid = QString::fromLatin1(merchantid);
    b.billid = QString::fromLatin1(billid);
    b.state = state;
    return b;
}

// Lists the debts as store/bill in their given order, so one list comparison checks the order, the
// dropped repeats and the missing entries together.
QStringList keysOf(const QList<AdminShopDebt>& debts) {
    QStringList out;
    for (const AdminShopDebt& b : debts) out << b.merchantid + QLatin1Char('/') + b.billid;
    return out;
}

}  // namespace shop_ops_fund_records_test_detail

// A bad store id or day loses the whole item, while a bad sum only reads as "0". So 1.5 and a sum
// of 41 digits are kept as "0", and a negative sum such as "-12" is valid. The store id may come
// as a number, but as text it may not have a leading zero.
TEST(AdminShopReconTest, ItemsWithoutStoreOrDayAreDroppedAndAmountsFallBack) {
    using shop_ops_fund_records_test_detail::parsed;
    struct Case {
        const char* json;
        bool kept;
        // Not compared for a dropped item, since the loop moves on before reading it; the empty
        // text there is a filler.
        const char* shopSum;
        // Counts the differences that were kept. A map in place of the list gives 0, and the mixed
        // list of five elements gives 2, for T1 and T2.
        int diffs;
    } cases[] = {
        {R"({"merchantid":"3001","day":"2024-03-01","shop_sum":"-12","pay_sum":"5"})", true, "-12", 0},
        {R"({"merchantid":"3001","day":"2024-3-01"})", false, "", 0},
        {R"({"merchantid":"3001","day":"2024-03-01\n"})", false, "", 0},
        {R"({"merchantid":"03001","day":"2024-03-01"})", false, "", 0},
        {R"({"day":"2024-03-01"})", false, "", 0},
        {R"("not a map")", false, "", 0},
        {R"({"merchantid":3001,"day":"2024-03-01","shop_sum":1.5})", true, "0", 0},
        {R"({"merchantid":"3001","day":"2024-03-01","shop_sum":"12345678901234567890123456789012345678901"})", true, "0", 0},
        {R"({"merchantid":"3001","day":"2024-03-01","diffs":{"txnid":"T1"}})", true, "0", 0},
        // Elements without a transaction id are skipped; a non-map element counts as one without.
        {R"({"merchantid":"3001","day":"2024-03-01","diffs":[{"txnid":"T1"},{"txnid":""},{"shop":"1"},7,{"txnid":"T2"}]})",
         true, "0", 2},
    };
    for (const Case& c : cases) {
        const std::optional<AdminShopRecon> r = AdminShopRecon::maybe(parsed(c.json));
        // Must be an ASSERT: with a mere EXPECT, an item wrongly kept or dropped would go on to
        // comparisons that mean nothing.
        ASSERT_EQ(r.has_value(), c.kept) << c.json;
        if (!r) continue;
        EXPECT_EQ(r->shopSum, QString::fromLatin1(c.shopSum)) << c.json;
        EXPECT_EQ(r->diffs.size(), c.diffs) << c.json;
    }
    // The state arrives as the text "2" and still reads as 2. Inside a difference the amount "x"
    // falls back to "0" like the sums above, and create_ms is ignored.
    const AdminShopRecon r = *AdminShopRecon::maybe(parsed(
        R"({"merchantid":"3001","day":"2024-03-01","asset":"1:0","state":"2","diffs":[{"txnid":"T1","shop":"-40","pay":"x","create_ms":5}]})"));
    EXPECT_EQ(r.state, 2);
    EXPECT_EQ(r.diffs.front(), (AdminShopReconDiff{QStringLiteral("T1"), QStringLiteral("-40"), QStringLiteral("0")}));
    // Two assets of one store and day expand on their own.
    EXPECT_EQ(r.expandKey(), QStringLiteral("3001:2024-03-01:1:0"));
    // Both sides of the edge: 99 differences still use the plain text, and from 100 the key is the
    // one for a capped list.
    EXPECT_EQ(adminShopReconDiffsKey(99), QStringLiteral("shopops_recon_diffs"));
    EXPECT_EQ(adminShopReconDiffsKey(100), QStringLiteral("shopops_recon_diffs_cap"));
}

// The prefix must be exactly "flow:" in lower case with nothing before it, and the digits must run
// to the very end. The row ending in a newline matters because a $ in a Perl-style pattern also
// matches before a final newline. An empty result means no link. Of the long ids, 19 digits pass
// and 20 do not.
TEST(AdminShopHoldTest, TheFlowLinkNeedsAPositiveIdWithoutLeadingZero) {
    struct Case {
        const char* ref;
        const char* inst;
    } cases[] = {
        {"flow:1", "1"},
        {"flow:1234567890123456789", "1234567890123456789"},
        {"flow:12345678901234567890", ""},
        {"flow:0", ""},
        {"flow:0123", ""},
        {"flow:12a4", ""},
        {"flow:", ""},
        {"Flow:12", ""},
        {" flow:12", ""},
        {"flow:12 ", ""},
        {"flow:12\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        AdminShopHold h;
        h.ref = QString::fromLatin1(c.ref);
        EXPECT_EQ(h.refInst(), QString::fromLatin1(c.inst)) << c.ref;
    }
}

// The text is kept for display even when the code is unknown, and assetBad carries the verdict. An
// empty asset is not bad. The last row counts in code points: 41 smiles are 82 UTF-16 units and
// must become 40 smiles, or 80 units; a cut at 40 units would leave 20.
TEST(AdminShopHoldTest, AnUnknownAssetIsMarkedAndCutToFortyCodePoints) {
    const QString forty = QString(40, QLatin1Char('x'));
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");  // two UTF-16 units, one code point
    struct Case {
        QString asset;
        QString shown;
        bool bad;
    } cases[] = {
        {QStringLiteral("MYR"), QStringLiteral("MYR"), false},
        {QStringLiteral("1:0"), QStringLiteral("1:0"), false},
        {QString(), QString(), false},
        {QStringLiteral("myr"), QStringLiteral("myr"), true},
        {forty, forty, true},
        {forty + QStringLiteral("yz"), forty, true},
        {smile.repeated(41), smile.repeated(40), true},
    };
    for (const Case& c : cases) {
        Json item{{"merchantid", "3001"}, {"holdid", "6101"}, {"asset", toStd(c.asset)}};
        const std::optional<AdminShopHold> h = AdminShopHold::maybe(item);
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->asset, c.shown) << c.asset.toStdString();
        EXPECT_EQ(h->assetBad, c.bad) << c.asset.toStdString();
    }
    // Both ids are required; a hold with just one of them is dropped.
    EXPECT_FALSE(AdminShopHold::maybe(Json{{"merchantid", "3001"}}));
    EXPECT_FALSE(AdminShopHold::maybe(Json{{"holdid", "6101"}}));
}

// State 0 means open, so a missing or unreadable state must not fall back to 0, or the debt would
// show as open. It reads as -1 instead. A number is cut to its whole part (0.9 gives 0), but the
// text "0" is not accepted, unlike the state of a reconciliation item.
TEST(AdminShopDebtTest, TheStateIsANumberOrNone) {
    using shop_ops_fund_records_test_detail::parsed;
    struct Case {
        const char* json;
        qint64 state;
        bool open;
    } cases[] = {
        {R"({"merchantid":"1","billid":"2","state":0})", 0, true},
        {R"({"merchantid":"1","billid":"2","state":0.9})", 0, true},
        {R"({"merchantid":"1","billid":"2","state":3})", 3, false},
        {R"({"merchantid":"1","billid":"2","state":"0"})", -1, false},
        {R"({"merchantid":"1","billid":"2"})", -1, false},
        {R"({"merchantid":"1","billid":"2","state":null})", -1, false},
    };
    for (const Case& c : cases) {
        const std::optional<AdminShopDebt> b = AdminShopDebt::maybe(parsed(c.json));
        ASSERT_TRUE(b.has_value()) << c.json;
        EXPECT_EQ(b->state, c.state) << c.json;
        EXPECT_EQ(b->open(), c.open) << c.json;
    }
    // Bad fields fall back one by one without losing the debt. A negative amount becomes "0",
    // though a reconciliation sum may be negative; a refund id with leading zeros becomes empty;
    // and an unknown asset is emptied here, not kept and marked as on a hold.
    const AdminShopDebt b = *AdminShopDebt::maybe(
        parsed(R"({"merchantid":"1","billid":"2","amount":"-5","paid":"40","refundid":"0012","asset":"??"})"));
    EXPECT_EQ(b.amount, QStringLiteral("0"));
    EXPECT_EQ(b.paid, QStringLiteral("40"));
    EXPECT_EQ(b.refundid, QString());
    EXPECT_EQ(b.asset, QString());
    EXPECT_FALSE(AdminShopDebt::maybe(parsed(R"({"merchantid":"1"})")));
}

// The merge lists the first argument, then those entries of the page whose store and bill have not
// been seen. In the first row 1/10 is already at the top, so the page adds only 2/20 and 3/30.
// Both ids make the key, because two stores may have the same bill id.
TEST(AdminShopDebtTest, OpenDebtsComeFirstAndEachStoreAndBillOnce) {
    namespace d = shop_ops_fund_records_test_detail;
    struct Case {
        const char* name;
        QList<AdminShopDebt> first;
        QList<AdminShopDebt> page;
        QStringList shown;
    } cases[] = {
        {"an open debt also on the page stays at the top",
         {d::debt("1", "10", 0)},
         {d::debt("2", "20", 1), d::debt("1", "10", 0), d::debt("3", "30", 3)},
         {"1/10", "2/20", "3/30"}},
        {"one bill id of two stores is two debts",
         {},
         {d::debt("1", "10", 1), d::debt("2", "10", 1)},
         {"1/10", "2/10"}},
        {"a repeat within the page is dropped",
         {},
         {d::debt("1", "10", 1), d::debt("1", "10", 3)},
         {"1/10"}},
        {"a further page after the listed ones", {d::debt("1", "10", 0), d::debt("2", "20", 1)},
         {d::debt("2", "20", 1), d::debt("4", "40", 1)}, {"1/10", "2/20", "4/40"}},
    };
    for (const Case& c : cases) EXPECT_EQ(d::keysOf(adminShopDebtMerge(c.first, c.page)), c.shown) << c.name;
    // The first place wins, with what was read there.
    const QList<AdminShopDebt> merged = adminShopDebtMerge({d::debt("1", "10", 0)}, {d::debt("1", "10", 3)});
    // State 0 comes from the first list; 3 would mean that the page's copy had replaced it.
    EXPECT_EQ(merged.front().state, 0);
}

// A note appears only in state 5; in the other states tried the key is empty even when a code is
// present. Kind matters for peer_unavailable alone, where 2 has its own text and 0 and 1 share
// one. Another code, or none, gives the general text.
TEST(AdminShopFundTexts, AFailedSettlementsNoteFollowsItsCodeAndKind) {
    struct Case {
        qint64 state, kind;
        const char* code;
        const char* key;
    } cases[] = {
        {5, 2, "peer_unavailable", "shopops_settle_fail_peer_release"},
        {5, 1, "peer_unavailable", "shopops_settle_fail_peer"},
        {5, 0, "peer_unavailable", "shopops_settle_fail_peer"},
        {5, 2, "bank_reject", "shopops_settle_fail_other"},
        {5, 1, "", "shopops_settle_fail_other"},
        {4, 2, "peer_unavailable", ""},
        {3, 1, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(adminShopSettleNoteKey(c.state, c.kind, QString::fromLatin1(c.code)), QString::fromLatin1(c.key))
            << c.state << " " << c.kind << " " << c.code;
}

TEST(AdminShopFundLaunch, TheFormsGetTheirValuesInKeyOrder) {
    // The reader cuts this asset from 50 characters to 40 and marks it, so the release values must
    // test the mark: the cut text is not empty and would otherwise reach the form.
    AdminShopHold bad = *AdminShopHold::maybe(
        Json{{"merchantid", "3001"}, {"holdid", "6103"}, {"asset", std::string(50, 'Q')}, {"cause", 2}});
    AdminShopHold one = *AdminShopHold::maybe(Json{{"merchantid", "3002"}, {"holdid", "6102"}, {"asset", "MYR"}, {"cause", 4}});
    // The cause given as text reads as the number 3, and the missing asset is handed on as an
    // empty string, so _ctx has both keys in each release row.
    AdminShopHold all = *AdminShopHold::maybe(Json{{"merchantid", "3001"}, {"holdid", "6101"}, {"cause", "3"}});
    struct Case {
        Json values;
        const char* golden;
    } cases[] = {
        {adminShopHoldPlaceValues({}), R"({"action":"hold"})"},
        {adminShopHoldPlaceValues(QStringLiteral("3001")), R"({"action":"hold","merchantid":"3001"})"},
        {adminShopHoldReleaseValues(one),
         R"({"merchantid":"3002","action":"release","holdid":"6102","_ctx":{"cause":4,"asset":"MYR"}})"},
        {adminShopHoldReleaseValues(all),
         R"({"merchantid":"3001","action":"release","holdid":"6101","_ctx":{"cause":3,"asset":""}})"},
        // An unknown asset is never handed on.
        {adminShopHoldReleaseValues(bad),
         R"({"merchantid":"3001","action":"release","holdid":"6103","_ctx":{"cause":2,"asset":""}})"},
        {adminShopDebtDecideValues(*AdminShopDebt::maybe(Json{{"merchantid", "3004"}, {"billid", "7728"}, {"state", 0}})),
         R"({"op":"debt","merchantid":"3004","billid":"7728"})"},
    };
    // Compared as text because the order differs between the forms: placing a hold puts the action
    // before the store, releasing one puts it after.
    for (const Case& c : cases) EXPECT_EQ(c.values.dump(), c.golden);
}

}  // namespace zk
