// What a review tile and a rating summary show, as text: badges, the edited
// mark, dimension lines with and without a translation, the five bars, the
// follow-up's days, the like count and when the owner may answer.
#include "services/content/ugc/ugc_review_rules.h"

#include "services/content/ugc/ugc_types.h"
#include "page_parts/content/ugc_area/ugc_area_skinned.h"

#include <gtest/gtest.h>

namespace zk::ugc_review_rules_test {

using UgcReviewRulesTest = test::UgcAreaSkinnedTest;

constexpr qint64 kHour = 3'600'000;
// Any base time would do except zero, which ugcFollowupDays() takes as a missing time.
constexpr qint64 kT0 = 1'767'000'000'000;

// A review area with the switches that the tile rules read. The order of dims matters:
// ugcDimLine() writes the scores in this order, whatever order the post holds them in.
UgcAreaData reviews(bool open, int replyMode, bool owner, bool like) {
    UgcAreaData a = UgcAreaData::hiddenOf(19, QStringLiteral("p1"));
    UgcFormArea f;
    f.state = open ? UgcAreaState::open : UgcAreaState::closed;
    a.forms.insert(QStringLiteral("review"), f);
    UgcCaps caps;
    caps.replyMode = replyMode;
    caps.like = like;
    caps.likeLabel = QStringLiteral("useful");
    caps.dims = {QStringLiteral("quality"), QStringLiteral("fit"), QStringLiteral("service")};
    a.caps.insert(QStringLiteral("review"), caps);
    if (owner) a.owner = UgcOwnerView{UgcOwnerView::owner, {}};
    return a;
}

TEST_F(UgcReviewRulesTest, BadgesEditedMarkAndLikeText) {
    EXPECT_EQ(ugcPinnedKey(2), QStringLiteral("ugc_pinned_ops"));
    EXPECT_EQ(ugcPinnedKey(1), QStringLiteral("ugc_pinned"));
    EXPECT_EQ(ugcPinnedKey(0), QString());
    // A count of 0 or 1 gives the bare word; a number appears only from the second edit on.
    EXPECT_EQ(ugcEditedText(0), QStringLiteral("Edited"));
    EXPECT_EQ(ugcEditedText(1), QStringLiteral("Edited"));
    EXPECT_EQ(ugcEditedText(3), QStringLiteral("Edited 3 times"));
    const UgcCaps caps = reviews(true, 0, false, true).capsOf(QStringLiteral("review"));
    struct Case {
        int likes;
        QString text;
    };
    // The label comes from the caps. A zero count is left off, 999 is written in full and 1500 is
    // shortened to 1.5K.
    for (const Case& c : {Case{0, "Useful"}, Case{1, "Useful 1"}, Case{999, "Useful 999"}, Case{1500, "Useful 1.5K"}}) {
        SCOPED_TRACE(c.likes);
        EXPECT_EQ(ugcReviewLikeText(caps, c.likes), c.text);
    }
}

TEST_F(UgcReviewRulesTest, OwnerBadgeTakesTheTypesOwnKeyFirst) {
    UgcTypes types;
    UgcTypeSpec store;
    store.type = 17;
    store.ownerBadge = QStringLiteral("ugc_pinned");  // any key the pack has
    types.add(store);
    UgcTypeSpec product;
    product.type = 19;
    types.add(product);
    struct Case {
        int type, form;
        QString text;
    };
    // Type 17 has a badge key of its own, so that wins over the form. Type 19 has none and goes by
    // form: 3 and 7 read as the owner's reply, 1 as the author. Type 42 was not added at all and
    // still gets a text from its form.
    for (const Case& c : {Case{17, 3, "Pinned"}, Case{19, 3, "Owner's reply"}, Case{19, 7, "Owner's reply"},
                          Case{19, 1, "Author"}, Case{42, 2, "Author"}}) {
        SCOPED_TRACE(c.type * 10 + c.form);
        EXPECT_EQ(ugcOwnerBadge(&types, c.type, c.form), c.text);
    }
    // Without a type list, type 17 loses its own key and falls back to the text for form 3.
    EXPECT_EQ(ugcOwnerBadge(nullptr, 17, 3), QStringLiteral("Owner's reply"));
}

TEST_F(UgcReviewRulesTest, DimensionLineFollowsTheCapsAndFallsBackToTheKey) {
    UgcPost post;
    post.dims = {{QStringLiteral("service"), 4},
                 {QStringLiteral("quality"), 5},
                 {QStringLiteral("fit"), 3},
                 {QStringLiteral("smell"), 1}};
    const UgcCaps caps = reviews(true, 0, false, false).capsOf(QStringLiteral("review"));
    EXPECT_EQ(ugcDimLine(post, caps), QStringLiteral("Quality 5 · fit 3 · Service 4"))
        << "caps' order, untranslated key raw, unlisted key left out";
    post.dims.remove(QStringLiteral("fit"));
    EXPECT_EQ(ugcDimLine(post, caps), QStringLiteral("Quality 5 · Service 4"))
        << "a listed key without a score is skipped";
    EXPECT_EQ(ugcDimLine(UgcPost{}, caps), QString());
    UgcRating r;
    // The averages are written out as given, and here too a key with no translation stays raw.
    r.dims = {{QStringLiteral("quality"), QStringLiteral("4.5")}, {QStringLiteral("zz"), QStringLiteral("3.0")}};
    EXPECT_EQ(ugcDimAverages(r), (QStringList{QStringLiteral("Quality 4.5"), QStringLiteral("zz 3.0")}));
}

TEST_F(UgcReviewRulesTest, BarsAreFractionsOfTheLargestFromFiveDown) {
    struct Case {
        QList<int> dist;
        QList<double> bars;
    };
    // The input runs from one star to five and the bars from five down to one. With 0, 0, 1, 2, 4
    // the largest is 4, so five stars fill the bar, four take 2/4 = 0.5 and three 1/4 = 0.25. All
    // zeros must not divide by zero, and a negative count is taken as none.
    const std::vector<Case> cases = {
        {{0, 0, 1, 2, 4}, {1, 0.5, 0.25, 0, 0}},
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {{3}, {0, 0, 0, 0, 1}},  // a short list counts the missing stars as none
        {{-2, 0, 0, 0, 2}, {1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.dist));
        EXPECT_EQ(ugcRatingBars(c.dist), c.bars);
    }
}

TEST_F(UgcReviewRulesTest, FollowupDaysTruncateAndNeedBothTimes) {
    struct Case {
        qint64 review, followup;
        int days;
        QString heading;
    };
    // 36 hours are one and a half days and count as 1; 5 hours count as 0. If a zero review time
    // were not caught, the third row would come out at more than 20,000 days.
    const std::vector<Case> cases = {
        {kT0, kT0 + 36 * kHour, 1, "Added 1 day later"},
        {kT0, kT0 + 5 * kHour, 0, "Added the same day"},
        {0, kT0, 0, "Added the same day"},
        {kT0, 0, 0, "Added the same day"},
        {kT0, kT0 + 72 * kHour, 3, "Added 3 days later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.followup - c.review);
        UgcPost review, f;
        review.createMs = c.review;
        f.createMs = c.followup;
        // The follow-up is the first argument and the review it belongs to the second.
        EXPECT_EQ(ugcFollowupDays(f, review), c.days);
        EXPECT_EQ(ugcFollowupHeading(f, review), c.heading);
    }
}

TEST_F(UgcReviewRulesTest, TheOwnerAnswersOnlyOpenUnansweredReviewsInReplyModeTwo) {
    struct Case {
        const char* name;
        UgcAreaData area;
        bool answered;
        bool field;
    };
    // The first row meets every condition and each later one breaks a single condition, so a
    // failure points at the check that is wrong.
    const std::vector<Case> cases = {
        {"owner, open, mode 2", reviews(true, 2, true, true), false, true},
        {"already answered", reviews(true, 2, true, true), true, false},
        {"not the owner", reviews(true, 2, false, true), false, false},
        {"closed", reviews(false, 2, true, true), false, false},
        {"users reply instead", reviews(true, 1, true, true), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UgcPost post;
        // An empty post is enough, as only the presence of an answer counts.
        if (c.answered) post.ownerReply = std::make_shared<const UgcPost>();
        EXPECT_EQ(ugcOwnerMayReply(post, c.area), c.field);
    }
    // The like needs both an open area and the cap; being the owner plays no part in these checks.
    EXPECT_TRUE(ugcReviewLikeShown(reviews(true, 0, false, true)));
    EXPECT_FALSE(ugcReviewLikeShown(reviews(false, 0, false, true)));
    EXPECT_FALSE(ugcReviewLikeShown(reviews(true, 0, false, false)));
    // Zero means that no limit was set and gives 300; a limit that was set is kept.
    EXPECT_EQ(ugcOwnerReplyMax(0), 300);
    EXPECT_EQ(ugcOwnerReplyMax(120), 120);
}

TEST_F(UgcReviewRulesTest, OnlySixHotTagsShow) {
    QList<UgcTag> tags;
    // The last field rises with i, so a sort by it, highest first, would start at t8. Expecting t0
    // to t5 shows that the given order is kept.
    for (int i = 0; i < 9; ++i) tags << UgcTag{QString::number(i), QStringLiteral("t%1").arg(i), i};
    EXPECT_EQ(ugcShownHotTags(tags), tags.mid(0, 6));
    EXPECT_EQ(ugcTagLine(tags.mid(0, 2)), QStringLiteral("t0 · t1"));
}

}  // namespace zk::ugc_review_rules_test
