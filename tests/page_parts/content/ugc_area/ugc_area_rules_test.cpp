// What an area shows per kind and state: the title's count, the entries to
// the full list and the writers (hidden while their page is not there), the
// closed notice, the summary and whether its tags open the filter, the hint
// and the empty texts.
#include "page_parts/content/ugc/ugc_area_rules.h"

#include "page_parts/content/ugc_area/ugc_area_skinned.h"

#include <gtest/gtest.h>

namespace zk::ugc_area_rules_test {

using UgcAreaRulesTest = test::UgcAreaSkinnedTest;

// The cases fill this by position, as state, canPost, hostCheck, hint, so the field order is part
// of every case. An empty {} gives an open form that takes posts and has no hint.
struct Form {
    UgcAreaState state = UgcAreaState::open;
    bool canPost = true;
    bool hostCheck = false;
    QString hint;
};

// Starts from hiddenOf(), which ugcAreaShowsOf() reports as hidden, and then puts a form and caps
// under the kind, so the area shows. A rating with no values in it is enough to stand for one, and
// owner makes the viewer the target's owner.
UgcAreaData areaOf(const QString& kind, Form f, bool rating = false, bool owner = false, bool tagFilter = false) {
    UgcAreaData a = UgcAreaData::hiddenOf(1, QStringLiteral("88"));
    UgcFormArea form;
    form.state = f.state;
    form.canPost = f.canPost;
    form.hostCheck = f.hostCheck;
    form.postHint = f.hint;
    a.forms.insert(kind, form);
    if (rating) a.rating = UgcRating{};
    if (owner) a.owner = UgcOwnerView{UgcOwnerView::owner, {}};
    UgcCaps caps;
    // The caps are only half of what makes tags tappable; the reach passed to ugcAreaShowsOf() has
    // to allow the filter sheet too.
    if (tagFilter) caps.filters = {QStringLiteral("tag")};
    a.caps.insert(kind, caps);
    return a;
}

TEST_F(UgcAreaRulesTest, TitleCarriesTheCountOnlyWhenCountedAndAboveZero) {
    struct Case {
        QString kind;
        bool hasCount;
        int count;
        QString title;
    };
    // A count of 12 without hasCount is dropped, and so is a counted 0. The qa kind shares the
    // title of comments, so its 2 gives "Comments 2".
    const std::vector<Case> cases = {
        {"review", true, 12, "Reviews 12"}, {"review", false, 12, "Reviews"}, {"comment", true, 0, "Comments"},
        {"note", true, 3, "Notes 3"},       {"qa", true, 2, "Comments 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        UgcFormArea f;
        f.hasCount = c.hasCount;
        f.count = c.count;
        EXPECT_EQ(ugcAreaTitle(c.kind, f), c.title);
    }
}

TEST_F(UgcAreaRulesTest, WhatEachKindShows) {
    // The flags say which pages can be opened. The cases below turn off the first, the comment
    // sheet, and the third, the filter sheet, one at a time.
    const UgcAreaReach all{true, true, true};
    struct Case {
        const char* name;
        QString kind;
        UgcAreaData data;
        // Whether the area has posts to draw, given apart from the data because ugcAreaShowsOf()
        // takes it as its own argument.
        bool posts;
        UgcAreaReach reach;
        // expected
        bool hidden, viewAll, closed, summary, tags;
        QString emptyKey;
        bool writeComment, writeNote;
    };
    // Empty comments keep the entry to the full list while empty reviews and notes do not. An
    // empty review area that has a rating shows the summary in place of an empty text. A note can
    // be written when either canPost or hostCheck is set, except by the owner. The hidden case
    // passes posts and full reach, so nothing else may switch on once the kind is hidden.
    const std::vector<Case> cases = {
        {"empty comments", "comment", areaOf("comment", {}), false, all, false, true, false, false, false,
         "ugc_comment_empty", true, false},
        {"comments without the sheet",
         "comment",
         areaOf("comment", {}),
         true,
         {false, true, true},
         false,
         false,
         false,
         false,
         false,
         "",
         false,
         false},
        {"closed comments", "comment", areaOf("comment", {UgcAreaState::closed, true, false, {}}), true, all, false,
         true, true, false, false, "", false, false},
        {"empty notes", "note", areaOf("note", {}), false, all, false, false, false, false, false, "ugc_note_empty",
         false, true},
        {"notes with posts never view all", "note", areaOf("note", {}), true, all, false, false, false, false, false,
         "", false, true},
        {"the owner writes no notes", "note", areaOf("note", {}, false, true), true, all, false, false, false, false,
         false, "", false, false},
        {"host check offers notes", "note", areaOf("note", {UgcAreaState::open, false, true, {}}), true, all, false,
         false, false, false, false, "", false, true},
        {"empty reviews with a rating", "review", areaOf("review", {}, true), false, all, false, false, false, true,
         false, "", false, false},
        {"reviews with tag filter", "review", areaOf("review", {}, true, false, true), true, all, false, true, false,
         true, true, "", false, false},
        {"tags stay plain without the filter sheet",
         "review",
         areaOf("review", {}, true, false, true),
         true,
         {true, true, false},
         false,
         true,
         false,
         true,
         false,
         "",
         false,
         false},
        {"hidden kind", "review", UgcAreaData::hiddenOf(17, "1"), true, all, true, false, false, false, false, "",
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each expectation reads this one result, and the trace above names the case when one
        // fails.
        const UgcAreaShows s = ugcAreaShowsOf(c.kind, c.data, c.posts, c.reach);
        EXPECT_EQ(s.hidden, c.hidden);
        EXPECT_EQ(s.viewAll, c.viewAll);
        EXPECT_EQ(s.closed, c.closed);
        EXPECT_EQ(s.summary, c.summary);
        EXPECT_EQ(s.tagsTappable, c.tags);
        EXPECT_EQ(s.emptyKey, c.emptyKey);
        EXPECT_EQ(s.writeComment, c.writeComment);
        EXPECT_EQ(s.writeNote, c.writeNote);
    }
}

TEST_F(UgcAreaRulesTest, TheHintShowsOnlyWhileOpenAndNotPostable) {
    struct Case {
        Form form;
        QString hint;
    };
    // Only the first row meets all three conditions: open, not postable and a hint given. Each
    // later row breaks exactly one of them.
    const std::vector<Case> cases = {
        {{UgcAreaState::open, false, false, QStringLiteral("ugc.need_login")}, "need"},
        {{UgcAreaState::open, true, false, QStringLiteral("ugc.need_login")}, ""},
        {{UgcAreaState::closed, false, false, QStringLiteral("ugc.need_login")}, ""},
        {{UgcAreaState::open, false, false, QString()}, ""},
    };
    for (const Case& c : cases) {
        const UgcAreaShows s = ugcAreaShowsOf(QStringLiteral("comment"), areaOf("comment", c.form), true, {});
        // Only emptiness is compared, so "need" stands for any hint text that is not empty.
        EXPECT_EQ(s.hint.isEmpty(), c.hint.isEmpty()) << s.hint.toStdString();
    }
}

}  // namespace zk::ugc_area_rules_test
