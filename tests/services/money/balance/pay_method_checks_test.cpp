/*
 * Pins down how card numbers, IBANs and bank codes are judged and reformatted while typed, and
 * which QR contents are accepted. Cases mostly sit in tables of input and expected result that a
 * loop runs through the function under test. For QR texts, tlv() and emv() build the input, the
 * layout, prefix and pattern rules are tested one by one, and then pmQrContentError is tested on
 * the error key they lead to together. emv() takes its checksum from pmCrc16 itself, so the built
 * texts prove the layout rules only as long as that function is right.
 */
#include "services/money/balance/card_no_rules.h"
#include "services/money/balance/pm_qr_checks.h"
#include "support/test_util.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace zk::test {

namespace pay_method_checks_test_detail {

// Writes one object as a two-digit id, a two-digit length and the value: tlv(26, "ABCDEF") gives
// "2606ABCDEF". The width of 2 is a minimum, so a value over 99 characters would get a three-digit
// length and break the layout. The value is appended instead of passed to arg(), so a percent sign
// in it stays as it is.
QString tlv(int id, const QString& v) {
    return QStringLiteral("%1%2").arg(id, 2, 10, QLatin1Char('0')).arg(v.size(), 2, 10, QLatin1Char('0')) + v;
}

// An EMVCo text closed by its checksum object (the checksum itself is checked
// against a published check value below).
QString emv(const QString& objects) {
    // The checksum covers its own id and length too, so "6304" has to be in the body before the
    // sum is taken.
    const QString body = objects + QStringLiteral("6304");
    // Zero padding keeps the sum at four digits, as the length "04" promises. toUpper() applies to
    // the checksum alone, so lower-case letters in the objects survive.
    return body + QStringLiteral("%1").arg(pmCrc16(body), 4, 16, QLatin1Char('0')).toUpper();
}

// Reference texts whose checksums were worked out independently of this code.
const QString kEmvGood =
    QStringLiteral("00020101021226320015com.example.pay0109ACC1234565204581253034585802MY5908ALI SHOP6002KL63049949");
// Reads as 00, 01, 04 with a 16-character value, 53, 58 and 63. The lengths add up and the
// checksum fits, so a refusal can come only from the choice of account object.
const QString kEmvOnly04 = QStringLiteral("0002010102110416411111111111111153034585802MY630402AF");
// Object 01 holds "13" here, where the two texts above hold "12" and "11". Its checksum fits, so
// the refusal is about that value.
const QString kEmvBad01 = QStringLiteral("0002010102132606ABCDEF5802MY6304AB4C");

// An empty pattern sets no further condition on the content. A list whose prefixes are all empty
// makes the kind unavailable, as the content test below shows.
BalanceQrKind kind(QStringList prefixes, QString pattern = {}) {
    BalanceQrKind k;
    k.itemid = 7;
    k.prefixes = std::move(prefixes);
    k.pattern = std::move(pattern);
    return k;
}

}  // namespace pay_method_checks_test_detail

using namespace pay_method_checks_test_detail;

// The shape decides which check applies. Spaces and ASCII hyphens are dropped first; then an
// IBAN-shaped text must pass the IBAN checksum, 13 to 19 digits get the Luhn check, and other
// texts of allowed length and characters pass unchecked.
TEST(CardNoRulesTest, ChecksNumbersByShape) {
    struct Case {
        const char* text;
        CardNoCheck check;
    };
    // Luhn doubles every second digit from the right: 4111111111111111 sums to 8 + 7*2 + 8 = 30, a
    // multiple of 10, while a final 2 gives 31 and a warning. The IBAN pairs differ in one
    // character or in the check digits, which is enough to change the remainder by 97. The
    // 35-digit row is one character past the longest number allowed.
    const Case cases[] = {
        {"4111 1111-1111 1111", CardNoCheck::ok},
        {"4111 1111-1111 1112", CardNoCheck::luhnWarn},
        {"4222222222222", CardNoCheck::ok},          // 13 digits
        {"4222222222223", CardNoCheck::luhnWarn},
        {"4000000000000000006", CardNoCheck::ok},    // 19 digits
        {"4000000000000000002", CardNoCheck::luhnWarn},
        {"1234-5678 9012", CardNoCheck::ok},         // 12 digits: not checked
        {"12345678901234567890", CardNoCheck::ok},   // 20 digits: not checked
        {"1234567", CardNoCheck::invalid},
        {"12345678901234567890123456789012345", CardNoCheck::invalid},
        {"1234_5678_9012", CardNoCheck::invalid},
        {"1234\t56789012", CardNoCheck::invalid},
        {"1234\u20135678 9012", CardNoCheck::invalid},  // another kind of dash
        {"", CardNoCheck::empty},
        {" - - ", CardNoCheck::empty},
        {"gb82 west 1234 5698 7654 32", CardNoCheck::ok},
        {"GB82WEST12345698765433", CardNoCheck::ibanBad},
        {"DE89 3704 0044 0532 0130 00", CardNoCheck::ok},
        {"DE89 3704 0044 0532 0130 01", CardNoCheck::ibanBad},
        {"FR14 2004 1010 0505 0001 3M02 606", CardNoCheck::ok},
        {"FR14 2004 1010 0505 0001 3N02 606", CardNoCheck::ibanBad},
        {"NL91 ABNA 0417 1643 00", CardNoCheck::ok},
        {"NL91 ABNB 0417 1643 00", CardNoCheck::ibanBad},
        {"BE68 5390 0754 7034", CardNoCheck::ok},
        {"BE68 5390 0754 7035", CardNoCheck::ibanBad},
        {"CH93 0076 2011 6238 5295 7", CardNoCheck::ok},
        {"CH94 0076 2011 6238 5295 7", CardNoCheck::ibanBad},
        {"MY12345678901234", CardNoCheck::ibanBad},  // IBAN-shaped: judged as one
        {"MY123456789012", CardNoCheck::ok},         // 14 characters: not IBAN-shaped
    };
    // One case holds U+2013, which is several bytes in a narrow literal. fromUtf8 turns them back
    // into one character, where fromLatin1 would test a different text.
    for (const Case& c : cases) EXPECT_EQ(checkCardNo(QString::fromUtf8(c.text)), c.check) << c.text;
    // The two failures weigh differently: a wrong IBAN checksum stops the user, a failed Luhn
    // check only warns. Swapping them would shut out card numbers that do not follow Luhn.
    EXPECT_TRUE(cardNoBlocks(CardNoCheck::ibanBad));
    EXPECT_FALSE(cardNoBlocks(CardNoCheck::luhnWarn));
}

TEST(CardNoRulesTest, NormalisesAndGroups) {
    EXPECT_EQ(normalizeCardNo(QStringLiteral("ab-12 c")), QStringLiteral("AB12C"));
    // Empty text gives an empty value, not the "no value" result that the next two lines expect
    // for a forbidden character. Callers can therefore tell "nothing entered" from "not a card
    // number".
    EXPECT_EQ(normalizeCardNo(QStringLiteral("")), QString());
    EXPECT_FALSE(normalizeCardNo(QStringLiteral("12.34")));
    // QChar::isDigit accepts these Arabic-Indic digits, so a rule built on it would let them
    // through.
    EXPECT_FALSE(normalizeCardNo(QStringLiteral("١٢٣٤")));  // non-ASCII digits
    EXPECT_EQ(groupCardNo(QStringLiteral("4111111111111111")), QStringLiteral("4111 1111 1111 1111"));
    // Grouping also capitalises, and a last group of fewer than four characters stays short.
    EXPECT_EQ(groupCardNo(QStringLiteral("abcde")), QStringLiteral("ABCD E"));
    // Text that cannot be normalised comes back untouched, so a stored value with odd characters
    // is still shown as it is.
    EXPECT_EQ(groupCardNo(QStringLiteral("12_34")), QStringLiteral("12_34"));
    EXPECT_EQ(groupCardNo(QString()), QString());
}

TEST(CardNoRulesTest, CardFormatterRegroupsTypedAndPastedText) {
    // The formatter takes the old value and the proposed one and returns what the field will hold.
    // It filters where normalizeCardNo refuses: the dot in the paste below is dropped, though
    // "12.34" has no normal form.
    const TextInputFormatter f = CardNoFormatter();
    // A space typed in the middle: removed, caret to the end.
    TextEditValue v = f({QStringLiteral("4111 1111"), 9}, {QStringLiteral("41 11 1111"), 3});
    // The digits 41111111 regroup to "4111 1111". The caret goes to 9, the end of the text, and
    // not to the proposed 3.
    EXPECT_EQ(v, (TextEditValue{QStringLiteral("4111 1111"), 9}));
    // A paste of mixed text: capitals, groups, at most 34 characters.
    v = f({}, {QStringLiteral("gb82-west.1234 5698 7654 32"), 27});
    EXPECT_EQ(v.text, QStringLiteral("GB82 WEST 1234 5698 7654 32"));
    v = f({}, {QString(40, u'9'), 40});
    // The limit of 34 counts characters without the group spaces, so the nines are counted and not
    // the text's size, which is larger.
    EXPECT_EQ(v.text.count(u'9'), 34);
    EXPECT_EQ(v.cursor, v.text.size());
}

// A blank code passes for any country, since the field may stay empty. Otherwise the code needs 8
// or 11 characters in capitals, and its fifth and sixth letters must name the country: DEUTDEFF
// carries DE.
TEST(CardNoRulesTest, BankCodeOfTheCountry) {
    struct Case {
        const char* code;
        const char* country;
        bool ok;
    };
    // The country is trimmed and compared without regard to case (" DE ", "de"), but the code is
    // taken literally, so "deutdeff" fails. A code with no country to compare against fails too.
    const Case cases[] = {
        {"", "", true},           {"  ", "MY", true},          {"DEUTDEFF", "de", true}, {"DEUTDEFF", " DE ", true},
        {"DEUTDEFF500", "DE", true}, {"DEUTDEFF", "MY", false}, {"deutdeff", "DE", false}, {"DEUTDEFF5", "DE", false},
        {"DEUTDEFF50", "DE", false}, {"DEUTDEFF", "", false},    {"MBBEMYKL", "MY", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pmBankCodeOk(QString::fromLatin1(c.code), QString::fromLatin1(c.country)), c.ok)
            << c.code << " " << c.country;
}

TEST(CardNoRulesTest, BankCodeFormatterKeepsTheCaret) {
    const TextInputFormatter f = BankCodeFormatter();
    // The two spaces before the caret are removed, so the caret moves from 10 to 8. Unlike the
    // card formatter, this one keeps the caret at its place among the remaining characters.
    EXPECT_EQ(f({}, {QStringLiteral("deut de ff"), 10}), (TextEditValue{QStringLiteral("DEUTDEFF"), 8}));
    // Eleven characters is the longest form pmBankCodeOk accepts, so the rest of a longer paste is
    // cut off.
    EXPECT_EQ(f({}, {QStringLiteral("ABCDEFGHIJKLMN"), 14}).text, QStringLiteral("ABCDEFGHIJK"));
    // Typing a small letter at the front keeps the caret after it.
    EXPECT_EQ(f({QStringLiteral("EUT"), 0}, {QStringLiteral("dEUT"), 1}), (TextEditValue{QStringLiteral("DEUT"), 1}));
    // A clean value is returned as it was proposed.
    EXPECT_EQ(f({}, {QStringLiteral("DEUT"), 2}), (TextEditValue{QStringLiteral("DEUT"), 2}));
    // A caret of -1 marks no position. It becomes the end of the cleaned text, 4, so the field
    // never receives a negative one.
    EXPECT_EQ(f({}, {QStringLiteral("de-ut"), -1}), (TextEditValue{QStringLiteral("DEUT"), 4}));
}

TEST(PmQrChecksTest, ChecksumAndEmvcoLayout) {
    // This is the usual check input for CRC routines. It ties pmCrc16 to an outside value; without
    // it, a wrong polynomial would go unnoticed in texts that emv() both sums and submits.
    EXPECT_EQ(pmCrc16(QStringLiteral("123456789")), 0x29B1);
    struct Case {
        QString text;
        bool valid;
    };
    // "000201" and "2606ABCDEF", 16 characters in all, are the smallest valid content here. Most
    // cases add one object to it, so one thing at a time decides the result.
    const QString base = tlv(0, QStringLiteral("01")) + tlv(26, QStringLiteral("ABCDEF"));
    QString lowerSum = kEmvGood;
    lowerSum.replace(lowerSum.size() - 4, 4, QStringLiteral("9949").toLower());
    QString badSum = kEmvGood;
    // The sum 9949 becomes 9948 while everything before it stays valid.
    badSum.replace(badSum.size() - 1, 1, QStringLiteral("8"));
    // Texts from emv() carry a matching checksum, so the refused ones among them fail on their
    // objects. The longest accepted text adds up as 16 for the base, four objects of 103, one of
    // 76 and 8 for the checksum object: 512.
    const Case cases[] = {
        {kEmvGood, true},
        {emv(base), true},
        {kEmvOnly04, false},  // only a "04" merchant account
        {kEmvBad01, false},
        {badSum, false},
        {QStringLiteral("0002012606ABCDEF6304ABCD5802MY"), false},  // "63" not last
        {QStringLiteral("0002012606ABCDEF63050EE4B"), false},       // "63" of length 5
        {emv(tlv(0, QStringLiteral("01")) + tlv(52, QStringLiteral("5812"))), false},  // no merchant account
        {emv(base + QStringLiteral("5900")), false},               // length field "00"
        {emv(base + QStringLiteral("59A1X")), false},              // non-digit length
        {emv(base + QStringLiteral("5909SHORT")), false},          // value runs past the end
        {emv(tlv(0, QStringLiteral("02")) + tlv(26, QStringLiteral("AB"))), false},
        {emv(base + tlv(62, QString(99, u'x')) + tlv(62, QString(99, u'x')) + tlv(62, QString(99, u'x')) +
             tlv(62, QString(99, u'x')) + tlv(62, QString(72, u'x'))),
         true},  // 512 characters
        {emv(base + tlv(62, QString(99, u'x')) + tlv(62, QString(99, u'x')) + tlv(62, QString(99, u'x')) +
             tlv(62, QString(99, u'x')) + tlv(62, QString(73, u'x'))),
         false},  // 513 characters
    };
    // Indexes 12 and 13 point at the two length cases. Adding a case above them shifts the
    // indexes, so these two lines must follow.
    EXPECT_EQ(cases[12].text.size(), 512);
    EXPECT_EQ(cases[13].text.size(), 513);
    for (const Case& c : cases) EXPECT_EQ(pmEmvcoValid(c.text), c.valid) << c.text.toStdString();
    EXPECT_TRUE(pmEmvcoValid(lowerSum));
}

TEST(PmQrChecksTest, PrefixKindsAndMatches) {
    struct Case {
        const char* prefix;
        PmPrefixKind kind;
    };
    const Case kinds[] = {
        {"000201", PmPrefixKind::literal},
        {"ABC", PmPrefixKind::literal},
        {"https://pay.example.com/qr/", PmPrefixKind::https},
        {"https://pay.example.com/q?id=", PmPrefixKind::https},
        {"https://pay.example.com", PmPrefixKind::bad},        // does not end in "/", "?" or "="
        {"https://pay.example.com/qr", PmPrefixKind::bad},
        {"https://pay.example.com/#x/", PmPrefixKind::bad},    // fragment
        {"https://u@pay.example.com/", PmPrefixKind::bad},     // user info
        {"http://pay.example.com/", PmPrefixKind::bad},
        {"https://", PmPrefixKind::bad},
        {"h", PmPrefixKind::bad},
        {"upi://pay?pa=", PmPrefixKind::literal},
        {"upi:pay", PmPrefixKind::bad},
        {"upi://", PmPrefixKind::bad},
        {"javascript://x/", PmPrefixKind::bad},
    };
    for (const Case& c : kinds) EXPECT_EQ(pmKindOfPrefix(QString::fromLatin1(c.prefix)), c.kind) << c.prefix;

    struct Match {
        const char* content;
        const char* prefix;
        bool match;
    };
    // An https prefix is compared part by part, not as plain text: the host ignores case, the path
    // does not, and an added port, user info or dot segment is a mismatch, also when written as
    // %2e%2e. A prefix with a query needs the same path, so "/q/more?id=42" fails against
    // "/q?id=". A literal prefix is a plain, case-sensitive start. The last row shows that a bad
    // prefix matches nothing, even a content that begins with it.
    const Match matches[] = {
        {"https://pay.example.com/qr/abc", "https://pay.example.com/qr/", true},
        {"https://PAY.EXAMPLE.COM/qr/abc", "https://pay.example.com/qr/", true},
        {"https://pay.example.com/qr/abc#frag", "https://pay.example.com/qr/", true},
        {"https://pay.example.com/QR/abc", "https://pay.example.com/qr/", false},
        {"https://pay.example.com:8443/qr/abc", "https://pay.example.com/qr/", false},
        {"https://me@pay.example.com/qr/abc", "https://pay.example.com/qr/", false},
        {"https://pay.example.com/qr/../admin", "https://pay.example.com/qr/", false},
        {"https://pay.example.com/qr/%2e%2e/admin", "https://pay.example.com/qr/", false},
        {"https://pay.example.com/qr/%zz", "https://pay.example.com/qr/", false},
        {"http://pay.example.com/qr/abc", "https://pay.example.com/qr/", false},
        {"https://pay.example.com/q?id=42", "https://pay.example.com/q?id=", true},
        {"https://pay.example.com/q/more?id=42", "https://pay.example.com/q?id=", false},
        {"https://pay.example.com/q?other=1", "https://pay.example.com/q?id=", false},
        {"000201010212", "000201", true},
        {"upi://000201", "000201", false},  // a literal of no scheme never matches a content with one
        {"abc", "ABC", false},
        {"upi://pay?pa=me@bank", "upi://pay?pa=", true},
        {"https://pay.example.com/qr/abc", "https://pay.example.com/qr", false},
    };
    for (const Match& m : matches)
        EXPECT_EQ(pmMatchPrefix(QString::fromLatin1(m.content), QString::fromLatin1(m.prefix)), m.match)
            << m.content << " / " << m.prefix;
}

TEST(PmQrChecksTest, ContentChecksInOrder) {
    const QString emoji = QStringLiteral("\U0001F600");
    // The limit counts code points, not QString's UTF-16 units. Comparing size() with 1024 would
    // refuse this text, because the emoji takes two units.
    const QString ok1024 = QString(1023, u'x') + emoji;  // 1,024 code points, 1,025 units
    const std::optional<BalanceQrKind> none;
    const std::optional<BalanceQrKind> web = kind({QStringLiteral("https://pay.example.com/qr/")});
    // The empty first prefix is skipped and the second one matches. The pattern has to allow the
    // dot and the space, which kEmvGood contains in "com.example.pay" and "ALI SHOP".
    const std::optional<BalanceQrKind> emvKind = kind({QString(), QStringLiteral("000201")},
                                                      QStringLiteral("[0-9A-Za-z .]+"));
    struct Case {
        QString content;
        std::optional<BalanceQrKind> kind;
        bool chosen;
        QString error;
    };
    // Both keys are expected several times below; the other error keys are written in their rows.
    const QString bad = QStringLiteral("balance_pm_qr_content_bad");
    const QString mismatch = QStringLiteral("balance_pm_qr_kind_mismatch");
    // The checks run from general to specific: empty, the app's own code, forbidden content, then
    // the chosen kind. With chosen set, a missing kind or one with no usable prefix is an error;
    // without it, the content rules alone decide. A pattern must cover the whole content, so
    // "[0-9]+" fails on kEmvGood although that begins with digits, while a pattern that does not
    // compile is ignored.
    QList<Case> cases = {
        {QString(), none, false, QStringLiteral("balance_pm_no_qr")},
        {QStringLiteral("ZeMkO://p/abc"), none, false, QStringLiteral("balance_pm_qr_self")},
        {ok1024, none, false, QString()},
        {QString(1024, u'x') + emoji, none, false, bad},
        {QStringLiteral("商户 Kedai Runcit"), none, false, QString()},
        {QStringLiteral("javascript:alert(1)"), none, false, bad},
        {QStringLiteral("DATA:text/html,x"), none, false, bad},
        {QStringLiteral("file:///etc/passwd"), none, false, bad},
        {kEmvGood, none, false, QString()},
        {kEmvBad01, none, false, bad},
        {QStringLiteral("upi://pay"), none, true, QStringLiteral("balance_pm_qr_kind_unavailable")},
        {QStringLiteral("upi://pay"), kind({QString()}), true, QStringLiteral("balance_pm_qr_kind_unavailable")},
        {QStringLiteral("upi://pay"), web, true, mismatch},
        {QStringLiteral("https://pay.example.com/qr/1"), web, true, QString()},
        {kEmvGood, emvKind, true, QString()},
        {kEmvGood, kind({QStringLiteral("000201")}, QStringLiteral("[0-9]+")), true, mismatch},
        {kEmvGood, kind({QStringLiteral("000201")}, QStringLiteral("([0-9")), true, QString()},  // does not compile
        {kEmvGood, kind({QStringLiteral("000201")}, QStringLiteral("0002.*|x")), true, QString()},  // grouped as a whole
        {QStringLiteral("abc\nd"), none, false, bad},
    };
    // Each range of invisible or control characters, and a lone surrogate.
    const char32_t hidden[] = {0x0,    0x1F,   0x7F,   0x9F,   0xAD,   0x200B, 0x200F, 0x202A, 0x202E,
                               0x2060, 0x206F, 0xFEFF, 0xFFF9, 0xFFFB, 0xE0000, 0xE007F};
    for (char32_t c : hidden) {
        // Code points from 0x10000 on need two UTF-16 units, which fromUcs4 makes. U+0000 goes
        // through QChar and so stays a character instead of ending the text.
        const QString one = c < 0x10000 ? QString(QChar(char16_t(c))) : QString::fromUcs4(&c, 1);
        cases.append({QStringLiteral("pay") + one, none, false, bad});
    }
    // A high surrogate followed by a letter, and below it a low one with nothing before it: both
    // halves are refused when alone.
    cases.append({QStringLiteral("pay") + QChar(0xD800) + QStringLiteral("x"), none, false, bad});
    cases.append({QStringLiteral("pay") + QChar(0xDC00), none, false, bad});
    for (const Case& c : cases)
        EXPECT_EQ(pmQrContentError(c.content, c.kind, c.chosen), c.error) << c.content.left(60).toStdString();
}

TEST(PmQrChecksTest, RunawayPatternEndsAsMismatch) {
    // A run of n letters can be split between the two plus signs in 2^(n-1) ways, and the final
    // "b" makes each of them fail. Without a budget the matcher would try them all.
    const QString content = QString(1000, u'a') + QStringLiteral("b");
    EXPECT_EQ(pmRunKindPattern(QStringLiteral("(a+)+"), content), PmPatternResult::overBudget);
    // The prefix "a" fits, so the mismatch comes from the pattern alone. Running out of budget
    // counts as no match.
    EXPECT_EQ(pmQrContentError(content, kind({QStringLiteral("a")}, QStringLiteral("(a+)+")), true),
              QStringLiteral("balance_pm_qr_kind_mismatch"));
    // Deep recursion of the matcher over the longest content stays on the worker's stack.
    const QString longText = QString(1024, u'a');
    EXPECT_EQ(pmRunKindPattern(QStringLiteral("(?:a|b|c)*"), longText), PmPatternResult::match);
    // Each round takes two letters, so the 1,024 letters need 512 rounds and an odd length could
    // not match.
    EXPECT_EQ(pmRunKindPattern(QStringLiteral("(?:(?:a|b)(?:a|b))*"), longText), PmPatternResult::match);
}

TEST(PmQrChecksTest, NumbersPastTheBoundAreRefusedBeforeTheCompiler) {
    // A count past the range of long wraps inside the compiler: 2^64 + 1 would mean 1.
    struct Case {
        const char* pattern;
        PmPatternResult result;
    };
    // The largest number allowed is 2048, for counts and back references alike. It is judged by
    // value and not by digits written, so many leading zeros are fine, and digits that are no
    // count, in a class or after an escaped brace, are left alone.
    const Case cases[] = {
        {"a{18446744073709551617}", PmPatternResult::tooLarge},
        {"a{1,18446744073709551617}", PmPatternResult::tooLarge},
        {"a{0000000000000000000000000001}", PmPatternResult::match},  // leading zeros are no overflow
        {"a{2049}", PmPatternResult::tooLarge},
        {"a{1,2049}", PmPatternResult::tooLarge},
        {"(a)\\18446744073709551617", PmPatternResult::tooLarge},
        {"a{1,2048}", PmPatternResult::match},
        {"[{99999999999999999999}]*a", PmPatternResult::match},  // a brace in a class is a character
        {"\\{99999999999999999999\\}|a", PmPatternResult::match},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pmRunKindPattern(QString::fromLatin1(c.pattern), QStringLiteral("a")), c.result) << c.pattern;
    // The user side refuses such a kind's codes; the staff editor refuses the pattern.
    EXPECT_EQ(pmQrContentError(QStringLiteral("a"), kind({QStringLiteral("a")}, QStringLiteral("a{18446744073709551617}")),
                               true),
              QStringLiteral("balance_pm_qr_kind_mismatch"));
}

TEST(PmQrChecksTest, StackedAndNestedEmptyRepeatsRunOutOfTheirBudget) {
    // Repeats of repeats branch on every position without reading the content;
    // each such path is paid for, so the answer comes within the budget.
    const QString content = QString(30, u'a');
    // Each pattern ends in "b", which the content lacks, so no path can succeed and the matcher
    // has to try them all.
    for (const char* pattern : {".******b", ".********b", "((((((((.*)*)*)*)*)*)*)*)b", "(?:(?:(?:(?:(?:(?:.*)*)*)*)*)*)*b"})
        EXPECT_EQ(pmRunKindPattern(QString::fromLatin1(pattern), content), PmPatternResult::overBudget) << pattern;
}

TEST(PmQrChecksTest, ThePatternIsAwaitedOffTheCallersThread) {
    const std::optional<BalanceQrKind> k = kind({QStringLiteral("a")}, QStringLiteral("(a+)+"));
    const QString content = QString(1000, u'a') + QStringLiteral("b");
    auto running = pmAwaitQrContentError(content, k, true);
    // The worker has the content; the caller's loop turns until it answers.
    bool turned = false;
    QObject frame;  // a turn that comes after the test never reaches its locals
    // A zero timer fires only when the event loop runs. Had the match been done inside the call
    // above, await() could return at once with the flag still false.
    QTimer::singleShot(0, &frame, [&] { turned = true; });
    // The task is moved because await() takes it over, then turns the loop until the result is
    // there.
    EXPECT_EQ(await(std::move(running)), QStringLiteral("balance_pm_qr_kind_mismatch"));
    EXPECT_TRUE(turned);
    EXPECT_EQ(await(pmAwaitKindPattern(QStringLiteral("a+"), QStringLiteral("aaa"))), PmPatternResult::match);
}

TEST(PmQrChecksTest, PreviewCutsAtFortyCharacters) {
    const QString forty(40, u'z');
    EXPECT_EQ(pmQrPreview(forty), forty);
    EXPECT_EQ(pmQrPreview(forty + QStringLiteral("y")), forty + QStringLiteral("…"));
    // A letter with a combining accent is one character.
    const QString accented = QStringLiteral("e\u0301");
    QString text;
    for (int i = 0; i < 41; ++i) text += accented;
    // 41 accented letters are 82 units. The cut keeps 40 letters, which is 80 units, and does not
    // part a letter from its accent.
    EXPECT_EQ(pmQrPreview(text), text.left(80) + QStringLiteral("…"));
    // Exactly 40 letters fit, so no ellipsis is added although the text has 80 units.
    EXPECT_EQ(pmQrPreview(text.left(80)), text.left(80));
}

}  // namespace zk::test
