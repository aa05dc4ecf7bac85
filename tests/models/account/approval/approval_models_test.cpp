/*
 * Checks the models behind an approval request: the transaction summary, the event that carries
 * it, and the labels for its action. A summary holds a pipe-separated text plus display fields,
 * and it is valid when the two agree and each part has the right form. The validity test starts
 * from a well-formed summary and changes one thing per case, so a failure points to a single rule.
 * Later tests cover reading from JSON, where summaries are lenient but event numbers are strict,
 * and the fallbacks for missing translations.
 */
#include "core/registry.h"
#include "core/translator.h"
#include "models/account/approval/approval_event.h"
#include "models/account/approval/tx_summary.h"
#include "models/common/json_read.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk::test {

namespace approval_models_test_detail {

// The text has six parts: version, op, asset, amount, masked payee and a 16-digit hex reference.
// The payee is the masked form of the sn, so 12345678 gives 12****78. Decimals are not part of the
// text, so they are checked on their own.
TxSummary validTransfer() {
    TxSummary s;
    s.text = QStringLiteral("tx2|transfer|USDT|1000|12****78|0123456789abcdef");
    s.op = QStringLiteral("transfer");
    s.asset = QStringLiteral("USDT");
    s.amount = QStringLiteral("1000");
    s.decimals = 6;
    s.payee = QStringLiteral("12****78");
    s.payeeSn = QStringLiteral("12345678");
    return s;
}

// A shop payment names the fixed payee "shop" and carries no payee sn; the cases below show that
// adding either a sn or a masked person makes it invalid.
TxSummary validShopPay() {
    TxSummary s;
    s.text = QStringLiteral("tx2|shoppay|MYR|2500|shop|fedcba9876543210");
    s.op = QStringLiteral("shoppay");
    s.asset = QStringLiteral("MYR");
    s.amount = QStringLiteral("2500");
    s.decimals = 2;
    s.payee = QStringLiteral("shop");
    return s;
}

// Sets the summary text and the display fields it must agree with.
void setText(TxSummary& s, const QString& op, const QString& asset, const QString& amount, const QString& payee) {
    // The payee sn is left alone, so a case that changes the masked payee of a transfer must also
    // set a matching sn.
    s.op = op;
    s.asset = asset;
    s.amount = amount;
    s.payee = payee;
    s.text = QStringList{QStringLiteral("tx2"), op, asset, amount, payee, QStringLiteral("0123456789abcdef")}.join('|');
}

// Returns the key itself for a text it lacks, which is how the label functions can tell that a
// translation is missing.
class MapTranslator : public Translator {
public:
    QMap<QString, QString> texts;
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>&) const override {
        return texts.value(key, key);
    }
};


TEST(TxSummary, ValidityRules) {
    struct Case {
        const char* name;
        // Builds a fresh summary per case, so one change cannot leak into the next.
        std::function<TxSummary()> make;
        bool valid;
    };
    // These sit on both sides of the longest accepted amount, 38 digits.
    const QString d38(38, QLatin1Char('9'));
    const QString d39(39, QLatin1Char('9'));
    // Cases that go through setText keep text and fields in agreement, so the form of the value
    // decides the result; cases that touch one side test the agreement itself. The sn is compared
    // by its masked form alone: 12999978 also masks to 12****78 and passes, while 13345678 masks
    // to 13****78 and fails. Decimals are accepted from 0 to 30, and -1 means they were missing.
    const std::vector<Case> cases = {
        {"a well-formed transfer", [] { return validTransfer(); }, true},
        {"a well-formed shop payment", [] { return validShopPay(); }, true},
        {"unknown op though lower-case",
         [] {
             // Text and field both say "refund", so the op is refused for being unknown, not for a
             // mismatch.
             auto s = validTransfer();
             setText(s, "refund", s.asset, s.amount, s.payee);
             return s;
         },
         false},
        {"upper-case op",
         [] {
             auto s = validTransfer();
             setText(s, "Transfer", s.asset, s.amount, s.payee);
             return s;
         },
         false},
        {"op field disagrees",
         [] {
             // The text still says "transfer", so the two sides disagree.
             auto s = validTransfer();
             s.op = "scanpay";
             return s;
         },
         false},
        {"empty text", [] { auto s = validTransfer(); s.text.clear(); return s; }, false},
        {"trailing pipe", [] { auto s = validTransfer(); s.text += '|'; return s; }, false},
        {"five fields", [] { auto s = validTransfer(); s.text = s.text.section('|', 0, 4); return s; }, false},
        {"other version", [] { auto s = validTransfer(); s.text.replace(0, 3, "tx1"); return s; }, false},
        {"empty asset",
         [] {
             auto s = validTransfer();
             setText(s, s.op, "", s.amount, s.payee);
             return s;
         },
         false},
        {"asset disagrees", [] { auto s = validTransfer(); s.asset = "USDC"; return s; }, false},
        {"38-digit amount",
         [d38] {
             auto s = validTransfer();
             setText(s, s.op, s.asset, d38, s.payee);
             return s;
         },
         true},
        {"39-digit amount",
         [d39] {
             auto s = validTransfer();
             setText(s, s.op, s.asset, d39, s.payee);
             return s;
         },
         false},
        {"amount with leading zeros matches exactly",
         [] {
             // Amounts are compared as text and not as numbers: "007" matches "007", but the next
             // case shows that it does not match "7".
             auto s = validTransfer();
             setText(s, s.op, s.asset, "007", s.payee);
             return s;
         },
         true},
        {"amount 007 against 7", [] { auto s = validTransfer(); setText(s, s.op, s.asset, "007", s.payee); s.amount = "7"; return s; },
         false},
        {"decimal point in amount",
         [] {
             auto s = validTransfer();
             setText(s, s.op, s.asset, "10.5", s.payee);
             return s;
         },
         false},
        {"line break after amount",
         [] {
             // In a regular expression, $ also matches just before a final line break, so a digit
             // check that ends in $ would let this amount through.
             auto s = validTransfer();
             setText(s, s.op, s.asset, "1000\n", s.payee);
             return s;
         },
         false},
        {"payee disagrees", [] { auto s = validTransfer(); s.payee = "12****79"; return s; }, false},
        {"upper-case reference", [] { auto s = validTransfer(); s.text.replace("0123456789abcdef", "0123456789ABCDEF"); return s; },
         false},
        {"short reference", [] { auto s = validTransfer(); s.text.chop(1); return s; }, false},
        {"payee sn with leading zero",
         [] {
             // A four-character sn masks to "****", so the masked payee agrees and the leading
             // zero is what makes the summary invalid.
             auto s = validTransfer();
             s.payeeSn = "0123";
             setText(s, s.op, s.asset, s.amount, "****");
             return s;
         },
         false},
        {"another sn with the same masked form", [] { auto s = validTransfer(); s.payeeSn = "12999978"; return s; }, true},
        {"masked form differs", [] { auto s = validTransfer(); s.payeeSn = "13345678"; return s; }, false},
        {"20-digit payee sn",
         [] {
             // Twenty digits is the longest accepted sn. Taking the payee from maskSn keeps the
             // mask in agreement, so the length alone decides this case and the next.
             auto s = validTransfer();
             s.payeeSn = "12345678901234567890";
             setText(s, s.op, s.asset, s.amount, TxSummary::maskSn(s.payeeSn));
             return s;
         },
         true},
        {"21-digit payee sn",
         [] {
             auto s = validTransfer();
             s.payeeSn = "123456789012345678901";
             setText(s, s.op, s.asset, s.amount, TxSummary::maskSn(s.payeeSn));
             return s;
         },
         false},
        {"shop payment with a payee sn", [] { auto s = validShopPay(); s.payeeSn = "5"; return s; }, false},
        {"shop payment to a person",
         [] {
             auto s = validShopPay();
             setText(s, s.op, s.asset, s.amount, "12****78");
             return s;
         },
         false},
        {"decimals 0", [] { auto s = validTransfer(); s.decimals = 0; return s; }, true},
        {"decimals 30", [] { auto s = validTransfer(); s.decimals = 30; return s; }, true},
        {"decimals 31", [] { auto s = validTransfer(); s.decimals = 31; return s; }, false},
        {"decimals missing", [] { auto s = validTransfer(); s.decimals = -1; return s; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make().valid(), c.valid);
    }
}

TEST(TxSummary, MaskSn) {
    // Up to four characters are hidden completely. Longer values keep the first two and last two,
    // with one star per hidden character: "abcde" hides one and "12345678" hides four.
    const std::vector<std::pair<QString, QString>> cases = {
        {"", ""}, {"a", "*"}, {"abcd", "****"}, {"abcde", "ab*de"}, {"12345678", "12****78"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(TxSummary::maskSn(in), out) << in.toStdString();
}

TEST(TxSummary, ReadsAnyValueAsTextAndDecimalsLeniently) {
    // Amount and sn arrive as numbers, decimals as text, the name as null and the nick as a
    // boolean, to cover the mixed types a reply may hold.
    const Json map = Json::parse(R"({"text":"tx2|transfer|USDT|1000|12****78|0123456789abcdef","op":"transfer",
        "asset":"USDT","amount":1000,"decimals":"6","payee":"12****78","payee_name":null,
        "payee_sn":12345678,"payee_nick":true,"symbol":"₮","extra":1})");
    const TxSummary s = TxSummary::fromJson(map);
    EXPECT_EQ(s.amount, QStringLiteral("1000"));
    EXPECT_EQ(s.decimals, 6);
    EXPECT_EQ(s.payeeName, QString());
    EXPECT_EQ(s.payeeSn, QStringLiteral("12345678"));
    EXPECT_EQ(s.payeeNick, QStringLiteral("true"));
    EXPECT_EQ(s.payeeAvatar, QString());
    EXPECT_EQ(s.symbol, QStringLiteral("₮"));
    // The numbers 1000 and 12345678 become the same digits as text, so the summary still agrees
    // with its signed text.
    EXPECT_TRUE(s.valid());

    // A 19-digit sn sent as a number keeps every digit.
    EXPECT_EQ(TxSummary::fromJson(Json::parse(R"({"payee_sn":9223372036854775807})")).payeeSn,
              QStringLiteral("9223372036854775807"));

    // Fractions are cut, so 6.9 gives 6. Booleans, null, junk text and values too large for an int
    // give -1, which valid() refuses.
    const std::vector<std::pair<Json, int>> decimals = {
        {Json(8), 8}, {Json(6.9), 6}, {Json("12"), 12}, {Json("x"), -1}, {Json(true), -1}, {Json(nullptr), -1},
        {Json(1e30), -1}, {Json("99999999999"), -1}};
    for (const auto& [v, want] : decimals) EXPECT_EQ(TxSummary::fromJson(Json{{"decimals", v}}).decimals, want) << v.dump();
    EXPECT_EQ(TxSummary::fromJson(Json::object()).decimals, -1);

    const Json written = s.toJson();
    // Collecting the keys into an array makes their order part of the comparison; the unknown key
    // "extra" is not written back.
    Json keys = Json::array();
    for (const auto& [k, v] : written.items()) keys.push_back(k);
    EXPECT_EQ(keys, Json::parse(R"(["text","op","asset","amount","decimals","payee","payee_name","payee_sn",
        "payee_nick","payee_avatar","symbol"])"));
    EXPECT_TRUE(s.toJson()["decimals"].is_number_integer());
    EXPECT_EQ(TxSummary::fromJson(s.toJson()), s);

    // Text and arrays give no summary at all, while an empty object gives one that is present but
    // not valid.
    EXPECT_FALSE(TxSummary::maybeFromJson(Json("tx2|...")));
    EXPECT_FALSE(TxSummary::maybeFromJson(Json::array()));
    EXPECT_TRUE(TxSummary::maybeFromJson(Json::object()));
}

TEST(TxSummary, SignedFieldsBlocksAndTextOf) {
    const TxSummary good = validTransfer();
    EXPECT_EQ(good.signedOp(), QStringLiteral("transfer"));
    EXPECT_EQ(good.signedAsset(), QStringLiteral("USDT"));
    EXPECT_EQ(good.signedAmount(), QStringLiteral("1000"));
    EXPECT_EQ(good.signedPayee(), QStringLiteral("12****78"));

    TxSummary bad = good;
    // Drops the reference, leaving five parts. The display fields still hold good values, so the
    // empty results below show that the signed getters read from the text and refuse a malformed
    // one.
    bad.text = QStringLiteral("tx2|transfer|USDT|1000|12****78");
    EXPECT_EQ(bad.signedOp(), QString());
    EXPECT_EQ(bad.signedPayee(), QString());

    // A missing summary does not block, and neither does a valid one; a summary that is present
    // but invalid does. textOf returns empty text for both a missing and an invalid summary, so a
    // caller must ask blocks() to tell them apart.
    EXPECT_FALSE(TxSummary::blocks(std::nullopt));
    EXPECT_EQ(TxSummary::textOf(std::nullopt), QString());
    EXPECT_FALSE(TxSummary::blocks(good));
    EXPECT_EQ(TxSummary::textOf(good), good.text);
    EXPECT_TRUE(TxSummary::blocks(bad));
    EXPECT_EQ(TxSummary::textOf(bad), QString());
}

TEST(ApprovalEvent, ReadsTextsLenientlyAndNumbersStrictly) {
    // A fixed clock makes the expiry exact: 90 seconds after it.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const Json map = Json::parse(R"({"id":1234567890123456789,"action":"login","device":"Mac","ip":"1.2.3.4",
        "state":2.9,"createat":1700000000,"nonce":"n1","expirein":90,
        "tx":{"text":"x","decimals":2}})");
    const ApprovalEvent e = ApprovalEvent::fromMap(map, now);
    EXPECT_EQ(e.id, QStringLiteral("1234567890123456789"));
    EXPECT_EQ(e.location, QString());
    // A fractional number is accepted and cut, so 2.9 gives 2.
    EXPECT_EQ(e.state, 2);
    EXPECT_EQ(e.createat, 1700000000);
    EXPECT_EQ(e.resolvedat, 0);
    // Guards the dereference on the next line.
    ASSERT_TRUE(e.expiry);
    EXPECT_EQ(*e.expiry, now.addSecs(90));
    ASSERT_TRUE(e.tx);
    // The summary is kept although its text "x" is malformed; reading does not check validity.
    EXPECT_EQ(e.tx->decimals, 2);

    // A missing or null lifetime leaves the expiry unset, which differs from a lifetime of zero.
    EXPECT_FALSE(ApprovalEvent::fromMap(Json{{"id", "a"}}, now).expiry);
    EXPECT_FALSE(ApprovalEvent::fromMap(Json{{"expirein", nullptr}, {"tx", "x"}}, now).expiry);
    EXPECT_FALSE(ApprovalEvent::fromMap(Json{{"tx", "x"}}, now).tx);
    EXPECT_EQ(ApprovalEvent::fromMap(Json::array(), now).id, QString());  // not a map: defaults

    // Unlike the decimals of a summary, these fields refuse numeric text and booleans by throwing.
    for (const char* key : {"state", "createat", "resolvedat", "expirein"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(ApprovalEvent::fromMap(Json{{key, "2"}}, now), ModelTypeError);
        EXPECT_THROW(ApprovalEvent::fromMap(Json{{key, true}}, now), ModelTypeError);
    }
    // This is a number, but far outside the integer range, so it throws instead of being cut.
    EXPECT_THROW(ApprovalEvent::fromMap(Json{{"state", 1e300}}, now), ModelTypeError);

    // Called without arguments, the copy gets state 4 in place of 2 and keeps the id, expiry and
    // summary checked below.
    const ApprovalEvent expired = e.copyWith();
    EXPECT_EQ(expired.state, 4);
    EXPECT_EQ(expired.id, e.id);
    EXPECT_EQ(expired.expiry, e.expiry);
    EXPECT_EQ(expired.tx, e.tx);
}

TEST(ApprovalLabels, FallBackWhenUntranslatedOrBlank) {
    MapTranslator translator;
    translator.texts = {{"approval_action_login", "Sign-in"}, {"approval_action_blank", "  "},
                        {"device_auth_title", "Approve request"},  {"action_pay", "Payment"},
                        {"action_unknown", "Other action"}};
    // The label functions take no translator argument, so it must be bound before the first call.
    Registry::instance().bind<Translator>(&translator);
    EXPECT_EQ(approvalActionLabel("login"), QStringLiteral("Sign-in"));
    // A translation made of spaces counts as missing, so the general title is used, as it is for
    // the unknown action below.
    EXPECT_EQ(approvalActionLabel("blank"), QStringLiteral("Approve request"));
    EXPECT_EQ(approvalActionLabel("nope"), QStringLiteral("Approve request"));
    // These labels use other keys and their own fallback, "action_unknown", which also covers an
    // empty action.
    EXPECT_EQ(codeActionLabel("pay"), QStringLiteral("Payment"));
    EXPECT_EQ(codeActionLabel("nope"), QStringLiteral("Other action"));
    EXPECT_EQ(codeActionLabel(""), QStringLiteral("Other action"));
}

}  // namespace approval_models_test_detail

}  // namespace zk::test
