#include "models/chat/im/conv_key.h"
#include "models/chat/im/conv_order.h"
#include "models/chat/im/conversation.h"
#include "models/chat/im/local_ids.h"

#include "core/registry.h"
#include "core/translator.h"

#include "support/manual_time.h"

#include <QSet>

#include <gtest/gtest.h>

#include <random>

namespace zk {
namespace conversation_test {

Conversation conv(const QString& id, const QString& time, int flags = 0) {
    Conversation c;
    c.id = id;
    c.lastmsgtime = time;
    c.flags = flags;
    return c;
}

QStringList ids(const QList<Conversation>& list) {
    QStringList out;
    for (const Conversation& c : list) out << c.id;
    return out;
}

TEST(ConversationTest, ReadsLenientlyAndWritesItsRowWithTheKey) {
    const Conversation c = Conversation::fromJson(parseJsonOrThrow(
        R"({"key":"ignored","convtype":"2","id":7781,"name":"Team","unread":"3","seq":12.8,"readseq":null,
            "flags":"129","lastmsgtime":"2026-05-01 10:00:00.000","preview":"hi","remark":"","membercount":5})"));
    EXPECT_EQ(c.convtype, 2);
    EXPECT_EQ(c.id, QStringLiteral("7781"));
    EXPECT_EQ(c.unread, 3);
    EXPECT_EQ(c.seq, 12);
    EXPECT_EQ(c.readSeq, 0);
    EXPECT_EQ(c.flags, 129);
    EXPECT_TRUE(c.pinned());
    EXPECT_TRUE(c.hasFlag(ConvFlag::burn));
    EXPECT_EQ(c.key(), QStringLiteral("2:7781"));
    EXPECT_EQ(c.display(), QStringLiteral("Team"));

    const Json row = c.toRow();
    EXPECT_EQ(row["key"], "2:7781");
    EXPECT_EQ(row.size(), 19u);
    EXPECT_EQ(row.begin().key(), "key");
    EXPECT_EQ(Conversation::fromJson(row), c);

    const Conversation empty = Conversation::fromJson(Json::object());
    EXPECT_EQ(empty.convtype, 1);
    EXPECT_EQ(empty.key(), QStringLiteral("1:"));
    Conversation named = empty;
    named.name = QStringLiteral("Ann");
    named.remark = QStringLiteral("Annie");
    EXPECT_EQ(named.display(), QStringLiteral("Annie"));
}

// Chinese or English, as the test switches.
class TwoLanguages : public Translator {
public:
    bool english = false;
    QString languageCode() const override { return english ? "en_US" : "zh_CN"; }
    QString translate(const QString& key, const QMap<QString, QString>&) const override {
        static const QMap<QString, QPair<QString, QString>> t{
            {"msg_file", {"[文件]", "[File]"}},
            {"msg_system", {"[群通知]", "[Group notice]"}},
            {"msg_wallet_transfer", {"[转账]", "[Transfer]"}},
            {"chat_recalled", {"撤回了一条消息", "A message was recalled"}},
        };
        const auto it = t.constFind(key);
        if (it == t.cend()) return key;
        return english ? it->second : it->first;
    }
};

// A conversation keeps the preview of a kind as the kind's word, not as text:
// made in Chinese, kept in the store and read back, it shows in English once
// the language is English; a text stays as typed.
TEST(ConversationTest, APreviewOfAKindShowsInTheLanguageOfTheMoment) {
    TwoLanguages texts;
    Registry::instance().bind<Translator>(&texts);
    const struct {
        int kind;
        int state;
        const char* convKey;
        QString content;
        QString chinese;
        QString english;
    } cases[] = {
        {MsgKind::file, MsgState::normal, "1:5", "{}", "[文件]", "[File]"},
        {MsgKind::system, MsgState::normal, "2:55", "", "[群通知]", "[Group notice]"},
        {MsgKind::walletTransfer, MsgState::normal, "1:5", "{}", "[转账]", "[Transfer]"},
        {MsgKind::text, MsgState::recalled, "1:5", "gone", "撤回了一条消息", "A message was recalled"},
        {MsgKind::text, MsgState::normal, "1:5", "see you", "see you", "see you"},
        // A typed text that starts like a kept word is still the text.
        {MsgKind::text, MsgState::normal, "1:5", QChar(0x1F) + QStringLiteral("msg_file"), "msg_file", "msg_file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english.toStdString());
        texts.english = false;
        ChatMessage m;
        m.kind = c.kind;
        m.state = c.state;
        m.convkey = QString::fromLatin1(c.convKey);
        m.content = c.content;
        Conversation conv;
        conv.id = QStringLiteral("5");
        conv.preview = Conversation::storedPreviewOf(m);
        EXPECT_EQ(conv.shownPreview(), c.chinese);
        EXPECT_EQ(Conversation::previewOf(m), c.chinese);
        texts.english = true;
        EXPECT_EQ(Conversation::fromJson(conv.toRow()).shownPreview(), c.english);
    }
    Registry::instance().bind<Translator>(nullptr);
}

TEST(ConversationTest, AStaleListingKeepsTheMessagesAndReadsThisDeviceKnows) {
    const auto at = [](qint64 seq, qint64 readSeq, qint64 unread, const char* last) {
        Conversation c;
        c.id = QStringLiteral("900001");
        c.seq = seq;
        c.readSeq = readSeq;
        c.unread = unread;
        c.lastmsgid = QString::fromLatin1(last);
        c.preview = QString::fromLatin1(last);
        c.name = QStringLiteral("listed");
        return c;
    };
    const auto cleared = [](Conversation c, const char* floor, bool keepPreview = true) {
        c.clearfloor = QString::fromLatin1(floor);
        if (!keepPreview) c.preview.clear();
        return c;
    };
    struct Case {
        const char* what;
        Conversation listed, local, kept;
    };
    const Case cases[] = {
        // My own message acked (seq 2) after the server listed seq 1.
        {"own message acked", at(1, 1, 0, "m1"), at(2, 1, 0, "m2"), at(2, 1, 0, "m2")},
        // A push counted after the listing.
        {"push after listing", at(1, 0, 1, "m1"), at(3, 0, 3, "m3"), at(3, 0, 3, "m3")},
        // Read here, the read not yet on the server.
        {"read here", at(4, 1, 3, "m4"), at(4, 4, 0, "m4"), at(4, 4, 0, "m4")},
        // Read here, and the listing has a message this device had not seen yet.
        {"read here, a later message listed", at(3, 0, 2, "m3"), at(2, 1, 0, "m2"), at(3, 1, 1, "m3")},
        // The listing is newer: it stands.
        {"newer listing", at(5, 2, 3, "m5"), at(4, 2, 2, "m4"), at(5, 2, 3, "m5")},
        // The listing clears the history up to the newer message: no preview of it.
        {"cleared up to it", cleared(at(1, 1, 0, "m1"), "m2"), at(2, 1, 0, "m2"), cleared(at(2, 1, 0, "m2"), "m2", false)},
    };
    for (const Case& c : cases) {
        Conversation merged = c.listed;
        merged.keepNewerThan(c.local);
        Conversation want = c.kept;
        want.name = QStringLiteral("listed");  // the listing's other facts stand
        EXPECT_EQ(merged, want) << c.what;
    }
}

TEST(ConvKeyTest, KeysParseOnlyInTheFormTheStoreGivesBack) {
    EXPECT_EQ(convKeyOf(1, QStringLiteral("42")), QStringLiteral("1:42"));
    const auto parts = parseConvKey(QStringLiteral("2:7781"));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->convtype, 2);
    EXPECT_EQ(parts->id, QStringLiteral("7781"));
    for (const char* bad : {"", "1", "1:", ":5", "x:5", "01:5", "1:42:c0", "1:42:meta", "-1:5", "1234567890:5"})
        EXPECT_FALSE(isConvKey(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(isGroupConvKey(QStringLiteral("2:55")));
    EXPECT_FALSE(isGroupConvKey(QStringLiteral("1:55")));
}

TEST(ConvKeyTest, MessageIdsOrderByLengthThenText) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"99", "100", -1}, {"100", "101", -1}, {"101", "100", 1}, {"100", "100", 0},
        {"abc", "abd", -1}, {"9", "10", -1}, {"", "0", -1}, {"local:a-2", "local:a-10", -1},
    };
    for (const auto& c : cases) {
        const int r = compareMsgId(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

TEST(ConvOrderTest, PinnedFirstThenNewestMessageTime) {
    const Conversation pinnedOld = conv(QStringLiteral("p"), QStringLiteral("2020-01-01"), ConvFlag::pinned);
    const Conversation fresh = conv(QStringLiteral("f"), QStringLiteral("2026-06-01"));
    const Conversation stale = conv(QStringLiteral("s"), QStringLiteral("2025-01-01"));
    EXPECT_LT(ConvOrder::compare(pinnedOld, fresh), 0);
    EXPECT_GT(ConvOrder::compare(stale, fresh), 0);
    EXPECT_EQ(ids(ConvOrder::sorted(QList<Conversation>{stale, fresh, pinnedOld})), (QStringList{"p", "f", "s"}));

    Conversation same = stale;
    same.unread = 5;
    EXPECT_EQ(ConvOrder::compare(stale, same), 0);
    EXPECT_FALSE(ConvOrder::reorders(stale, same));
    Conversation newer = stale;
    newer.lastmsgtime = QStringLiteral("2026-07-01");
    EXPECT_TRUE(ConvOrder::reorders(stale, newer));
}

TEST(ConvOrderTest, PlaceMovesOneConversationToItsPlace) {
    const QList<Conversation> list{
        conv(QStringLiteral("p1"), QStringLiteral("2026-03"), ConvFlag::pinned),
        conv(QStringLiteral("p2"), QStringLiteral("2026-01"), ConvFlag::pinned),
        conv(QStringLiteral("a"), QStringLiteral("2026-05")),
        conv(QStringLiteral("b"), QStringLiteral("2026-04")),
        conv(QStringLiteral("c"), QStringLiteral("2026-02")),
    };
    // c gets a new message: first among the unpinned.
    EXPECT_EQ(ids(ConvOrder::place(list, 4, conv(QStringLiteral("c"), QStringLiteral("2026-06")))),
              (QStringList{"p1", "p2", "c", "a", "b"}));
    // a ties with b's time: it stands first among equal times.
    EXPECT_EQ(ids(ConvOrder::place(list, 2, conv(QStringLiteral("a"), QStringLiteral("2026-04")))),
              (QStringList{"p1", "p2", "a", "b", "c"}));
    // b is pinned with an old time: last of the pinned, before every unpinned one.
    EXPECT_EQ(ids(ConvOrder::place(list, 3, conv(QStringLiteral("b"), QStringLiteral("2000"), ConvFlag::pinned))),
              (QStringList{"p1", "p2", "b", "a", "c"}));
    // p1 is unpinned and keeps its time.
    EXPECT_EQ(ids(ConvOrder::place(list, 0, conv(QStringLiteral("p1"), QStringLiteral("2026-03")))),
              (QStringList{"p2", "a", "b", "p1", "c"}));
    // An unpinned one among only pinned ones goes to the end; no index removes nothing.
    EXPECT_EQ(ids(ConvOrder::place(list.mid(0, 2), -1, conv(QStringLiteral("n"), QStringLiteral("2030")))),
              (QStringList{"p1", "p2", "n"}));
    // A put-back from the end (a refused deletion) finds its place.
    QList<Conversation> back = list.mid(0, 4);
    back << conv(QStringLiteral("z"), QStringLiteral("2026-04-15"));
    EXPECT_EQ(ids(ConvOrder::place(back, 4, back.last())), (QStringList{"p1", "p2", "a", "z", "b"}));
}

// The place of a conversation by one pass over the list without it.
QList<Conversation> placedByOnePass(QList<Conversation> list, qsizetype index, const Conversation& c) {
    if (index >= 0 && index < list.size()) list.removeAt(index);
    qsizetype i = 0;
    for (; i < list.size(); ++i) {
        const Conversation& e = list[i];
        if ((e.pinned() == c.pinned() && e.lastmsgtime <= c.lastmsgtime) || (!e.pinned() && c.pinned())) break;
    }
    list.insert(i, c);
    return list;
}

TEST(ConvOrderTest, PlaceAgreesWithOnePassOverTheList) {
    std::mt19937 rng(42);
    for (int round = 0; round < 300; ++round) {
        QList<Conversation> list;
        const int n = int(rng() % 12);
        for (int i = 0; i < n; ++i)
            list << conv(QString::number(i), QString::number(rng() % 6), rng() % 4 == 0 ? ConvFlag::pinned : 0);
        list = ConvOrder::sorted(list);
        const qsizetype index = n ? qsizetype(rng() % (n + 1)) - (round % 5 == 0 ? 1 : 0) : -1;
        Conversation moved = conv(QStringLiteral("x"), QString::number(rng() % 6), rng() % 3 == 0 ? ConvFlag::pinned : 0);
        if (index >= 0 && index < n) moved.id = list[index].id;
        EXPECT_EQ(ids(ConvOrder::place(list, index, moved)), ids(placedByOnePass(list, index, moved)))
            << "round " << round;
        // The engine's list of shared records comes to the same order, and
        // every record but the placed one is the very record it held before.
        const ConvList shared(list);
        QSet<const Conversation*> before;
        for (const Conversation& c : shared) before.insert(&c);
        ConvList placed = shared;
        const qsizetype at = ConvOrder::placeIn(placed, index, moved);
        EXPECT_EQ(ids(placed.toList()), ids(placedByOnePass(list, index, moved))) << "round " << round;
        EXPECT_EQ(placed.at(at).id, moved.id);
        for (qsizetype i = 0; i < placed.size(); ++i)
            EXPECT_EQ(before.contains(&placed.at(i)), i != at) << "round " << round << " row " << i;
        EXPECT_EQ(ids(shared.toList()), ids(list)) << "a copy taken before is left as it was";
    }
}

TEST(LocalIdsTest, IdsOfOneRunDifferOnlyInTheCounter) {
    test::ManualClock clock(1'700'000'000'000);
    LocalIds ids(clock);
    const QString first = ids.next();
    clock.advance(5'000);
    const QString second = ids.next();
    const QString epoch = QString::number(qint64(1'700'000'000'000), 36);
    EXPECT_EQ(first, QStringLiteral("local:") + epoch + QStringLiteral("-1"));
    EXPECT_EQ(second, QStringLiteral("local:") + epoch + QStringLiteral("-2"));
    EXPECT_TRUE(LocalIds::isLocal(first));
    EXPECT_FALSE(LocalIds::isLocal(QStringLiteral("locala-1")));
    EXPECT_FALSE(LocalIds::isLocal(QStringLiteral("12345")));
    EXPECT_EQ(epoch, epoch.toLower());
}

}  // namespace conversation_test
}  // namespace zk
