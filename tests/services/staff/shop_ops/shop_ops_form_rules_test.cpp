// The rules of the console's money forms: the note check in code points, the
// server-added values kept, the minor-unit text, the launch readers, each
// form's blocking reasons, checks and exact data, and the rows of a filed
// request.
#include "services/staff/shop_ops/shop_ops_form_rules.h"

#include <gtest/gtest.h>

namespace zk {

namespace shop_ops_form_rules_test_detail {

// Appends whole strings, not single units, so a piece made of two UTF-16 units stays intact. The
// result holds n pieces, and a count of zero gives an empty string.
QString repeat(const QString& piece, int n) {
    QString out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// Flattens the errors to "key=value key=value" in the container's own order, so one comparison
// checks which fields failed, with which message, and that nothing else did. No errors gives an
// empty string, which is how the passing cases below are written. The expected strings list the
// keys alphabetically.
QString errorsOf(const ShopOpsCollect& c) {
    QStringList out;
    for (auto it = c.errors.begin(); it != c.errors.end(); ++it) out << it.key() + QLatin1Char('=') + it.value();
    return out.join(QLatin1Char(' '));
}

// A notice row is named by its notice's valueKey and any other row by its labelKey, so a single
// list fixes the presence and order of both kinds. Two notices with the same valueKey but
// different text look alike here, so tests that care also compare textKey or tint.
QStringList labels(const QList<ShopOpsRow>& rows) {
    QStringList out;
    for (const ShopOpsRow& r : rows) out << (r.notice ? r.notice->valueKey : r.labelKey);
    return out;
}

// Returns a pointer into the list passed in, so the list must outlive its use. A call on a
// temporary list is fine only within the same full expression. Gives nullptr when no row has the
// label, so a test that reads through the result relies on the row being there.
const ShopOpsRow* rowOf(const QList<ShopOpsRow>& rows, const char* label) {
    for (const ShopOpsRow& r : rows)
        if (r.labelKey == QLatin1String(label)) return &r;
    return nullptr;
}

// The default r is in minor units: "1000" with two decimals is a remainder of 10.00. The amounts
// typed in the owner tests are chosen around that limit.
Json fundCtx(int decimals = 2, const char* r = "1000") {
    return Json{{"merchantid", "3001"}, {"fundid", "8101"}, {"asset", "MYR"}, {"symbol", ""},
                {"decimals", decimals}, {"r", r},           {"escrow", true}};
}

// Passing nullopt leaves the decimals key out altogether instead of writing a null. The default
// cap is in minor units too, so "5000" with two decimals allows 50.00.
Json orderCtx(const char* currency = "MYR", std::optional<int> decimals = 2, const char* cap = "5000") {
    Json c{{"merchantid", "3001"}, {"orderid", "7101"}, {"currency", currency}, {"cap", cap}};
    if (decimals) c["decimals"] = *decimals;
    return c;
}

}  // namespace shop_ops_form_rules_test_detail

TEST(ShopOpsFormRules, NotesCountCodePointsOnceTrimmed) {
    namespace d = shop_ops_form_rules_test_detail;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // outside the BMP: two UTF-16 units
    struct Case {
        QString note;
        bool required;
        std::optional<QString> error;
    };
    // The limit is 200 code points after trimming. 200 emoji are 400 UTF-16 units and still pass,
    // so a check on QString::size() would fail here. The length limit holds for an optional note
    // as well, while blank text is an error only where a note is required.
    const QList<Case> cases = {
        {d::repeat(QStringLiteral("a"), 200), true, std::nullopt},
        {d::repeat(QStringLiteral("a"), 201), false, QStringLiteral("shopops_err_note_long")},
        {QStringLiteral("  ") + d::repeat(QStringLiteral("a"), 200) + QStringLiteral("  "), true, std::nullopt},
        {d::repeat(emoji, 200), true, std::nullopt},
        {d::repeat(emoji, 201), true, QStringLiteral("shopops_err_note_long")},
        {QStringLiteral(" \t "), true, QStringLiteral("shopops_err_note_required")},
        {QStringLiteral(" \t "), false, std::nullopt},
        {QString(), false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shopOpsNoteError(c.note, c.required), c.error) << c.note.size() << " " << c.required;
}

TEST(ShopOpsFormRules, ServerFilledKeepsOnlyValidValuesInTheTableOrder) {
    // Nearly every key breaks one rule: a blank store name, a boolean sent as text, a hold_cause
    // of 7, a scale of 31, a symbol of 17 letters, a lower-case currency, an id with leading
    // zeros, a serial sent as a number, and a key the table does not hold.
    const Json data = Json::parse(R"({
        "order_no": "SO-1", "store_name": "   ", "ban_hold": "true", "hold_cause": 7, "cap": "12345",
        "decimals": 31, "symbol": "ABCDEFGHIJKLMNOPQ", "hold_asset": "1:2", "currency": "usd", "asset": "MYR",
        "refundid": "007", "buyer_sn": "42", "owner_sn": 9, "note": "x"})");
    // The input has order_no first and buyer_sn near the end, yet buyer_sn comes out first. The
    // order is therefore the table's, and since the dump is compared as text, a change of that
    // order fails the test.
    EXPECT_EQ(shopOpsServerFilled(data).dump(),
              R"({"buyer_sn":"42","asset":"MYR","hold_asset":"1:2","cap":"12345","order_no":"SO-1"})");
    // Values at the edge that must survive: a scale of exactly 30, a ban_hold of false, which must
    // not be taken for absent, and a store name whose outer spaces are kept as sent. decimals_x
    // shows that keys are matched in full.
    const Json kept = Json::parse(R"({"decimals": 30, "hold_cause": 1, "ban_hold": false, "symbol": "😀USDT",
        "store_name": " Ann ", "decimals_x": 1})");
    EXPECT_EQ(shopOpsServerFilled(kept).dump(),
              R"({"symbol":"😀USDT","decimals":30,"hold_cause":1,"ban_hold":false,"store_name":" Ann "})");
    // 2.0 parses as a floating-point number, so it does not count as an integer scale, and a
    // hold_cause of 0 is below the accepted values.
    EXPECT_EQ(shopOpsServerFilled(Json::parse(R"({"decimals": 2.0, "hold_cause": 0})")).dump(), "{}");
    // A whole-text pattern: a final line break does not pass.
    EXPECT_EQ(shopOpsServerFilled(Json{{"buyer_sn", "42\n"}, {"cap", "7\n"}, {"asset", "MYR\n"}}).dump(), "{}");
    // Input that is not an object gives an empty object, not an error or a null.
    EXPECT_EQ(shopOpsServerFilled(Json::array()).dump(), "{}");
}

TEST(ShopOpsFormRules, MinorTextAndLaunchReaders) {
    // @n takes the amount and @asset the unit, so a translated pattern may place them freely.
    const QString pattern = QStringLiteral("@n minor units @asset");
    EXPECT_EQ(shopOpsMinorTextIn(pattern, QStringLiteral("1250"), QStringLiteral("USD")),
              QStringLiteral("1250 minor units USD"));
    // With no asset the space before its placeholder goes too, leaving no trailing blank.
    EXPECT_EQ(shopOpsMinorTextIn(pattern, QStringLiteral("1250"), QString()), QStringLiteral("1250 minor units"));
    // Text that is not a number shows as 0, so raw input never reaches the sentence.
    EXPECT_EQ(shopOpsMinorTextIn(pattern, QStringLiteral("abc"), QStringLiteral("USD")), QStringLiteral("0 minor units USD"));
    // Thirty digits do not fit in 64 bits. They come out unchanged, so the amount has to be
    // handled as text and not through an integer.
    EXPECT_EQ(shopOpsMinorTextIn(pattern, QStringLiteral("123456789012345678901234567890"), QString()),
              QStringLiteral("123456789012345678901234567890 minor units"));

    // An id is a positive decimal that fits in a signed 64-bit integer, with no leading zero, sign
    // or space. "c" has twenty digits and overflows, while "f" is the largest value that fits.
    // Whatever fails, a missing key included, reads as an empty string.
    const Json ids = Json::parse(R"({"a": "0", "b": "007", "c": "12345678901234567890", "d": "-5", "e": 42,
        "f": "9223372036854775807", "g": " 5"})");
    for (const char* k : {"a", "b", "c", "d", "g", "missing"}) EXPECT_EQ(shopOpsIdOf(ids, k), QString()) << k;
    // A JSON number is accepted as well and comes back as text.
    EXPECT_EQ(shopOpsIdOf(ids, "e"), QStringLiteral("42"));
    EXPECT_EQ(shopOpsIdOf(ids, "f"), QStringLiteral("9223372036854775807"));

    // The context is returned only when it is an object. Text under the key, or launch data that
    // is null, gives an empty object, so callers can look up keys without checking the type first.
    EXPECT_EQ(shopOpsCtxOf(Json{{"_ctx", {{"cause", 2}}}}).dump(), R"({"cause":2})");
    EXPECT_EQ(shopOpsCtxOf(Json{{"_ctx", "x"}}).dump(), "{}");
    EXPECT_EQ(shopOpsCtxOf(Json()).dump(), "{}");
}

TEST(ShopOpsFormRules, AdjustBlocksWithoutItsContext) {
    struct Case {
        Json initial;
        std::optional<QString> blocked;
    };
    // The cases follow the order of the checks. An owner adjustment first needs its fund context,
    // then a known scale: asset "1:2" comes without decimals, so amounts could not be converted. A
    // debt decision needs both merchantid and billid. The unknown op "refund" is not treated as a
    // debt although it carries the debt ids.
    const QList<Case> cases = {
        {Json::object(), QStringLiteral("shopops_need_ctx_adjust")},
        {Json{{"op", "owner"}}, QStringLiteral("shopops_need_ctx_adjust")},
        {Json{{"op", "owner"}, {"_ctx", {{"merchantid", "3001"}, {"fundid", "8101"}, {"asset", "1:2"}, {"r", "5"}}}},
         QStringLiteral("shopops_need_precision")},
        {Json{{"op", "owner"}, {"_ctx", shop_ops_form_rules_test_detail::fundCtx()}}, std::nullopt},
        {Json{{"op", "debt"}, {"merchantid", "3001"}}, QStringLiteral("shopops_need_ctx_debt")},
        {Json{{"op", "debt"}, {"merchantid", "3001"}, {"billid", "9"}}, std::nullopt},
        {Json{{"op", "refund"}, {"merchantid", "3001"}, {"billid", "9"}}, QStringLiteral("shopops_need_ctx_adjust")},
    };
    for (const Case& c : cases) EXPECT_EQ(shopAdjustSetup(c.initial).blocked, c.blocked) << c.initial.dump();
    // Collecting from a blocked setup gives no data, so a form that could not open properly cannot
    // file anything either.
    EXPECT_EQ(shopAdjustCollect(shopAdjustSetup(Json::object()), {}).data, std::nullopt);
}

TEST(ShopOpsFormRules, AdjustOwnerChecksAmountsWithinTheRemainder) {
    namespace d = shop_ops_form_rules_test_detail;
    // The context leaves a remainder of 1000 minor units, which is 10.00. The preset reason
    // "bogus" is not on the list, so it is dropped and the operator has to pick one.
    const ShopAdjustSetup setup = shopAdjustSetup(Json{{"op", "owner"}, {"_ctx", d::fundCtx()}, {"reason", "bogus"}});
    EXPECT_EQ(setup.reason, QString());
    struct Case {
        const char* amount;
        const char* reason;
        const char* note;
        const char* errors;
    };
    // "10" becomes 1000, equal to the remainder, and passes; "10.01" becomes 1001 and is over.
    // "1.234" has more decimals than the scale allows and is refused, not rounded. Only the reason
    // "other" makes the note compulsory here, and "  " counts as no note.
    const Case cases[] = {
        {"10", "recon_fix", "", ""},
        {"10.01", "recon_fix", "", "amount=shopops_err_amount_over"},
        {"0", "recon_fix", "", "amount=shopops_err_amount"},
        {"0.00", "recon_fix", "", "amount=shopops_err_amount"},
        {"1.234", "recon_fix", "", "amount=shopops_err_amount"},
        {"", "", "", "amount=shopops_err_amount reason=shopops_err_pick"},
        {"5", "other", "  ", "note=shopops_err_note_required"},
        {"5", "subsidy_residual", "", ""},
    };
    for (const Case& c : cases) {
        // The values go in by position: amount, reason, compensate, the comp_inst text, note. The
        // third and fourth belong to the debt decision and stay empty here.
        const ShopOpsCollect out = shopAdjustCollect(
            setup, {QString::fromLatin1(c.amount), QString::fromLatin1(c.reason), std::nullopt, {}, QString::fromLatin1(c.note)});
        EXPECT_EQ(d::errorsOf(out), QString::fromLatin1(c.errors)) << c.amount << " " << c.reason;
        // Data and errors exclude each other: data is present exactly when the expected error text
        // is empty.
        EXPECT_EQ(out.data.has_value(), QByteArray(c.errors).isEmpty());
    }
    // compensate is set on purpose although the op is owner. It must not appear in the data below,
    // where the amount is minor-unit text and the note is trimmed.
    const ShopOpsCollect ok = shopAdjustCollect(setup, {QStringLiteral("10"), QStringLiteral("other"), true, {}, QStringLiteral(" fix ")});
    EXPECT_EQ(ok.data->dump(),
              R"({"op":"owner","merchantid":"3001","fundid":"8101","amount":"1000","reason":"other","note":"fix"})");
}

// An escrow fund's context may come without decimals: a currency the platform
// holds still takes its own scale, points stay whole, for the operator who
// files and for the approver who reads the filed amount.
TEST(ShopOpsFormRules, PlatformHeldCurrencyKeepsItsScale) {
    struct Case {
        const char* asset;
        const char* typed;
        const char* minor;
        const char* unit;
        int decimals;
    };
    // The context built below has no decimals, so the scale has to come from the code: 1.5 KWD is
    // 1500 at three decimals, 5 MYR is 500 at two, and JPY and PTS stay whole. The unit's prefix
    // differs between currencies, "f:", and points, "a:".
    const Case cases[] = {
        {"MYR", "5", "500", "f:MYR", 2},
        {"JPY", "5", "5", "f:JPY", 0},
        {"KWD", "1.5", "1500", "f:KWD", 3},
        {"PTS", "5", "5", "a:PTS", 0},
    };
    for (const Case& c : cases) {
        const Json ctx{{"merchantid", "3001"}, {"fundid", "8101"}, {"asset", c.asset},
                       {"symbol", ""},         {"r", "100000"},    {"escrow", true}};
        const ShopAdjustSetup setup = shopAdjustSetup(Json{{"op", "owner"}, {"_ctx", ctx}});
        const ShopOpsCollect out = shopAdjustCollect(
            setup, {QString::fromLatin1(c.typed), QStringLiteral("recon_fix"), std::nullopt, {}, {}});
        ASSERT_TRUE(out.data.has_value()) << c.asset;
        EXPECT_EQ(out.data->value("amount", std::string()), c.minor) << c.asset;

        // The filed amount is the minor-unit text the form has just produced, again without
        // decimals. The approver's row must arrive at the same scale as the operator's form, or
        // the two would read different sums.
        const Json filed{{"op", "owner"}, {"merchantid", "3001"}, {"fundid", "8101"},
                         {"amount", c.minor}, {"reason", "recon_fix"}, {"asset", c.asset}};
        const QList<ShopOpsRow> rows = shopAdjustRows(filed);
        const ShopOpsRow* amount = shop_ops_form_rules_test_detail::rowOf(rows, "shopops_f_amount");
        // These two checks stop the test before the pointer and the optional template are read,
        // since reading either one when empty is undefined behaviour.
        ASSERT_NE(amount, nullptr);
        ASSERT_TRUE(amount->amount->unit.templ) << c.asset;
        EXPECT_EQ(amount->amount->unit.templ->unit(), QString::fromLatin1(c.unit)) << c.asset;
        EXPECT_EQ(amount->amount->unit.templ->decimals, c.decimals) << c.asset;
    }
    // A filed scale that is no small whole number reads as the code's own, never throws.
    for (const Json& odd : {Json("two"), Json(-1), Json(4294967298LL), Json(1e300)}) {
        // The odd scales are a text, a negative number, an integer beyond 32 bits and a
        // floating-point number beyond 64 bits. Each one still gives a row with MYR's own two
        // decimals.
        const Json filed{{"op", "owner"}, {"merchantid", "3001"}, {"fundid", "8101"}, {"amount", "500"},
                         {"reason", "recon_fix"}, {"asset", "MYR"}, {"decimals", odd}};
        const QList<ShopOpsRow> rows = shopAdjustRows(filed);
        const ShopOpsRow* amount = shop_ops_form_rules_test_detail::rowOf(rows, "shopops_f_amount");
        ASSERT_NE(amount, nullptr) << odd.dump();
        ASSERT_TRUE(amount->amount->unit.templ) << odd.dump();
        EXPECT_EQ(amount->amount->unit.templ->decimals, 2) << odd.dump();
    }
}

TEST(ShopOpsFormRules, AdjustDebtDecision) {
    namespace d = shop_ops_form_rules_test_detail;
    // The ids of the merchant and the bill come from the launch data, so the collects below pass
    // neither. The comp_inst preset is valid text and is taken over, unlike the compensate preset.
    const ShopAdjustSetup setup = shopAdjustSetup(
        Json{{"op", "debt"}, {"merchantid", "3001"}, {"billid", "9"}, {"compensate", "true"}, {"comp_inst", "77"}});
    EXPECT_EQ(setup.compensate, std::nullopt);  // only a boolean is taken
    EXPECT_EQ(setup.compInst, QStringLiteral("77"));
    // With nothing typed, the missing decision is the one error. The instance id is not asked for
    // until compensate is true.
    EXPECT_EQ(d::errorsOf(shopAdjustCollect(setup, {})), QStringLiteral("compensate=shopops_err_pick"));
    // When compensating, the instance id follows the same form as other ids: zero, empty text and
    // a leading zero are refused.
    for (const char* inst : {"0", "", "012"})
        EXPECT_EQ(d::errorsOf(shopAdjustCollect(setup, {{}, {}, true, QString::fromLatin1(inst), {}})),
                  QStringLiteral("comp_inst=shopops_err_comp_inst"))
            << inst;
    // The instance id is trimmed like the note, and its key comes after the note because it is
    // added only for a compensation.
    EXPECT_EQ(shopAdjustCollect(setup, {{}, {}, true, QStringLiteral(" 77 "), QStringLiteral("n")}).data->dump(),
              R"({"op":"debt","merchantid":"3001","billid":"9","compensate":true,"note":"n","comp_inst":"77"})");
    // Without compensation the instance field is neither checked nor sent: "0" would be an error
    // above, but here it passes and the key is left out.
    EXPECT_EQ(shopAdjustCollect(setup, {{}, {}, false, QStringLiteral("0"), {}}).data->dump(),
              R"({"op":"debt","merchantid":"3001","billid":"9","compensate":false,"note":""})");
}

TEST(ShopOpsFormRules, AdjustHintNamesACryptoUnitBySymbol) {
    // The context is dereferenced without a check, which holds because fundCtx fills in what the
    // reader needs. Its symbol is empty, so the hint falls back to the asset code.
    ShopOpsFundCtx fiat = *ShopOpsFundCtx::maybe(shop_ops_form_rules_test_detail::fundCtx(0));
    EXPECT_EQ(shopAdjustHintAsset(fiat), QStringLiteral("MYR"));
    ShopOpsFundCtx crypto = fiat;
    // An asset of the form "60:1" means little to an operator, so the hint shows the symbol in its
    // place.
    crypto.asset = QStringLiteral("60:1");
    crypto.symbol = QStringLiteral("USDT");
    crypto.decimals = 6;
    crypto.escrow = false;
    EXPECT_EQ(shopAdjustHintAsset(crypto), QStringLiteral("USDT"));
}

TEST(ShopOpsFormRules, AdjustRowsByMode) {
    namespace d = shop_ops_form_rules_test_detail;
    // The request has no owner_sn, and its note has outer spaces. Both matter for the rows checked
    // below.
    const Json owner = Json::parse(R"({"op":"owner","merchantid":"3001","fundid":"8101","amount":"1000",
        "reason":"recon_fix","note":" n ","asset":"MYR","decimals":2,"store_name":"Ann","order_no":"SO-1",
        "r_at_submit":"5000"})");
    const QList<ShopOpsRow> rows = shopAdjustRows(owner);
    // The three notices come first, then the fields in a fixed order. The store and order rows are
    // there because the request carries those values.
    EXPECT_EQ(d::labels(rows),
              (QStringList{"shopops_adj_effect", "shopops_adj_result_note", "shopops_exec_fail_note", "shopops_f_op",
                           "shopops_f_merchantid", "shopops_f_store", "shopops_f_fundid", "shopops_f_order_no",
                           "shopops_f_amount", "shopops_f_r_at_submit", "shopops_f_reason", "shopops_f_owner",
                           "shopops_f_note"}));
    // A missing owner serial still gets its row, with a text saying it is gone, so the approver
    // sees the gap instead of a shorter list.
    EXPECT_EQ(d::rowOf(rows, "shopops_f_owner")->value, QStringLiteral("shopops_sn_gone"));
    EXPECT_EQ(d::rowOf(rows, "shopops_f_note")->value, QStringLiteral("n"));
    // Asset and scale were both filed, so the amount carries a unit template and can be shown as
    // money.
    EXPECT_TRUE(d::rowOf(rows, "shopops_f_amount")->amount->unit.templ);

    // This debt request has no decision and no note, to show how the two differ: the decision
    // keeps its row with "-", while the note has no row at all.
    const Json debt = Json::parse(R"({"op":"debt","merchantid":"3001","billid":"9","buyer_sn":"12"})");
    const QList<ShopOpsRow> debtRows = shopAdjustRows(debt);
    // The result notice of the owner mode is absent here, as are the fund and amount rows.
    EXPECT_EQ(d::labels(debtRows),
              (QStringList{"shopops_adj_effect", "shopops_exec_fail_note", "shopops_f_op", "shopops_f_merchantid",
                           "shopops_f_billid", "shopops_f_buyer_sn", "shopops_f_compensate"}));
    EXPECT_EQ(d::rowOf(debtRows, "shopops_f_compensate")->value, QStringLiteral("-"));
    EXPECT_EQ(d::rowOf(debtRows, "shopops_f_buyer_sn")->value, QStringLiteral("12"));
    // Both modes open with a notice under the same valueKey, so the label lists cannot tell them
    // apart. The text key is what differs.
    EXPECT_EQ(rows.first().notice->textKey, QStringLiteral("shopops_adj_owner_effect"));
    EXPECT_EQ(debtRows.first().notice->textKey, QStringLiteral("shopops_adj_debt_effect"));
}

TEST(ShopOpsFormRules, ForcedRefundWithinTheCap) {
    namespace d = shop_ops_form_rules_test_detail;
    // Two separate reasons block the form: no order context, and a context whose currency, XAUX,
    // comes without a usable scale.
    EXPECT_EQ(shopForceRefundSetup(Json::object()).blocked, QStringLiteral("shopops_need_ctx_refund"));
    EXPECT_EQ(shopForceRefundSetup(Json{{"_ctx", d::orderCtx("XAUX", std::nullopt)}}).blocked,
              QStringLiteral("shopops_need_precision"));
    // The amount and note are valid in themselves, so it is the blocked setup that holds the data
    // back.
    EXPECT_EQ(shopForceRefundCollect(shopForceRefundSetup(Json::object()), QStringLiteral("1"), QStringLiteral("n")).data,
              std::nullopt);
    // The cap of 5000 minor units at two decimals is 50.00, which the first two cases below sit on
    // and just over.
    const ShopForceRefundSetup setup = shopForceRefundSetup(Json{{"_ctx", d::orderCtx()}, {"note", "preset"}});
    EXPECT_EQ(setup.note, QStringLiteral("preset"));
    struct Case {
        const char* amount;
        QString note;
        const char* errors;
    };
    // "50" becomes 5000, equal to the cap, and passes, while "50.01" becomes 5001. A note is
    // needed on every refund, and faults in amount and note are reported together, so the operator
    // sees both at once.
    const QList<Case> cases = {
        {"50", QStringLiteral("n"), ""},
        {"50.01", QStringLiteral("n"), "amount=shopops_err_amount_over"},
        {"0", QStringLiteral("n"), "amount=shopops_err_amount"},
        {"", QStringLiteral(" "), "amount=shopops_err_amount note=shopops_err_note_required"},
        {"1", d::repeat(QStringLiteral("x"), 201), "note=shopops_err_note_long"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d::errorsOf(shopForceRefundCollect(setup, QString::fromLatin1(c.amount), c.note)),
                  QString::fromLatin1(c.errors))
            << c.amount;
    // The amount is sent as minor-unit text and the note trimmed. The currency and cap from the
    // context are not part of the data.
    EXPECT_EQ(shopForceRefundCollect(setup, QStringLiteral("50"), QStringLiteral(" why ")).data->dump(),
              R"({"merchantid":"3001","orderid":"7101","amount":"5000","note":"why"})");
    // Points without decimals take none.
    const ShopForceRefundSetup pts = shopForceRefundSetup(Json{{"_ctx", d::orderCtx("PTS", std::nullopt)}});
    // Unlike XAUX above, points with no stated scale do not block the form; they count as whole
    // units, so 1.5 is refused.
    EXPECT_EQ(pts.blocked, std::nullopt);
    EXPECT_EQ(d::errorsOf(shopForceRefundCollect(pts, QStringLiteral("1.5"), QStringLiteral("n"))),
              QStringLiteral("amount=shopops_err_amount"));
}

TEST(ShopOpsFormRules, ForcedRefundRowsShowTheBuyerOnlyWithTheCurrency) {
    namespace d = shop_ops_form_rules_test_detail;
    // Nothing but the ids and the amount was filed, so there is no cap row, no note row and no
    // buyer row.
    const QList<ShopOpsRow> bare = shopForceRefundRows(Json::parse(R"({"merchantid":"3001","orderid":"7101","amount":"5"})"));
    EXPECT_EQ(d::labels(bare), (QStringList{"shopops_refund_effect", "shopops_exec_fail_note", "shopops_f_merchantid",
                                            "shopops_f_orderid", "shopops_f_refund_amount"}));
    // With no currency there is no unit to give, so the row has an amount but no template.
    EXPECT_FALSE(bare.last().amount->unit.templ);
    // The currency is present but buyer_sn is not. The buyer row appears anyway and says that the
    // serial is gone.
    const QList<ShopOpsRow> full = shopForceRefundRows(
        Json::parse(R"({"merchantid":"3001","orderid":"7101","amount":"5","currency":"MYR","cap":"900","note":"n"})"));
    EXPECT_EQ(d::labels(full),
              (QStringList{"shopops_refund_effect", "shopops_exec_fail_note", "shopops_f_merchantid", "shopops_f_orderid",
                           "shopops_f_buyer_sn", "shopops_f_refund_amount", "shopops_f_cap", "shopops_f_note"}));
    EXPECT_EQ(d::rowOf(full, "shopops_f_buyer_sn")->value, QStringLiteral("shopops_sn_gone"));
}

TEST(ShopOpsFormRules, PenaltyPresetsAndOperations) {
    // Without a penalty id, lift is not offered and the preset op "lift" is dropped with it. The
    // kind is text, not a number, so it is not taken either.
    const ShopPenaltySetup none = shopPenaltySetup(Json{{"op", "lift"}, {"kind", "3"}});
    EXPECT_EQ(none.ops, (QStringList{"add", "adjust", "verdict", "ban", "unban"}));
    EXPECT_EQ(none.op, QString());
    EXPECT_EQ(none.kind, std::nullopt);
    // A penalty id adds lift as the sixth operation and lets the preset stand. The numeric delta
    // becomes text for the input field, and the preset code 34 is not accepted.
    const ShopPenaltySetup lift = shopPenaltySetup(
        Json{{"merchantid", "3001"}, {"op", "lift"}, {"penaltyid", "55"}, {"kind", 3}, {"delta", -4}, {"code", 34}});
    EXPECT_EQ(lift.ops.size(), 6);
    EXPECT_EQ(lift.op, QStringLiteral("lift"));
    EXPECT_EQ(lift.kind, 3);
    EXPECT_EQ(lift.delta, QStringLiteral("-4"));
    EXPECT_EQ(lift.code, std::nullopt);
    EXPECT_EQ(lift.fixedMerchant, QStringLiteral("3001"));
    // The tint follows the weight of the operation: unban is marked as danger, lift is neutral and
    // add is a warning.
    EXPECT_EQ(shopPenaltyEffectTint(QStringLiteral("unban")), ShopOpsTint::danger);
    EXPECT_EQ(shopPenaltyEffectTint(QStringLiteral("lift")), ShopOpsTint::neutral);
    EXPECT_EQ(shopPenaltyEffectTint(QStringLiteral("add")), ShopOpsTint::warn);
    EXPECT_EQ(shopPenaltyEffectKey(QStringLiteral("ban")), QStringLiteral("shopops_pen_effect_ban"));
    // An unknown operation gets a general text key instead of one built from its name.
    EXPECT_EQ(shopPenaltyEffectKey(QStringLiteral("x")), QStringLiteral("shopops_other"));
}

TEST(ShopOpsFormRules, PenaltyChecksEachOperation) {
    namespace d = shop_ops_form_rules_test_detail;
    // The time is passed in, so the checks on the end of a penalty do not depend on the clock of
    // the machine.
    const qint64 now = 1'700'000'000'000;
    const ShopPenaltySetup setup = shopPenaltySetup(Json::object());
    // Gives values that are valid as far as merchant and operation go, so an error in a later case
    // comes from the field that case sets or leaves empty.
    auto values = [](const char* op) {
        ShopPenaltyValues v;
        v.merchant = QStringLiteral("3001");
        v.op = QString::fromLatin1(op);
        return v;
    };
    // With no operation picked, no operation's own fields are asked for; just the merchant and the
    // pick itself fail.
    EXPECT_EQ(d::errorsOf(shopPenaltyCollect(setup, {}, now)),
              QStringLiteral("merchantid=shopops_err_merchantid op=shopops_err_pick"));
    ShopPenaltyValues bad = values("unban");
    bad.merchant = QStringLiteral("0123");
    EXPECT_EQ(d::errorsOf(shopPenaltyCollect(setup, bad, now)), QStringLiteral("merchantid=shopops_err_merchantid"));
    // A lift needs its penalty id, which only the launch data gives.
    EXPECT_EQ(d::errorsOf(shopPenaltyCollect(setup, values("lift"), now)), QStringLiteral("op=shopops_err_pick"));

    struct DeltaCase {
        const char* delta;
        bool ok;
    };
    // The points change is a whole number from -100 to 100 without zero. A lone sign, a double
    // sign and empty text are refused as well.
    for (const DeltaCase& c : {DeltaCase{"100", true}, {"-100", true}, {"7", true}, {"0", false}, {"101", false},
                               {"-101", false}, {"-", false}, {"", false}, {"--1", false}}) {
        ShopPenaltyValues v = values("adjust");
        v.delta = QString::fromLatin1(c.delta);
        EXPECT_EQ(shopPenaltyCollect(setup, v, now).errors.contains(QStringLiteral("delta")), !c.ok) << c.delta;
    }
    struct EndCase {
        qint64 end;
        bool ok;
    };
    // An end of 0 means no end and passes. Any other end must lie strictly after now: now itself
    // is refused, one millisecond later is accepted.
    for (const EndCase& c : {EndCase{0, true}, {now, false}, {now - 1, false}, {now + 1, true}}) {
        ShopPenaltyValues v = values("add");
        v.kind = 2;
        v.endMs = c.end;
        EXPECT_EQ(shopPenaltyCollect(setup, v, now).errors.contains(QStringLiteral("end_ms")), !c.ok) << c.end;
    }
    // Each of these operations has one choice of its own that must be made: kind for add, code for
    // verdict, reason for ban.
    EXPECT_EQ(d::errorsOf(shopPenaltyCollect(setup, values("add"), now)), QStringLiteral("kind=shopops_err_pick"));
    EXPECT_EQ(d::errorsOf(shopPenaltyCollect(setup, values("verdict"), now)), QStringLiteral("code=shopops_err_pick"));
    EXPECT_EQ(d::errorsOf(shopPenaltyCollect(setup, values("ban"), now)), QStringLiteral("reason=shopops_err_pick"));

    // The data of each operation, keys in order; other operations' values left out.
    ShopPenaltyValues add = values("add");
    // The delta set here belongs to adjust and must not show up in the data of an add.
    add.kind = 3;
    add.endMs = now + 5;
    add.delta = QStringLiteral("9");
    add.note = QStringLiteral(" late ");
    EXPECT_EQ(shopPenaltyCollect(setup, add, now).data->dump(),
              R"({"merchantid":"3001","op":"add","kind":3,"end_ms":1700000000005,"note":"late"})");
    ShopPenaltyValues adjust = values("adjust");
    // The typed text "-7" is sent as a JSON number, and an empty note is still sent as an empty
    // string.
    adjust.delta = QStringLiteral("-7");
    EXPECT_EQ(shopPenaltyCollect(setup, adjust, now).data->dump(),
              R"({"merchantid":"3001","op":"adjust","delta":-7,"note":""})");
    ShopPenaltyValues verdict = values("verdict");
    verdict.code = 32;
    EXPECT_EQ(shopPenaltyCollect(setup, verdict, now).data->dump(),
              R"({"merchantid":"3001","op":"verdict","code":32,"note":""})");
    ShopPenaltyValues ban = values("ban");
    ban.reason = QStringLiteral("counterfeit");
    EXPECT_EQ(shopPenaltyCollect(setup, ban, now).data->dump(),
              R"({"merchantid":"3001","op":"ban","reason":"counterfeit","note":""})");
    // Unban has no choice of its own, so merchant and operation are enough.
    EXPECT_EQ(shopPenaltyCollect(setup, values("unban"), now).data->dump(), R"({"merchantid":"3001","op":"unban","note":""})");
    // The penalty id reaches the data from the setup, since the values have no part in it. The
    // same lift was refused above under a setup without the id.
    const ShopPenaltySetup withPenalty = shopPenaltySetup(Json{{"merchantid", "3001"}, {"penaltyid", "55"}});
    EXPECT_EQ(shopPenaltyCollect(withPenalty, values("lift"), now).data->dump(),
              R"({"merchantid":"3001","op":"lift","penaltyid":"55","note":""})");
}

TEST(ShopOpsFormRules, PenaltyRows) {
    namespace d = shop_ops_form_rules_test_detail;
    // A positive change is given a plus sign, so the approver cannot mistake a rise for a plain
    // count. A filed text such as "-3" is read as a number too, and text that is no number shows
    // as 0.
    const QList<ShopOpsRow> adjust = shopPenaltyRows(Json{{"merchantid", "3001"}, {"op", "adjust"}, {"delta", 7}});
    EXPECT_EQ(d::rowOf(adjust, "shopops_f_pen_delta")->value, QStringLiteral("+7"));
    EXPECT_EQ(d::rowOf(shopPenaltyRows(Json{{"op", "adjust"}, {"delta", "-3"}}), "shopops_f_pen_delta")->value,
              QStringLiteral("-3"));
    EXPECT_EQ(d::rowOf(shopPenaltyRows(Json{{"op", "adjust"}, {"delta", "x"}}), "shopops_f_pen_delta")->value,
              QStringLiteral("0"));
    // The request has no merchantid, yet that row stays in the list. An end_ms of 0 is shown as
    // "no end" and not as a date.
    const QList<ShopOpsRow> add = shopPenaltyRows(Json{{"op", "add"}, {"kind", 2}, {"end_ms", 0}, {"note", " n "}});
    EXPECT_EQ(d::labels(add), (QStringList{"shopops_pen_view_effect", "shopops_exec_fail_note", "shopops_f_merchantid",
                                           "shopops_f_pen_op", "shopops_f_pen_kind", "shopops_f_pen_end", "shopops_f_note"}));
    EXPECT_EQ(d::rowOf(add, "shopops_f_pen_end")->value, QStringLiteral("shopops_pen_no_end"));
    EXPECT_EQ(d::rowOf(add, "shopops_f_pen_kind")->value, QStringLiteral("shopd_penalty_2"));
    // The first row is the effect notice, and its tint must match the one the form showed for the
    // same operation, so operator and approver see the same warning.
    EXPECT_EQ(shopPenaltyRows(Json{{"op", "unban"}}).first().notice->tint, ShopOpsTint::danger);
    EXPECT_EQ(shopPenaltyRows(Json{{"op", "lift"}}).first().notice->tint, ShopOpsTint::neutral);
    EXPECT_EQ(shopPenaltyRows(Json{{"op", "ban"}}).first().notice->tint, ShopOpsTint::warn);
}

TEST(ShopOpsFormRules, SettleHoldAndRelease) {
    namespace d = shop_ops_form_rules_test_detail;
    // A release needs the hold it releases. Without a holdid the form is blocked, and the collect
    // below gives no data even with a note.
    const ShopSettleHoldSetup blocked = shopSettleHoldSetup(Json{{"action", "release"}, {"merchantid", "3001"}});
    EXPECT_TRUE(blocked.blocked);
    EXPECT_EQ(shopSettleHoldCollect(blocked, {QStringLiteral("3001"), false, {}, QStringLiteral("n")}).data, std::nullopt);

    struct AssetCase {
        const char* asset;
        std::optional<QString> error;
    };
    // A code has a lower and an upper limit: one letter is too short, 16 letters pass and 17 do
    // not. An underscore is refused, and the "1:2" form gets a message of its own because it is a
    // crypto asset and not a mistyped code.
    for (const AssetCase& c :
         {AssetCase{"USDT", std::nullopt}, {"1:2", QStringLiteral("shopops_err_hold_crypto")},
          {"U", QStringLiteral("shopops_err_hold_asset")}, {"ABCDEFGHIJKLMNOPQ", QStringLiteral("shopops_err_hold_asset")},
          {"ABCDEFGHIJKLMNOP", std::nullopt}, {"US_D", QStringLiteral("shopops_err_hold_asset")}})
        EXPECT_EQ(shopOpsHoldAssetError(QString::fromLatin1(c.asset)), c.error) << c.asset;

    // Without a preset asset the hold starts out covering all assets.
    const ShopSettleHoldSetup hold = shopSettleHoldSetup(Json{{"action", "hold"}});
    EXPECT_FALSE(hold.oneAsset);
    // The typed code is trimmed and put in upper case before it is checked and sent.
    EXPECT_EQ(shopSettleHoldCollect(hold, {QStringLiteral("3001"), true, QStringLiteral(" usdt "), QStringLiteral("n")}).data->dump(),
              R"({"merchantid":"3001","action":"hold","asset":"USDT","note":"n"})");
    // With the one-asset switch off, the text left in the field is ignored. The empty asset in the
    // data stands for a hold on everything.
    EXPECT_EQ(shopSettleHoldCollect(hold, {QStringLiteral("3001"), false, QStringLiteral("usdt"), QStringLiteral("n")}).data->dump(),
              R"({"merchantid":"3001","action":"hold","asset":"","note":"n"})");
    // Three faults are reported in one go instead of stopping at the first.
    EXPECT_EQ(d::errorsOf(shopSettleHoldCollect(hold, {QStringLiteral("0123"), true, QStringLiteral("1:2"), QStringLiteral("  ")})),
              QStringLiteral("asset=shopops_err_hold_crypto merchantid=shopops_err_merchantid "
                             "note=shopops_err_note_required"));
    // A preset asset switches the form to one asset. The preset note of 201 characters is kept
    // whole and refused on collect, so it is not cut short unnoticed.
    const ShopSettleHoldSetup preset = shopSettleHoldSetup(Json{{"asset", "MYR"}, {"note", d::repeat(QStringLiteral("x"), 201).toStdString()}});
    EXPECT_TRUE(preset.oneAsset);
    EXPECT_EQ(d::errorsOf(shopSettleHoldCollect(preset, {QStringLiteral("3001"), true, preset.asset, preset.note})),
              QStringLiteral("note=shopops_err_note_long"));

    // For a release the merchant and the hold come from the launch data. The merchant "9" and
    // asset "X" passed below are ignored, and the data has no asset key.
    const ShopSettleHoldSetup release = shopSettleHoldSetup(
        Json{{"merchantid", "3001"}, {"action", "release"}, {"holdid", "61"}, {"_ctx", {{"cause", 2}, {"asset", ""}}}});
    EXPECT_EQ(release.cause, 2);
    // A cause sent as text is not converted; it reads as 0, the value for an unknown cause.
    EXPECT_EQ(shopSettleHoldSetup(Json{{"_ctx", {{"cause", "2"}}}}).cause, 0);
    EXPECT_EQ(shopSettleHoldCollect(release, {QStringLiteral("9"), true, QStringLiteral("X"), QStringLiteral(" ok ")}).data->dump(),
              R"({"merchantid":"3001","action":"release","holdid":"61","note":"ok"})");
}

TEST(ShopOpsFormRules, SettleHoldRows) {
    namespace d = shop_ops_form_rules_test_detail;
    // A hold_cause of 9 is not an accepted value, so the rows treat the hold as not checked: a
    // notice says so, and the cause and scope rows are left out.
    const QList<ShopOpsRow> unchecked =
        shopSettleHoldRows(Json{{"merchantid", "3001"}, {"action", "release"}, {"holdid", "61"}, {"hold_cause", 9}});
    EXPECT_EQ(d::labels(unchecked), (QStringList{"shopops_hold_view_effect", "shopops_hold_view_check",
                                                 "shopops_exec_fail_note", "shopops_f_merchantid",
                                                 "shopops_f_hold_action", "shopops_f_holdid"}));
    // With an accepted cause the check notice goes and the cause and scope rows appear. No
    // hold_asset was filed, so the scope reads as all assets, and ban_hold selects the ban text
    // for the closing notice.
    const QList<ShopOpsRow> checked = shopSettleHoldRows(Json{
        {"merchantid", "3001"}, {"action", "release"}, {"holdid", "61"}, {"hold_cause", 3}, {"ban_hold", true}});
    EXPECT_EQ(d::labels(checked), (QStringList{"shopops_hold_view_effect", "shopops_exec_fail_note",
                                               "shopops_f_merchantid", "shopops_f_hold_action", "shopops_f_holdid",
                                               "shopops_f_cause", "shopops_f_hold_scope", "shopops_hold_view_system"}));
    EXPECT_EQ(checked.last().notice->textKey, QStringLiteral("shopops_hold_view_ban"));
    EXPECT_EQ(d::rowOf(checked, "shopops_f_hold_scope")->value, QStringLiteral("shopops_hold_scope_all"));
    // Cause 2 without ban_hold has no closing notice, so the scope is the last row.
    const QList<ShopOpsRow> cause2 = shopSettleHoldRows(
        Json{{"action", "release"}, {"holdid", "61"}, {"hold_cause", 2}, {"hold_asset", "MYR"}});
    EXPECT_EQ(d::labels(cause2).last(), QStringLiteral("shopops_f_hold_scope"));
    EXPECT_EQ(d::rowOf(cause2, "shopops_f_hold_scope")->value, QStringLiteral("MYR"));
    // A new hold takes its scope from asset, the value the operator filed, whereas a release takes
    // it from hold_asset, which the server adds.
    const QList<ShopOpsRow> hold = shopSettleHoldRows(Json{{"action", "hold"}, {"asset", "MYR"}, {"note", "n"}});
    EXPECT_EQ(d::rowOf(hold, "shopops_f_hold_scope")->value, QStringLiteral("MYR"));
    EXPECT_EQ(d::labels(hold).last(), QStringLiteral("shopops_f_note"));
}

}  // namespace zk
