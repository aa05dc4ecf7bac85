/*
 * Feeds literal JSON to the news readers and records and checks what comes out, above all for odd
 * input: wrong types, nulls, missing keys and numbers out of range. The reader tests come first
 * because the records show the same leniency, where a bad field falls back to a default and the
 * rest of the record still reads. The later tests cover what the records add: copies, keys, media
 * addresses, block output and ages. The tests share only the small wrapper below and can run in
 * any order.
 */
#include "models/content/news/news_records.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk {
namespace news_records_test {

// Puts one JSON literal under the key "v", since the readers take an object and a key, not a bare
// value. The text must be valid JSON: Json::parse throws otherwise.
Json v(const char* text) {
    return Json{{"v", Json::parse(text)}};
}

TEST(NewsReaders, FlagsIntegersTextsAndLists) {
    struct Case {
        const char* json;
        bool flag;
        qint64 integer;
        const char* text;
    };
    // Only the JSON boolean true is a flag; 1 and "true" are not. Integers also read from numeric
    // text and cut toward zero, so -3.9 gives -3. 2147483648 is one above the 32-bit maximum and
    // must survive, while 1e300 fits no qint64 and gives 0.
    const Case cases[] = {
        {"true", true, 0, "true"},
        {"1", false, 1, "1"},
        {"\"1\"", false, 1, "1"},
        {"\"true\"", false, 0, "true"},
        {"false", false, 0, "false"},
        {"null", false, 0, ""},
        {"\"12\"", false, 12, "12"},
        {"3.9", false, 3, "3.9"},
        {"-3.9", false, -3, "-3.9"},
        {"\"x\"", false, 0, "x"},
        {"2147483648", false, 2147483648LL, "2147483648"},
        {"1e300", false, 0, "1e+300"},
        {"{}", false, 0, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Json m = v(c.json);
        EXPECT_EQ(news_read::flag(m, "v"), c.flag);
        EXPECT_EQ(news_read::integer(m, "v"), c.integer);
        EXPECT_EQ(news_read::text(m, "v"), QString::fromLatin1(c.text));
    }
    // Inside a list a null becomes the text "null", though a null read on its own gives an empty
    // text. A lone text is not taken as a list of one.
    EXPECT_EQ(news_read::texts(v(R"([1, null, "a"])"), "v"), (QStringList{"1", "null", "a"}));
    EXPECT_TRUE(news_read::texts(v(R"("a")"), "v").isEmpty());
    EXPECT_EQ(news_read::integer(Json::object(), "v"), 0);
    // A value of another type gives an empty object, so nested fields can be read on without a
    // type check.
    EXPECT_EQ(news_read::object(v("[1]"), "v"), Json::object());
}

TEST(NewsReaders, TimesWithAndWithoutZone) {
    const auto at = [](const char* text) { return news_read::time(Json{{"v", text}}, "v"); };
    const std::optional<QDateTime> utc = at("2024-05-01T10:00:00Z");
    ASSERT_TRUE(utc);
    // The checks compare milliseconds since the epoch because the result is in local time; the
    // instant is the same in whatever zone the test runs.
    EXPECT_EQ(utc->toMSecsSinceEpoch(), QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(utc->timeSpec(), Qt::LocalTime);
    // 18:00 at +08:00 is 10:00 UTC, the same instant as above.
    const std::optional<QDateTime> offset = at("2024-05-01T18:00:00+08:00");
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->toMSecsSinceEpoch(), utc->toMSecsSinceEpoch());
    // Without a zone designator the text is local time.
    const std::optional<QDateTime> local = at("2024-05-01T10:00:00");
    ASSERT_TRUE(local);
    EXPECT_EQ(*local, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    // Unreadable text and null both give no value, not an invalid QDateTime that a caller could
    // take for a time.
    EXPECT_FALSE(at("yesterday"));
    EXPECT_FALSE(news_read::time(Json{{"v", nullptr}}, "v"));
}

TEST(NewsRecords, CardsAuthorsAndDefaults) {
    // The id is above 2^53, so a way through a double would change its last digits. The number 1
    // for official and the unreadable date spoil only their own fields.
    const Json m = Json::parse(R"({"newsid": 90071992547409931, "title": "T", "thumbs": ["a.png", 2],
        "likes": "7", "author": {"sn": 42, "official": 1, "badge": true}, "publishedat": "bad"})");
    const NewsCard c = NewsCard::fromMap(m);
    EXPECT_EQ(c.newsid, QStringLiteral("90071992547409931"));  // ids stay text, never parsed
    EXPECT_EQ(c.thumbs, (QStringList{"a.png", "2"}));
    EXPECT_EQ(c.likes, 7);
    EXPECT_EQ(c.state, 0);  // none of the four states
    EXPECT_FALSE(c.publishedat);
    EXPECT_EQ(c.author.sn, QStringLiteral("42"));
    EXPECT_FALSE(c.author.official);
    EXPECT_TRUE(c.author.badge);
    NewsAuthor official;
    official.official = true;
    official.sn = QStringLiteral("9");
    // An official author has one fixed key whatever the sn; the 9 is set to show that it is
    // ignored.
    EXPECT_EQ(NewsChange::authorKey(official), QStringLiteral("official"));
    EXPECT_EQ(NewsChange::authorKey(c.author), QStringLiteral("42"));
    // The two arguments are both plain numbers, heat first and likes second; different values
    // reveal a swap.
    const NewsCard copy = c.copyWith(5, 6);
    EXPECT_EQ(copy.heat, 5);
    EXPECT_EQ(copy.likes, 6);
    EXPECT_EQ(copy.title, c.title);

    // The default of 60 stands in for null or a missing key, not for a real 0.
    EXPECT_EQ(AuthorStats::fromMap(Json::parse(R"({"score": null})")).score, 60);
    EXPECT_EQ(AuthorStats::fromMap(Json::parse(R"({"score": 0})")).score, 0);
    EXPECT_EQ(ReviewItem::fromMap(Json::object()).score, 60);
    // Only the JSON boolean false takes the right away; 0, the text "false" and a missing key
    // leave it on.
    for (const char* handle : {R"({"can_handle": 0})", R"({"can_handle": "false"})", "{}"}) {
        EXPECT_TRUE(ReportGroup::fromMap(Json::parse(handle)).canHandle) << handle;
    }
    const ReportGroup g = ReportGroup::fromMap(Json::parse(
        R"({"can_handle": false, "reasons": [1, "2"], "details": ["d"], "evidence": ["e"], "preview": "p",
            "host_title": "h", "count": 3})"));
    EXPECT_FALSE(g.canHandle);
    EXPECT_EQ(g.reasons, (QList<qint64>{1, 2}));
    // Every cleared field was filled above, so the check can't pass on fields that were empty from
    // the start. The count stays.
    const ReportGroup d = g.denied();
    EXPECT_TRUE(d.details.isEmpty() && d.evidence.isEmpty() && d.preview.isEmpty() && d.hostTitle.isEmpty());
    EXPECT_EQ(d.count, 3);
}

TEST(NewsRecords, ConfigReplyAndUrls) {
    const NewsConfig defaults;
    EXPECT_EQ(defaults.imagemaxcount, 9);
    EXPECT_EQ(defaults.titlemax, 80);
    // A reply that omits a key switches that limit to the reader's default.
    const NewsConfig empty = NewsConfig::fromMap(Json::object());
    EXPECT_EQ(empty.imagemaxsize, 0);
    EXPECT_EQ(empty.titlemin, 0);
    EXPECT_TRUE(empty.imagetypes.isEmpty());
    // Unlike the limits above, this one does not fall to 0 when the key is missing.
    EXPECT_DOUBLE_EQ(empty.viewminscroll, 0.3);
    EXPECT_DOUBLE_EQ(NewsConfig::fromMap(Json::parse(R"({"viewminscroll": 0.5})")).viewminscroll, 0.5);
    EXPECT_TRUE(NewsConfig::fromMap(Json::parse(R"({"consented": true})")).consented);
    EXPECT_TRUE(empty.withConsent().consented);

    struct Case {
        const char* base;
        const char* path;
        const char* url;
    };
    // One slash goes between the parts and none is trimmed, so a base ending in a slash gives two.
    // If either part is empty the whole result is empty, not half an address.
    const Case cases[] = {{"https://m.example", "a/b.png", "https://m.example/a/b.png"},
                          {"https://m.example/", "a.png", "https://m.example//a.png"},
                          {"", "a.png", ""},
                          {"https://m.example", "", ""}};
    for (const Case& c : cases) {
        NewsConfig cfg;
        cfg.mediabase = QString::fromLatin1(c.base);
        EXPECT_EQ(cfg.url(QString::fromLatin1(c.path)), QString::fromLatin1(c.url)) << c.base << ' ' << c.path;
    }
}

TEST(NewsRecords, BlockMapsInKeyOrder) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Comparing the dumped text checks the key order as well as the values: it follows the block
    // type, not the input. A shop of kind 2 writes an empty productid while kind 1 keeps it. Sizes
    // of 0 or below are left out, and so are fields of other block types, such as the text of a
    // shop.
    const Case cases[] = {
        {R"({"t": "shop", "kind": 2, "merchantid": "m1", "productid": "p1", "text": "x"})",
         R"({"t":"shop","kind":2,"merchantid":"m1","productid":""})"},
        {R"({"productid": "p1", "merchantid": "m1", "kind": 1, "t": "shop"})",
         R"({"t":"shop","kind":1,"merchantid":"m1","productid":"p1"})"},
        {R"({"alt": "cap", "h": 540, "w": 0, "thumb": "t.png", "key": "k.png", "t": "img"})",
         R"({"t":"img","key":"k.png","thumb":"t.png","h":540,"alt":"cap"})"},
        {R"({"sec": 12, "cover": "c.png", "key": "v.mp4", "t": "video", "w": 1280, "h": 720})",
         R"({"t":"video","key":"v.mp4","cover":"c.png","w":1280,"h":720,"sec":12})"},
        {R"({"t": "p", "text": "hello", "w": -1})", R"({"t":"p","text":"hello"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewsBlock::fromMap(Json::parse(c.in)).toMap().dump(), std::string(c.out)) << c.in;
    }
    // Shop data holds texts only, so kind is parsed on the way in ("x" gives 0) and written back
    // as text.
    const NewsBlock shop = NewsBlock::fromShopData({{"kind", "x"}, {"merchantid", "m"}});
    EXPECT_TRUE(shop.isShop());
    EXPECT_EQ(shop.kind, 0);
    EXPECT_EQ(shop.productid, QString());
    EXPECT_EQ(NewsBlock::fromShopData(shop.shopData()), shop);
    EXPECT_EQ(
        NewsBlock::fromShopData({{"kind", "1"}, {"merchantid", "m"}, {"productid", "p"}}).shopData().value("kind"),
        QStringLiteral("1"));
    EXPECT_TRUE(NewsBlock::fromMap(Json{{"t", "quote"}}).isText());
    EXPECT_FALSE(NewsBlock::fromMap(Json{{"t", "img"}}).isText());
    // Non-object blocks read as empty ones; an absent list gives none.
    EXPECT_EQ(NewsDetail::fromMap(Json::parse(R"({"blocks": [1, {"t": "p"}]})")).blocks.size(), 2);
    EXPECT_TRUE(NewsDetail::fromMap(Json::object()).blocks.isEmpty());
}

TEST(NewsRecords, YearsAgo) {
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        int days;
        int years;
    };
    // 365 and 730 days back are exactly one and two calendar years here, as no leap day lies
    // between; one day less stays at the lower count. The -3 is a time three days ahead, which
    // gives 0, not a negative age.
    for (const Case c : {Case{364, 0}, Case{365, 1}, Case{729, 1}, Case{730, 2}, Case{-3, 0}}) {
        EXPECT_EQ(yearsAgo(now.addDays(-c.days), now), c.years) << c.days;
    }
    EXPECT_EQ(yearsAgo(std::nullopt, now), 0);
}

}  // namespace news_records_test
}  // namespace zk
