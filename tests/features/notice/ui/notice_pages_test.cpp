/*
 * Checks the notice list, the tab counts and the announcement pages against prepared server
 * replies. Each test creates the service, puts a /notice/list reply into replace, refreshes, and
 * then builds controllers and views on that same service through pageDeps. Widgets are looked up
 * by object name, and reading is checked both in the service's mark and in the number of
 * /notice/read calls. The number given to refresh and markOf selects the kind, 1 for system
 * notices and 2 for announcements.
 */
#include "features/notice/notice_fixture.h"
#include "features/notice/ui/notice_pages.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice_row.h"
#include "widgets/ui/app_tab_strip.h"

#include <QLabel>
#include <QTest>

namespace zk::test {
namespace {

class NoticePagesTest : public NoticeFixture {
protected:
    // Takes the raw pointers as they are at the moment of the call, so the tests call make()
    // first; an object created later would not be seen.
    NoticePagesDeps pageDeps() {
        NoticePagesDeps d;
        d.notices = service.get();
        d.inbox = inbox.get();
        d.time = time.source();
        return d;
    }
    template <typename T>
    T* child(QWidget* root, const QString& name) {
        // Widgets added to a shown layout are shown on the next turn.
        QCoreApplication::processEvents();
        // Stays null when no match exists or all matches are hidden, so a part that was closed but
        // is still in the tree counts as gone. With several visible matches the last one wins.
        T* found = nullptr;
        for (T* w : root->findChildren<T*>(name))
            if (w->isVisibleTo(root)) found = w;
        return found;
    }
};

TEST_F(NoticePagesTest, OneNoticeOpensAtATimeAndOpeningReadsIt) {
    NoticeService& s = make();
    // Expiry is in seconds while the clock gives milliseconds. One hour ahead of the test clock
    // keeps notice 1 valid and gives it an expiry line; notice 2 has 0 and an empty body, so it
    // can show neither line.
    const qint64 exp = time.clock.nowMs() / 1000 + 3600;
    const Json list = Json{{"translate", false},
                           {"version", "v1"},
                           {"items", Json::array({Json{{"id", 1},
                                                       {"level", 1},
                                                       {"title", "A"},
                                                       {"content", "Body A"},
                                                       {"at", 100},
                                                       {"exp", exp},
                                                       {"lang", "en_US"}},
                                                  Json{{"id", 2},
                                                       {"level", 1},
                                                       {"title", "B"},
                                                       {"content", ""},
                                                       {"at", 200},
                                                       {"exp", 0},
                                                       {"lang", "en_US"}}})}};
    // Has to be in place before refresh, which fetches the list.
    replace.insert(QStringLiteral("/notice/list"), list);
    ASSERT_TRUE(zk::test::await(s.refresh(1)));
    NoticeController c(pageDeps());
    NoticeSystemList view(c);
    view.resize(400, 600);
    view.show();
    ASSERT_NE(child<AppNoticeRow>(&view, QStringLiteral("notice_row_1")), nullptr);
    EXPECT_EQ(child<QLabel>(&view, QStringLiteral("notice_content")), nullptr);

    // The test talks to the controller alone: the view has to follow by itself, and child runs the
    // event loop so that its new labels are there to be found.
    zk::test::await(c.toggle(1));
    EXPECT_EQ(c.expanded().get(), std::optional<qint64>(1));
    ASSERT_NE(child<QLabel>(&view, QStringLiteral("notice_content")), nullptr);
    EXPECT_EQ(child<QLabel>(&view, QStringLiteral("notice_content"))->text(), QStringLiteral("Body A"));
    EXPECT_NE(child<QLabel>(&view, QStringLiteral("notice_expiry")), nullptr);
    EXPECT_TRUE(s.markOf(1).get().isRead(1));
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), 1);

    // Another one: the first closes; B has no content and no expiry.
    zk::test::await(c.toggle(2));
    EXPECT_EQ(c.expanded().get(), std::optional<qint64>(2));
    EXPECT_EQ(child<QLabel>(&view, QStringLiteral("notice_content")), nullptr);
    EXPECT_EQ(child<QLabel>(&view, QStringLiteral("notice_expiry")), nullptr);
    // Tapping the open one again closes it and sends nothing.
    const int reads = notices.count(QStringLiteral("/notice/read"));
    zk::test::await(c.toggle(2));
    EXPECT_FALSE(c.expanded().get().has_value());
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), reads);
    // Read-all touches only system notices.
    zk::test::await(c.readAll());
    // The fallback 0 differs from the expected 1, so a request without a kind fails the check
    // instead of passing.
    EXPECT_EQ(notices.calls.last().body.value("kind", 0), 1);
}

TEST_F(NoticePagesTest, TabCountsShowTheNumberOr99Plus) {
    NoticeService& s = make();
    // The reply carries no read mark, so all 120 notices are unread, enough to pass the limit of
    // 99.
    Json items = Json::array();
    for (int i = 1; i <= 120; ++i)
        items.push_back(Json{{"id", i}, {"level", 1}, {"title", "n"}, {"at", i}, {"lang", "en_US"}});
    replace.insert(QStringLiteral("/notice/list"), Json{{"version", "v"}, {"items", items}});
    ASSERT_TRUE(zk::test::await(s.refresh(1)));
    NoticePagesDeps d = pageDeps();
    std::function<void(int)> mineCount;
    // Stands in for the first tab's page with a bare widget and keeps the callback through which
    // that page reports its count, so the test can report one itself.
    d.minePage = [&mineCount](QWidget* parent, std::function<void(int)> onCount) -> QWidget* {
        mineCount = std::move(onCount);
        return new QWidget(parent);
    };
    NoticeController c(d);
    NoticeView view(c);
    view.resize(480, 700);
    view.show();
    // The three badges have separate feeds: tab 2 counts the service's unread notices, tab 0 takes
    // what minePage reports, and tab 1 takes setInboxUnread.
    AppBadge* system = view.tabs()->countBadge(2);
    EXPECT_EQ(system->objectName(), QStringLiteral("notice_tab_system_count"));
    EXPECT_EQ(system->text(), QStringLiteral("99+"));
    EXPECT_TRUE(system->isVisibleTo(&view));
    // Nothing has been reported for this tab yet, and a badge without a count stays hidden.
    EXPECT_FALSE(view.tabs()->countBadge(0)->isVisibleTo(&view));
    // Set once the view has built the page; calling an empty std::function would throw.
    ASSERT_TRUE(mineCount);
    mineCount(1);  // an approval waits in the system messages
    EXPECT_EQ(view.tabs()->countBadge(0)->text(), QStringLiteral("1"));
    EXPECT_TRUE(view.tabs()->countBadge(0)->isVisibleTo(&view));
    c.setInboxUnread(7);
    EXPECT_EQ(view.tabs()->countBadge(1)->text(), QStringLiteral("7"));
    // Both sides of the limit: 99 is still written out, 100 is the first to be cut short.
    EXPECT_EQ(noticeCountText(99), QStringLiteral("99"));
    EXPECT_EQ(noticeCountText(100), QStringLiteral("99+"));
}

TEST_F(NoticePagesTest, AnnouncementsPutImportantUnreadFirstWithAnAccent) {
    NoticeService& s = make();
    // The mark names 3 alone as read. The times are chosen against the expected order, so sorting
    // by time alone would fail: the newest item, 3, must come last and the oldest, 2, first.
    replace.insert(QStringLiteral("/notice/list"),
                   Json{{"version", "v"},
                        {"mark", Json{{"readmax", 0}, {"readids", Json::array({3})}}},
                        {"items", Json::array({Json{{"id", 1}, {"level", 1}, {"title", "normal"}, {"at", 300}},
                                               Json{{"id", 2}, {"level", 2}, {"title", "important"}, {"at", 100}},
                                               Json{{"id", 3}, {"level", 2}, {"title", "read"}, {"at", 400}},
                                               Json{{"id", 4}, {"level", 5}, {"title", "other"}, {"at", 200}}})}});
    ASSERT_TRUE(zk::test::await(s.refresh(2)));
    AnnounceController c(pageDeps());
    QList<qint64> order;
    for (const NoticeItem& n : c.ordered()) order << n.id;
    // Unread level 2 leads (2, at 100), then the other unread ones from new to old (1 at 300, 4 at
    // 200), then the read one (3), although it has level 2 and the latest time.
    EXPECT_EQ(order, (QList<qint64>{2, 1, 4, 3}));
    AnnounceView view(c);
    view.resize(400, 600);
    view.show();
    auto* row4 = child<AppNoticeRow>(&view, QStringLiteral("announce_row_4"));
    ASSERT_NE(row4, nullptr);
    ASSERT_NE(row4->badge(), nullptr);
    // The row number is an id, not a level: item 4 has level 5. The next check passes a level, 4,
    // which no item here has, and gets the key for none.
    EXPECT_EQ(row4->badge()->tone(), BadgeTone::success);
    EXPECT_EQ(announceLevelKey(4), QStringLiteral("announce_none"));
    // Items 2 and 3 share the level, so the missing dot on 3 comes from its being read.
    EXPECT_NE(child<QWidget>(&view, QStringLiteral("announce_dot_2")), nullptr);
    EXPECT_EQ(child<QWidget>(&view, QStringLiteral("announce_dot_3")), nullptr);

    // The detail of a read announcement sends nothing; of an unread one it reads it.
    AnnounceDetailView read(pageDeps(), std::any(QVariantMap{{QStringLiteral("id"), 3}}));
    // Checked at once, but this view lives to the end of the test, so a request it sent late would
    // still push the final count above 1.
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), 0);
    {
        AnnounceDetailView open(pageDeps(), std::any(QVariantMap{{QStringLiteral("id"), 2}}));
        // Reading goes through a request, so the event loop is run until the mark changes, for 30
        // seconds at most, and the view is kept open meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(s.markOf(2).get().isRead(2), 30000);
    }
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), 1);
    // No item has id 99, so the page must fall back to its empty panel.
    AnnounceDetailView missing(pageDeps(), std::any(QVariantMap{{QStringLiteral("id"), 99}}));
    EXPECT_NE(child<QWidget>(&missing, QStringLiteral("announce_detail_empty")), nullptr);
}

}  // namespace
}  // namespace zk::test
