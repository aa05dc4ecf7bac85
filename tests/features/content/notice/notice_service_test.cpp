/*
 * Drives NoticeService through the fixture's peer, manual clock and key-value box. A refresh asks
 * for one kind, and an accepted reply updates that kind's list, mark and version, from which the
 * unread and badge counts follow, and is stored under the account, kind and language. The tests
 * change one input at a time (account, language, clock, stored copy or the next reply) and check
 * both what the service shows and which requests it sent. Kind 1 is the system notices and kind 2
 * the announcements. Calling make() a second time stands for a new start over the same storage.
 */
#include "features/content/notice/notice_fixture.h"

#include <QTest>

namespace zk::test {
namespace {

NoticeItem notice(qint64 id, qint64 level, qint64 at) {
    NoticeItem n;
    n.id = id;
    n.level = level;
    n.at = at;
    n.lang = QStringLiteral("en_US");
    return n;
}

using NoticeServiceTest = NoticeFixture;

// An empty key means there is no account to store for, whether nobody is logged in or the sn is
// empty.
TEST_F(NoticeServiceTest, StorageKeyNamesAccountKindAndLanguage) {
    struct Case {
        bool loggedIn;
        QString sn, lang;
        int kind;
        QString key;
    } const cases[] = {
        {true, "1001", "en_US", 1, "1001:notice:1:en_US"},
        {true, "1001", "zh_CN", 2, "1001:notice:2:zh_CN"},
        {true, "", "en_US", 1, ""},
        {false, "1001", "en_US", 2, ""},
    };
    // One service serves all rows, so the key has to follow the account and language of the
    // moment, not those the service was built with.
    NoticeService& s = make();
    for (const Case& c : cases) {
        session.loggedIn = c.loggedIn;
        session.snValue = c.sn;
        lang.set(c.lang);
        EXPECT_EQ(s.storageKey(c.kind), c.key) << c.sn.toStdString() << " " << c.lang.toStdString();
    }
}

// The six notices differ in level, time and read state, so each sort rule decides at least one
// place. As announcements, 3 and 2 lead as unread level 2, then come 6 and 1 by time, and the read
// 5 and 4 close the list although they are the newest.
TEST_F(NoticeServiceTest, OrderRanksImportantUnreadThenUnreadThenReadNewestFirst) {
    const QList<NoticeItem> list{notice(1, 1, 100), notice(2, 2, 50),  notice(3, 2, 300),
                                 notice(4, 1, 400), notice(5, 2, 500), notice(6, 1, 200)};
    // Nothing is read by readmax, which is 0; 4 and 5 are read by their ids.
    const NoticeMark mark(0, {4, 5});
    const auto idsOf = [](const QList<NoticeItem>& l) {
        QList<qint64> out;
        for (const NoticeItem& n : l) out << n.id;
        return out;
    };
    // Announcements: important unread first; read ones last whatever their level.
    EXPECT_EQ(idsOf(NoticeService::order(list, mark, true)), (QList<qint64>{3, 2, 6, 1, 5, 4}));
    // System notices: unread before read, newest first.
    EXPECT_EQ(idsOf(NoticeService::order(list, mark, false)), (QList<qint64>{3, 6, 1, 2, 5, 4}));
    EXPECT_EQ(idsOf(list), (QList<qint64>{1, 2, 3, 4, 5, 6}));  // the input stays as it was
    // Ids 1 and 2 lie at or below readmax 2 and 5 is listed by itself, which leaves 3, 4 and 6
    // unread.
    EXPECT_EQ(NoticeService::unreadCount(list, NoticeMark(2, {5})), 3);
}

// Approvals are added to the badge of kind 1 while they last. Time moves only through advance(),
// so the expiry can be tested to the millisecond.
TEST_F(NoticeServiceTest, PendingApprovalsExpireOnTheClockAndCountOnlyForSystemNotices) {
    NoticeService& s = make();
    ASSERT_TRUE(zk::test::await(s.refresh(1)));
    ASSERT_TRUE(zk::test::await(s.refresh(2)));
    // Both counts are taken from the loaded lists, so the checks below hold whatever notices the
    // demo data contains.
    const int system = s.unreadOf(1).get();
    const int announce = s.unreadOf(2).get();

    s.setPendingApprovals(2, 30);
    EXPECT_EQ(s.pendingApprovalsLive(), 2);
    EXPECT_EQ(s.badgeOf(1).get(), system + 2);
    EXPECT_EQ(s.badgeOf(2).get(), announce);
    time.advance(29'000);
    EXPECT_EQ(s.badgeOf(1).get(), system + 2);
    // 29,000 and 1,000 ms make exactly the 30 seconds given: at that instant the approvals are
    // already over, and the badge drops without another call.
    time.advance(1'000);
    EXPECT_EQ(s.pendingApprovalsLive(), 0);
    EXPECT_EQ(s.badgeOf(1).get(), system);

    s.setPendingApprovals(2, std::nullopt);  // no expiry: stays until changed
    time.advance(3'600'000);
    EXPECT_EQ(s.badgeOf(1).get(), system + 2);
    s.setPendingApprovals(1, 0);  // already over
    EXPECT_EQ(s.pendingApprovalsLive(), 0);
    s.setPendingApprovals(0, 60);
    EXPECT_EQ(time.live(), 0);  // nothing to expire, no timer
}

// The live number is the length of the reply's list, and an entry without a usable expirein still
// counts. An expirein of 0 is a valid number and means already over.
TEST_F(NoticeServiceTest, ApprovalsAreReadFromTheDeviceReply) {
    // 9.3e15 seconds are 9.3e18 milliseconds, just above the largest qint64 of about 9.22e18, so
    // the product would overflow even though the seconds themselves fit.
    struct Case {
        Json value;
        int live;
    } const cases[] = {
        {Json{{"list", Json::array({Json{{"expirein", 90.7}}, Json::object()})}}, 2},
        {Json{{"list", Json::array({Json{{"expirein", 0}}})}}, 0},
        {Json{{"list", Json::array({Json{{"expirein", "90"}}, Json::object()})}}, 2},  // not a number: no expiry
        {Json{{"list", Json::array({Json{{"expirein", 1e300}}})}}, 1},  // beyond any clock: no expiry
        {Json{{"list", Json::array({Json{{"expirein", 9.3e15}}})}}, 1},
        {Json{{"list", "none"}}, 0},
    };
    for (const Case& c : cases) {
        NoticeServiceDeps d = deps();
        // The coroutine reads v from the lambda object, which therefore has to outlive the awaited
        // call; d and the service do.
        d.pendingApprovals = [v = c.value]() -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", 1}, {"value", v}});
        };
        NoticeService s(d);
        zk::test::await(s.refreshApprovals());
        EXPECT_EQ(s.pendingApprovalsLive(), c.live) << c.value.dump();
    }
    NoticeServiceDeps d = deps();
    d.pendingApprovals = []() -> QCoro::Task<Result> { co_return Result::fromError(QStringLiteral("x")); };
    NoticeService failing(d);
    // A starting value other than 0 is needed to tell "kept" from "reset by the failure".
    failing.setPendingApprovals(3, std::nullopt);
    zk::test::await(failing.refreshApprovals());
    EXPECT_EQ(failing.pendingApprovalsLive(), 3);  // a failed fetch keeps what was there
}

// An unchanged reply carries no items. The service keeps its list and version but still applies
// the rest of the reply.
TEST_F(NoticeServiceTest, UnchangedKeepsTheListButTakesTheMarkAndTranslationFlag) {
    NoticeService& s = make();
    ASSERT_TRUE(zk::test::await(s.refresh(1)));
    const QList<qint64> first = ids(1);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(s.versionOf(1), notices.version(1));
    EXPECT_EQ(s.unreadOf(1).get(), 3);

    // readmax is the second id shown. The count of 1 afterwards means that two of the three ids
    // lie at or below it.
    replace.insert(QStringLiteral("/notice/list"),
                   Json{{"unchanged", true}, {"translate", false}, {"mark", Json{{"readmax", first[1]}}}});
    ASSERT_TRUE(zk::test::await(s.refresh(1)));
    EXPECT_EQ(ids(1), first);
    EXPECT_EQ(s.versionOf(1), notices.version(1));
    EXPECT_FALSE(s.translate().get());
    EXPECT_EQ(s.unreadOf(1).get(), 1);
    // The request carried the version held.
    EXPECT_EQ(notices.calls.last().body.value("version", ""), notices.version(1).toStdString());

    // No mark in the reply: every notice counts as unread again.
    replace.insert(QStringLiteral("/notice/list"), Json{{"unchanged", true}});
    ASSERT_TRUE(zk::test::await(s.refresh(1)));
    EXPECT_EQ(s.unreadOf(1).get(), 3);

    // A failed or malformed reply changes nothing.
    failNext.insert(QStringLiteral("/notice/list"));
    EXPECT_FALSE(zk::test::await(s.refresh(1)));
    // An array where an object is expected: the call succeeds on the wire, yet refresh() must
    // report false.
    replace.insert(QStringLiteral("/notice/list"), Json::array());
    EXPECT_FALSE(zk::test::await(s.refresh(1)));
    EXPECT_EQ(ids(1), first);
}

// The account changes between request and reply. The list then belongs to neither the screen nor
// the new account's storage, so refresh() returns false and both stay empty.
TEST_F(NoticeServiceTest, ReplyAfterAnAccountSwitchIsDropped) {
    NoticeService& s = make();
    beforeReply = [this](const QString& path) {
        if (path == QLatin1String("/notice/list")) session.snValue = QStringLiteral("1002");
    };
    EXPECT_FALSE(zk::test::await(s.refresh(1)));
    EXPECT_TRUE(ids(1).isEmpty());
    EXPECT_FALSE(KvBox::open(NoticeService::kBox).contains(QStringLiteral("1002:notice:1:en_US")));
}

// Walks one box through a first start, a restart, a language switch and an account switch. The
// steps build on each other: the copy written in the inner block is what the restart finds.
TEST_F(NoticeServiceTest, LocalCopiesFollowAccountAndLanguage) {
    // An older layout's copy goes at start; the account's own stays.
    KvBox& box = KvBox::open(NoticeService::kBox);
    // This key lacks the account prefix and the language that current keys carry, which is how an
    // old copy can be told apart.
    box.put(QStringLiteral("notice:1"), Json("old"));
    {
        NoticeService& s = make();
        EXPECT_FALSE(box.contains(QStringLiteral("notice:1")));
        ASSERT_TRUE(zk::test::await(s.refresh(1)));
        // Marks one notice so that the stored copy has a mark worth restoring.
        zk::test::await(s.markRead(1, ids(1).first()));
    }
    ASSERT_TRUE(box.contains(QStringLiteral("1001:notice:1:en_US")));
    const QList<qint64> english = ids(1);
    const qint64 readId = english.first();

    // A new start shows the stored copy before any request.
    NoticeService& s = make();
    EXPECT_EQ(ids(1), english);
    EXPECT_TRUE(s.markOf(1).get().isRead(readId));
    EXPECT_EQ(s.versionOf(1), notices.version(1));

    // Switching the language empties the lists at once, shows the copy stored
    // for the new language, then the server's.
    box.put(QStringLiteral("1001:notice:1:zh_CN"),
            Json(NoticeService::encodeCopy(QStringLiteral("old"), {notice(7, 1, 10)}, NoticeMark()).toStdString()));
    // Records each value the list takes. The empty step lasts for an instant and would be missed
    // by looking at the list afterwards.
    QList<QList<qint64>> seen;
    s.itemsOf(1).changes(&s, [&](const QList<NoticeItem>& l) {
        QList<qint64> one;
        for (const NoticeItem& n : l) one << n.id;
        seen << one;
    });
    lang.set(QStringLiteral("zh_CN"));
    // No waiting here: the clearing and the stored copy must both have arrived by the time set()
    // returns. More entries may follow once the server's list comes in.
    ASSERT_GE(seen.size(), 2);
    EXPECT_TRUE(seen[0].isEmpty());
    EXPECT_EQ(seen[1], (QList<qint64>{7}));
    QTRY_VERIFY_WITH_TIMEOUT(ids(1) == english, 30000);
    // The peer gives the same ids in both languages, so the language of the items proves that the
    // new list arrived.
    EXPECT_EQ(s.itemsOf(1).get().first().lang, QStringLiteral("zh_CN"));

    // Another account starts from its own (absent) copy; nothing is sent.
    const int sent = notices.count(QStringLiteral("/notice/list"));
    session.snValue = QStringLiteral("1002");
    // The service does not notice the changed session by itself in this test; forSession() makes
    // it start over for the new account.
    s.forSession();
    EXPECT_TRUE(ids(1).isEmpty());
    EXPECT_EQ(s.unreadOf(1).get(), 0);
    EXPECT_EQ(notices.count(QStringLiteral("/notice/list")), sent);
}

// A copy is read when a service starts, so every row writes the box and builds a new one. Dropping
// removes the entry itself, and the test looks for the key to see it.
TEST_F(NoticeServiceTest, StoredCopiesThatCannotBeReadAreDroppedAndCopiesWithoutLanguageAskAgain) {
    KvBox& box = KvBox::open(NoticeService::kBox);
    const QString key = QStringLiteral("1001:notice:1:en_US");
    struct Case {
        Json stored;
        bool kept;
    } const cases[] = {
        {Json("not json"), false},
        {Json("[1,2]"), false},
        {Json("{\"version\":5}"), false},
        {Json("{\"items\":[{\"id\":\"x\"}]}"), false},
        {Json(12), false},
        {Json("{\"version\":\"v9\",\"items\":[{\"id\":3,\"title\":\"t\"}],\"mark\":{\"readmax\":0}}"), true},
    };
    // The rows fail at different depths: text that is no JSON, JSON that is no object, an object
    // without items, an item whose id is no number, and a value that is not text at all.
    for (const Case& c : cases) {
        box.put(key, c.stored);
        NoticeService& s = make();
        EXPECT_EQ(box.contains(key), c.kept) << c.stored.dump();
        if (c.kept) {
            EXPECT_EQ(ids(1), (QList<qint64>{3}));
            EXPECT_TRUE(s.versionOf(1).isEmpty());  // no "lang": the next request asks for everything
        }
    }
}

// A notice counts as read either by its own id in readids or by lying at or below readmax. Both
// ways are set up here, and marking such a notice again must cost no request.
TEST_F(NoticeServiceTest, MarksComeFromTheServerAndReadOnesSendNothing) {
    NoticeService& s = make();
    ASSERT_TRUE(zk::test::await(s.refresh(2)));
    const QList<qint64> all = ids(2);
    zk::test::await(s.markRead(2, all[1]));
    EXPECT_TRUE(s.markOf(2).get().isRead(all[1]));
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), 1);
    zk::test::await(s.markRead(2, all[1]));  // in readids
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), 1);

    failNext.insert(QStringLiteral("/notice/read"));
    // The refused call is logged by the fixture and counts as the second request to this path.
    zk::test::await(s.markRead(2, all[0]));
    EXPECT_FALSE(s.markOf(2).get().isRead(all[0]));  // nothing is marked ahead of the server

    zk::test::await(s.markAllRead(2));
    EXPECT_EQ(s.unreadOf(2).get(), 0);
    EXPECT_EQ(s.unreadOf(1).get(), 0);       // kind 1 was never loaded
    zk::test::await(s.markRead(2, all[0]));  // at or below readmax
    // The two are the first mark and the refused one. Read-all does not go to this path, and the
    // last markRead() sends nothing.
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), 2);
}

// One badge refresh asks for both kinds, so requests come in pairs: 2 after the first, still 2
// after 14 seconds, 4 after the forced one.
TEST_F(NoticeServiceTest, BadgeRefreshesAreThrottledUnlessForcedAndEnterUsesTheCache) {
    NoticeService& s = make();
    zk::test::await(s.refreshBadges());
    zk::test::await(s.refreshBadges());
    EXPECT_EQ(notices.count(QStringLiteral("/notice/list")), 2);
    time.advance(14'000);
    zk::test::await(s.refreshBadges());
    EXPECT_EQ(notices.count(QStringLiteral("/notice/list")), 2);
    zk::test::await(s.refreshBadges(true));
    EXPECT_EQ(notices.count(QStringLiteral("/notice/list")), 4);
    EXPECT_EQ(s.badgeOf(1).get(), 3);

    // A fresh entry answers without a request; an invalidated one still answers at once.
    const std::optional<QString> v = zk::test::await(s.enter(1));
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, notices.version(1));
    EXPECT_EQ(notices.count(QStringLiteral("/notice/list")), 4);
    // Makes the cached entry stale while the stored copy refills the list, so the next enter()
    // does ask, and for its own kind alone: 4 becomes 5.
    s.forSession();
    EXPECT_TRUE(ids(1).size() == 3);  // the stored copy
    zk::test::await(s.enter(1));
    EXPECT_EQ(notices.count(QStringLiteral("/notice/list")), 5);
}

}  // namespace
}  // namespace zk::test
