/*
 * Checks three stages of the inbox: server JSON read into InboxItem, an item turned into its
 * headline, and InboxListState paging and changing a list of items. The headline and parsing tests
 * work on values built by hand and need no server. The list tests fill the fixture's notice peer,
 * let InboxListState load through the real repository, and compare its items with the requests
 * logged in notices.calls. They share one pattern: fill() first, then list(), then load(), because
 * the state knows nothing until its first load. The unread numbers it reports along the way
 * collect in reports.
 */
#include "features/content/notice/notice_controllers.h"
#include "features/content/notice/notice_fixture.h"

#include <QTest>

namespace zk::test {
namespace {

// Sets just the fields the headline table varies; everything else keeps its InboxItem default. An
// empty actors list with a count of 3 plays a message whose actors the server did not describe.
InboxItem item(qint64 kind, qint64 targettype, const char* refid, qint64 actorcount = 1,
               QList<NewsAuthor> actors = {}) {
    InboxItem i;
    i.kind = kind;
    i.targettype = targettype;
    i.refid = QString::fromLatin1(refid);
    i.actorcount = actorcount;
    i.actorinfo = std::move(actors);
    return i;
}

// Each row pairs an item with the headline expected for it. The author without a name falls back
// to the sn, so "2002" appears as who. How refid is read depends on the kind: in kind 3 "3.0"
// still gives the rejected key, while in kind 4 "2.0" is not taken for "2" and gives dismissed.
// Codes outside the table's known ones, such as "9" in kind 3 or "2" in kind 8, fall back to
// inbox_audit, and kinds 0 and 7 to inbox_other.
TEST(InboxHeadlineTest, KindsOutcomesAndActors) {
    const NewsAuthor mira{QStringLiteral("2001"), QStringLiteral("Mira"), {}};
    const NewsAuthor nameless{QStringLiteral("2002"), {}, {}};
    struct Case {
        InboxItem item;
        const char* key;
        const char* who;
        const char* n;
        bool icon;
    } const cases[] = {
        {item(1, 1, "", 1, {mira}), "inbox_reply", "Mira", "", false},
        {item(1, 1, "", 1, {nameless}), "inbox_reply", "2002", "", false},
        {item(2, 1, "", 1, {mira}), "inbox_like", "Mira", "", false},
        {item(2, 1, "", 3), "inbox_like_many", "", "3", true},  // "inbox_someone" beside the heart
        {item(3, 8, "2"), "inbox_app_ok", "", "", true},
        {item(3, 8, "x"), "inbox_app_rejected", "", "", true},
        {item(3, 1, "2"), "inbox_audit_ok", "", "", true},
        {item(3, 1, "3.0"), "inbox_audit_rejected", "", "", true},
        {item(3, 1, "4"), "inbox_audit_hidden", "", "", true},
        {item(3, 1, "6"), "inbox_audit_deleted", "", "", true},
        {item(3, 1, "9", 1, {mira}), "inbox_audit", "", "", true},
        {item(4, 1, "2"), "inbox_report_upheld", "", "", true},
        {item(4, 1, "2.0"), "inbox_report_dismissed", "", "", true},
        {item(5, 1, ""), "inbox_note_ok", "", "", true},
        {item(6, 1, "", 1, {mira}), "inbox_tip", "", "", false},
        {item(8, 1, "1"), "inbox_ugc_audit_ok", "", "", true},
        {item(8, 1, "6"), "inbox_ugc_audit_deleted", "", "", true},
        {item(8, 1, "7"), "inbox_ugc_audit_rejected", "", "", true},
        {item(8, 1, "2"), "inbox_audit", "", "", true},
        {item(7, 1, ""), "inbox_other", "", "", true},
        {item(0, 1, ""), "inbox_other", "", "", true},
    };
    for (const Case& c : cases) {
        const InboxHeadline h = inboxHeadline(c.item);
        // Kind and refid go into the message because the key alone does not identify a row:
        // inbox_audit and inbox_other each occur twice.
        EXPECT_EQ(h.key, QString::fromLatin1(c.key)) << c.item.kind << " " << c.item.refid.toStdString();
        EXPECT_EQ(h.who, QString::fromLatin1(c.who)) << c.key;
        EXPECT_EQ(h.n, QString::fromLatin1(c.n)) << c.key;
        EXPECT_EQ(inboxLeadsWithIcon(c.item), c.icon) << c.key;
    }
}

// Wrongly typed fields must not cost the user the whole page. The number 5001 becomes the text
// "5001", 2.9 is cut to kind 2, and the actor 7 becomes "7".
TEST(InboxItemTest, ReadsTheReplyLeniently) {
    const Json value = Json::array({Json{{"msgid", 5001},
                                         {"kind", 2.9},
                                         {"actors", Json::array({"a", 7})},
                                         {"unread", 1},
                                         {"updatetime", "2026-12-30T01:00:00Z"},
                                         {"actorinfo", Json::array({Json{{"sn", "9"}}, 3})}},
                                    "not a message", Json{{"unread", true}}});
    const QList<InboxItem> items = inboxItemsOf(value);
    // Three entries go in and two come out: the plain string is skipped, while the object that has
    // nothing but unread is kept.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].msgid, QStringLiteral("5001"));
    EXPECT_EQ(items[0].kind, 2);
    EXPECT_EQ(items[0].actors, (QStringList{QStringLiteral("a"), QStringLiteral("7")}));
    EXPECT_FALSE(items[0].unread);  // only the boolean true
    EXPECT_EQ(items[0].beforeMs(),
              QDateTime::fromString(QStringLiteral("2026-12-30T01:00:00Z"), Qt::ISODate).toMSecsSinceEpoch());
    // Inside actorinfo the rule differs from the outer list: the stray 3 is not skipped but stays
    // as an author with an empty sn, so positions are preserved.
    ASSERT_EQ(items[0].actorinfo.size(), 2);
    EXPECT_TRUE(items[0].actorinfo[1].sn.isEmpty());
    EXPECT_TRUE(items[1].unread);
    EXPECT_EQ(items[1].beforeMs(), 0);  // no time: the next page asks from the top
    // The list is const, so read() hands back a changed copy and leaves the item itself unread.
    EXPECT_FALSE(items[1].read().unread);
    EXPECT_TRUE(inboxItemsOf(Json::object()).isEmpty());
}

class InboxListTest : public NoticeFixture {
protected:
    // Replaces the account's inbox, so a test can call it once per table row. Even indexes are
    // unread, which makes (total + 1) / 2 unread messages: a total of 3 gives 2.
    void fill(int total) {
        notices.inboxOf(session.snValue).clear();
        for (int i = 0; i < total; ++i) {
            peer::NoticePeer::InboxMsg m;
            m.kind = 1;
            m.unread = i % 2 == 0;
            notices.addInbox(session.snValue, m);
        }
    }
    // The callback holds this, so the returned state must go before the test object does; the
    // tests keep it in a local.
    std::unique_ptr<InboxListState> list() {
        return std::make_unique<InboxListState>(inbox.get(), [this](int n) { reports << n; });
    }
    // Collects the before value of every list request in the order sent. A request without the
    // field shows as -1 and cannot pass for the 0 that a first page sends.
    QList<qint64> befores() const {
        QList<qint64> out;
        for (const auto& c : notices.calls)
            if (c.path == QLatin1String("/inbox/list")) out << c.body.value("before", qint64(-1));
        return out;
    }
    QList<int> reports;
};

// A page shorter than 20 is the end signal. With 20 messages the first page is full, so a second,
// empty one is needed to learn that nothing follows; 39 messages come as 20 and 19, and 40 as 20,
// 20 and none.
TEST_F(InboxListTest, PagesBy20AndStopsOnAShortPage) {
    struct Case {
        int total;
        int pages;  // list requests until the end
    } const cases[] = {{19, 1}, {20, 2}, {39, 2}, {40, 3}};
    for (const Case& c : cases) {
        fill(c.total);
        // The peer lives through the whole loop, so its log is cleared for each row to count that
        // row's requests alone.
        notices.calls.clear();
        auto s = list();
        zk::test::await(s->load());
        // After the first page the report covers just the items held. With 39 messages that is
        // min(39, 20) = 20 items, and (20 + 1) / 2 = 10 of them are unread.
        EXPECT_EQ(reports.last(), (std::min(c.total, 20) + 1) / 2);
        while (!s->ended()) zk::test::await(s->loadMore());
        EXPECT_EQ(s->items().size(), c.total) << c.total;
        EXPECT_EQ(notices.count(QStringLiteral("/inbox/list")), c.pages) << c.total;
        // Each further page asks before the last time held.
        const QList<qint64> asked = befores();
        EXPECT_EQ(asked.first(), 0);
        // Index 19 is the last item of the first page, the oldest one held when the second request
        // went out.
        if (asked.size() > 1) EXPECT_EQ(asked[1], s->items()[19].beforeMs());
        zk::test::await(s->loadMore());  // ended: nothing more is asked
        EXPECT_EQ(notices.count(QStringLiteral("/inbox/list")), c.pages);
    }
}

// Guards against endless paging: the repeated page is full, so its length alone would ask for
// another one each time. A page that adds no new item has to end the list as well.
TEST_F(InboxListTest, APageOfHeldItemsEndsPaging) {
    fill(20);
    auto s = list();
    zk::test::await(s->load());
    ASSERT_FALSE(s->ended());
    // The server answers the same twenty again.
    Json same = Json::array();
    // The echoed items carry nothing but msgid and a kind they all share, so msgid is what they
    // must be recognised by.
    for (const InboxItem& i : s->items()) same.push_back(Json{{"msgid", i.msgid.toStdString()}, {"kind", 1}});
    replace.insert(QStringLiteral("/inbox/list"), same);
    zk::test::await(s->loadMore());
    EXPECT_TRUE(s->ended());
    EXPECT_EQ(s->items().size(), 20);
}

// Local changes show at once and the requests follow in the background, so the items are checked
// directly and the request counts are waited for.
TEST_F(InboxListTest, ReadOpenDeleteAndPutBack) {
    fill(3);
    auto s = list();
    zk::test::await(s->load());
    ASSERT_EQ(s->unreadCount(), 2);
    const QString first = s->items()[0].msgid;  // newest, unread
    EXPECT_TRUE(s->markOpened(first));
    EXPECT_FALSE(s->items()[0].unread);
    EXPECT_EQ(reports.last(), 1);
    EXPECT_FALSE(s->markOpened(first));  // read already: nothing sent
    QTRY_VERIFY_WITH_TIMEOUT(notices.count(QStringLiteral("/inbox/read")) == 1, 30000);

    s->readAll();
    EXPECT_FALSE(s->anyUnread());
    QTRY_VERIFY_WITH_TIMEOUT(notices.count(QStringLiteral("/inbox/read")) == 2, 30000);
    // Read-all names no messages: an empty ids array and an absent one both pass here.
    EXPECT_TRUE(notices.calls.last().body.value("ids", Json::array()).empty());
    s->readAll();  // nothing unread: no request
    EXPECT_EQ(notices.count(QStringLiteral("/inbox/read")), 2);

    // A refused delete puts the item back where it was.
    const QString middle = s->items()[1].msgid;
    // The fixture refuses one call to this path, so the deletes further down succeed again.
    failNext.insert(QStringLiteral("/inbox/delete"));
    zk::test::await(s->remove(middle));
    ASSERT_EQ(s->items().size(), 3);
    EXPECT_EQ(s->items()[1].msgid, middle);

    // Deleting the rest of an ended list asks for nothing more.
    zk::test::await(s->remove(s->items()[0].msgid));
    zk::test::await(s->remove(s->items()[0].msgid));
    // Taken just before the last item goes, the moment when a list that had not ended might want
    // to fetch more.
    const int lists = notices.count(QStringLiteral("/inbox/list"));
    zk::test::await(s->remove(s->items()[0].msgid));
    EXPECT_TRUE(s->items().isEmpty());
    EXPECT_EQ(notices.count(QStringLiteral("/inbox/list")), lists);  // ended: no reload
    EXPECT_EQ(reports.last(), 0);
}

}  // namespace
}  // namespace zk::test
