// What staff may save as a QR kind's attributes: prefix lines, the prefix
// forms refused and accepted, the printable rule, the pattern's size and
// compile, the currency count; and the save call's body.
#include "services/money/balance/admin_qr_kind_rules.h"
#include "services/money/balance/admin_balance_api.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

// Staff type the prefixes as one text, a prefix to a line. adminQrPrefixes makes the list and
// adminQrPrefixesError judges it, giving nullopt for a list that may be saved or else a translated
// message.
TEST(AdminQrKindRulesTest, PrefixLinesAndTheirErrors) {
    // Lines are trimmed and blank ones dropped, so a carriage return at either end of a line does
    // not become part of a prefix.
    EXPECT_EQ(adminQrPrefixes(QStringLiteral("  000201 \r\n\n\r https://pay.example.com/qr/  \n")),
              (QStringList{"000201", "https://pay.example.com/qr/"}));
    EXPECT_EQ(adminQrPrefixesError(adminQrPrefixes(QStringLiteral(" 000201 \n\n https://pay.example.com/qr/ "))),
              std::nullopt);
    // An empty list is an error of its own, so a text of blank lines cannot be saved as a kind
    // without prefixes.
    EXPECT_EQ(adminQrPrefixesError({}), zk::tr(QStringLiteral("bal_admin_qr_prefix_required")));
    // The entries run from 000200 to 0002016 and are acceptable in form, so the count alone is at
    // fault here.
    QStringList seventeen;
    for (int i = 0; i < 17; ++i) seventeen << QStringLiteral("00020%1").arg(i);
    EXPECT_EQ(adminQrPrefixesError(seventeen),
              zk::tr(QStringLiteral("bal_admin_qr_prefix_too_many"), {{QStringLiteral("n"), QStringLiteral("16")}}));
    // Sixteen is the last count accepted.
    EXPECT_EQ(adminQrPrefixesError(seventeen.mid(0, 16)), std::nullopt);
    // The n in the message is the place of the refused line counted from one: a and b pass, and
    // the http address is the third.
    EXPECT_EQ(adminQrPrefixesError({"a", "b", "http://x.example/", "c"}),
              zk::tr(QStringLiteral("bal_admin_qr_prefix_invalid"), {{QStringLiteral("n"), QStringLiteral("3")}}));
}

TEST(AdminQrKindRulesTest, PrefixForms) {
    struct Case {
        const char* prefix;
        bool ok;
    };
    const Case cases[] = {
        {"000201", true},
        {"shop pay 01", true},  // an ordinary space is printable
        {"https://pay.example.com/qr/", true},
        {"https://pay.example.com/pay?id=", true},
        {"https://pay.example.com/", true},
        {"https://pay.example.com", false},  // ends in neither "/", "?" nor "="
        {"alipays://platformapi/", true},
        {"http://pay.example.com/", false},
        {"https://", false},
        {"htt", false},
        {"https://pay.example.com/qr", false},
        {"https://user@pay.example.com/", false},
        {"https://pay.example.com/#frag/", false},
        {"https://pay%2Eexample.com/", false},
        {"https://pay.example.com/a%zz/", false},
        {"javascript://x/", false},
        {"zemko://p/", false},
        {"weird:x", false},  // another scheme, but not its "://" form
        {"weird://a@b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adminQrPrefixOk(QString::fromLatin1(c.prefix)), c.ok) << c.prefix;
    }
    // A no-break space and a zero-width space look like an ordinary space or like nothing, so
    // staff could not see why a code fails to match. Both are refused, unlike the space in "shop
    // pay 01".
    EXPECT_FALSE(adminQrPrefixOk(QStringLiteral("0002") + QChar(0x00A0) + QStringLiteral("01")));
    EXPECT_FALSE(adminQrPrefixOk(QStringLiteral("0002") + QChar(0x200B) + QStringLiteral("01")));
    // The longest prefix accepted is 128 characters.
    EXPECT_FALSE(adminQrPrefixOk(QString(129, QLatin1Char('a'))));
    EXPECT_TRUE(adminQrPrefixOk(QString(128, QLatin1Char('a'))));
}

TEST(AdminQrKindRulesTest, PatternAndCurrencies) {
    // The pattern is optional: an empty one is no error.
    EXPECT_EQ(adminQrPatternError({}), std::nullopt);
    EXPECT_EQ(adminQrPatternError(QStringLiteral("[0-9]+")), std::nullopt);
    EXPECT_EQ(adminQrPatternError(QStringLiteral("(")), QStringLiteral("bal_admin_qr_pattern_invalid"));
    // A repeat count the compiler cannot hold is refused, not saved to mean another count.
    EXPECT_EQ(adminQrPatternError(QStringLiteral("a{18446744073709551617}")), QStringLiteral("bal_admin_qr_pattern_invalid"));
    // The limit counts UTF-8 bytes, not characters: 86 of these take three bytes each, 258 in all,
    // and pass 256, while 256 ASCII letters just fit.
    EXPECT_EQ(adminQrPatternError(QString(86, QChar(0x4E2D))), QStringLiteral("bal_admin_qr_pattern_too_long"));
    EXPECT_EQ(adminQrPatternError(QString(256, QLatin1Char('a'))), std::nullopt);
    EXPECT_EQ(adminQrPatternError(QString(257, QLatin1Char('a'))), QStringLiteral("bal_admin_qr_pattern_too_long"));
    QStringList currencies;
    // C0 to C15 make sixteen codes, the most allowed; MYR below is the seventeenth.
    for (int i = 0; i < 16; ++i) currencies << QStringLiteral("C%1").arg(i);
    EXPECT_EQ(adminQrCurrencyError(currencies), std::nullopt);
    currencies << QStringLiteral("MYR");
    EXPECT_EQ(adminQrCurrencyError(currencies),
              zk::tr(QStringLiteral("bal_admin_qr_currency_too_many"), {{QStringLiteral("n"), QStringLiteral("16")}}));
}

TEST(AdminQrKindRulesTest, SaveSendsThePatternAsTypedAndListReadsTheKinds) {
    Json sent;
    AdminBalanceApi api(
        [](QString path, Json, bool silent) -> QCoro::Task<Result> {
            EXPECT_TRUE(silent);
            EXPECT_EQ(path, QStringLiteral("/admin/balance/qrkind/attr/list"));
            co_return Result::fromMap(Json{
                {"state", 1},
                {"value", {{"items", Json::array({{{"itemid", 3}, {"currencies", {"MYR"}}, {"prefixes", {"000201"}}, {"pattern", ""}}})}}}});
        },
        [&sent](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            sent = body;
            // A path other than the save path is answered with left(), so isDone() below also
            // proves where the body was sent.
            co_return path == QLatin1String("/admin/balance/qrkind/attr/save")
                ? WriteOutcome<Json>::done(Json::object())
                : WriteOutcome<Json>::left();
        });
    const QList<BalanceQrKind> kinds = await(api.qrAttrs());
    ASSERT_EQ(kinds.size(), 1);
    EXPECT_EQ(kinds[0].itemid, 3);
    // The spaces around the pattern are part of what it matches, so unlike prefix lines it must
    // reach the body untrimmed.
    EXPECT_TRUE(await(api.saveQrAttr({"MYR"}, 3, QStringLiteral(" [0-9]+ "), {"000201"})).isDone());
    EXPECT_EQ(sent, Json({{"itemid", 3}, {"currencies", {"MYR"}}, {"prefixes", {"000201"}}, {"pattern", " [0-9]+ "}}));
}

}  // namespace zk::test
