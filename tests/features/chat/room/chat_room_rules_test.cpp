// The chat room's list rules, mentions, sender labels, refusal texts, the
// presence title, bubble times and the history hint.
#include "features/chat/room/chat_room_rules.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "features/chat/room/fake_room_engine.h"
#include "support/test_util.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::msg;

// Checks the room's rules by calling them directly, without a controller, often through a table of
// named cases whose name is printed when one fails. Paging and batch decryption are coroutines, so
// those tests hand in their own fetch or open function and count how it is called. Times are
// compared against a fixed moment or a known UTC instant rather than the current clock. The tests
// share no state; this helper reduces messages to their ids so that a whole order can be compared
// at once.
QStringList rulesIds(const QList<ChatMessage>& list) {
    QStringList out;
    for (const ChatMessage& m : list) out << m.id;
    return out;
}

TEST(ChatRoomRulesTest, MergeOrdersServerIdsThenLocalOnesAndReplacesById) {
    ChatMessage seven = msg("7", "a");
    ChatMessage sevenNew = msg("7", "a", 0, QStringLiteral("edited"));
    // The incoming 6 lands between 5 and 7, and the incoming 7 takes the place of the old one. The
    // local message stays last, because its id has no place among the server's numbers.
    const QList<ChatMessage> merged =
        MessagePaging::merge({msg("5", "a"), seven, msg("local:a", "me")}, {msg("6", "a"), sevenNew});
    EXPECT_EQ(rulesIds(merged), (QStringList{"5", "6", "7", "local:a"}));
    EXPECT_EQ(merged[2].content, QStringLiteral("edited"));
    // The shorter id is the older one.
    EXPECT_EQ(rulesIds(MessagePaging::merge({msg("100", "a")}, {msg("99", "a")})), (QStringList{"99", "100"}));
}

TEST(ChatRoomRulesTest, TheInputLimitCountsAndCutsWholeCharacters) {
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    // Two UTF-16 units that read as one character. 3000 of them and an x are 6001 units but 3001
    // characters, so a limit based on size() would cut far too early.
    const QString accented = QStringLiteral("e\u0301");
    struct Case {
        const char* name;
        QString text;
        int count;
        int keptChars;
    };
    const QList<Case> cases{
        {"short", QStringLiteral("hello"), 5, 5},
        {"a long paste", QString(5000, QLatin1Char('a')), 5000, 3000},
        {"at the limit", QString(3000, QLatin1Char('a')), 3000, 3000},
        {"joined emoji", family.repeated(3001), 3001, 3000},
        {"combining marks", accented.repeated(3000) + QStringLiteral("x"), 3001, 3000},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(InputLimit::charCount(k.text), k.count) << k.name;
        const QString kept = InputLimit::clipped(k.text);
        EXPECT_EQ(InputLimit::charCount(kept), k.keptChars) << k.name;
        // Clipping may only drop text from the end; what is kept is an unchanged start of the
        // input.
        EXPECT_TRUE(k.text.startsWith(kept)) << k.name;
    }
    EXPECT_EQ(InputLimit::clipped(family.repeated(3001)), family.repeated(3000)) << "never cut inside a character";
    // The counter stays empty up to 2699 and appears at 2700, nine tenths of the limit of 3000.
    // The expected text is built with QLocale because digit grouping differs between locales.
    EXPECT_EQ(InputLimit::counterText(2699), QString());
    EXPECT_EQ(InputLimit::counterText(2700), QLocale().toString(2700) + QStringLiteral(" / ") + QLocale().toString(3000));
}

TEST(ChatRoomRulesTest, OwnBubblesShowTheirSendStateAlsoWithoutReceipts) {
    // Each case starts from the same plain message and changes one flag, so a mark can't come from
    // a leftover of another case.
    const auto with = [](auto edit) {
        ChatMessage m = msg("5", "1001", 5);
        edit(m);
        return sendStateMark(m);
    };
    EXPECT_EQ(with([](ChatMessage&) {}), QStringLiteral("✓")) << "a group message the server took, no receipts";
    EXPECT_EQ(with([](ChatMessage& m) { m.pending = true; }), QStringLiteral("…"));
    EXPECT_EQ(with([](ChatMessage& m) { m.failed = true; }), QStringLiteral("!"));
    EXPECT_EQ(with([](ChatMessage& m) { m.deliveredToPeer = true; }), QStringLiteral("✓✓"));
    // Delivered and read give the same text, so the mark alone doesn't tell them apart.
    EXPECT_EQ(with([](ChatMessage& m) { m.readByPeer = true; }), QStringLiteral("✓✓"));
}

TEST(ChatRoomRulesTest, CursorBeforeSkipsPendingFailedAndLocal) {
    ChatMessage pending = msg("3", "me");
    pending.pending = true;
    ChatMessage failed = msg("4", "me");
    failed.failed = true;
    // Messages 3 and 4 have ids that look like the server's, but their flags rule them out, so the
    // first usable id is 5. If a pending or failed message were taken, the next page would be
    // asked for from a message the server may not have.
    EXPECT_EQ(MessagePaging::cursorBefore({msg("local:x", "me"), pending, failed, msg("5", "a")}), QStringLiteral("5"));
    // With local messages alone there is nothing to page from, and the cursor is empty.
    EXPECT_EQ(MessagePaging::cursorBefore({msg("local:x", "me")}), QString());
}

TEST(ChatRoomRulesTest, PullAllStopsAtTwentyPagesAnEmptyPageOrARepeatedCursor) {
    struct Case {
        const char* name;
        std::function<QPair<QList<ChatMessage>, QString>(int call, QString cursor)> step;
        int calls;
        int messages;
    };
    // In the first case call n returns cursor n + 1, so only the cap of 20 ends it. In the second,
    // calls 0 to 2 bring one message each and call 3 brings none: four calls, three messages. The
    // third returns the cursor it was given, "s", and stops after one page, whose message is still
    // kept. The repeated id "1" also shows that pullAll doesn't remove duplicates.
    const QList<Case> cases{
        {"next keeps changing", [](int call, QString) { return qMakePair(QList<ChatMessage>{msg(QString::number(call), "a")}, QString::number(call + 1)); }, 20, 20},
        {"empty page", [](int call, QString) { return qMakePair(call < 3 ? QList<ChatMessage>{msg("1", "a")} : QList<ChatMessage>(), QStringLiteral("n") + QString::number(call)); }, 4, 3},
        {"repeated cursor", [](int, QString cursor) { return qMakePair(QList<ChatMessage>{msg("1", "a")}, cursor); }, 1, 1},
        {"empty cursor", [](int, QString) { return qMakePair(QList<ChatMessage>{msg("1", "a")}, QString()); }, 1, 1},
    };
    for (const Case& c : cases) {
        int calls = 0;
        // A coroutine lambda reaches its captures through the closure object. The named local
        // keeps that object alive until the await below has finished.
        MessagePaging::Fetch fetch = [&](QString cursor) -> QCoro::Task<QPair<QList<ChatMessage>, QString>> {
            co_return c.step(calls++, cursor);
        };
        const QList<ChatMessage> all = test::await(MessagePaging::pullAll(QStringLiteral("s"), fetch));
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(all.size(), c.messages) << c.name;
    }
}

TEST(ChatRoomRulesTest, DecryptBatchKeepsItemOrderWithAtMostFourOpeningsWaiting) {
    test::RoomGate gate;
    // With the gate closed, each opening that starts stays counted in running, so most shows how
    // many were under way at once.
    gate.closed = true;
    int running = 0;
    int most = 0;
    std::function<QCoro::Task<int>(int)> open = keepCaptures([&](int v) -> QCoro::Task<int> {
        most = std::max(most, ++running);
        co_await gate.pass();
        --running;
        co_return v * 10;
    });
    QList<int> out;
    bool done = false;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    // The result is taken by a callback instead of an await, because the test has to open the gate
    // while the batch is still waiting.
    QCoro::connect(decryptBatch<int, int>({1, 2, 3, 4, 5, 6, 7}, open), &frame, [&](const QList<int>& r) {
        out = r;
        done = true;
    });
    EXPECT_EQ(most, 1);  // the first opening runs alone
    gate.open();
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    // Four is an upper bound, not an exact count, since how many overlap once the gate is open
    // depends on how fast they finish.
    EXPECT_LE(most, 4);
    EXPECT_EQ(out, (QList<int>{10, 20, 30, 40, 50, 60, 70}));
    // An empty batch ends with an empty list and doesn't wait for any opening.
    EXPECT_TRUE(test::await(decryptBatch<int, int>({}, open)).isEmpty());
}

TEST(ChatRoomRulesTest, MentionsSendOnlyWhatTheTextStillNames) {
    struct Case {
        const char* name;
        QString text;
        bool all;
        QStringList at;
        bool atAll;
    };
    const QString label = QStringLiteral("All");
    const QList<Case> cases{
        {"both named", QStringLiteral("hi @Ann and @Bo"), false, {"42", "43"}, false},
        {"one deleted", QStringLiteral("hi @Bo"), false, {"43"}, false},
        {"all kept", QStringLiteral("@All lunch"), true, {}, true},
        {"all deleted", QStringLiteral("lunch"), true, {}, false},
    };
    for (const Case& c : cases) {
        MentionRegistry r;
        EXPECT_TRUE(r.add(QStringLiteral("42"), QStringLiteral("Ann")));
        EXPECT_TRUE(r.add(QStringLiteral("43"), QStringLiteral("Bo")));
        // A second pick of the same sn and a pick without an sn are both refused, so take can't
        // return a person twice or an empty id.
        EXPECT_FALSE(r.add(QStringLiteral("42"), QStringLiteral("Ann")));
        EXPECT_FALSE(r.add(QString(), QStringLiteral("x")));
        // Returns the names picked so far, in the order they were added.
        if (c.all) EXPECT_EQ(r.addAll(), (QStringList{"Ann", "Bo"}));
        // Take keeps a pick only if the text still names it: "hi @Bo" drops 42 and returns 43. In
        // "@All lunch" neither Ann nor Bo is named, so the list is empty and only takeAll answers
        // true.
        EXPECT_EQ(r.take(c.text), c.at) << c.name;
        EXPECT_EQ(r.takeAll(c.text, label), c.atAll) << c.name;
        // Both kinds of pick are gone after taking, also those the text had dropped, so nothing
        // leaks into the next message.
        EXPECT_TRUE(r.picked().get().isEmpty()) << c.name;
        EXPECT_FALSE(r.pickedAll().get()) << c.name;
    }
}

TEST(ChatRoomRulesTest, SenderLabelsAndRefusalTexts) {
    GroupMember ann;
    ann.sn = QStringLiteral("42");
    ann.nickname = QStringLiteral("Ann");
    ann.avatar = QStringLiteral("m.png");
    Friend bo;
    bo.sn = QStringLiteral("42");
    bo.name = QStringLiteral("Bo");
    bo.avatar = QStringLiteral("f.png");
    EXPECT_EQ(SenderInfo::of(QStringLiteral("42"), std::nullopt, ann), (SenderInfo{QStringLiteral("Ann · 42"), QStringLiteral("m.png")}));
    // When both are known, the label uses the group nickname but the avatar comes from the friend.
    EXPECT_EQ(SenderInfo::of(QStringLiteral("42"), bo, ann), (SenderInfo{QStringLiteral("Ann · 42"), QStringLiteral("f.png")}));
    EXPECT_EQ(SenderInfo::of(QStringLiteral("42"), std::nullopt, std::nullopt).label, QStringLiteral("42"));
    // An empty sn gives the text for a user who is gone, even though a friend is passed in.
    EXPECT_EQ(SenderInfo::of(QString(), bo, std::nullopt).label, trOf(QStringLiteral("chat_user_gone")));

    const QList<QPair<QString, QString>> codes{{"verify.group_muted_all", "chat_muted_all"},
                                              {"verify.group_muted_self", "chat_muted_self"},
                                              {"verify.group_disbanded", "group_disbanded"},
                                              {"verify.not_group_member", "chat_not_member"},
                                              {"verify.other", "chat_send_failed"},
                                              {"", "chat_send_failed"}};
    // Unknown codes and the empty one fall back to the general failure text.
    for (const auto& [code, key] : codes) EXPECT_EQ(rejectKey(code), key) << code.toStdString();
}

TEST(ChatRoomRulesTest, PresenceTitleByHowLongAgo) {
    const qint64 now = 1'800'000'000'000;
    // Builds an offline presence last seen agoMs before now; a negative value puts it in the
    // future.
    const auto seen = [&](qint64 agoMs) { return Presence{QStringLiteral("7"), false, now - agoMs}; };
    const QString sep = QStringLiteral(" · ");
    const auto n = [](int v) { return QMap<QString, QString>{{QStringLiteral("n"), QString::number(v)}}; };
    // Under a minute still counts as online, and so does a time in the future, which clocks that
    // disagree can produce. Longer spans round down: 61 s is 1 minute, 23 h 59 min is 23 hours, 24
    // h is 1 day. A last-seen time of 0 means none is known, so the name stands alone.
    const QList<std::tuple<const char*, std::optional<Presence>, QString>> cases{
        {"unknown", std::nullopt, QStringLiteral("Ann")},
        {"online", Presence{QStringLiteral("7"), true, 0}, QStringLiteral("Ann") + sep + zk::tr(QStringLiteral("im_online"))},
        {"59 s", seen(59'000), QStringLiteral("Ann") + sep + zk::tr(QStringLiteral("im_online"))},
        {"61 s", seen(61'000), QStringLiteral("Ann") + sep + zk::tr(QStringLiteral("im_last_seen_min"), n(1))},
        {"23 h 59 min", seen((23 * 60 + 59) * 60'000LL), QStringLiteral("Ann") + sep + zk::tr(QStringLiteral("im_last_seen_hour"), n(23))},
        {"24 h", seen(24 * 3'600'000LL), QStringLiteral("Ann") + sep + zk::tr(QStringLiteral("im_last_seen_day"), n(1))},
        {"future", seen(-60'000), QStringLiteral("Ann") + sep + zk::tr(QStringLiteral("im_online"))},
        {"never seen", Presence{QStringLiteral("7"), false, 0}, QStringLiteral("Ann")},
    };
    for (const auto& [name, p, title] : cases) EXPECT_EQ(presenceTitle(QStringLiteral("Ann"), p, now), title) << name;
}

TEST(ChatRoomRulesTest, BubbleTimesReadServerTimesAsUtcPlusEightAndOwnTimesAsLocal) {
    // The instant the valid texts share: 10:00 at UTC+8 and 04:00 at +02:00 are both 02:00 UTC. A
    // zone given in the text wins over the assumed +8.
    const QDateTime utc(QDate(2026, 12, 18), QTime(2, 0, 0), Qt::UTC);
    const QList<std::tuple<const char*, QString, std::optional<QDateTime>>> cases{
        {"zone-less server time", QStringLiteral("2026-12-18 10:00:00.000"), utc},
        {"zone-less without ms", QStringLiteral(" 2026-12-18 10:00:00 "), utc},
        {"with Z", QStringLiteral("2026-12-18T02:00:00Z"), utc},
        {"with offset", QStringLiteral("2026-12-18T04:00:00+02:00"), utc},
        {"empty", QString(), std::nullopt},
        {"garbage", QStringLiteral("yesterday"), std::nullopt},
    };
    for (const auto& [name, text, want] : cases) {
        const std::optional<QDateTime> got = imCreateTimeOf(text);
        // Stops the test on a mismatch, so that got isn't read below when it is empty.
        ASSERT_EQ(got.has_value(), want.has_value()) << name;
        if (want) EXPECT_EQ(got->toMSecsSinceEpoch(), want->toMSecsSinceEpoch()) << name;
    }
    ChatMessage own = msg("local:1", QString::fromLatin1(ChatMessage::kMe));
    const QDateTime here(QDate(2026, 12, 18), QTime(9, 30, 15, 120));
    // Written and read back in the machine's own zone, so the check holds wherever the test runs.
    own.createtime = localCreateTime(here);
    EXPECT_EQ(own.createtime, QStringLiteral("2026-12-18 09:30:15.120"));
    EXPECT_EQ(bubbleTimeOf(own), here);
    ChatMessage theirs = msg("5", "42");
    theirs.createtime = QStringLiteral("2026-12-18 10:00:00.000");
    // The text has the same zone-less form as the own message's, but from another sender it is
    // read as UTC+8.
    EXPECT_EQ(bubbleTimeOf(theirs)->toMSecsSinceEpoch(), utc.toMSecsSinceEpoch());
}

TEST(ChatRoomRulesTest, HistoryHintNeedsMoreThanFiveMessagesFourFifthsLocked) {
    const auto room = [](int total, int locked) {
        QList<ChatMessage> list;
        for (int i = 0; i < total; ++i) {
            ChatMessage m = msg(QString::number(i + 1), "a");
            // Marks the first messages up to the locked count as undecryptable and leaves the
            // others readable.
            m.undecryptable = i < locked;
            list << m;
        }
        return list;
    };
    // 8 of 10 is exactly four fifths and is enough; 7 of 10 falls short. With 5 of 5 the share is
    // full, but the room has too few messages.
    EXPECT_TRUE(historyHintDue(room(10, 8)));
    EXPECT_FALSE(historyHintDue(room(10, 7)));
    EXPECT_FALSE(historyHintDue(room(5, 5)));
}

}  // namespace
}  // namespace zk
