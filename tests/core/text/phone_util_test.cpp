/*
 * Tests the country table, the ECMAScript-style regular expressions its patterns need, the phone
 * number helpers built on both, and the locator that guesses a dialling code. The locator joins
 * two sources: table rows whose pattern takes the number, and a region that the server names for
 * the device's position. Scripted position and server objects stand at either end and count the
 * requests, because what the locator remembers between calls is part of what is tested. Those
 * tests depend on the order of calls made on one locator.
 */
#include "core/text/country_code_source.h"
#include <utility>
#include "core/text/country_lang.h"
#include "core/text/ecma_regex.h"
#include "core/text/phone_util.h"
#include "core/registry.h"

#include <gtest/gtest.h>

#include "support/test_util.h"

namespace zk {
namespace {

// Row order matters because +1 belongs to both countries and lookups take the first match, so the
// United States row supplies the pattern for +1. The size is asserted first, since a shorter table
// would make the indexing below invalid. Adding or removing a row means changing the count here.
TEST(CountryLangTest, TableStartsWithUnitedStatesThenCanada) {
    const auto& t = CountryLang::table();
    ASSERT_EQ(t.size(), 243);
    EXPECT_EQ(t[0].phoneCode, QStringLiteral("+1"));
    EXPECT_EQ(t[0].isoCode, QStringLiteral("US"));
    EXPECT_EQ(t[0].phonePattern, QStringLiteral("^[2-9][0-9]{9}$"));
    EXPECT_EQ(t[1].phoneCode, QStringLiteral("+1"));
    EXPECT_EQ(t[1].isoCode, QStringLiteral("CA"));
    // EcmaRegex::test answers false for a pattern that does not compile. A broken row would
    // therefore raise no error and simply refuse every number, so each pattern is compiled here.
    for (const CountryLang& e : t) {
        EXPECT_TRUE(EcmaRegex::compile(e.phonePattern).isValid()) << e.isoCode.toStdString();
    }
}

TEST(EcmaRegexTest, AnchorsMatchTheWholeTextOnly) {
    // PCRE's "$" would accept a final line break; ECMAScript's does not.
    EXPECT_TRUE(EcmaRegex::test(QStringLiteral("^[0-9]{4}$"), QStringLiteral("1234")));
    EXPECT_FALSE(EcmaRegex::test(QStringLiteral("^[0-9]{4}$"), QStringLiteral("1234\n")));
    // In ECMAScript a dot matches no line terminator, and a carriage return is one of them.
    EXPECT_FALSE(EcmaRegex::test(QStringLiteral("^a.c$"), QStringLiteral("a\rc")));
    // Inside a character class "$" and "^" are ordinary characters, so the handling of anchors
    // must leave them alone there.
    EXPECT_TRUE(EcmaRegex::test(QStringLiteral("^a[$^]c$"), QStringLiteral("a$c")));
    // U+FEFF counts as white space for ECMAScript's "\s".
    EXPECT_TRUE(EcmaRegex::test(QStringLiteral("^\\s$"), QString(QChar(0xFEFF))));
    // Anchors hold within each alternative, not just at the outer ends of the pattern.
    EXPECT_TRUE(EcmaRegex::test(QStringLiteral("^a$|^b$"), QStringLiteral("b")));
    // A pattern that cannot be compiled matches nothing, not even its own literal text.
    EXPECT_FALSE(EcmaRegex::test(QStringLiteral("^(unclosed$"), QStringLiteral("(unclosed")));
}

// A dialling code with its plus sign, a number without the code, and whether the pair must be
// accepted.
struct PhoneCase {
    QString code;
    QString number;
    bool valid;
};
// gtest prints a parameter it cannot name as its bytes, padding and all.
void PrintTo(const PhoneCase& c, std::ostream* os) { *os << c.code.toStdString() << " " << c.number.toStdString(); }

class PhoneValidity : public ::testing::TestWithParam<PhoneCase> {};

TEST_P(PhoneValidity, ByPatternOfCode) {
    const PhoneCase& c = GetParam();
    EXPECT_EQ(PhoneUtil::isValidPhoneNumber(c.code, c.number), c.valid)
        << c.code.toStdString() << " " << c.number.toStdString();
}

// The number 1155550100 appears twice. Under "+1" it fails because the first digit must be 2 to 9.
// Under " +1" the code is unknown, so the general pattern applies and ten digits pass. An empty
// code is different from a blank one: it refuses 4155550100 although ten digits would satisfy the
// general pattern. An empty number is refused as well.
INSTANTIATE_TEST_SUITE_P(Table, PhoneValidity,
                         ::testing::Values(PhoneCase{QStringLiteral("+1"), QStringLiteral("4155550100"), true},
                                           PhoneCase{QStringLiteral("+1"), QStringLiteral("1155550100"), false},
                                           PhoneCase{QStringLiteral("+1"), QStringLiteral("4155550100\n"), false},
                                           PhoneCase{QStringLiteral("+1"), QStringLiteral("415555010"), false},
                                           PhoneCase{QStringLiteral("+86"), QStringLiteral("13812345678"), true},
                                           PhoneCase{QStringLiteral("+86"), QStringLiteral("12812345678"), false},
                                           PhoneCase{QStringLiteral("+60"), QStringLiteral("123456789"), true},
                                           PhoneCase{QStringLiteral("+60"), QStringLiteral("1123456789"), true},
                                           PhoneCase{QStringLiteral("+65"), QStringLiteral("81234567"), true},
                                           PhoneCase{QStringLiteral("+65"), QStringLiteral("71234567"), false},
                                           PhoneCase{QStringLiteral("+44"), QStringLiteral("7911123456"), true},
                                           // Unknown or blank codes use 4 to 18 digits.
                                           PhoneCase{QStringLiteral("+999"), QStringLiteral("1234"), true},
                                           PhoneCase{QStringLiteral("+999"), QStringLiteral("123"), false},
                                           PhoneCase{QStringLiteral(" "), QStringLiteral("1234567890123456789"), false},
                                           // The code is not trimmed for the lookup.
                                           PhoneCase{QStringLiteral(" +1"), QStringLiteral("1155550100"), true},
                                           PhoneCase{QStringLiteral("+1"), QString(), false},
                                           PhoneCase{QString(), QStringLiteral("4155550100"), false}));

// The pattern lookup needs the code exactly as the table spells it: "1" without its plus sign
// falls back to the general pattern, as blanks do. The ISO lookup also compares exactly, so "my"
// and " MY" are not found and give an empty string instead of a default.
TEST(PhoneUtilTest, PhoneRegexAndCodeLookupsTakeTheFirstEntry) {
    EXPECT_EQ(PhoneUtil::getPhoneRegex(QStringLiteral("+1")), QStringLiteral("^[2-9][0-9]{9}$"));
    EXPECT_EQ(PhoneUtil::getPhoneRegex(QStringLiteral("  ")), QStringLiteral("^[0-9]{4,18}$"));
    EXPECT_EQ(PhoneUtil::getPhoneRegex(QStringLiteral("1")), QStringLiteral("^[0-9]{4,18}$"));
    EXPECT_EQ(PhoneUtil::getPhoneCode(QStringLiteral("CA")), QStringLiteral("+1"));
    EXPECT_EQ(PhoneUtil::getPhoneCode(QStringLiteral("MY")), QStringLiteral("+60"));
    EXPECT_EQ(PhoneUtil::getPhoneCode(QStringLiteral("my")), QString());
    EXPECT_EQ(PhoneUtil::getPhoneCode(QStringLiteral(" MY")), QString());
    EXPECT_EQ(PhoneUtil::getPhoneCode(QStringLiteral(" ")), QString());
}

// Accepts 4 to 15 ASCII digits with at most one space or hyphen between two of them, and a digit
// at both ends. The whole text may have no more than 24 characters. Thirteen digits with 12
// hyphens make 25 and fail; joining the last two digits leaves 11 hyphens, 24 characters, and
// passes.
TEST(PhoneUtilTest, ContactPhone) {
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("1234"), true},
        {QStringLiteral("012-345 6789"), true},
        {QStringLiteral("1 2 3 4"), true},
        {QStringLiteral("123456789012345"), true},
        {QStringLiteral("1234567890123456"), false},  // 16 digits
        {QStringLiteral("123"), false},
        {QStringLiteral("-1234"), false},
        {QStringLiteral(" 1234"), false},
        {QStringLiteral("1234-"), false},
        {QStringLiteral("12--34"), false},
        {QStringLiteral("12 -34"), false},
        {QStringLiteral("+601234567"), false},
        {QStringLiteral("(012) 3456"), false},
        {QString::fromUtf8("１２３４"), false},                // full-width digits
        {QStringLiteral("1-2-3-4-5-6-7-8-9-0-1-2-3"), false},  // 13 digits but 25 characters
        {QStringLiteral("1-2-3-4-5-6-7-8-9-0-1-23"), true},    // 24 characters
        {QString(), false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PhoneUtil::isContactPhone(text), expected) << text.toStdString();
    }
}

// Both parts are trimmed and the plus sign is added where it is missing, so " 60 " becomes "+60".
// A code that is empty or just "+" is dropped and the number stands alone. A blank number gives an
// empty text, so a code is not shown by itself.
TEST(PhoneUtilTest, DisplayAndMaybePhoneNumber) {
    EXPECT_EQ(PhoneUtil::display(QStringLiteral("+60"), QStringLiteral(" 123456789 ")),
              QStringLiteral("+60 123456789"));
    EXPECT_EQ(PhoneUtil::display(QStringLiteral(" 60 "), QStringLiteral("123456789")), QStringLiteral("+60 123456789"));
    EXPECT_EQ(PhoneUtil::display(QString(), QStringLiteral(" 123 ")), QStringLiteral("123"));
    EXPECT_EQ(PhoneUtil::display(QStringLiteral("+"), QStringLiteral("123")), QStringLiteral("123"));
    EXPECT_EQ(PhoneUtil::display(QStringLiteral("+60"), QStringLiteral("  ")), QString());

    // The length may be 3 to 18, both included. The lower limit is one less than that of the
    // general pattern used by isValidPhoneNumber.
    EXPECT_TRUE(PhoneUtil::isMybePhoneNumber(QStringLiteral("123")));
    EXPECT_TRUE(PhoneUtil::isMybePhoneNumber(QString(18, QLatin1Char('9'))));
    EXPECT_FALSE(PhoneUtil::isMybePhoneNumber(QString(19, QLatin1Char('9'))));
    EXPECT_FALSE(PhoneUtil::isMybePhoneNumber(QStringLiteral("12")));
    EXPECT_FALSE(PhoneUtil::isMybePhoneNumber(QStringLiteral("123\n")));
    EXPECT_FALSE(PhoneUtil::isMybePhoneNumber(QString()));
}

// Splits a number written with a leading plus into its code, without the plus, and the rest. In
// "+13405551234" both 1 and 1340 are known codes, so 1340 is taken. In "+1415" no longer code
// fits, so 1 is taken and 415 remains. Spaces and hyphens after the code are skipped, but an
// opening bracket belongs to the number and stays. There is no result when the code is unknown,
// does not directly follow the plus, or has nothing after it.
TEST(PhoneUtilTest, SplitIntl) {
    using Pair = std::pair<QString, QString>;
    const std::vector<std::pair<QString, std::optional<Pair>>> cases = {
        {QStringLiteral("+1 (415) 555-0100"), Pair{QStringLiteral("1"), QStringLiteral("(415) 555-0100")}},
        {QStringLiteral("  +60-12 345 6789 "), Pair{QStringLiteral("60"), QStringLiteral("12 345 6789")}},
        // The longest known code wins.
        {QStringLiteral("+13405551234"), Pair{QStringLiteral("1340"), QStringLiteral("5551234")}},
        {QStringLiteral("+1415"), Pair{QStringLiteral("1"), QStringLiteral("415")}},
        {QStringLiteral("+44 - 7911 123456"), Pair{QStringLiteral("44"), QStringLiteral("7911 123456")}},
        {QStringLiteral("+65"), std::nullopt},
        {QStringLiteral("+1340 -"), std::nullopt},
        {QStringLiteral("+"), std::nullopt},
        {QStringLiteral("0060123456789"), std::nullopt},
        {QStringLiteral("+999123456"), std::nullopt},
        {QStringLiteral("+(1) 415"), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PhoneUtil::splitIntl(text), expected) << text.toStdString();
    }
}

// The server's side: records the positions asked about and answers from a
// queue (a reply without a value when the queue is empty).
using Asked = std::vector<std::optional<GeoPosition>>;

// Public members let a test load the replies before a call and read the requests afterwards.
// Replies are used up in order, one for each request.
class ScriptedServer : public CountryCodeSource {
public:
    QCoro::Task<Reply<QString>> countryCodeAt(std::optional<GeoPosition> at) override {
        // Recorded before the queue is looked at, so requests that get no answer are counted too.
        asked.push_back(at);
        // takeFirst() needs a non-empty list, so running out of replies has to be handled first.
        if (replies.isEmpty()) co_return Reply<QString>{};
        co_return replies.takeFirst();
    }
    Asked asked;
    QList<Reply<QString>> replies;
};

// A device position that is either fixed or unavailable. Without a position each request fails
// with the reason held in failure, which is "service off" unless a test changes it.
class ScriptedPosition : public PositionSource {
public:
    QCoro::Task<GeoPosition> determinePosition(std::optional<std::chrono::milliseconds> timeLimit) override {
        // Counted before the throw, so failed requests show up in the count as well.
        ++asked;
        // Expects the locator to ask without a time limit; a call that passes one fails the test
        // from in here.
        EXPECT_FALSE(timeLimit.has_value());
        // Thrown inside a coroutine, so the exception travels in the task and reaches the caller
        // when it awaits the result.
        if (!position) throw LocationException(failure);
        // Going through a const reference copies the position, so the stored one remains for later
        // calls.
        co_return std::as_const(*position);
    }
    std::optional<GeoPosition> position;
    LocationFailReason failure = LocationFailReason::serviceOff;
    int asked = 0;
};

// Builds a successful reply. Having a value is what sets it apart from the default reply, which
// the tests use as a failure.
Reply<QString> regionReply(const char* iso) {
    Reply<QString> r;
    r.value = QString::fromUtf8(iso);
    return r;
}

TEST(PhoneCodeLocatorTest, CandidatesInTableOrderThenThePositionCode) {
    ScriptedPosition position;
    position.position = GeoPosition{3.139, 101.6869};
    ScriptedServer server;
    server.replies = {regionReply("MY")};
    // The locator is given a pointer to a local object, so the position source is declared first
    // and outlives it.
    PhoneCodeLocator locator(&position);

    const PhoneCodeGuess guess = test::await(locator.calculate(QStringLiteral("7911123456"), server));
    EXPECT_EQ(guess.positionCode, QStringLiteral("+60"));
    // Every row whose pattern takes the number, then the position's code.
    EXPECT_EQ(guess.candidates,
              (QStringList{"+1", "+44", "+44", "+44", "+44", "+52", "+54", "+7", "+91", "+964", "+60"}));
    // The server was asked once and got the coordinates the device reported, unchanged.
    EXPECT_EQ(server.asked, (Asked{GeoPosition{3.139, 101.6869}}));

    // Both values are remembered: no further position request and no post.
    const PhoneCodeGuess again = test::await(locator.calculate(QString(), server));
    // An empty number matches no pattern, so the remembered code from the position is the only
    // candidate left.
    EXPECT_EQ(again, (PhoneCodeGuess{QStringLiteral("+60"), {QStringLiteral("+60")}}));
    EXPECT_EQ(position.asked, 1);
    EXPECT_EQ(server.asked.size(), 1u);
}

// The three replies are a failure, a region without a table entry, and SG, which maps to +65. Only
// the last yields a code that can be remembered, so the server is asked three times in four calls.
TEST(PhoneCodeLocatorTest, ServiceOffFallsBackOnEveryCallUntilACodeIsKnown) {
    ScriptedPosition position;  // no position: location service off
    ScriptedServer server;
    server.replies = {Reply<QString>{}, regionReply("ZZ"), regionReply("SG")};
    PhoneCodeLocator locator(&position);

    const QStringList byPattern{"+216", "+223", "+227", "+229", "+231", "+232", "+374", "+45",
                                "+504", "+505", "+506", "+65",  "+852", "+855", "+961", "+976"};
    // The first pass meets the failed reply and the second the unknown region. Both must look the
    // same to the caller: no position code, and just the candidates found by pattern.
    for (int i = 0; i < 2; ++i) {
        const PhoneCodeGuess g = test::await(locator.calculate(QStringLiteral("81234567"), server));
        EXPECT_EQ(g, (PhoneCodeGuess{QString(), byPattern}));
    }
    const PhoneCodeGuess g = test::await(locator.calculate(QStringLiteral("81234567"), server));
    // +65 is listed twice, once for its pattern and once for the position. Duplicates are kept, so
    // a caller must be ready for them.
    EXPECT_EQ(g, (PhoneCodeGuess{QStringLiteral("+65"), byPattern + QStringList{QStringLiteral("+65")}}));
    test::await(locator.calculate(QString(), server));

    EXPECT_EQ(position.asked, 4);  // no position is ever remembered, so every call asks
    // The fourth call sends no request because the code is known by then, although the position is
    // still asked for.
    EXPECT_EQ(server.asked, Asked(3, std::nullopt));  // no position: the server answers from the address
    EXPECT_FALSE(locator.devicePosition().has_value());
}

// When coordinates were sent and the reply has no value, the locator does not ask again without
// them. The call makes a single request and returns an empty guess.
TEST(PhoneCodeLocatorTest, FailedReplyWithCoordinatesHasNoFallback) {
    ScriptedPosition position;
    position.position = GeoPosition{-33.0, 151.25};
    ScriptedServer server;
    server.replies = {Reply<QString>{}};
    PhoneCodeLocator locator(&position);

    const PhoneCodeGuess g = test::await(locator.calculate(QString(), server));
    EXPECT_EQ(g, PhoneCodeGuess{});
    EXPECT_EQ(server.asked, (Asked{GeoPosition{-33.0, 151.25}}));
    // The position stays remembered; the next call posts the coordinates again.
    test::await(locator.calculate(QString(), server));
    EXPECT_EQ(position.asked, 1);
    // The code was not learned, so a second request goes out; it finds the queue empty and fails
    // like the first.
    EXPECT_EQ(server.asked.size(), 2u);
}

TEST(PhoneCodeLocatorTest, NoSourceCountsAsServiceOff) {
    // A precondition of this test: a position source left bound in the registry by another test
    // would mean that this is no longer the case without a source.
    ASSERT_EQ(tryFind<PositionSource>(), nullptr);
    ScriptedServer server;
    server.replies = {regionReply("CN")};
    PhoneCodeLocator locator;
    const PhoneCodeGuess g = test::await(locator.calculate(QStringLiteral("13812345678"), server));
    EXPECT_EQ(g.candidates, (QStringList{"+86", "+86"}));  // the pattern's, then the position's
    // Without a source the server is still asked, just with no coordinates, as when the location
    // service is off.
    EXPECT_EQ(server.asked, Asked{std::nullopt});
}

// The text is the shortest that reads back as the same double, so 0.1 stays "0.1" and a third
// needs 16 digits. Whole numbers keep ".0", and negative zero keeps its sign.
TEST(PhoneCodeLocatorTest, CoordinateTextIsShortestWithDecimalPoint) {
    EXPECT_EQ(PhoneCodeLocator::coordinateText(3.0), QStringLiteral("3.0"));
    EXPECT_EQ(PhoneCodeLocator::coordinateText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(PhoneCodeLocator::coordinateText(-122.4194), QStringLiteral("-122.4194"));
    EXPECT_EQ(PhoneCodeLocator::coordinateText(1.0 / 3.0), QStringLiteral("0.3333333333333333"));
    EXPECT_EQ(PhoneCodeLocator::coordinateText(-0.0), QStringLiteral("-0.0"));
}

}  // namespace
}  // namespace zk
