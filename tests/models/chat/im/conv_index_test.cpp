#include "models/chat/im/conv_index.h"
#include "models/chat/im/conv_order.h"
#include "support/same_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zk {
namespace conv_index_test {

Conversation conv(int convtype, const QString& id, const QString& time, qint64 flags = 0) {
    Conversation c;
    c.convtype = convtype;
    c.id = id;
    c.lastmsgtime = time;
    c.flags = flags;
    return c;
}

qsizetype linearIndexOf(const ConvList& list, const QString& key) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).key() == key) return i;
    return -1;
}

// Every key of the list, and keys it lacks, land where a walk over the list
// finds them.
void expectAgrees(const ConvIndex& index, const ConvList& list, const QStringList& absent) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString key = list.at(i).key();
        ASSERT_EQ(index.indexOf(list, key), linearIndexOf(list, key)) << qPrintable(key);
    }
    for (const QString& key : absent) EXPECT_EQ(index.indexOf(list, key), -1) << qPrintable(key);
}

// The index kept as the engine keeps it (rebuilt on a new list, told of each
// replaced record) over a table of edits: pushes that lift a conversation,
// pins and unpins, ties of equal and of empty times, an insert, deletes and a
// sync that rewrites the list, across several blocks of the list.
TEST(ConvIndexTest, FindsEachConversationWhereALinearSearchDoesAfterEveryKindOfEdit) {
    QList<Conversation> start;
    for (int i = 0; i < 200; ++i) {
        // Every fourth time is shared by four conversations; a few have none.
        const QString time = i % 17 == 0 ? QString() : QStringLiteral("2026-12-18 08:%1:00").arg(i / 4, 2, 10, QLatin1Char('0'));
        start << conv(i % 5 == 0 ? 2 : 1, QString::number(1000 + i), time, i % 23 == 0 ? ConvFlag::pinned : 0);
    }
    ConvList list = ConvOrder::sorted(ConvList(start));
    ConvIndex index;
    index.rebuild(list);
    const auto replace = [&](const QString& key, const std::function<void(Conversation&)>& edit) {
        const qsizetype at = linearIndexOf(list, key);
        ASSERT_GE(at, 0) << qPrintable(key);
        Conversation c = list.at(at);
        edit(c);
        index.noteReplaced(list, ConvOrder::replaceIn(list, at, c));
    };
    const auto renew = [&](ConvList next) {
        list = std::move(next);
        index.rebuild(list);
    };
    struct Step {
        const char* name;
        std::function<void()> edit;
    };
    const std::vector<Step> steps = {
        {"a push lifts one from the middle", [&] { replace(QStringLiteral("1:1101"), [](Conversation& c) { c.lastmsgtime = QStringLiteral("2026-12-19 09:00:00"); }); }},
        {"a push from the bottom", [&] { replace(QStringLiteral("1:1199"), [](Conversation& c) { c.lastmsgtime = QStringLiteral("2026-12-19 09:00:01"); }); }},
        {"a push that ties with the newest", [&] { replace(QStringLiteral("2:1150"), [](Conversation& c) { c.lastmsgtime = QStringLiteral("2026-12-19 09:00:01"); }); }},
        {"one without a time gets one", [&] { replace(QStringLiteral("1:1017"), [](Conversation& c) { c.lastmsgtime = QStringLiteral("2026-12-18 08:20:00"); }); }},
        {"a time taken away", [&] { replace(QStringLiteral("1:1003"), [](Conversation& c) { c.lastmsgtime.clear(); }); }},
        {"pinned", [&] { replace(QStringLiteral("1:1077"), [](Conversation& c) { c.flags |= ConvFlag::pinned; }); }},
        {"unpinned", [&] { replace(QStringLiteral("1:1023"), [](Conversation& c) { c.flags &= ~ConvFlag::pinned; }); }},
        {"a change that keeps its place", [&] { replace(QStringLiteral("1:1042"), [](Conversation& c) { c.unread = 9; }); }},
        {"a new one put in its place", [&] {
             ConvList next = list;
             next.append(conv(1, QStringLiteral("5000"), QStringLiteral("2026-12-18 08:30:00")));
             renew(ConvOrder::place(std::move(next), list.size(), conv(1, QStringLiteral("5000"), QStringLiteral("2026-12-18 08:30:00"))));
         }},
        {"deleted", [&] {
             ConvList next = list;
             next.removeIf([](const Conversation& c) { return c.key() == QLatin1String("1:1101") || c.key() == QLatin1String("1:1044"); });
             renew(std::move(next));
         }},
        {"a sync rewrites the list", [&] {
             QList<Conversation> all = list.toList();
             all.removeAt(3);
             all << conv(2, QStringLiteral("6000"), QStringLiteral("2026-12-20 00:00:00"));
             renew(ConvOrder::sorted(ConvList(all)));
         }},
        {"a push after the sync", [&] { replace(QStringLiteral("2:1195"), [](Conversation& c) { c.lastmsgtime = QStringLiteral("2026-12-21 00:00:00"); }); }},
    };
    const QStringList absent = {QStringLiteral("1:9999"), QStringLiteral("3:1001"), QStringLiteral("01:1001"), QStringLiteral("1001"), QString()};
    ASSERT_NO_FATAL_FAILURE(expectAgrees(index, list, absent));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        ASSERT_NO_FATAL_FAILURE(expectAgrees(index, list, absent));
    }
    EXPECT_EQ(index.indexOf(list, QStringLiteral("1:1101")), -1);  // deleted
    // The last push stands right after the pinned ones.
    EXPECT_EQ(index.indexOf(list, QStringLiteral("2:1195")), std::count_if(list.begin(), list.end(), [](const Conversation& c) { return c.pinned(); }));
}

// A list out of the order (or an index told nothing of a write) still gets
// the right answer, by the slower walk.
TEST(ConvIndexTest, AListOutOfOrderOrAnUntoldWriteStillFindsTheRightPlace) {
    ConvList list = ConvList({conv(1, QStringLiteral("a"), QStringLiteral("1")), conv(1, QStringLiteral("b"), QStringLiteral("3")),
                              conv(1, QStringLiteral("c"), QStringLiteral("2"))});
    ConvIndex index;
    index.rebuild(list);
    for (const char* id : {"a", "b", "c"}) EXPECT_EQ(index.indexOf(list, QStringLiteral("1:") + QLatin1String(id)), linearIndexOf(list, QStringLiteral("1:") + QLatin1String(id)));
    list.replace(1, conv(1, QStringLiteral("b"), QStringLiteral("4")));  // the index not told
    EXPECT_EQ(index.indexOf(list, QStringLiteral("1:b")), 1);
}

// A sync's merge written into the list by the index: the list ends ordered,
// holding the synced values and every other conversation as it was, and the
// steps replayed one by one on the keys of the list before (as a page moves
// its rows) give the keys of the list after.
TEST(ConvIndexTest, AMergeTakesOneStepPerChangedConversationAndTheStepsReplayToTheList) {
    QList<Conversation> start;
    for (int i = 0; i < 200; ++i) {
        const QString time = QStringLiteral("2026-12-18 08:%1:00").arg(i / 4, 2, 10, QLatin1Char('0'));
        start << conv(1, QString::number(1000 + i), time, i % 50 == 0 ? ConvFlag::pinned : 0);
    }
    ConvList list = ConvOrder::sorted(ConvList(start));
    ConvIndex index;
    index.rebuild(list);
    QStringList keys;
    for (const Conversation& c : list) keys << c.key();
    const auto changed = [&](const char* id, const char* time, qint64 unread = 0) {
        Conversation c = conv(1, QString::fromLatin1(id), QString::fromLatin1(time));
        const qsizetype at = index.indexOf(list, c.key());
        if (at >= 0) c.flags = list.at(at).flags;
        c.unread = unread;
        return c;
    };
    const QList<Conversation> sync = {
        changed("1101", "2026-12-19 09:00:00"),  // lifted to the top
        changed("1199", "2026-12-18 08:49:30"),  // from the bottom to near the top
        changed("1042", "2026-12-18 08:10:00", 4),  // changed in place
        changed("1150", "2026-12-18 08:00:00"),  // sunk
        changed("7000", "2026-12-18 08:20:30"),  // new, in the middle
        changed("7001", "2020-01-01 00:00:00"),  // new, last
    };
    QList<Conversation> unchanged = {list.at(5), list.at(100)};
    const QList<ConvListStep> steps = index.merge(list, sync + unchanged);
    EXPECT_EQ(steps.size(), sync.size()) << "the unchanged ones take no step";
    EXPECT_EQ(list.size(), 202);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const Conversation& a, const Conversation& b) {
        return ConvOrder::compare(a, b) < 0;
    }));
    for (const Conversation& c : sync) {
        const qsizetype at = index.indexOf(list, c.key());
        ASSERT_GE(at, 0) << qPrintable(c.key());
        EXPECT_EQ(list.at(at), c);
    }
    for (const ConvListStep& step : steps) {
        ASSERT_TRUE(step.record);
        if (step.from >= 0) {
            ASSERT_EQ(keys.at(step.from), step.record->value.key());
            keys.removeAt(step.from);
        }
        keys.insert(step.to, step.record->value.key());
    }
    QStringList after;
    for (const Conversation& c : list) after << c.key();
    EXPECT_EQ(keys, after);

    const ConvListStep removed = index.remove(list, QStringLiteral("1:1042"));
    EXPECT_GE(removed.from, 0);
    EXPECT_EQ(removed.to, -1);
    EXPECT_EQ(after.at(removed.from), QStringLiteral("1:1042"));
    EXPECT_EQ(list.size(), 201);
    EXPECT_EQ(index.indexOf(list, QStringLiteral("1:1042")), -1);
    EXPECT_EQ(index.remove(list, QStringLiteral("1:1042")).from, -1) << "nothing left to take out";
    ASSERT_NO_FATAL_FAILURE(expectAgrees(index, list, {QStringLiteral("1:1042")}));
}

// A whole listing held up against the list: a table of listings (the same, in
// another order, with changes, new ones and ones gone), each diffed against
// one list and applied; the list after holds exactly the listing's
// conversations in the order, its unchanged records kept, and the steps
// replayed on the keys before give the keys after. A listing or a list that
// names a key twice has no diff.
TEST(ConvIndexTest, AWholeListingIsDiffedByKeyIntoTheStepsThatTakeTheListThere) {
    QList<Conversation> start;
    for (int i = 0; i < 150; ++i) {
        const QString time = QStringLiteral("2026-12-18 08:%1:00").arg(i / 3, 2, 10, QLatin1Char('0'));
        start << conv(1, QString::number(1000 + i), time, i % 40 == 0 ? ConvFlag::pinned : 0);
    }
    const auto edited = [&](qsizetype at, const char* time) {
        Conversation c = start.at(at);
        c.lastmsgtime = QString::fromLatin1(time);
        return c;
    };
    struct Case {
        const char* name;
        std::function<QList<Conversation>()> listing;
        qsizetype removed;
        qsizetype changed;
    };
    const std::vector<Case> cases = {
        {"the same listing", [&] { return start; }, 0, 0},
        {"the same in reverse", [&] { return QList<Conversation>(start.crbegin(), start.crend()); }, 0, 0},
        {"three newer, one of them pinned",
         [&] {
             QList<Conversation> l = start;
             l[7] = edited(7, "2026-12-19 09:00:00");
             l[80] = edited(80, "2026-12-18 07:00:00");
             l[120] = edited(120, "2026-12-19 10:00:00");
             l[120].flags = ConvFlag::pinned;
             return l;
         },
         0, 3},
        {"two gone, one new",
         [&] {
             QList<Conversation> l = start;
             l.removeAt(149);
             l.removeAt(60);
             l.prepend(conv(2, QStringLiteral("1060"), QStringLiteral("2026-12-18 08:30:30")));
             return l;
         },
         2, 1},
        {"all gone but one", [&] { return QList<Conversation>{start.at(10)}; }, 149, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvList list = ConvOrder::sorted(ConvList(start));
        ConvIndex index;
        index.rebuild(list);
        const ConvList before = list;
        QStringList keys;
        for (const Conversation& e : list) keys << e.key();
        const QList<Conversation> listing = c.listing();
        const std::optional<ConvDiff> diff = index.diff(list, listing);
        ASSERT_TRUE(diff);
        EXPECT_EQ(diff->removed.size(), c.removed);
        EXPECT_EQ(diff->changed.size(), c.changed);
        // By key alone, told which changed, the same rows and keys.
        QSet<QString> wanted;
        for (const Conversation& e : diff->changed) wanted.insert(e.key());
        const ConvKeyMatch match = index.match(list, listing, wanted);
        EXPECT_FALSE(match.twice);
        EXPECT_EQ(match.missing, diff->removed);
        QList<Conversation> picked;
        for (const qsizetype i : match.picked) picked << listing.at(i);
        EXPECT_EQ(picked, diff->changed);
        // The same from the keys that moved alone (each with its row in the
        // listing, -1 when it lacks it, and a few of both besides) and the
        // rows of the wanted ones, as a sync that follows the store's keys has them.
        QHash<QString, qsizetype> rowOf;
        for (qsizetype i = 0; i < listing.size(); ++i) rowOf.insert(listing.at(i).key(), i);
        QHash<QString, qsizetype> moved;
        for (const QString& key : diff->removed) moved.insert(key, -1);
        for (const Conversation& e : listing)
            if (index.indexOf(list, e.key()) < 0) moved.insert(e.key(), rowOf.value(e.key()));
        for (qsizetype i = 0; i < std::min<qsizetype>(3, listing.size()); ++i) moved.insert(listing.at(i).key(), i);
        QList<qsizetype> wantedRows;
        for (const QString& key : wanted) wantedRows << rowOf.value(key);
        const ConvKeyMatch followed = index.follow(list, wantedRows, moved);
        EXPECT_FALSE(followed.twice);
        EXPECT_TRUE(test::sameList(followed.picked, match.picked));
        EXPECT_EQ(followed.missing, match.missing);
        const QList<ConvListStep> steps = index.apply(list, *diff);
        EXPECT_EQ(steps.size(), c.removed + c.changed);

        ASSERT_EQ(list.size(), listing.size());
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const Conversation& a, const Conversation& b) {
            return ConvOrder::compare(a, b) < 0;
        }));
        for (const Conversation& e : listing) {
            const qsizetype at = index.indexOf(list, e.key());
            ASSERT_GE(at, 0) << qPrintable(e.key());
            EXPECT_EQ(list.at(at), e);
            const qsizetype was = index.indexOf(before, e.key());
            if (was >= 0 && before.at(was) == e) EXPECT_EQ(list.ptrAt(at), before.ptrAt(was)) << "kept as it was";
        }
        for (const ConvListStep& step : steps) {
            ASSERT_TRUE(step.record);
            if (step.from >= 0) {
                ASSERT_EQ(keys.at(step.from), step.record->value.key());
                keys.removeAt(step.from);
            }
            if (step.to >= 0) keys.insert(step.to, step.record->value.key());
        }
        QStringList after;
        for (const Conversation& e : list) after << e.key();
        EXPECT_EQ(keys, after);
        ASSERT_NO_FATAL_FAILURE(expectAgrees(index, list, diff->removed));
    }

    ConvList list = ConvOrder::sorted(ConvList(start));
    ConvIndex index;
    index.rebuild(list);
    EXPECT_FALSE(index.diff(list, start + QList<Conversation>{start.at(3)})) << "a known key twice";
    EXPECT_TRUE(index.match(list, start + QList<Conversation>{start.at(3)}, {}).twice);
    const Conversation fresh = conv(1, QStringLiteral("9"), QStringLiteral("2026-12-18 08:00:00"));
    EXPECT_FALSE(index.diff(list, start + QList<Conversation>{fresh, fresh})) << "a new key twice";
    // The list itself holds a key twice: taking that key out by key could take the wrong one.
    ConvList doubled = ConvOrder::sorted(ConvList(start + QList<Conversation>{edited(5, "2026-12-19 00:00:00")}));
    index.rebuild(doubled);
    EXPECT_FALSE(index.diff(doubled, start.mid(6)));
    EXPECT_TRUE(index.match(doubled, start.mid(6), {}).twice);
    EXPECT_TRUE(index.follow(doubled, {}, {}).twice);
}

}  // namespace conv_index_test
}  // namespace zk
