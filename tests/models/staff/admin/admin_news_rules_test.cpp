/*
 * Checks the rules behind news moderation and the sensitive word list as plain functions, without
 * any window. Records come from JSON through their fromMap readers or are filled by hand, and the
 * rules turn them into tones, outcomes, addresses, label keys or subtitles. Reader defaults flow
 * into the rules: an article without a score lands in the neutral tone, and a word whose level
 * cannot be read gets the review label.
 */
#include "models/staff/admin/admin_news_rules.h"
#include "models/staff/admin/admin_words.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Arguments left out stay empty, so a row names only what its block type uses: a text, a thumb for
// img, a cover for video. The texts must be Latin-1, as fromLatin1 reads one byte per character.
NewsBlock block(const char* t, const char* text = "", const char* thumb = "", const char* cover = "") {
    NewsBlock b;
    b.t = QString::fromLatin1(t);
    b.text = QString::fromLatin1(text);
    b.thumb = QString::fromLatin1(thumb);
    b.cover = QString::fromLatin1(cover);
    return b;
}

TEST(AdminNewsScore, TonesAtTheirEdgesAndAMissingScoreReadsAsNeutralSixty) {
    // The neutral tone takes its colour from the caller, so this value only has to differ from the
    // two fixed colours for the rows to show that it is passed through.
    constexpr QRgb skin = 0xFF123456;
    struct Case {
        qint64 score;
        QRgb rgb;
    };
    // The rows stand on both sides of each edge: 80 and up is one tone, 50 to 79 neutral, 49 and
    // below the third.
    for (const Case& c : {Case{80, 0xFF007800}, Case{100, 0xFF007800}, Case{79, skin}, Case{50, skin},
                          Case{49, 0xFFFF7800}, Case{0, 0xFFFF7800}}) {
        EXPECT_EQ(newsScoreRgb(newsScoreTone(c.score), skin), c.rgb) << c.score;
    }
    const ReviewItem bare = ReviewItem::fromMap(Json{{"newsid", "7"}, {"title", "t"}});
    EXPECT_EQ(bare.score, 60);
    EXPECT_EQ(newsScoreTone(bare.score), NewsScoreTone::neutral);
    EXPECT_TRUE(bare.ver.isEmpty());
}

// State 1 is done whatever else the reply holds. With state 0 the key decides, and a reply with
// another key or none at all leaves the row where it is.
TEST(AdminNewsModeration, AlreadyHandledCountsAsDoneAChangedArticleReloadsAnythingElseKeepsTheRow) {
    struct Case {
        Json reply;
        ModerationOutcome outcome;
    };
    const QList<Case> cases{
        {Json{{"state", 1}, {"value", Json::object()}}, ModerationOutcome::done},
        {Json{{"state", 0}, {"key", "news.already_handled"}}, ModerationOutcome::done},
        {Json{{"state", 0}, {"key", "news.changed"}}, ModerationOutcome::reload},
        {Json{{"state", 0}, {"key", "system.permission_denied"}}, ModerationOutcome::kept},
        {Json{{"state", 0}}, ModerationOutcome::kept},
    };
    // The dumped reply in the message tells which row failed, as the rows have no names.
    for (const Case& c : cases) EXPECT_EQ(moderationOutcome(Result::fromMap(c.reply)), c.outcome) << c.reply.dump();
}

// The blocks mix five images, two videos and a shop block that carries text, so the limits and the
// choice of block types show in one list.
TEST(AdminNewsCard, TheExcerptJoinsTextBlocksAndMediaShowTheVideoCoverThenThreeThumbs) {
    NewsConfig config;
    config.mediabase = QStringLiteral("https://m.example.com");
    const QList<NewsBlock> blocks{block("h", "Head"), block("img", "", "t1.png"), block("p", "body text"),
                                  block("img", "", "t2.png"), block("shop", "not text"), block("img", "", "t3.png"),
                                  block("video", "", "", "c.png"), block("img", "", "t4.png"), block("quote", "said"),
                                  block("img", "", "t5.png"), block("video", "", "", "c2.png")};
    // Only h, p and quote add to the excerpt, joined by single spaces in block order; the text of
    // the shop block stays out.
    EXPECT_EQ(newsReviewExcerpt(blocks), QStringLiteral("Head body text said"));
    // The first video gives the cover, so c2.png is ignored. Thumbs stop at three, which leaves
    // out t4.png and t5.png, and each name is appended to the media base after a slash.
    const NewsReviewMedia media = newsReviewMedia(blocks, config);
    EXPECT_TRUE(media.hasVideo);
    EXPECT_EQ(media.videoCover, QStringLiteral("https://m.example.com/c.png"));
    EXPECT_EQ(media.thumbs, (QStringList{QStringLiteral("https://m.example.com/t1.png"),
                                         QStringLiteral("https://m.example.com/t2.png"),
                                         QStringLiteral("https://m.example.com/t3.png")}));
    // Without a media base a thumbnail has no address rather than a relative one.
    EXPECT_EQ(newsReviewMedia({block("img", "", "t1.png")}, NewsConfig{}).thumbs, QStringList{QString()});
    EXPECT_TRUE(newsReviewExcerpt({block("img"), block("video")}).isEmpty());
}

// The address is only a fallback: once card.source is set it replaces the address, which is still
// there.
TEST(AdminNewsCard, TheSourceLineNamesTheSourceOrElseItsAddress) {
    NewsDetail d;
    d.sourceurl = QStringLiteral("https://paper.example.com/a");
    EXPECT_EQ(newsSourceText(d), d.sourceurl);
    d.card.source = QStringLiteral("The Paper");
    EXPECT_EQ(newsSourceText(d), QStringLiteral("The Paper"));
}

// Fractions are cut, so 3.9 reads as 3, and a text that is no number reads as 0. Only levels 1 and
// 2 have labels of their own; -1, 0, 3 and 7 share the review one. A word is enabled by state 1 or
// "1" alone, so 2, null and an absent state all read as off.
TEST(SensitiveWordRecord, ReadsLevelsAndStatesOfEveryShape) {
    struct Case {
        Json map;
        qint64 level;
        bool enabled;
        const char* label;
    };
    const QList<Case> cases{
        {Json{{"level", 1}, {"state", 1}}, 1, true, "admin_word_block"},
        {Json{{"level", "2"}, {"state", 0}}, 2, false, "admin_word_mask"},
        {Json{{"level", 3.9}}, 3, false, "admin_word_review"},
        {Json{{"level", "-1"}, {"state", "1"}}, -1, true, "admin_word_review"},
        {Json{{"level", 7}, {"state", 2}}, 7, false, "admin_word_review"},
        {Json{{"level", "two"}, {"state", nullptr}}, 0, false, "admin_word_review"},
    };
    for (const Case& c : cases) {
        const SensitiveWord w = SensitiveWord::fromMap(c.map);
        EXPECT_EQ(w.level, c.level) << c.map.dump();
        EXPECT_EQ(w.enabled, c.enabled) << c.map.dump();
        EXPECT_EQ(sensitiveWordLevelKey(w.level), QString::fromLatin1(c.label)) << c.map.dump();
    }
    const SensitiveWord text = SensitiveWord::fromMap(Json{{"wordid", 12}, {"word", "spam"}, {"lang", nullptr}});
    EXPECT_EQ(text.wordid, QStringLiteral("12"));
    EXPECT_EQ(text.word, QStringLiteral("spam"));
    EXPECT_TRUE(text.lang.isEmpty());
}

// The same word is filled step by step. The remark is set before the language, yet the language
// comes first in the text, so the order is fixed by the function.
TEST(SensitiveWordRecord, TheSubtitleLeavesOutAnEmptyLanguageAndRemark) {
    SensitiveWord w;
    EXPECT_EQ(sensitiveWordSubtitle(w, QStringLiteral("Block")), QStringLiteral("Block"));
    w.remark = QStringLiteral("scam");
    EXPECT_EQ(sensitiveWordSubtitle(w, QStringLiteral("Block")), QStringLiteral("Block · scam"));
    w.lang = QStringLiteral("ms");
    EXPECT_EQ(sensitiveWordSubtitle(w, QStringLiteral("Block")), QStringLiteral("Block · ms · scam"));
}

}  // namespace
}  // namespace zk
