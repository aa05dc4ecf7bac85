/*
 * Pins the country table, the fiat currency list and the two controllers that order and filter
 * them for a picker. The table tests check row shape, lookups by code and the refusal of bad
 * documents. The controller tests load a list with onInit, then send searches and preferred keys
 * and compare the resulting codes in order. Names and separators depend on the interface language,
 * so a test that relies on them calls useLanguage first. Many expected values are exact counts or
 * sequences, so a change to the table data shows up here.
 */
#include "core/registry.h"
#include "core/text/country_lang.h"
#include "core/text/ecma_regex.h"
#include "core/translator.h"
#include "services/country/country_controller.h"
#include "services/country/fiat_controller.h"
#include "services/country/fiat_currency.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

namespace zk {
namespace {

// Supplies only a language code and echoes keys. The country names under test come from the table,
// not from the translator.
class LangOnly : public Translator {
public:
    explicit LangOnly(QString code) : m_code(std::move(code)) {}
    QString languageCode() const override { return m_code; }
    QString translate(const QString& key, const QMap<QString, QString>&) const override { return key; }

private:
    QString m_code;
};

// Removes a translator registered earlier before putting the new one, so a test can change the
// language midway, as ListAndGroupings does. The check is there because the first call may find
// nothing to remove.
void useLanguage(const QString& code) {
    if (Registry::instance().isRegistered<Translator>()) Registry::instance().remove<Translator>({}, true);
    Registry::instance().put<Translator>(std::make_unique<LangOnly>(code));
}

// Keeps the order and any repeats, so comparing the result with a list checks sequence and count
// as well as membership.
QStringList codesOf(const QList<CountryLang>& rows) {
    QStringList out;
    for (const CountryLang& r : rows) out.append(r.isoCode);
    return out;
}

QStringList codesOf(const QList<FiatCurrency>& list) {
    QStringList out;
    for (const FiatCurrency& f : list) out.append(f.code);
    return out;
}

TEST(CountryTableTest, RowsCodesAndPatterns) {
    const QList<CountryLang>& t = CountryLang::table();
    // There are 243 rows but only 237 regions, because a region can have a row per phone code; PR,
    // for one, has +1787 and +1939.
    ASSERT_EQ(t.size(), 243);
    QSet<QString> regions;
    for (const CountryLang& c : t) {
        regions.insert(c.isoCode);
        EXPECT_TRUE(c.phoneCode.startsWith(QLatin1Char('+'))) << c.isoCode.toStdString();
        EXPECT_EQ(c.isoCode.size(), 2);
        EXPECT_EQ(c.currencyCode.size(), 3);
        EXPECT_FALSE(c.nameZh.isEmpty());
        EXPECT_FALSE(c.nameEn.isEmpty());
        EXPECT_GE(c.utcOffsetHours, -11.0);
        EXPECT_LE(c.utcOffsetHours, 13.0);
        // Anchored at both ends, so a pattern has to match the whole number and not a part of it.
        EXPECT_TRUE(c.phonePattern.startsWith(QLatin1Char('^')) && c.phonePattern.endsWith(QLatin1Char('$')));
        EXPECT_TRUE(EcmaRegex::compile(c.phonePattern).isValid()) << c.isoCode.toStdString();
    }
    EXPECT_EQ(regions.size(), 237);
    EXPECT_EQ(t.first().nameEn, QStringLiteral("United States"));
    EXPECT_EQ(t.last().isoCode, QStringLiteral("UZ"));

    // Rows given in full.
    const std::optional<CountryLang> pr = countryByCode(QStringLiteral("PR"));
    ASSERT_TRUE(pr);
    EXPECT_EQ(pr->phoneCode, QStringLiteral("+1787"));
    EXPECT_EQ(pr->phonePattern, QStringLiteral("^(?:(?:787|939)[0-9]{4}|[2-9][0-9]{6})$"));
    // The lookup is exact: lower case and the empty code find nothing.
    EXPECT_FALSE(countryByCode(QStringLiteral("pr")));
    EXPECT_FALSE(countryByCode(QString()));
    const std::optional<CountryLang> cn = countryByCode(QStringLiteral("CN"));
    ASSERT_TRUE(cn);
    EXPECT_EQ(cn->nameZh, QStringLiteral("中国大陆"));
    // The English name, and the country's own name beside it where that is another.
    EXPECT_EQ(cn->nameEn, QStringLiteral("China"));
    EXPECT_EQ(cn->nameNative, QStringLiteral("中华人民共和国"));
    EXPECT_EQ(countryByCode(QStringLiteral("DE"))->nameEn, QStringLiteral("Germany"));
    EXPECT_EQ(countryByCode(QStringLiteral("DE"))->getField(QStringLiteral("native")), QStringLiteral("Bundesrepublik Deutschland"));
    // The own name stays empty where the table has no separate one, so callers must expect an
    // empty string.
    EXPECT_EQ(countryByCode(QStringLiteral("MY"))->nameNative, QString());
    for (const CountryLang& c : t) {
        // An own name equal to the English one would be shown twice side by side. The limit below,
        // U+024F, is the end of Latin Extended-B, so accented Latin letters still pass.
        EXPECT_NE(c.nameNative, c.nameEn) << c.isoCode.toStdString();
        // English in the English interface: no name in another script.
        EXPECT_FALSE(std::any_of(c.nameEn.cbegin(), c.nameEn.cend(), [](QChar ch) { return ch.unicode() > 0x24F; }))
            << c.nameEn.toStdString();
    }

    // The offset becomes text with at least one decimal, so -5 reads "-5.0" and 5.75 keeps both
    // digits. An unknown field name gives an empty string, not an error.
    EXPECT_EQ(countryByCode(QStringLiteral("NP"))->getField(QStringLiteral("utc")), QStringLiteral("5.75"));
    EXPECT_EQ(countryByCode(QStringLiteral("US"))->getField(QStringLiteral("utc")), QStringLiteral("-5.0"));
    EXPECT_EQ(countryByCode(QStringLiteral("US"))->getField(QStringLiteral("tel")), QStringLiteral("+1"));
    EXPECT_EQ(countryByCode(QStringLiteral("US"))->getField(QStringLiteral("nope")), QString());
}

TEST(CountryTableTest, MalformedTableDocumentsAreRefused) {
    EXPECT_FALSE(CountryLang::parseTable(Json::object()));
    EXPECT_FALSE(CountryLang::parseTable(Json::parse(R"([{"tel":"+1"}])")));
    // The offset here is the quoted text "-5", while a row keeps it as a number.
    EXPECT_FALSE(CountryLang::parseTable(Json::parse(
        R"([{"tel":"+1","cn":"x","name":"x","cny":"USD","code":"US","utc":"-5","lang":"en_US","phonePattern":"^1$"}])")));
    // An empty array is a valid table with no rows. That differs from the refusals above, which
    // return no table at all.
    EXPECT_EQ(CountryLang::parseTable(Json::array())->size(), 0);
}

TEST(CountryControllerTest, SourceSearchAndPreferredRows) {
    useLanguage(QStringLiteral("en_US"));
    // The default options keep one row per region, hence 237 rows, sorted by the name in the
    // interface language.
    CountryController unique({});
    unique.onInit();
    ASSERT_EQ(unique.rows().get().size(), 237);
    const QList<CountryLang>& rows = unique.rows().get();
    for (qsizetype i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].nameEn, rows[i].nameEn);
    // By the English names: Egypt, Germany, Russia, United States.
    EXPECT_LT(codesOf(rows).indexOf(QStringLiteral("EG")), codesOf(rows).indexOf(QStringLiteral("DE")));
    EXPECT_LT(codesOf(rows).indexOf(QStringLiteral("DE")), codesOf(rows).indexOf(QStringLiteral("RU")));
    EXPECT_LT(codesOf(rows).indexOf(QStringLiteral("RU")), codesOf(rows).indexOf(QStringLiteral("US")));

    // With uniqueCode off, all 243 rows stay. The key field "tel" makes the phone code the
    // subtitle, and also the key that onTopCountry compares.
    CountryController all({.uniqueCode = false, .keyField = QStringLiteral("tel")});
    all.onInit();
    EXPECT_EQ(all.rows().get().size(), 243);
    EXPECT_EQ(all.subtitleOf(all.rows().get().first()), QStringLiteral("+1"));
    EXPECT_EQ(unique.subtitleOf(*countryByCode(QStringLiteral("DE"))), QStringLiteral("DE · Bundesrepublik Deutschland"));

    // The search looks in codes and names without regard to case, so "US" also finds the "us"
    // inside "Australia".
    unique.onSearch(QStringLiteral("US"));
    const QStringList hits = codesOf(unique.rows().get());
    EXPECT_TRUE(hits.contains(QStringLiteral("US")));
    EXPECT_TRUE(hits.contains(QStringLiteral("AU")));  // "Australia"
    EXPECT_TRUE(hits.contains(QStringLiteral("DE")) == false);
    // A typed name finds its country, not the countries whose codes its
    // letters happen to spell; a typed code still finds its row.
    for (CountryController* c : {&unique, &all}) {
        c->onSearch(QStringLiteral("Malaysia"));
        EXPECT_EQ(codesOf(c->rows().get()), QStringList{"MY"});
        // The query is trimmed and its case ignored, so " ma " still reaches the code MA.
        c->onSearch(QStringLiteral(" ma "));
        EXPECT_TRUE(codesOf(c->rows().get()).contains(QStringLiteral("MA")));
        // Here the match runs the other way, with the row's name inside the typed text. Other rows
        // may follow, so only the first place is checked.
        c->onSearch(QStringLiteral("Republic of Malaysia"));
        EXPECT_EQ(codesOf(c->rows().get()).value(0), QStringLiteral("MY")) << "a name within a longer text";
    }
    // A search stays in force until it is replaced. It is cleared here because the checks on this
    // controller further down expect all 243 rows.
    all.onSearch(QString());
    // A whole phone number finds the country whose phone code it starts with, here +86.
    unique.onSearch(QStringLiteral("+8613800138000"));
    EXPECT_TRUE(codesOf(unique.rows().get()).contains(QStringLiteral("CN")));
    // Chinese names are searched in the English interface too.
    unique.onSearch(QStringLiteral("美"));
    EXPECT_TRUE(codesOf(unique.rows().get()).contains(QStringLiteral("US")));
    // The own name finds its country first too; a country without one is not found by every text.
    unique.onSearch(QStringLiteral("Deutschland"));
    ASSERT_FALSE(unique.rows().get().isEmpty());
    EXPECT_EQ(unique.rows().get().first().isoCode, QStringLiteral("DE"));
    // Every text contains the empty string, so an empty own name has to be left out of the
    // comparison, or MY would turn up in every search.
    EXPECT_FALSE(codesOf(unique.rows().get()).contains(QStringLiteral("MY")));
    unique.onSearch(QString());
    EXPECT_EQ(unique.rows().get().size(), 237);

    // Matching rows are moved to the front one after another in list order, so the last one met
    // ends up first: US, CA, GB, GG, JE, IM comes out reversed. The order of the keys passed in
    // does not matter. Keys are compared whole, so a +1787 row is not taken for +1.
    all.onTopCountry({QStringLiteral("+1"), QStringLiteral("+44")});
    EXPECT_EQ(codesOf(all.rows().get().mid(0, 6)),
              (QStringList{"IM", "JE", "GG", "GB", "CA", "US"}));
    EXPECT_EQ(all.rows().get().size(), 243);
    // Keys no row has leave the list as it is.
    const QList<CountryLang> sorted = unique.rows().get();
    unique.onTopCountry({QStringLiteral("ZZ")});
    EXPECT_EQ(codesOf(unique.rows().get()), codesOf(sorted));
    // An empty key list must not empty the rows either.
    unique.onTopCountry({});
    EXPECT_EQ(unique.rows().get().size(), 237);
}

TEST(CountryControllerTest, ALateGuessKeepsTheUniqueListAndTheSearch) {
    useLanguage(QStringLiteral("en_US"));
    CountryController unique({});
    unique.onInit();
    // The user searches while the guess is still out.
    unique.onSearch(QStringLiteral("i"));
    const QStringList before = codesOf(unique.rows().get());
    ASSERT_GT(before.size(), 10);
    unique.onTopCountry({QStringLiteral("PR"), QStringLiteral("DO"), QStringLiteral("US")});
    const QStringList after = codesOf(unique.rows().get());
    EXPECT_EQ(unique.search().get(), QStringLiteral("i"));
    EXPECT_EQ(after.size(), before.size()) << "the search still applies";
    // In reverse list order: the list runs "Dominican Republic", "Puerto Rico", "United States".
    EXPECT_EQ(after.mid(0, 3), (QStringList{"US", "PR", "DO"}));
    // The table has two PR rows, so picking preferred rows from the whole table would bring the
    // second one back into a unique list.
    EXPECT_EQ(after.count(QStringLiteral("PR")), 1) << "each region once";
    EXPECT_EQ(after.count(QStringLiteral("DO")), 1);
    // Preferred rows stay first through later searches.
    unique.onSearch(QString());
    EXPECT_EQ(unique.rows().get().size(), 237);
    EXPECT_EQ(codesOf(unique.rows().get().mid(0, 3)), (QStringList{"US", "PR", "DO"}));
    unique.onSearch(QStringLiteral("puerto"));
    ASSERT_FALSE(unique.rows().get().isEmpty());
    EXPECT_EQ(unique.rows().get().first().isoCode, QStringLiteral("PR"));
    // Being preferred only affects the order: US still leads the preferred rows but does not match
    // "puerto", so it is filtered out.
    EXPECT_FALSE(codesOf(unique.rows().get()).contains(QStringLiteral("US")));
}

TEST(CountryControllerTest, ChineseInterfaceSortsByChineseNames) {
    useLanguage(QStringLiteral("zh_CN"));
    CountryController unique({});
    unique.onInit();
    const QList<CountryLang>& rows = unique.rows().get();
    // QString compares by UTF-16 code unit, so this order is not one by pronunciation.
    for (qsizetype i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].nameZh, rows[i].nameZh);
}

TEST(FiatCurrencyTest, ListAndGroupings) {
    useLanguage(QStringLiteral("en_US"));
    // The full list in alphabetical order. Comparing it whole catches a missing, extra, repeated
    // or misplaced currency at once.
    const QStringList expected = QStringLiteral(
        "AED AFN ALL AMD AOA ARS AUD AWG AZN BAM BBD BDT BHD BIF BMD BND BOB BRL BSD BTN BWP BYN BZD CAD CDF CHF CLP "
        "CNY COP CRC CUP CVE CZK DJF DKK DOP DZD EGP ERN ETB EUR FJD FKP GBP GEL GHS GIP GMD GNF GTQ GYD HKD HNL HTG "
        "HUF IDR ILS INR IQD IRR ISK JMD JOD JPY KES KGS KHR KMF KPW KRW KWD KYD KZT LAK LBP LKR LRD LSL LYD MAD MDL "
        "MGA MKD MMK MNT MOP MRU MUR MVR MWK MXN MYR MZN NAD NGN NIO NOK NPR NZD OMR PAB PEN PGK PHP PKR PLN PYG QAR "
        "RON RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLE SOS SRD SSP STN SYP SZL THB TJS TMT TND TOP TRY TTD TWD TZS "
        "UAH UGX USD UYU UZS VES VND VUV WST XAF XCD XCG XOF XPF YER ZAR ZMW").split(QLatin1Char(' '));
    // Checks the literal itself, so a slip in the text above is not taken for an error in the
    // list.
    ASSERT_EQ(expected.size(), 152);
    EXPECT_EQ(codesOf(fiatCurrencies()), expected);

    // Lists just the currencies used by more than one country; any other must have exactly one.
    // The order inside a group counts, because the codes are joined and compared as one string.
    const QMap<QString, QString> groups{
        {"AUD", "AU NF NR KI TV"},
        {"CHF", "CH LI"},
        {"DKK", "DK FO GL"},
        {"EUR", "RE GR NL BE FR ES PT LU IE MT CY FI AX BG LT LV EE AD MC SM ME XK HR SI IT VA SK AT DE PM GP GF MQ"},
        {"GBP", "GB GG JE IM"},
        {"ILS", "IL PS"},
        {"NZD", "NZ CK NU TK"},
        {"SHP", "SH AC"},
        {"USD", "US VI MP GU AS PR VG TC IO ZW SV EC BQ TL PW FM MH"},
        {"XAF", "TD CF CM GQ GA CG"},
        {"XCD", "AI AG GD MS LC DM VC KN"},
        {"XCG", "SX CW"},
        {"XOF", "SN ML CI BF NE TG BJ GW"},
        {"XPF", "WF NC PF"},
    };
    for (const FiatCurrency& f : fiatCurrencies()) {
        if (groups.contains(f.code)) {
            EXPECT_EQ(codesOf(f.countries).join(QLatin1Char(' ')), groups.value(f.code)) << f.code.toStdString();
        } else {
            EXPECT_EQ(f.countries.size(), 1) << f.code.toStdString();
        }
    }
    const std::optional<FiatCurrency> eur = fiatByCode(QStringLiteral("EUR"));
    // RE leads the EUR group above, and the flag is taken from that first country.
    EXPECT_EQ(eur->flag()->isoCode, QStringLiteral("RE"));
    EXPECT_EQ(eur->subtitle().split(QStringLiteral(", ")).size(), 33);
    // The subtitle is put together when asked for, so the same object changes its separator with
    // the language. The count is 33 in both, one part for each country of the group.
    useLanguage(QStringLiteral("zh_CN"));
    EXPECT_EQ(eur->subtitle().split(QStringLiteral("、")).size(), 33);

    // Unlike countryByCode, this lookup trims the text and ignores case.
    EXPECT_EQ(fiatByCode(QStringLiteral(" usd "))->code, QStringLiteral("USD"));
    EXPECT_FALSE(fiatByCode(QStringLiteral("ABC")));
    EXPECT_FALSE(fiatByCode(QString()));
}

TEST(FiatCurrencyTest, SearchDefaultsAndNormalising) {
    useLanguage(QStringLiteral("en_US"));
    // Collects the matches in list order, so the expected lists below are alphabetical.
    auto matching = [](const QString& q) {
        QStringList out;
        for (const FiatCurrency& f : fiatCurrencies())
            if (f.matches(q)) out.append(f.code);
        return out;
    };
    EXPECT_EQ(matching(QStringLiteral("dk")), QStringList{QStringLiteral("DKK")});
    // The character stands in the Chinese names of Armenia and São Tomé as well as in that of the
    // United States.
    EXPECT_EQ(matching(QStringLiteral("美")), (QStringList{"AMD", "STN", "USD"}));
    const QStringList de = matching(QStringLiteral("de"));
    EXPECT_TRUE(de.contains(QStringLiteral("EUR")));  // "Bundesrepublik Deutschland", the own name
    EXPECT_TRUE(de.contains(QStringLiteral("BDT")));  // "Bangladesh"
    EXPECT_GT(de.size(), 10);
    EXPECT_EQ(matching(QStringLiteral("Deutschland")), QStringList{QStringLiteral("EUR")});
    // A blank query counts as no filter.
    EXPECT_EQ(matching(QStringLiteral("  ")).size(), 152);

    // A region in the tag decides, with either separator and with a script in between:
    // "zh_Hant_TW" gives TWD, not the CNY of plain "zh". Without a region the language decides. An
    // unknown region, "und" and an empty tag all end at USD.
    const struct {
        const char* tag;
        const char* code;
    } cases[] = {{"zh", "CNY"}, {"en", "USD"}, {"ar", "ILS"}, {"ms_MY", "MYR"}, {"und", "USD"},
                 {"", "USD"},   {"en_ZZ", "USD"}, {"ja-JP", "JPY"}, {"zh_Hant_TW", "TWD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(defaultFiatForLocale(QString::fromUtf8(c.tag)), QString::fromUtf8(c.code)) << c.tag;
    }
    // Codes are trimmed and upper-cased before blanks and repeats are dropped, so the three
    // spellings of USD leave one entry at the place of the first.
    EXPECT_EQ(normalizeFiatCodes({" usd", "", "USD", "eur ", "Usd"}), (QStringList{"USD", "EUR"}));
}

TEST(FiatControllerTest, SourceOrderAllowedAndChecks) {
    useLanguage(QStringLiteral("en_US"));
    {
        // The current value comes first, then the currency of the locale, then the rest in
        // alphabetical order.
        FiatController c({.value = QStringLiteral("eur")}, QStringLiteral("ja_JP"));
        c.onInit();
        EXPECT_EQ(codesOf(c.shown().get().mid(0, 4)), (QStringList{"EUR", "JPY", "AED", "AFN"}));
    }
    {
        // Value and locale agree here, so JPY must be listed once and AED follows directly.
        FiatController c({.value = QStringLiteral("JPY")}, QStringLiteral("ja_JP"));
        c.onInit();
        EXPECT_EQ(codesOf(c.shown().get().mid(0, 2)), (QStringList{"JPY", "AED"}));
    }
    {
        // An allowed list replaces the full one and keeps its own order. The locale's JPY is not
        // added to it, and a code the table does not know stays as a row without countries.
        FiatController c({.allowed = {"usd", "XYZ", ""}}, QStringLiteral("ja_JP"));
        c.onInit();
        EXPECT_EQ(codesOf(c.shown().get()), (QStringList{"USD", "XYZ"}));
        EXPECT_TRUE(c.shown().get()[1].countries.isEmpty());
    }
    {
        // The checked values are normalised, so "jpy" and "JPY" become one. QQQ is dropped because
        // it is not among the rows on offer.
        FiatController c({.multi = true, .values = {"jpy", "JPY", "QQQ"}, .quotable = {"USD"}},
                         QStringLiteral("en_US"));
        c.onInit();
        EXPECT_EQ(c.checked().get(), QStringList{QStringLiteral("JPY")});
        EXPECT_EQ(codesOf(c.shown().get().mid(0, 3)), (QStringList{"JPY", "USD", "AED"}));
        EXPECT_TRUE(c.canDone());
        // Unchecking the last value blocks Done, so an empty choice cannot be confirmed.
        c.toggle(QStringLiteral("jpy"));
        EXPECT_FALSE(c.canDone());
        c.toggle(QStringLiteral("EUR"));
        c.toggle(QStringLiteral("usd"));
        // Checked codes are kept in the order they were checked, not in list order, and toggle
        // takes either case.
        EXPECT_EQ(c.checked().get(), (QStringList{"EUR", "USD"}));
        EXPECT_TRUE(c.isChecked(QStringLiteral("eur")));
        EXPECT_FALSE(c.noQuote(QStringLiteral("usd")));
        EXPECT_TRUE(c.noQuote(QStringLiteral("EUR")));
        c.onSearch(QStringLiteral("dk"));
        EXPECT_EQ(codesOf(c.shown().get()), QStringList{QStringLiteral("DKK")});
        c.onSearch(QStringLiteral(" "));
        EXPECT_EQ(c.shown().get().size(), 152);
    }
    FiatController none({});
    // With no quotable list there is nothing to mark, so no currency is reported as lacking a
    // quote.
    EXPECT_FALSE(none.noQuote(QStringLiteral("EUR")));
    EXPECT_EQ(none.titleKey(), QStringLiteral("fiat_currency"));
}

}  // namespace
}  // namespace zk
