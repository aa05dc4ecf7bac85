// The addresses an article may open or play, the report sheet's rule and the
// body's view blocks and picture lists.
#include "services/content/news/news_blocks.h"
#include "services/content/news/news_media_rules.h"
#include "services/content/news/news_report.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace news_detail_rules_test {

const QString kBase = QStringLiteral("https://media.example.com/pub");

TEST(NewsVideoUrlTest, OnlyVideosUnderTheMediaBaseWithAVideoExtensionPlay) {
    struct Case {
        const char* url;
        const char* base;
        const char* problem;  // "" for none
    };
    // The refused rows differ from a playable address in one respect each, so a code can be traced
    // to its cause. "/pub/../a.mp4" has the right host and even begins with the base's text, yet
    // gives bad_key: comparing prefixes alone would let it climb out of the base folder. An empty
    // base and an unreadable one have separate codes.
    const Case cases[] = {
        {"https://media.example.com/pub/v/a.mp4", "https://media.example.com/pub", ""},
        {"https://media.example.com/pub/v/a.MOV", "https://media.example.com/pub", ""},  // capitals pass
        {"https://media.example.com/pub/v/a.m4v", "https://media.example.com/pub", ""},
        {"https://media.example.com/pub/v/a.3g2", "https://media.example.com/pub", ""},
        {"https://media.example.com/pub/v/a.mp4?t=1", "https://media.example.com/pub", "query_or_fragment"},
        {"https://media.example.com/pub/v/a.mp4#x", "https://media.example.com/pub", "query_or_fragment"},
        {"https://media.example.com/pub/v/a.webm", "https://media.example.com/pub", "bad_ext"},
        {"https://other.example.com/pub/v/a.mp4", "https://media.example.com/pub", "foreign_origin"},
        {"https://media.example.com/pub/../a.mp4", "https://media.example.com/pub", "bad_key"},
        {"", "https://media.example.com/pub", "empty_url"},
        {"https://media.example.com/pub/v/a.mp4", "", "no_media_base"},
        {"https://media.example.com/pub/v/a.mp4", "not a base", "bad_media_base"},
    };
    for (const Case& c : cases) {
        const auto problem = newsVideoUrlProblem(QString::fromLatin1(c.url), QString::fromLatin1(c.base));
        // A missing problem becomes an empty string, so accepted and refused rows share one
        // comparison.
        EXPECT_EQ(problem.value_or(QString()), QString::fromLatin1(c.problem)) << c.url;
    }
}

// Opening and naming are judged apart. The ftp row gets its host as a name but does not open, and
// "Daily" with no address keeps its name without becoming a link.
TEST(NewsSourceLinkTest, OnlyWebAddressesOpenAndTheNameFallsBackToTheHost) {
    struct Case {
        const char* source;
        const char* url;
        const char* name;
        bool opens;
    };
    const Case cases[] = {
        {"Daily", "https://daily.example.com/a", "Daily", true},
        {"", "https://daily.example.com/a", "daily.example.com", true},
        {"", "http://daily.example.com/a", "daily.example.com", true},
        {"", "HTTPS://Daily.Example.com/a", "daily.example.com", true},
        {"", "javascript:alert(1)", "", false},
        {"", "file:///etc/passwd", "", false},
        {"", "mailto:a@example.com", "", false},
        {"", "ftp://files.example.com/a", "files.example.com", false},
        {"", "intent://scan#Intent;end", "scan", false},
        {"Daily", "", "Daily", false},
        {"", "https://", "", false},
        {"", "just words", "just words", false},  // not an address: shown as written
    };
    for (const Case& c : cases) {
        const QString url = QString::fromLatin1(c.url);
        EXPECT_EQ(newsSourceOpens(url), c.opens) << c.url;
        EXPECT_EQ(newsSourceName(QString::fromLatin1(c.source), url), QString::fromLatin1(c.name)) << c.url;
    }
}

TEST(NewsReportRulesTest, SubmitWaitsForAReasonAndAnHttpsLinkForTheEvidenceReason) {
    struct Case {
        int reason;
        const char* evidence;
        bool ok;
    };
    // Reason 0 is refused as nothing chosen, and 8 is refused although 1 and 7 pass with the same
    // empty evidence. Reason 6 needs a full https link: surrounding spaces are trimmed before the
    // check, but "https:/proof" with its single slash fails.
    const Case cases[] = {
        {0, "", false},
        {1, "", true},
        {7, "", true},
        {8, "", false},
        {6, "", false},
        {6, "http://proof.example.com", false},
        {6, "  https://proof.example.com  ", true},
        {6, "https:/proof", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewsReportRules::canSubmit(c.reason, QString::fromLatin1(c.evidence)), c.ok)
            << c.reason << " " << c.evidence;
    }
    // What is sent is cleaned up as well: four spaces of detail become empty text, and the link
    // loses its outer spaces. The next check cuts a detail of 600 letters to 500.
    EXPECT_EQ(NewsReportRules::input(2, QStringLiteral("    "), QStringLiteral(" https://x.example ")),
              (ReportInput{2, QString(), QStringLiteral("https://x.example")}));
    EXPECT_EQ(NewsReportRules::input(2, QString(600, QLatin1Char('a')), {}).detail.size(), 500);
}

NewsBlock block(const char* t, const char* key = "", const char* thumb = "") {
    NewsBlock b;
    b.t = QString::fromLatin1(t);
    b.key = QString::fromLatin1(key);
    b.thumb = QString::fromLatin1(thumb);
    return b;
}

TEST(NewsBlocksTest, PicturesCountTheirOwnOrdinalsAndShopBlocksCarryTheirData) {
    NewsConfig config;
    config.mediabase = kBase;
    NewsBlock video = block("video", "v/1.mp4");
    NewsBlock shop = block("shop");
    shop.kind = 1;
    shop.merchantid = QStringLiteral("m1");
    shop.productid = QStringLiteral("p9");
    // The pictures stand at places 1, 3 and 4 of the body but become entries 0, 1 and 2 of the
    // picture lists. A body index must therefore not be used as a picture index.
    const QList<NewsBlock> body{video,
                                block("img", "p/1.png", "t/1.png"),
                                block("p"),
                                block("img", "p/2.png"),
                                block("img", "p/3.png", "t/3.png"),
                                shop};
    const NewsPictureUrls pics = newsPictureUrls(body, config);
    EXPECT_EQ(pics.urls, (QStringList{kBase + "/p/1.png", kBase + "/p/2.png", kBase + "/p/3.png"}));
    // An empty thumb gives an empty address; the full picture still loads.
    EXPECT_EQ(pics.thumbs, (QStringList{kBase + "/t/1.png", QString(), kBase + "/t/3.png"}));
    const QList<AppViewBlock> view = newsViewBlocks(body);
    // View blocks, unlike pictures, keep the body's places one for one. The size is asserted first
    // because at() on a shorter list would abort the whole run.
    ASSERT_EQ(view.size(), body.size());
    EXPECT_EQ(view.at(0).kind, QStringLiteral("video"));
    EXPECT_TRUE(view.at(1).data.isEmpty());
    // The view block's own kind comes from the block's t, while the data entry "kind" is the shop
    // block's number 1 turned into text.
    EXPECT_EQ(view.at(5).data.value(QStringLiteral("kind")), QStringLiteral("1"));
    EXPECT_EQ(view.at(5).data.value(QStringLiteral("merchantid")), QStringLiteral("m1"));
    EXPECT_EQ(view.at(5).data.value(QStringLiteral("productid")), QStringLiteral("p9"));
    EXPECT_TRUE(newsPictureUrls({block("p"), video}, config).urls.isEmpty());
}

}  // namespace news_detail_rules_test
}  // namespace zk::test
