// A store's pay method records as payment setup reads them: lenient rows,
// the derived texts, the save body's key order, the store, identity check,
// location and QR candidate readers, and the offline note checks.
#include "models/shop/common/shop_pay_method.h"

#include "core/translator.h"

#include <gtest/gtest.h>

#include <limits>

namespace zk::test {

namespace {

// Returns the keys in the order the map holds them. Json keeps insertion order, and the key order
// checks below rely on that.
QStringList keysOf(const Json& map) {
    QStringList out;
    for (const auto& [k, v] : map.items()) out << QString::fromStdString(k);
    return out;
}

// Builds a note with all three languages present; a test passes {} for a language that has no
// text.
ShopLabels note(const QString& zh, const QString& en, const QString& ms) {
    return ShopLabels({{QStringLiteral("zh"), zh}, {QStringLiteral("en"), en}, {QStringLiteral("ms"), ms}});
}

}  // namespace

TEST(ShopPayMethodTest, RowsReadLenientlyWithTheirDefaults) {
    // The reading time is passed in, so live times can be compared exactly.
    const qint64 t = 1'700'000'000'000;
    // Six entries go in and five come out: the row of state 0 is dropped, while "junk" stays as a
    // row of defaults. From there on the indexes shift, so rows[2] is pmid 10, rows[3] is pmid 11
    // and rows[4] is the junk.
    const Json reply{{"methods", Json::array({
                                     Json{{"pmid", " 7 "},
                                          {"method", "1"},
                                          {"asset", "MYR"},
                                          {"locationid", ""},
                                          {"ref_pmid", ""},
                                          {"tokenid", ""}},
                                     Json{{"pmid", 8},
                                          {"method", 2.9},
                                          {"locationid", "3"},
                                          {"state", 2},
                                          {"available", "0"},
                                          {"unavailable_reason", " points_off "}},
                                     Json{{"pmid", "9"}, {"method", 4}, {"state", 0}},
                                     Json{{"pmid", "10"},
                                          {"method", 5},
                                          {"available", "1"},
                                          {"live_ms", 60000},
                                          {"qr", Json{{"kind", "3"}, {"label", "Front desk"}, {"name_mismatch", 1}}},
                                          {"qr_state", "qr_changed"}},
                                     Json{{"pmid", "11"},
                                          {"method", 3},
                                          {"live_ms", -5},
                                          {"addr_src", "2"},
                                          {"note", "not a map"},
                                          {"qr", Json::array()}},
                                     "junk",
                                 })}};
    const QList<ShopPayMethod> rows = ShopPayMethod::listOf(reply, t);
    ASSERT_EQ(rows.size(), 5) << "the row of state 0 counts as absent";
    EXPECT_EQ(rows[0].pmid, "7");
    EXPECT_EQ(rows[0].method, 1);
    EXPECT_EQ(rows[0].state, 1) << "an absent state is on";
    EXPECT_TRUE(rows[0].available) << "absent reads as available";
    // Empty ids are normalised to "0". That matters for the location: "0" is not a store row,
    // while the next row with location "3" is one.
    EXPECT_EQ(rows[0].locationid, "0");
    EXPECT_EQ(rows[0].refPmid, "0");
    EXPECT_EQ(rows[0].tokenid, "0");
    EXPECT_FALSE(rows[0].isStoreRow());
    EXPECT_EQ(rows[0].liveAt, 0);
    EXPECT_EQ(rows[1].method, 2) << "a fraction is cut";
    EXPECT_TRUE(rows[1].isStoreRow());
    EXPECT_FALSE(rows[1].available) << "\"0\" is no flag";
    EXPECT_EQ(rows[1].unavailableReason, "points_off");
    EXPECT_TRUE(rows[2].available) << "\"1\" is a flag";
    // The reply gives a wait in milliseconds, and the row keeps the moment it ends, here the
    // reading time plus 60000. Rows that are live already hold 0 instead.
    EXPECT_EQ(rows[2].liveAt, t + 60000);
    EXPECT_EQ(rows[2].qrKind, 3);
    EXPECT_TRUE(rows[2].qrNameMismatch);
    EXPECT_TRUE(rows[2].qrProblem());
    EXPECT_EQ(rows[3].liveAt, 0) << "a live time below 1 is live now";
    EXPECT_EQ(rows[3].addrSrc, 2);
    // A note that is no map still yields a body with all three languages, so code that saves the
    // row need not check for gaps.
    EXPECT_EQ(keysOf(shopPayNoteBody(rows[3].note)), QStringList({"zh", "en", "ms"}));
    EXPECT_EQ(rows[4].pmid, "") << "a row that is no map reads as defaults";
    // Adding the reading time to the largest qint64 would overflow, so the sum has to stop at the
    // maximum. A wrapped value would be negative and make the method look live.
    const Json far{{"live_ms", std::numeric_limits<qint64>::max()}};
    EXPECT_EQ(ShopPayMethod::fromJson(far, t).liveAt, std::numeric_limits<qint64>::max()) << "no wrap into the past";
    // A bare array is not taken as the list of methods; the rows have to sit under "methods".
    EXPECT_TRUE(ShopPayList::fromJson(Json::array(), t).methods.isEmpty());
}

TEST(ShopPayMethodTest, KindTextsTitlesAndReasons) {
    struct Case {
        qint64 kind;
        const char* label;
        const char* detail;
        const char* key;
    };
    // For an unknown code the label is the bare number, the detail is that of kind 4, and the name
    // comes from the unknown key. The value 4294967298 is 2^32 + 2: cut to 32 bits it would become
    // 2 and pass for a known kind, so codes must stay 64 bits wide all the way through.
    const Case cases[] = {
        {1, "shoppay_kind_1", "shoppay_detail_1", "shoppay_kind_1"},
        {2, "shoppay_kind_2", "shoppay_detail_2", "shoppay_kind_2"},
        {3, "shoppay_kind_3", "shoppay_detail_3", "shoppay_kind_3"},
        {4, "shoppay_kind_4", "shoppay_detail_4", "shoppay_kind_4"},
        {5, "shoppay_kind_5", "shoppay_detail_5", "shoppay_kind_5"},
        // A code this app does not know is named as unknown, never as a known method.
        {0, "0", "shoppay_detail_4", "shoppay_kind_unknown"},
        {6, "6", "shoppay_detail_4", "shoppay_kind_unknown"},
        {9, "9", "shoppay_detail_4", "shoppay_kind_unknown"},
        {-1, "-1", "shoppay_detail_4", "shoppay_kind_unknown"},
        {-2, "-2", "shoppay_detail_4", "shoppay_kind_unknown"},
        {4294967298, "4294967298", "shoppay_detail_4", "shoppay_kind_unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShopPayKind::label(c.kind), c.label) << c.kind;
        EXPECT_EQ(ShopPayKind::detail(c.kind), c.detail) << c.kind;
        EXPECT_EQ(ShopPayMethod::labelKey(c.kind), c.key) << c.kind;
        EXPECT_EQ(ShopPayKind::name(c.kind), zk::tr(QString::fromLatin1(c.key))) << c.kind;
    }

    // One record is changed step by step and keeps its earlier fields. The asset MYR is still set
    // when method 3 is tried, so these checks also show that a title takes just the fields that
    // belong to its method.
    ShopPayMethod m;
    m.method = 1;
    m.asset = QStringLiteral("MYR");
    EXPECT_EQ(m.title(), "shoppay_kind_1 MYR");
    m.method = 3;
    m.symbol = QStringLiteral("USDT");
    EXPECT_EQ(m.title(), "USDT") << "no network name: the symbol alone";
    m.networkName = QStringLiteral("Tron");
    EXPECT_EQ(m.title(), "USDT · Tron");
    m.method = 5;
    EXPECT_EQ(m.title(), "shoppay_kind_5") << "no QR label: the kind alone";
    m.qrLabel = QStringLiteral("DuitNow");
    EXPECT_EQ(m.title(), "shoppay_kind_5 · DuitNow");
    // Symbol, network name and QR label are all still filled here, yet an unknown method shows its
    // number and nothing else.
    m.method = 7;
    EXPECT_EQ(m.title(), "7");

    m.qrState = QStringLiteral("qr_cooldown");
    EXPECT_FALSE(m.qrProblem()) << "the cool-down after binding is no problem";
    m.qrState.clear();
    EXPECT_FALSE(m.qrProblem());

    for (const char* key : {"coming_soon", "points_off", "kyc_expired", "addr_gone", "network_off", "ref_gone",
                            "qr_gone", "qr_changed", "qr_cooldown", "pay_unavailable"})
        EXPECT_EQ(shopPayUnavailableText(QString::fromLatin1(key)), QStringLiteral("shoppay_na_") + QLatin1String(key));
    // Reasons outside the list above share one general text. A reason that already carries the
    // prefix is not recognised either, so the bare reason has to be passed.
    for (const char* key : {"", "gone", "shoppay_na_ref_gone"})
        EXPECT_EQ(shopPayUnavailableText(QString::fromLatin1(key)), "shoppay_na_other") << key;
}

TEST(ShopPayMethodTest, SaveBodyKeepsTheRowAndItsKeyOrder) {
    // The row has no ref_pmid and no asset, but the body must still carry both, as "0" and as an
    // empty string. The symbol is read from the row and does not go into the body.
    const Json row{{"pmid", "1006"},   {"locationid", "0"}, {"method", 3},
                   {"networkid", "1"}, {"tokenid", "21"},   {"address", "0xab"},
                   {"addr_src", 1},    {"version", "3"},    {"note", Json{{"en", " Pay "}}},
                   {"state", 2},       {"symbol", "USDT"}};
    const ShopPayMethod m = ShopPayMethod::fromJson(row, 0);
    const Json body = m.saveBody(QStringLiteral("1001"));
    EXPECT_EQ(keysOf(body), QStringList({"merchantid", "pmid", "version", "locationid", "ref_pmid", "method", "asset",
                                         "networkid", "tokenid", "address", "addr_src", "note", "state"}));
    // The dumped text also fixes the types: ids and version stay strings, while method, addr_src
    // and state are numbers. The note is trimmed from " Pay " to "Pay" and filled up with empty
    // texts for zh and ms.
    EXPECT_EQ(
        body.dump(),
        R"({"merchantid":"1001","pmid":"1006","version":"3","locationid":"0","ref_pmid":"0","method":3,"asset":"",)"
        R"("networkid":"1","tokenid":"21","address":"0xab","addr_src":1,"note":{"zh":"","en":"Pay","ms":""},"state":2})");
    EXPECT_EQ(m.saveBody(QStringLiteral("1001"), 1)["state"], Json(1)) << "the state given wins";
}

TEST(ShopPayMethodTest, StoreListAndIdentityCheck) {
    // The kind outweighs the explicit false in "official". The merchant id comes from the first
    // argument, since the reply has none, and rel 1 makes the reader the owner.
    const ShopPayStore official = ShopPayStore::fromJson(
        QStringLiteral("7"), Json{{"kind", 3}, {"official", false}, {"currency", " SGD "}, {"my", {{"rel", 1}}}});
    EXPECT_TRUE(official.official) << "kind 3 counts as official";
    EXPECT_EQ(official.lang, "zh") << "no language: zh";
    EXPECT_EQ(official.currency, "SGD");
    EXPECT_TRUE(official.owner);
    EXPECT_EQ(official.merchantid, "7");
    const ShopPayStore staff =
        ShopPayStore::fromJson(QStringLiteral("8"), Json{{"lang", "ms"}, {"official", "1"}, {"my", {{"rel", 2}}}});
    EXPECT_TRUE(staff.official);
    EXPECT_FALSE(staff.owner);
    EXPECT_EQ(staff.lang, "ms");
    // An array instead of a map gives a store of defaults, and those must not make the reader an
    // owner.
    EXPECT_FALSE(ShopPayStore::fromJson(QString(), Json::array()).owner);

    // The identity check needs both the passed flag and a level that reaches the need. Passed as
    // "1" with level 3 meets the default need of 3; further down, level 2 against 3 fails and
    // level 1 against 1 is enough.
    const ShopPayList list = ShopPayList::fromJson(
        Json{{"kyc", {{"passed", "1"}, {"level", 3}}}, {"points_allowed", 1}, {"version", 12}, {"methods", "none"}}, 0);
    EXPECT_TRUE(list.kyc.passed);
    EXPECT_EQ(list.kyc.need, 3) << "no need: level 3";
    EXPECT_TRUE(shopKycSufficient(list.kyc));
    EXPECT_TRUE(list.pointsAllowed);
    EXPECT_EQ(list.version, "12");
    // Text in place of the list reads as no methods and leaves the other fields intact.
    EXPECT_TRUE(list.methods.isEmpty());
    const ShopPayList empty = ShopPayList::fromJson(Json(), 0);
    EXPECT_FALSE(empty.kyc.passed);
    EXPECT_EQ(empty.kyc.level, 0);
    EXPECT_FALSE(empty.pointsAllowed);
    EXPECT_FALSE(shopKycSufficient(shopPayKycOf(Json{{"passed", true}, {"level", 2}, {"need", 3}})));
    EXPECT_TRUE(shopKycSufficient(shopPayKycOf(Json{{"passed", true}, {"level", 1}, {"need", 1}})));
}

TEST(ShopPayMethodTest, OfferedLocationsAndTheirNames) {
    // Three of the six are offered: 2, 6 and 7. Location 3 is left out for its kind 2, location 4
    // for its state 0, and location 5 because its state cannot be read. An absent state does not
    // exclude a location, as 2 and 7 show.
    const Json reply{{"locations", Json::array({
                                       Json{{"locationid", 2}, {"name", {{"zh", "谷中城"}, {"en", " Mid Valley "}}}},
                                       Json{{"locationid", "3"}, {"kind", 2}, {"name", "Warehouse"}},
                                       Json{{"locationid", "4"}, {"state", 0}, {"name", "Closed"}},
                                       Json{{"locationid", "5"}, {"state", "soon"}, {"name", "Unreadable"}},
                                       Json{{"locationid", "6"}, {"kind", 4}, {"state", 1}, {"name", " Kiosk "}},
                                       Json{{"locationid", "7"}, {"name", {{"ms", "  "}, {"ja", "東京"}}}},
                                   })}};
    // The store's language is given before the app's, but the app's is tried first. Names are
    // trimmed, and one made of blanks counts as empty, so location 7 skips its Malay entry and
    // takes the Japanese one.
    const QList<ShopPayLocation> got = shopPayLocationsOf(reply, QStringLiteral("zh"), QStringLiteral("en"));
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0], (ShopPayLocation{QStringLiteral("2"), QStringLiteral("Mid Valley")}))
        << "the app's language first";
    EXPECT_EQ(got[1], (ShopPayLocation{QStringLiteral("6"), QStringLiteral("Kiosk")}))
        << "no state is offered, kind 4 too";
    EXPECT_EQ(got[2].name, "東京") << "else the first non-empty entry";
    // Location 2 has no Malay name, so with ms as the app's language the store's zh name is used.
    EXPECT_EQ(shopPayLocationsOf(reply, QStringLiteral("zh"), QStringLiteral("ms"))[0].name, "谷中城")
        << "then the store's";
    EXPECT_TRUE(shopPayLocationsOf(Json::object(), {}, {}).isEmpty());
}

TEST(ShopPayMethodTest, QrCandidatesFromAListOrItsItems) {
    // Candidates whose id is "0" or empty are dropped, which leaves two of the four. The numeric
    // id 902 is read as text.
    const Json items = Json::array({Json{{"bal_pmid", "901"}, {"kind", 1}, {"label", "DuitNow"}, {"bound", true}},
                                    Json{{"bal_pmid", "0"}, {"label", "No id"}}, Json{{"bal_pmid", ""}},
                                    Json{{"bal_pmid", 902}, {"cool_until_ms", "5000"}, {"name_mismatch", "1"}}});
    // The same rows must come out whether the reply is the list itself or a map that holds it
    // under "items".
    for (const Json& reply : {items, Json{{"items", items}}}) {
        const QList<ShopQrCandidate> got = shopQrCandidatesOf(reply);
        ASSERT_EQ(got.size(), 2);
        EXPECT_EQ(got[0].balPmid, "901");
        EXPECT_TRUE(got[0].bound);
        EXPECT_EQ(got[1].balPmid, "902");
        EXPECT_EQ(got[1].coolUntilMs, 5000);
        EXPECT_TRUE(got[1].nameMismatch);
        // The cool-down ends at its own timestamp: at 4999 it still runs, at 5000 it is over.
        EXPECT_TRUE(got[1].coolingAt(4999));
        EXPECT_FALSE(got[1].coolingAt(5000));
    }
    EXPECT_TRUE(shopQrCandidatesOf(Json{{"items", "x"}}).isEmpty());
}

TEST(ShopPayMethodTest, NoteChecks) {
    struct Case {
        const char* what;
        ShopLabels texts;
        const char* lang;
        bool requireMain;
        // Errors by language code; an empty map means the note is fine.
        QMap<QString, QString> errors;
    };
    const QString bad = QStringLiteral("shoppay_note_bad_char"), required = QStringLiteral("shoppay_note_required");
    // Texts are trimmed before they are checked. A tab or line feed at the ends therefore does no
    // harm, but one inside is an error, and U+009F is an error at the end too because trimming
    // leaves it there. Errors are collected per language: in the last case the bad character in en
    // and the empty main language zh are both reported.
    const Case cases[] = {
        {"main language filled", note({}, QStringLiteral("Cash"), {}), "en", true, {}},
        {"blanks only are empty",
         note(QStringLiteral("现金"), QStringLiteral("   "), {}),
         "en",
         true,
         {{"en", required}}},
        {"not yet asked for", note({}, {}, {}), "en", false, {}},
        {"a tab inside", note(QStringLiteral("a\tb"), QStringLiteral("Cash"), {}), "en", false, {{"zh", bad}}},
        {"a line feed inside", note({}, QStringLiteral("Cash\nnow"), {}), "en", true, {{"en", bad}}},
        {"U+0085 inside", note({}, QStringLiteral("Cash"), QStringLiteral("Tunai\u0085ok")), "en", true, {{"ms", bad}}},
        {"U+009F inside", note({}, QStringLiteral("Cash\u009F"), {}), "en", true, {{"en", bad}}},
        {"controls at the ends are trimmed", note({}, QStringLiteral("\tCash\n"), {}), "en", true, {}},
        {"a Malay store needs Malay",
         note(QStringLiteral("现金"), QStringLiteral("Cash"), {}),
         "ms",
         true,
         {{"ms", required}}},
        {"a bad character beats required",
         note({}, QStringLiteral("a\u0001"), {}),
         "zh",
         true,
         {{"en", bad}, {"zh", required}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shopPayNoteErrors(c.texts, QString::fromLatin1(c.lang), c.requireMain), c.errors) << c.what;
        // Validity is compared with the errors found when the main language is required, whatever
        // the case's own flag says. The note "not yet asked for" thus has no errors and is still
        // not valid.
        EXPECT_EQ(shopPayNoteValid(c.texts, QString::fromLatin1(c.lang)),
                  shopPayNoteErrors(c.texts, QString::fromLatin1(c.lang), true).isEmpty())
            << c.what;
    }
    EXPECT_EQ(shopPayNoteBody(note({}, QStringLiteral(" Cash "), {})).dump(), R"({"zh":"","en":"Cash","ms":""})");

    // Editing needs method 4, the location "0" and the owner. One condition is broken at a time,
    // and the location is put back before the method changes, so the last refusal is due to the
    // method alone.
    ShopPayMethod offline;
    offline.method = 4;
    EXPECT_TRUE(shopPayNoteEditable(offline, true));
    EXPECT_FALSE(shopPayNoteEditable(offline, false)) << "not the owner";
    offline.locationid = QStringLiteral("2");
    EXPECT_FALSE(shopPayNoteEditable(offline, true)) << "a location's row";
    offline.locationid = QStringLiteral("0");
    offline.method = 1;
    EXPECT_FALSE(shopPayNoteEditable(offline, true));
}

}  // namespace zk::test
