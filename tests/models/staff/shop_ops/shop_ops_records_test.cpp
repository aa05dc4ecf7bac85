/*
 * Parses whole shop-ops replies and checks both the fields and the values computed from them. Each
 * record's maybe() gives nothing when a required id or list is missing, while a bad optional field
 * falls back to an empty or zero value and the record survives. The derived results, such as the
 * refund cap, the remainder of a fund and the completeness of a proof, are then read from the
 * parsed record. The last test covers the PDF check and the file name of an invoice, which need no
 * JSON.
 */
#include "models/staff/shop_ops/shop_ops_records.h"

#include "core/json.h"

#include <gtest/gtest.h>

#include <limits>

namespace zk {

namespace shop_ops_records_test_detail {

Json parsed(const char* text) { return parseJsonOrThrow(QByteArray(text)); }

}  // namespace shop_ops_records_test_detail

TEST(AdminShopOpsHome, ReadsOnlyASummaryWithBothLists) {
    using shop_ops_records_test_detail::parsed;
    // Empty texts and values that are no strings are skipped in both lists, so one odd entry does
    // not cost the whole summary.
    const auto home = AdminShopOpsHome::maybe(parsed(
        R"({"sections":["qr","",5,"risk"],"acts":["qr_claim",null],
            "backlog":{"qr_pending":3.7,"debt_pending":-1,"risk":"5","fund":0,"big":1e30}})"));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->sections, (QSet<QString>{QStringLiteral("qr"), QStringLiteral("risk")}));
    EXPECT_TRUE(home->can(QStringLiteral("qr_claim")));
    EXPECT_FALSE(home->can(QStringLiteral("qr_verdict")));
    // Backlog counts must be JSON numbers that are not negative. 3.7 is cut to 3, -1 and the text
    // "5" are left out, and 1e30 is held at the largest qint64.
    EXPECT_EQ(home->backlog.value(QStringLiteral("qr_pending")), 3);
    EXPECT_FALSE(home->backlog.contains(QStringLiteral("debt_pending")));
    EXPECT_FALSE(home->backlog.contains(QStringLiteral("risk")));
    // The default of -1 tells a stored zero from a missing entry.
    EXPECT_EQ(home->backlog.value(QStringLiteral("fund"), -1), 0);
    EXPECT_EQ(home->backlog.value(QStringLiteral("big")), std::numeric_limits<qint64>::max());
    // Both lists must be present and must be arrays; an object under "sections" is refused as
    // well.
    const char* none[] = {R"({"sections":["qr"]})", R"({"acts":[]})", R"({"sections":{},"acts":[]})", "[]", "null"};
    for (const char* json : none) EXPECT_FALSE(AdminShopOpsHome::maybe(parsed(json))) << json;
    // Empty lists are enough for a valid summary, and a backlog of the wrong type counts as empty.
    const auto bare = AdminShopOpsHome::maybe(parsed(R"({"sections":[],"acts":[],"backlog":[1]})"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->backlog.isEmpty());
}

TEST(AdminShopOpsHome, BacklogBadgeText) {
    // No text means that no badge is due, which holds for zero and below. The number is shown up
    // to 999 and becomes "999+" from 1000 on.
    struct Case {
        qint64 count;
        std::optional<QString> text;
    } cases[] = {
        {-5, std::nullopt},          {0, std::nullopt},
        {1, QStringLiteral("1")},    {999, QStringLiteral("999")},
        {1000, QStringLiteral("999+")}, {std::numeric_limits<qint64>::max(), QStringLiteral("999+")},
    };
    for (const Case& c : cases) EXPECT_EQ(adminShopOpsBacklogText(c.count), c.text) << c.count;
}

TEST(AdminShopOrderDetail, ReadsAnOrderAndDerivesItsAmounts) {
    using shop_ops_records_test_detail::parsed;
    // Good and bad values are mixed on purpose. The order has both ids, so it is read; its bad
    // fields fall back one by one: "007" is no id, "usd" is no upper-case code, "12.5" is no whole
    // amount, and off_platform is 1 instead of true.
    const auto detail = AdminShopOrderDetail::maybe(parsed(R"({
        "order":{"merchantid":"11","orderid":"22","no":"A-1","buyer_sn":"007","currency":"usd","payable":"12.5",
                 "state":"50","risk":2,"off_platform":1},
        "addr_masked":"true",
        "lines":[{"pay_amt":"1000","refunded":"200"},{"pay_amt":"300","refunded":"500"},{"pay_amt":"1e3"},7],
        "pays":[{"due":{"fiat":"USD","amount":"12.5","decimals":2}},{"due":{"fiat":"USD","amount":"-1250"},"method":2}],
        "funds":[{"fundid":"5","paid":"1000","subsidy":"50","refunded":"100","settled":"600","reserve":"100","fee":"30",
                  "escrow":1},
                 {"fundid":"x","paid":"1"},
                 {"fundid":"6","paid":"1000","subsidy":"50","refunded":"100","settled":"900","reserve":"100","fee":"30"}],
        "refunds":[{"refundid":"9","amount":"-5"}],
        "disputes":{"disputeid":"1"},
        "invoice":{"state":2,"has_file":"true","masked":true}})"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->order.no, QStringLiteral("A-1"));
    EXPECT_EQ(detail->order.buyerSn, QString());
    EXPECT_EQ(detail->order.currency, QString());
    EXPECT_EQ(detail->order.payable, QStringLiteral("0"));
    EXPECT_EQ(detail->order.state, 50);
    EXPECT_TRUE(detail->order.risky());
    EXPECT_FALSE(detail->order.offPlatform);
    EXPECT_FALSE(detail->addrMasked);
    // All four lines are kept, even the bare 7, which reads as a line of zeros. The funds below
    // differ: an entry without a valid id is dropped.
    ASSERT_EQ(detail->lines.size(), 4);
    EXPECT_EQ(detail->lines[2].payAmt, QStringLiteral("0"));
    // Each line adds what is paid minus refunded, but not less than zero: 1000 - 200 = 800, then
    // 300 - 500 counts as 0, and the last two add 0. Without that floor the sum would be 600.
    EXPECT_EQ(detail->refundCap(), QStringLiteral("800"));
    ASSERT_EQ(detail->pays.size(), 2);
    // A due amount with a fraction is dropped while its payment stays in the list, so the index of
    // the next payment does not shift.
    EXPECT_FALSE(detail->pays[0].due);
    ASSERT_TRUE(detail->pays[1].due);
    EXPECT_EQ(detail->pays[1].due->amount, QStringLiteral("-1250"));
    ASSERT_EQ(detail->funds.size(), 2);
    // Paid plus subsidy, less refunded, settled, reserve and fee: 1000 + 50 - 100 - 600 - 100 - 30
    // = 220.
    EXPECT_EQ(detail->funds[0].r(), QStringLiteral("220"));
    EXPECT_EQ(detail->funds[1].fundid, QStringLiteral("6"));
    // With 900 settled the same sum gives -80. It is not raised to zero, unlike the lines in
    // refundCap().
    EXPECT_EQ(detail->funds[1].r(), QStringLiteral("-80"));
    // A refund amount takes no sign, so "-5" falls back to "0".
    EXPECT_EQ(detail->refunds[0].amount, QStringLiteral("0"));
    EXPECT_TRUE(detail->disputes.isEmpty());
    EXPECT_EQ(detail->invoice.state, 2);
    EXPECT_FALSE(detail->invoice.hasFile);
    EXPECT_TRUE(detail->invoice.masked);

    // Any size: a cap past 64 bits.
    const auto big = AdminShopOrderDetail::maybe(parsed(R"({"order":{"merchantid":"1","orderid":"2"},
        "lines":[{"pay_amt":"99999999999999999999999999999999999999"},{"pay_amt":"1"}]})"));
    ASSERT_TRUE(big);
    // The carry runs through every digit and adds one more, so the sum cannot have passed through
    // a 64-bit integer or a double.
    EXPECT_EQ(big->refundCap(), QStringLiteral("100000000000000000000000000000000000000"));
    EXPECT_EQ(AdminShopOrderDetail::maybe(parsed(R"({"order":{"merchantid":"1","orderid":"2"}})"))->refundCap(),
              QStringLiteral("0"));
    // The order object and both of its ids are required, and "0" does not count as an id.
    const char* none[] = {R"({})", R"({"order":{"merchantid":"1","orderid":"0"}})",
                          R"({"order":{"orderid":"2"}})", R"([])"};
    for (const char* json : none) EXPECT_FALSE(AdminShopOrderDetail::maybe(parsed(json))) << json;
}

TEST(AdminShopQrDetail, ProofIsCompleteOnlyWhenEveryGivenProofIsRevealed) {
    using shop_ops_records_test_detail::parsed;
    // A fragment of JSON members that the loop places behind two valid ids, so the proof alone
    // decides the result. At least one has_ flag must be true, and each flag that is true needs
    // its own value that is not empty. Values without their flags do not count.
    struct Case {
        const char* proof;
        bool complete;
    } cases[] = {
        {R"("has_ref":false,"has_shot":false)", false},
        {R"("has_ref":true,"ref":"TX-1")", true},
        {R"("has_ref":true,"ref":"")", false},
        {R"("has_ref":true)", false},
        {R"("has_shot":true,"shot":"k1")", true},
        {R"("has_shot":true,"has_ref":true,"shot":"k1")", false},
        {R"("has_shot":true,"has_ref":true,"shot":"k1","ref":"r")", true},
        {R"("has_shot":"true","shot":"k1")", false},
        {R"("ref":"r","shot":"k1")", false},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"merchantid":"1","payid":"2",)") + c.proof + "}";
        const auto d = AdminShopQrDetail::maybe(parsed(json.c_str()));
        // The optional is dereferenced next, so a failed read has to stop here.
        ASSERT_TRUE(d) << c.proof;
        EXPECT_EQ(d->proofComplete(), c.complete) << c.proof;
    }
    // Optional fields again fall back on their own: the fraction in payable gives "0", the
    // negative claim_n gives 0, the text "3" gives 3, and the unreadable due is left out while the
    // row stays.
    const auto d = AdminShopQrDetail::maybe(parsed(R"({"merchantid":"1","payid":"2","payable":"1.5","claim_n":-2,
        "deny_n":"3","assignee":"44","state":3,"due":{"fiat":"USD","amount":"x"}})"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->payable, QStringLiteral("0"));
    EXPECT_EQ(d->claimN, 0);
    EXPECT_EQ(d->denyN, 3);
    EXPECT_TRUE(d->row.assigned);
    EXPECT_TRUE(d->row.closed());
    EXPECT_FALSE(d->row.due);
    EXPECT_FALSE(AdminShopQrDetail::maybe(parsed(R"({"merchantid":"1"})")));
    EXPECT_FALSE(AdminShopQrDetail::maybe(parsed(R"({"merchantid":"1","payid":"0"})")));
    // An empty assignee means that nobody is assigned, just like a missing one would carry no id.
    EXPECT_FALSE(AdminShopQrPending::maybe(parsed(R"({"merchantid":"1","payid":"2","assignee":""})"))->assigned);
}

TEST(AdminShopRiskCase, NeedsACaseId) {
    using shop_ops_records_test_detail::parsed;
    const auto c = AdminShopRiskCase::maybe(parsed(R"({"caseid":"8","kind":"2","detail":[1],"subject":"012"})"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, 2);
    // An array under "detail" is replaced by an object, so code that looks up keys in it need not
    // check the type first.
    EXPECT_TRUE(c->detail.is_object());
    EXPECT_EQ(c->subject, QString());
    EXPECT_FALSE(AdminShopRiskCase::maybe(parsed(R"({"caseid":"x"})")));
}

TEST(AdminShopInvoiceFile, PdfCheckAndFileName) {
    // The check wants the five bytes "%PDF-" at the very start, in upper case. Four bytes are too
    // short, and one byte in front is enough to fail.
    struct Case {
        QByteArray bytes;
        bool pdf;
    } cases[] = {
        {QByteArrayLiteral("%PDF-1.7\n"), true}, {QByteArrayLiteral("%PDF-"), true}, {QByteArrayLiteral("%PDF"), false},
        {QByteArrayLiteral("%pdf-1"), false},    {QByteArray(), false},               {QByteArrayLiteral("x%PDF-1"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(adminShopIsPdf(c.bytes), c.pdf) << c.bytes.constData();
    // Needs the time zone data of the system; without it the zone is invalid and the stamp
    // expected below cannot be formed.
    const QTimeZone tokyo(QByteArrayLiteral("Asia/Tokyo"));
    // 2024-03-05 22:04:09 UTC is the next morning in Tokyo.
    const qint64 ms = QDateTime(QDate(2024, 3, 5), QTime(22, 4, 9), QTimeZone::utc()).toMSecsSinceEpoch();
    // Tokyo is nine hours ahead, so 22:04:09 becomes 07:04:09 on the 6th, and both the date and
    // the time in the name must move.
    EXPECT_EQ(adminShopInvoiceFileName(QStringLiteral("12345678901234567890"), ms, tokyo),
              QStringLiteral("shop-invoice-12345678901234567890-20240306-070409.pdf"));
    // A text that is no id is replaced by 0, which keeps its dots and slash out of the file name.
    EXPECT_EQ(adminShopInvoiceFileName(QStringLiteral("../x"), ms, QTimeZone::utc()),
              QStringLiteral("shop-invoice-0-20240305-220409.pdf"));
}

}  // namespace zk
