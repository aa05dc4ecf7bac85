// How post texts are cut for display and how a draft turns picked people into
// mention segments and back: offsets in code points, the typed "@" in UTF-16
// units, lengths in user-perceived characters.
#include "services/content/ugc/ugc_compose_draft.h"
#include "services/content/ugc/ugc_rich_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace zk::test {

namespace ugc_text_rules_test_detail {

// Checks two halves that must agree: ugcRichPieces cuts a text at its segments for display, and
// UgcComposeDraft produces such segments from the people picked. Most tests walk a table of named
// cases, with seg and who building the inputs and shown flattening pieces into strings. The draft
// tests also feed results back, from richOf into ugcRichPieces and from load into richOf, so a
// change to the offset units on one side alone shows up. The last test follows one draft through
// editing, snapshot, clear, restore and dispose.
UgcRichSeg seg(const char* t, int at, int len, const char* uid = "", const QString& url = {}) {
    UgcRichSeg s;
    s.t = QString::fromLatin1(t);
    s.at = at;
    s.len = len;
    s.uid = QString::fromLatin1(uid);
    s.url = url;
    return s;
}

UgcMentionCandidate who(const char* userid, const QString& name) {
    UgcMentionCandidate c;
    c.userid = QString::fromLatin1(userid);
    c.name = name;
    return c;
}

// Each piece as "text" or "[text]" for a segment piece.
QStringList shown(const QList<UgcRichPiece>& pieces) {
    QStringList out;
    // The brackets put text and kind into one string, so a single list comparison checks both.
    for (const UgcRichPiece& p : pieces) out << (p.seg ? QLatin1Char('[') + p.text + QLatin1Char(']') : p.text);
    return out;
}

// One code point but two UTF-16 units, so any mix-up of the two units moves an offset by one for
// each emoji before it.
const QString kSmile = QString::fromUcs4(U"\U0001F600");

}  // namespace ugc_text_rules_test_detail

TEST(UgcRichPiecesTest, CutsOnlyValidSegmentsInCodePoints) {
    namespace d = ugc_text_rules_test_detail;
    const QString url = QStringLiteral("https://a.io");
    struct Case {
        const char* name;
        QString text;
        QList<UgcRichSeg> segs;
        QStringList want;
    };
    // Offsets count code points: after two emoji and a space the mention starts at 3, where UTF-16
    // would say 5. A segment that breaks a rule is dropped whole, not trimmed: in "@ann" a length
    // of 5 runs past the end, so the text stays plain. In "@ann@bo" the first segment covers 0 to
    // 3, so the one starting at 2 is dropped and "@bo" stays plain. A link needs https and a text
    // equal to its url. Empty text still gives one empty piece.
    const std::vector<Case> cases = {
        {"no segments", QStringLiteral("hi"), {}, {QStringLiteral("hi")}},
        {"empty text", QString(), {d::seg("mention", 0, 2)}, {QString()}},
        {"emoji before a mention counts once",
         d::kSmile + d::kSmile + QStringLiteral(" @ann hi"),
         {d::seg("mention", 3, 4, "u1")},
         {d::kSmile + d::kSmile + QStringLiteral(" "), QStringLiteral("[@ann]"), QStringLiteral(" hi")}},
        {"mention text without @", QStringLiteral("ann x"), {d::seg("mention", 0, 3)}, {QStringLiteral("ann x")}},
        {"https link",
         QStringLiteral("see https://a.io now"),
         {d::seg("link", 4, 12, "", url)},
         {QStringLiteral("see "), QStringLiteral("[https://a.io]"), QStringLiteral(" now")}},
        {"plain http link",
         QStringLiteral("see http://a.io"),
         {d::seg("link", 4, 11, "", QStringLiteral("http://a.io"))},
         {QStringLiteral("see http://a.io")}},
        {"link text differs from url",
         QStringLiteral("see https://b.io"),
         {d::seg("link", 4, 12, "", url)},
         {QStringLiteral("see https://b.io")}},
        {"same start: first given wins",
         QStringLiteral("@ann @bo"),
         {d::seg("mention", 0, 4, "a"), d::seg("mention", 0, 2, "b"), d::seg("mention", 5, 3, "c")},
         {QStringLiteral("[@ann]"), QStringLiteral(" "), QStringLiteral("[@bo]")}},
        {"overlap is plain",
         QStringLiteral("@ann@bo"),
         {d::seg("mention", 0, 4), d::seg("mention", 2, 3)},
         {QStringLiteral("[@ann]"), QStringLiteral("@bo")}},
        {"past the end, empty, negative, other kind",
         QStringLiteral("@ann"),
         {d::seg("mention", 0, 5), d::seg("mention", 0, 0), d::seg("mention", -1, 2), d::seg("bold", 0, 4)},
         {QStringLiteral("@ann")}},
        {"sorted by start",
         QStringLiteral("@a @b"),
         {d::seg("mention", 3, 2, "b"), d::seg("mention", 0, 2, "a")},
         {QStringLiteral("[@a]"), QStringLiteral(" "), QStringLiteral("[@b]")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<UgcRichPiece> pieces = ugcRichPieces(c.text, c.segs);
        EXPECT_EQ(d::shown(pieces), c.want);
        // The text of a dropped segment must come back as plain text, so the pieces joined always
        // equal the input, whatever the segments were.
        QString joined;
        for (const UgcRichPiece& p : pieces) joined += p.text;
        EXPECT_EQ(joined, c.text);  // no gaps, no overlaps
    }
}

TEST(UgcRichPiecesTest, CountsCodePointsAndGraphemes) {
    namespace d = ugc_text_rules_test_detail;
    // QString::size() would give 3 here, two units for the emoji and one for the letter.
    EXPECT_EQ(ugcCodePoints(d::kSmile + QStringLiteral("a")), 2);
    // A thumb followed by a skin tone: two code points and four UTF-16 units, but one character to
    // the reader.
    const QString thumbTone = QString::fromUcs4(U"\U0001F44D\U0001F3FD");
    struct Case {
        QString text;
        int graphemes;
    };
    // The heart with its variation selector is two code points and one grapheme. The "e" with a
    // combining accent counts as one, so with the "x" three code points make 2.
    for (const Case& c : {Case{QString(), 0}, Case{QStringLiteral("ab"), 2}, Case{d::kSmile, 1}, Case{thumbTone, 1},
                          Case{QString::fromUcs4(U"\u2764\uFE0F"), 1}, Case{QStringLiteral("e\u0301x"), 2}}) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ugcGraphemes(c.text), c.graphemes);
    }
    EXPECT_TRUE(ugcWordChar(QChar(0x00F6)));  // ö
    EXPECT_TRUE(ugcWordChar(QChar(0x4E2D)));  // 中
    EXPECT_TRUE(ugcWordChar(QLatin1Char('_')));
    EXPECT_FALSE(ugcWordChar(QLatin1Char(',')));
    // The function sees one UTF-16 unit at a time, so an emoji reaches it as half of a surrogate
    // pair; that half must not pass for a letter.
    EXPECT_FALSE(ugcWordChar(d::kSmile[0]));
}

TEST(UgcComposeDraftTest, RichOfMatchesPickedPeopleAsWholeWords) {
    namespace d = ugc_text_rules_test_detail;
    struct Seg {
        int at;
        int len;
        const char* uid;
    };
    struct Case {
        const char* name;
        QList<UgcMentionCandidate> picked;
        QString text;
        std::vector<Seg> want;
    };
    const UgcMentionCandidate ann = d::who("a", QStringLiteral("ann"));
    // A mention must stand as a whole word: "@anna" goes to anna although ann was picked first,
    // and a letter or underscore touching the name prevents a match, while brackets, commas and
    // emoji do not. In "(@ann) @ann," the matches start at 1 and 7, each 4 long with the "@".
    // Picking someone twice does not invent a second segment when the text has one occurrence, and
    // a person without a user id gives none.
    const std::vector<Case> cases = {
        {"nothing picked", {}, QStringLiteral("@ann"), {}},
        {"picked twice, two occurrences", {ann, ann}, QStringLiteral("@ann xy @ann"), {{0, 4, "a"}, {8, 4, "a"}}},
        {"picked twice, one occurrence", {ann, ann}, QStringLiteral("hi @ann"), {{3, 4, "a"}}},
        {"ann inside anna", {ann, d::who("b", QStringLiteral("anna"))}, QStringLiteral("@anna hi"), {{0, 5, "b"}}},
        {"emoji before", {ann}, d::kSmile + QStringLiteral("@ann"), {{1, 4, "a"}}},
        {"brackets and comma", {ann, ann}, QStringLiteral("(@ann) @ann,"), {{1, 4, "a"}, {7, 4, "a"}}},
        {"letter before or after", {ann}, QStringLiteral("x@ann @ann\u00F6 @ann_"), {}},
        {"empty user id", {d::who("", QStringLiteral("ann"))}, QStringLiteral("@ann"), {}},
        {"name in another script",
         {d::who("z", QStringLiteral("\u738B\u4E94"))},
         QStringLiteral("hi @\u738B\u4E94!"),
         {{3, 3, "z"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UgcComposeDraft draft;
        draft.load(QString(), {});
        // insertMention also writes into the text, but setValue then replaces that text and keeps
        // the picked people, so only the list carries over into richOf.
        for (const UgcMentionCandidate& m : c.picked) draft.insertMention(m);
        draft.setValue(c.text, int(c.text.size()));
        const QList<UgcRichSeg> got = draft.richOf(c.text);
        // The loop below indexes both lists, so a wrong size has to stop the test here.
        ASSERT_EQ(got.size(), qsizetype(c.want.size()));
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(got[qsizetype(i)].t, QStringLiteral("mention"));
            EXPECT_EQ(got[qsizetype(i)].at, c.want[i].at);
            EXPECT_EQ(got[qsizetype(i)].len, c.want[i].len);
            EXPECT_EQ(got[qsizetype(i)].uid, QString::fromLatin1(c.want[i].uid));
            EXPECT_TRUE(got[qsizetype(i)].url.isEmpty());
        }
        // The count follows the mentions found in the current text, not the number of picks: two
        // picks of ann with one "@ann" give 1.
        EXPECT_EQ(draft.mentionCount(), int(c.want.size()));
        // What richOf cuts, the display cuts back to the same mentions.
        int marked = 0;
        for (const UgcRichPiece& p : ugcRichPieces(c.text, got)) marked += p.seg ? 1 : 0;
        EXPECT_EQ(marked, int(c.want.size()));
    }
}

TEST(UgcComposeDraftTest, LoadKeepsOnlyUsableMentionSegments) {
    namespace d = ugc_text_rules_test_detail;
    // In code points the emoji is 0, "@bob" covers 2 to 5 and "@al" covers 11 to 13, with 16 in
    // all.
    const QString text = d::kSmile + QStringLiteral(" @bob and @al x");
    UgcComposeDraft draft;
    // Only the first and the last survive. Of the others, one is a link, one covers just the "@"
    // with no name, one starts below 0, one would end at 18 of 16, and one starts at the emoji
    // instead of an "@".
    draft.load(text, {d::seg("mention", 2, 4, "b"), d::seg("link", 2, 4, "l"), d::seg("mention", 11, 1, "one"),
                      d::seg("mention", -1, 3, "neg"), d::seg("mention", 13, 5, "far"), d::seg("mention", 0, 3, "noat"),
                      d::seg("mention", 11, 3, "al")});
    QStringList names;
    QStringList ids;
    for (const UgcMentionCandidate& m : draft.mentions()) {
        names << m.name;
        ids << m.userid;
        EXPECT_TRUE(m.sn.isEmpty());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("bob"), QStringLiteral("al")}));
    EXPECT_EQ(ids, (QStringList{QStringLiteral("b"), QStringLiteral("al")}));
    EXPECT_EQ(draft.rawText(), text);
    // The caret counts UTF-16 units, so it ends at 17 although the text has 16 code points.
    EXPECT_EQ(draft.selectionBase(), int(text.size()));
    // Sending the loaded text unchanged gives the same segments back.
    const QList<UgcRichSeg> back = draft.richOf(text);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].at, 2);
    EXPECT_EQ(back[1].at, 11);
}

TEST(UgcComposeDraftTest, TypedAtFiresOnlyForOneAtTypedAtTheCaret) {
    namespace d = ugc_text_rules_test_detail;
    struct Case {
        const char* name;
        QString before;
        QString after;
        int caret;
        bool fires;
    };
    // The handler fires when the new text is the old one plus a single "@" just before the caret.
    // The caret is in UTF-16 units, hence 3 after an emoji and "@". Replacing "a" by "@" leaves
    // the length unchanged and deleting shortens it, so neither fires even though an "@" stands
    // before the caret.
    const std::vector<Case> cases = {
        {"at on empty", QString(), QStringLiteral("@"), 1, true},
        {"after a word", QStringLiteral("hi "), QStringLiteral("hi @"), 4, true},
        {"in the middle", QStringLiteral("ab"), QStringLiteral("a@b"), 2, true},
        {"after an emoji", d::kSmile, d::kSmile + QStringLiteral("@"), 3, true},
        {"caret elsewhere", QStringLiteral("ab"), QStringLiteral("a@b"), 3, false},
        {"pasted with more", QStringLiteral("hi"), QStringLiteral("hi@x"), 3, false},
        {"selection replaced", QStringLiteral("a"), QStringLiteral("@"), 1, false},
        {"deleted", QStringLiteral("@a"), QStringLiteral("@"), 1, false},
        {"another character", QStringLiteral("a"), QStringLiteral("ab"), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UgcComposeDraft draft;
        int calls = 0;
        int owner = 0;
        // The starting text is set before the handler, so only the second setValue can be counted.
        draft.setValue(c.before, int(c.before.size()));
        // The address of owner serves only as an identity for the handler; its value is never
        // read.
        draft.setOnAt(&owner, [&] { ++calls; });
        draft.setValue(c.after, c.caret);
        EXPECT_EQ(calls, c.fires ? 1 : 0);
    }
    // Inserting "@" by code, or typing with no handler, calls nothing; a
    // handler is only cleared by its own owner.
    UgcComposeDraft draft;
    int calls = 0;
    int mine = 0;
    int other = 0;
    draft.setOnAt(&mine, [&] { ++calls; });
    draft.insertText(QStringLiteral("@"));
    EXPECT_EQ(calls, 0);
    // A clear from another owner is ignored, so a late clean-up by one owner cannot remove a
    // handler that belongs to another.
    draft.clearOnAt(&other);
    EXPECT_TRUE(draft.hasOnAt());
    // insertText already left one "@" in the draft, so this adds exactly one more at the caret.
    draft.setValue(QStringLiteral("@@"), 2);
    EXPECT_EQ(calls, 1);
    draft.clearOnAt(&mine);
    draft.setValue(QStringLiteral("@@@"), 3);
    EXPECT_EQ(calls, 1);
}

TEST(UgcComposeDraftTest, InsertsAtTheCaretAndSnapshotsUntrimmed) {
    namespace d = ugc_text_rules_test_detail;
    const UgcMentionCandidate ann = d::who("a", QStringLiteral("ann"));
    struct Case {
        const char* name;
        QString text;
        int base;
        int extent;
        bool afterTypedAt;
        QString want;
        int caret;
    };
    // With afterTypedAt set, the "@" before the caret is reused: "hi @" becomes "hi @ann " with
    // the caret at 8. If none is there, the mention brings its own. A caret of 9 in "hi" is pulled
    // back to 2, giving "hi@ann " and caret 7. A selection is not replaced: with 1 to 4 selected
    // in "hello" the mention goes in at 1 and all the letters stay.
    const std::vector<Case> cases = {
        {"after a typed @", QStringLiteral("hi @"), 4, 4, true, QStringLiteral("hi @ann "), 8},
        {"asked after @ but none there", QStringLiteral("hi x"), 3, 3, true, QStringLiteral("hi @ann x"), 8},
        {"in the middle", QStringLiteral("hi x"), 3, 3, false, QStringLiteral("hi @ann x"), 8},
        {"caret past the end", QStringLiteral("hi"), 9, 9, false, QStringLiteral("hi@ann "), 7},
        {"selection kept", QStringLiteral("hello"), 1, 4, false, QStringLiteral("h@ann ello"), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UgcComposeDraft draft;
        draft.setValue(c.text, c.base, c.extent);
        draft.insertMention(ann, c.afterTypedAt);
        EXPECT_EQ(draft.rawText(), c.want);
        EXPECT_EQ(draft.selectionBase(), c.caret);
        EXPECT_EQ(draft.mentions().size(), 1);
    }

    UgcComposeDraft draft;
    // Unlike insertMention, insertText replaces the selection: "el" gives way to "X" and the caret
    // lands after it, at 2.
    draft.setValue(QStringLiteral("hello"), 1, 3);
    draft.insertText(QStringLiteral("X"));
    EXPECT_EQ(draft.rawText(), QStringLiteral("hXlo"));
    EXPECT_EQ(draft.selectionBase(), 2);
    // A position of -1 means there is no caret, so the text goes to the end; the emoji adds two
    // units, which puts the caret at 4.
    draft.setValue(QStringLiteral("ab"), -1, -1);
    draft.insertText(d::kSmile);
    EXPECT_EQ(draft.rawText(), QStringLiteral("ab") + d::kSmile);
    EXPECT_EQ(draft.selectionBase(), 4);

    // Picked, then deleted from the text: kept in the list, no segment.
    draft.clear();
    draft.insertMention(ann);
    EXPECT_EQ(draft.mentionCount(), 1);
    draft.setValue(QStringLiteral("  "), 2);
    EXPECT_EQ(draft.mentions().size(), 1);
    EXPECT_EQ(draft.mentionCount(), 0);

    // Typing the name again is enough to make it a mention, since the earlier pick is still in the
    // list.
    draft.setValue(QStringLiteral("  @ann  "), 8);
    UgcPost quoted;
    quoted.postid = QStringLiteral("p1");
    draft.setQuote(quoted);
    const UgcDraftSnap snap = draft.snapshot();
    EXPECT_EQ(snap.text, QStringLiteral("  @ann  "));
    // text() trims while rawText() and the snapshot keep the spaces, so a restored draft has the
    // caret and text exactly as they were typed.
    EXPECT_EQ(draft.text(), QStringLiteral("@ann"));
    draft.clear();
    EXPECT_FALSE(draft.quote().has_value());
    EXPECT_TRUE(draft.mentions().isEmpty());
    // Set again after the clear, so the check below can tell a quote left alone from one that
    // restore removed.
    draft.setQuote(quoted);
    draft.restore(snap);
    EXPECT_EQ(draft.rawText(), snap.text);
    EXPECT_EQ(draft.selectionBase(), 8);
    EXPECT_EQ(draft.mentions().size(), 1);
    ASSERT_TRUE(draft.quote().has_value());  // restore leaves the quote alone
    // richOf looks at the string it is handed, so pass it the same trimmed text that is sent, or
    // the offsets would be off by the leading spaces.
    EXPECT_EQ(draft.richOf(draft.text()).size(), 1);

    // Disposing twice must do no harm. Afterwards an edit is ignored, while the last text can
    // still be read.
    draft.dispose();
    draft.dispose();
    draft.insertText(QStringLiteral("x"));
    EXPECT_EQ(draft.rawText(), snap.text);
}

}  // namespace zk::test
