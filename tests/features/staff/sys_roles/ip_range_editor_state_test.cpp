/*
 * Tests the state behind the IP range editor without any widget: parsing a text into ranges, the
 * line being typed, pasting, removal and the count labels. Tokens that parse move from the text
 * into `nets()`, refused ones are kept in `bad()`, and `note()` tells of duplicates and the limit.
 * Expected notes and labels are built with the same translation keys as the editor's, so the
 * checks do not depend on the wording.
 */
#include "features/staff/sys_roles/ip_range_editor_state.h"

#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

QStringList texts(const QList<Cidr>& nets) {
    QStringList out;
    for (const Cidr& c : nets) out << c.toString();
    return out;
}

// `dup` takes the number of repeats refused, whereas `over` below takes the limit itself and not
// how many ranges were too many.
QString dup(int n) { return zk::tr(QStringLiteral("sys_ip_dup"), {{QStringLiteral("n"), QString::number(n)}}); }
QString over(int n) { return zk::tr(QStringLiteral("sys_ip_over"), {{QStringLiteral("n"), QString::number(n)}}); }

TEST(IpRangeEditorState, InitialDropsUnparsableKeepsOrderAndRepeats) {
    IpRangeEditorState s({QStringLiteral("10.1.2.3/8"), QStringLiteral("junk"), QStringLiteral("::1"), QStringLiteral("10.0.0.0/8")},
                         {}, 32);
    EXPECT_EQ(texts(s.nets()), (QStringList{"10.0.0.0/8", "::1/128", "10.0.0.0/8"}));
    EXPECT_TRUE(s.bad().isEmpty());
    EXPECT_TRUE(s.note().isEmpty());
}

TEST(IpRangeEditorState, AddRawRefusesCountsDuplicatesAndTheLimit) {
    struct Case {
        const char* name;
        QStringList initial;
        int max;
        QString text;
        QStringList nets;
        QStringList bad;
        QString note;
    };
    QStringList full;
    for (int i = 0; i < 32; ++i) full << QStringLiteral("10.0.%1.0/24").arg(i);
    const Case cases[] = {
        {"normalised duplicate", {"10.0.0.0/8"}, 32, "10.1.2.3/8", {"10.0.0.0/8"}, {}, dup(1)},
        {"twice in one text", {}, 32, "1.2.3.4, 1.2.3.4", {"1.2.3.4/32"}, {}, dup(1)},
        {"bad kept in order", {}, 32, "x 1.1.1.1 y", {"1.1.1.1/32"}, {"x", "y"}, {}},
        {"over the limit", full, 32, "11.0.0.0/8", full, {}, over(32)},
        {"both notes", {"1.1.1.1"}, 2, "1.1.1.1 2.2.2.2 3.3.3.3", {"1.1.1.1/32", "2.2.2.2/32"}, {},
         dup(1) + QStringLiteral(" · ") + over(2)},
        {"separators only", {}, 32, " ,; ", {}, {}, {}},
    };
    for (const Case& c : cases) {
        IpRangeEditorState s(c.initial, {}, c.max);
        const QStringList rejected = s.addRaw(c.text);
        EXPECT_EQ(rejected, c.bad) << c.name;
        EXPECT_EQ(s.bad(), c.bad) << c.name;
        EXPECT_EQ(texts(s.nets()), c.nets) << c.name;
        EXPECT_EQ(s.note(), c.note) << c.name;
    }
    // The next addition replaces both the refused tokens and the note.
    IpRangeEditorState s({QStringLiteral("1.1.1.1")}, {}, 32);
    // Leaves one repeat and one bad token behind, so that there is something for the next call to
    // replace.
    s.addRaw(QStringLiteral("1.1.1.1 bad"));
    s.addRaw(QStringLiteral("2.2.2.2"));
    EXPECT_TRUE(s.bad().isEmpty());
    EXPECT_TRUE(s.note().isEmpty());
}

TEST(IpRangeEditorState, TheLineTakesATokenOnceASeparatorFollows) {
    struct Case {
        const char* typed;
        QStringList nets;
        QString line;
    };
    const Case cases[] = {
        {"10.0.0.1", {}, "10.0.0.1"},
        {"10.0.0.1,", {"10.0.0.1/32"}, ""},
        {"10.0.0.1 10.0.0.", {"10.0.0.1/32"}, "10.0.0."},
        {"word ", {}, "word"},
        {"word 1.2.3.4;5.6", {"1.2.3.4/32"}, "word 5.6"},
        {"   ", {}, "   "},
        {"::1\n2001:db8::/32\uFF0C", {"::1/128", "2001:db8::/32"}, ""},
    };
    for (const Case& c : cases) {
        IpRangeEditorState s({}, {}, 32);
        // The last case ends in a full-width comma, which counts as a separator and needs UTF-8
        // decoding.
        const QString typed = QString::fromUtf8(c.typed);
        s.edited(typed, int(typed.size()));
        EXPECT_EQ(texts(s.nets()), c.nets) << c.typed;
        EXPECT_EQ(s.line(), c.line) << c.typed;
        // Taking tokens out shortens the line, so the cursor must move to the new end and not keep
        // its old index.
        EXPECT_EQ(s.cursor(), int(s.line().size())) << c.typed;
    }
    IpRangeEditorState s({}, {}, 32);
    s.edited(QStringLiteral("word "), 5);
    EXPECT_EQ(s.bad(), QStringList{QStringLiteral("word")});
    EXPECT_TRUE(s.pending());
    // Emptying the line is enough to end the pending state.
    s.edited(QString(), 0);
    EXPECT_FALSE(s.pending());
}

TEST(IpRangeEditorState, SubmitAndPaste) {
    IpRangeEditorState s({}, {}, 32);
    s.edited(QStringLiteral("10.0.0.0/8 nope"), 15);
    s.submit();
    EXPECT_EQ(texts(s.nets()), QStringList{QStringLiteral("10.0.0.0/8")});
    EXPECT_EQ(s.line(), QStringLiteral("nope"));
    // An empty submit clears what the last addition said.
    s.edited(QString(), 0);
    s.submit();
    EXPECT_TRUE(s.bad().isEmpty());

    // Text after the cursor: the clipboard goes in, nothing is parsed.
    IpRangeEditorState mid({}, {}, 32);
    mid.edited(QStringLiteral("5.6.7.8"), 0);
    ASSERT_TRUE(mid.paste(QStringLiteral("9.9.9.9 "), 0, 0));
    EXPECT_TRUE(mid.nets().isEmpty());
    EXPECT_EQ(mid.line(), QStringLiteral("9.9.9.9 5.6.7.8"));
    EXPECT_EQ(mid.cursor(), 8);

    // At the end of the line every range is taken at once; a selection is replaced.
    IpRangeEditorState end({}, {}, 32);
    end.edited(QStringLiteral("1.1.1.1 old"), 11);
    EXPECT_EQ(end.line(), QStringLiteral("old"));
    // The selection covers the whole of "old", which is gone afterwards. The two addresses are
    // taken, while "bad" stays in the line.
    ASSERT_TRUE(end.paste(QStringLiteral("2.2.2.2\n3.3.3.3 bad"), 0, 3));
    EXPECT_EQ(texts(end.nets()), (QStringList{"1.1.1.1/32", "2.2.2.2/32", "3.3.3.3/32"}));
    EXPECT_EQ(end.line(), QStringLiteral("bad"));
    // An invalid selection pastes at the end; blank text does nothing.
    IpRangeEditorState sel({}, {}, 32);
    // Unlike typed text, a pasted address is taken without a separator after it.
    EXPECT_TRUE(sel.paste(QStringLiteral("4.4.4.4"), 7, 99));
    EXPECT_EQ(texts(sel.nets()), QStringList{QStringLiteral("4.4.4.4/32")});
    EXPECT_FALSE(sel.paste(QStringLiteral("  \n"), -1, -1));

    // A paste of 500 tokens is taken whole.
    QStringList many;
    for (int i = 0; i < 500; ++i) many << QStringLiteral("10.%1.%2.0/24").arg(i / 256).arg(i % 256);
    IpRangeEditorState big({}, {}, 32);
    big.paste(many.join(QLatin1Char('\n')), -1, -1);
    EXPECT_EQ(big.nets().size(), 32);
    EXPECT_EQ(big.note(), over(32));
}

TEST(IpRangeEditorState, RemoveClearMineAndCover) {
    IpRangeEditorState s({QStringLiteral("10.0.0.0/8"), QStringLiteral("10.1.0.0/16"), QStringLiteral("2001:db8::/32"),
                          QStringLiteral("10.0.0.0/8")},
                         QStringLiteral("10.1.2.3"), 32);
    EXPECT_EQ(s.coveredBy(s.nets()[1]), s.nets()[0]);
    EXPECT_FALSE(s.coveredBy(s.nets()[0]).has_value());  // an equal entry never covers
    EXPECT_FALSE(s.coveredBy(s.nets()[2]).has_value());  // nor does another family
    EXPECT_TRUE(s.holdsMine(s.nets()[1]));
    EXPECT_FALSE(s.holdsMine(s.nets()[2]));
    EXPECT_FALSE(s.offersMine());
    s.remove(s.nets()[0]);
    EXPECT_EQ(texts(s.nets()), (QStringList{"10.1.0.0/16", "2001:db8::/32", "10.0.0.0/8"}));
    // Sets both a bad token and a repeat note. Clearing drops the ranges and the note but keeps
    // the refused token for the user to see.
    s.addRaw(QStringLiteral("bad 10.1.0.0/16"));
    s.clearAll();
    EXPECT_TRUE(s.nets().isEmpty());
    EXPECT_TRUE(s.note().isEmpty());
    EXPECT_EQ(s.bad(), QStringList{QStringLiteral("bad")});
    EXPECT_TRUE(s.offersMine());
    s.addMine();
    EXPECT_EQ(texts(s.nets()), QStringList{QStringLiteral("10.1.2.3/32")});

    // The own address is offered just when it is a single valid address; an empty text, a word or
    // a range is not.
    for (const char* mine : {"", "nope", "10.0.0.0/8"}) {
        EXPECT_FALSE(IpRangeEditorState({}, QString::fromLatin1(mine), 32).offersMine()) << mine;
    }
}

TEST(IpRangeEditorState, CountLabels) {
    struct Case {
        const char* range;
        QString label;
    };
    const auto count = [](const char* n) { return zk::tr(QStringLiteral("sys_ip_count"), {{QStringLiteral("n"), QString::fromLatin1(n)}}); };
    // The label turns from a number to "huge" between 2^31 and 2^32 addresses. For IPv4 that is /1
    // against /0, for IPv6 /97 against /96. A range of one address has its own label in both
    // families.
    const Case cases[] = {
        {"1.2.3.4", zk::tr(QStringLiteral("sys_ip_single"))},
        {"::1", zk::tr(QStringLiteral("sys_ip_single"))},
        {"10.0.0.0/24", count("256")},
        {"10.0.0.0/16", count("65,536")},
        {"0.0.0.0/1", count("2,147,483,648")},
        {"0.0.0.0/0", zk::tr(QStringLiteral("sys_ip_huge"))},
        {"2001:db8::/96", zk::tr(QStringLiteral("sys_ip_huge"))},
        {"2001:db8::/97", count("2,147,483,648")},
        {"10.0.0.0/31", count("2")},
    };
    for (const Case& c : cases) EXPECT_EQ(cidrCountLabel(*Cidr::parse(QString::fromLatin1(c.range))), c.label) << c.range;
    EXPECT_EQ(groupThousands(QStringLiteral("1000")), QStringLiteral("1,000"));
    EXPECT_EQ(groupThousands(QStringLiteral("100")), QStringLiteral("100"));
}

}  // namespace
}  // namespace zk
