/*
 * Runs the notice, announcement and inbox pages as real widgets over the fixture's peer. Replies
 * reach the service or inbox state, controllers and views turn them into NoticeRow entries, and a
 * NoticeRowList draws these; taps and keys travel back the same way and end as requests in
 * notices.calls. The tests look at rows by key, at their rectangles and at the requests sent.
 * Pages that show notices need make() first, and usually a refresh, before they are built.
 * Requests finish on the event loop, so results that depend on the server are waited for with
 * spinUntil() or QTRY.
 */
#include "features/content/notice/notice_fixture.h"
#include "features/content/notice/ui/notice_pages.h"
#include "features/content/notice/ui/notice_row_list.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace zk::test {
namespace {

class NoticePagesTest : public NoticeFixture {
protected:
    // Passes raw pointers, so make() has to come first where a page uses notices, and pages must
    // be gone before TearDown(); being locals of the test, they are.
    NoticePagesDeps pageDeps() {
        NoticePagesDeps d;
        d.notices = service.get();
        d.inbox = inbox.get();
        d.time = time.source();
        return d;
    }
    // Finds a widget by type and name among those that would show if root does. Hidden ones with
    // the same name are passed over, and null means that none is visible.
    template <typename T>
    T* child(QWidget* root, const QString& name) {
        // Widgets added to a shown layout are shown on the next turn.
        QCoreApplication::processEvents();
        T* found = nullptr;
        for (T* w : root->findChildren<T*>(name))
            if (w->isVisibleTo(root)) found = w;
        return found;
    }
    // The pointer leads into the list's own rows and may dangle once they change, so callers look
    // the row up again after every action.
    static const NoticeRow* rowOf(NoticeRowList* list, const QString& key) {
        const int i = list->rowOfKey(key);
        return i < 0 ? nullptr : &list->rows()[i];
    }
    // ASSERT needs a function returning void and leaves just that function, hence the
    // ASSERT_NO_FATAL_FAILURE around its calls. The point lies 14 pixels below the row's top, near
    // the edge that stays in place when the row grows.
    static void click(NoticeRowList* list, const QString& key) {
        const QRect r = list->rowRect(key);
        ASSERT_TRUE(r.isValid()) << key.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(40, r.top() + 14));
    }
};

// Follows the single open row from tap to keyboard to closing. Opening an unread notice sends one
// read request; closing sends none.
TEST_F(NoticePagesTest, OneNoticeOpensAtATimeAndOpeningReadsIt) {
    NoticeService& s = make();
    // Expiry is given in seconds while the clock counts milliseconds, so this is one hour from
    // now.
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
    replace.insert(QStringLiteral("/notice/list"), list);
    ASSERT_TRUE(zk::test::await(s.refresh(1)));
    NoticeController c(pageDeps());
    NoticeSystemList view(c);
    view.resize(400, 600);
    view.show();
    NoticeRowList* rows = view.list();
    // Row rectangles are used for clicks below, so the window has to be laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString a = QStringLiteral("notice_row_1");
    const QString b = QStringLiteral("notice_row_2");
    ASSERT_NE(rowOf(rows, a), nullptr);
    EXPECT_TRUE(rowOf(rows, a)->content.isEmpty());
    // The height before opening is the yardstick for the taller open row.
    const int closedHeight = rows->rowRect(a).height();

    // A tap on the row opens it: content and expiry lines, a taller row, read on the server.
    ASSERT_NO_FATAL_FAILURE(click(rows, a));
    // The mark changes only once the server has answered, so waiting for it also covers the
    // request.
    ASSERT_TRUE(spinUntil([&] { return s.markOf(1).get().isRead(1); }, 30000));
    EXPECT_EQ(c.expanded().get(), std::optional<qint64>(1));
    EXPECT_EQ(rowOf(rows, a)->content, QStringLiteral("Body A"));
    EXPECT_FALSE(rowOf(rows, a)->expiry.isEmpty());
    EXPECT_FALSE(rows->dotShown(a));
    const int openHeight = rows->rowRect(a).height();
    EXPECT_GT(openHeight, closedHeight);
    // Hit testing must use the grown height too: the middle of the open row still has to lead to
    // that row.
    EXPECT_EQ(rows->indexAt(rows->rowRect(a).center()).row(), rows->rowOfKey(a));
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), 1);

    // Another one by the keyboard: the first closes; B has no content and no expiry.
    rows->setFocus();
    rows->setCurrentIndex(rows->rowModel().index(rows->rowOfKey(b)));
    QTest::keyClick(rows, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return c.expanded().get() == std::optional<qint64>(2); }, 30000));
    EXPECT_TRUE(rowOf(rows, a)->content.isEmpty());
    EXPECT_LT(rows->rowRect(a).height(), openHeight);
    EXPECT_TRUE(rowOf(rows, b)->content.isEmpty());
    // An exp of 0 means the notice does not expire, so there is no expiry line.
    EXPECT_TRUE(rowOf(rows, b)->expiry.isEmpty());
    // Tapping the open one again closes it and sends nothing.
    ASSERT_TRUE(spinUntil([&] { return s.markOf(1).get().isRead(2); }, 30000));
    // Counted after B's own read has arrived; taken earlier, that late request would look like one
    // sent by the closing tap.
    const int reads = notices.count(QStringLiteral("/notice/read"));
    ASSERT_NO_FATAL_FAILURE(click(rows, b));
    ASSERT_TRUE(spinUntil([&] { return !c.expanded().get().has_value(); }, 30000));
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), reads);
    // Read-all touches only system notices.
    zk::test::await(c.readAll());
    EXPECT_EQ(notices.calls.last().body.value("kind", 0), 1);
}

// Two conditions must hold for the bar: the notice is open, and its language differs from the
// app's. Notice 1 is zh_CN under en_US and meets the second, notice 2 does not.
TEST_F(NoticePagesTest, OnlyTheOpenNoticeInAnotherLanguageCarriesTheTranslationBar) {
    NoticeService& s = make();
    replace.insert(
        QStringLiteral("/notice/list"),
        Json{{"translate", true},
             {"version", "v1"},
             {"items",
              Json::array({Json{{"id", 1}, {"title", "Zh"}, {"content", "Body"}, {"at", 100}, {"lang", "zh_CN"}},
                           Json{{"id", 2}, {"title", "En"}, {"at", 200}, {"lang", "en_US"}}})}});
    ASSERT_TRUE(zk::test::await(s.refresh(1)));
    NoticeController c(pageDeps());
    NoticeSystemList view(c);
    view.resize(400, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    NoticeRowList* rows = view.list();
    EXPECT_EQ(rows->overlay(), nullptr);
    // Open in its own language: no bar.
    zk::test::await(c.toggle(2));
    EXPECT_EQ(rows->overlay(), nullptr);
    // Open in another one: the bar lies over the room its row keeps, inside the row.
    zk::test::await(c.toggle(1));
    QWidget* bar = rows->overlay();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("notice_translate"));
    EXPECT_TRUE(bar->isVisible());
    // The bar is a separate widget above the list, so the row itself must leave room for it;
    // otherwise it would cover the text.
    EXPECT_GT(rowOf(rows, QStringLiteral("notice_row_1"))->barHeight, 0);
    // Both rectangles must share one coordinate system, so the bar has to be a child of the list's
    // viewport area.
    EXPECT_TRUE(rows->rowRect(QStringLiteral("notice_row_1")).contains(bar->geometry()));
    // Closed, the bar goes.
    zk::test::await(c.toggle(1));
    EXPECT_EQ(rows->overlay(), nullptr);
}

// 120 notices without a mark are 120 unread ones, well past the limit of two digits. The tabs are
// numbered 0 for the user's own messages, 1 for the inbox and 2 for the system notices.
TEST_F(NoticePagesTest, TabCountsShowTheNumberOr99Plus) {
    NoticeService& s = make();
    Json items = Json::array();
    for (int i = 1; i <= 120; ++i)
        items.push_back(Json{{"id", i}, {"level", 1}, {"title", "n"}, {"at", i}, {"lang", "en_US"}});
    replace.insert(QStringLiteral("/notice/list"), Json{{"version", "v"}, {"items", items}});
    ASSERT_TRUE(zk::test::await(s.refresh(1)));
    NoticePagesDeps d = pageDeps();
    // Declared before the view, because the page factory writes into it while the view is being
    // built.
    std::function<void(int)> mineCount;
    // Stands in for the page of the first tab and keeps its count callback, so the test can report
    // a number as that page would.
    d.minePage = [&mineCount](QWidget* parent, std::function<void(int)> onCount) -> QWidget* {
        mineCount = std::move(onCount);
        return new QWidget(parent);
    };
    NoticeController c(d);
    NoticeView view(c);
    view.resize(480, 700);
    view.show();
    AppBadge* system = view.tabs()->countBadge(2);
    EXPECT_EQ(system->objectName(), QStringLiteral("notice_tab_system_count"));
    EXPECT_EQ(system->text(), QStringLiteral("99+"));
    EXPECT_TRUE(system->isVisibleTo(&view));
    // Nothing has been reported for this tab yet, and a badge without a count stays hidden.
    EXPECT_FALSE(view.tabs()->countBadge(0)->isVisibleTo(&view));
    ASSERT_TRUE(mineCount);
    mineCount(1);  // an approval waits in the system messages
    EXPECT_EQ(view.tabs()->countBadge(0)->text(), QStringLiteral("1"));
    EXPECT_TRUE(view.tabs()->countBadge(0)->isVisibleTo(&view));
    c.setInboxUnread(7);
    EXPECT_EQ(view.tabs()->countBadge(1)->text(), QStringLiteral("7"));
    // The limit itself: 99 is still written out, 100 is the first to be cut.
    EXPECT_EQ(noticeCountText(99), QStringLiteral("99"));
    EXPECT_EQ(noticeCountText(100), QStringLiteral("99+"));
}

// Times and levels pull against the wanted order: notice 2 is the oldest but leads as important
// and unread, and notice 3 is the newest but comes last because readids lists it. Between them 1
// and 4 follow by time, 300 before 200.
TEST_F(NoticePagesTest, AnnouncementsPutImportantUnreadFirstWithAnAccent) {
    NoticeService& s = make();
    replace.insert(QStringLiteral("/notice/list"),
                   Json{{"version", "v"},
                        {"mark", Json{{"readmax", 0}, {"readids", Json::array({3})}}},
                        {"items", Json::array({Json{{"id", 1}, {"level", 1}, {"title", "normal"}, {"at", 300}},
                                               Json{{"id", 2}, {"level", 2}, {"title", "important"}, {"at", 100}},
                                               Json{{"id", 3}, {"level", 2}, {"title", "read"}, {"at", 400}},
                                               Json{{"id", 4}, {"level", 5}, {"title", "other"}, {"at", 200}}})}});
    ASSERT_TRUE(zk::test::await(s.refresh(2)));
    QList<qint64> opened;
    NoticePagesDeps d = pageDeps();
    d.openAnnounce = [&opened](qint64 id) { opened << id; };
    AnnounceController c(d);
    AnnounceView view(c);
    view.resize(400, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    NoticeRowList* rows = view.list();
    QStringList order;
    for (const NoticeRow& r : rows->rows()) order << r.name;
    EXPECT_EQ(order, (QStringList{"announce_row_2", "announce_row_1", "announce_row_4", "announce_row_3"}));
    // The tone follows the level alone, so the read notice 3 keeps the critical one. The dot needs
    // an unread notice, and the accent an unread one that is important.
    struct Case {
        const char* key;
        BadgeTone tone;
        bool dot;
        bool accent;
    } const cases[] = {
        {"announce_row_2", BadgeTone::critical, true, true},  // important, unread
        {"announce_row_1", BadgeTone::warn, true, false},
        {"announce_row_4", BadgeTone::success, true, false},    // a level of its own
        {"announce_row_3", BadgeTone::critical, false, false},  // important but read
    };
    for (const Case& k : cases) {
        const NoticeRow* r = rowOf(rows, QString::fromLatin1(k.key));
        ASSERT_NE(r, nullptr) << k.key;
        EXPECT_EQ(r->badgeTone, k.tone) << k.key;
        EXPECT_EQ(rows->dotShown(r->name), k.dot) << k.key;
        EXPECT_EQ(r->accent.isValid(), k.accent) << k.key;
        EXPECT_TRUE(r->chevron) << k.key;
    }
    // No notice above has level 4, so the key for a level without a name of its own is checked
    // directly.
    EXPECT_EQ(announceLevelKey(4), QStringLiteral("announce_none"));
    // Tapping a row just hands the id to openAnnounce. Reading is left to the detail page, as the
    // count of 0 below confirms.
    ASSERT_NO_FATAL_FAILURE(click(rows, QStringLiteral("announce_row_4")));
    EXPECT_EQ(opened, QList<qint64>{4});

    // The detail of a read announcement sends nothing; of an unread one it reads it.
    AnnounceDetailView read(pageDeps(), std::any(QVariantMap{{QStringLiteral("id"), 3}}));
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), 0);
    {
        // The view lives in its own block and is gone again before the list is checked, so the
        // change in the list must have come through the service.
        AnnounceDetailView open(pageDeps(), std::any(QVariantMap{{QStringLiteral("id"), 2}}));
        QTRY_VERIFY_WITH_TIMEOUT(s.markOf(2).get().isRead(2), 30000);
    }
    EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), 1);
    // Read, it loses its accent and moves among the read ones.
    ASSERT_TRUE(spinUntil(
        [&] {
            // The order of the conditions matters: last() needs a row to exist, and the name check
            // ensures that the lookup after it does not give null.
            return !rows->rows().isEmpty() && rows->rows().last().name == QLatin1String("announce_row_2") &&

                   !rowOf(rows, QStringLiteral("announce_row_2"))->accent.isValid();
        },
        30000));
    // Id 99 is not in the list, so the page has to show its empty state instead of a notice.
    AnnounceDetailView missing(pageDeps(), std::any(QVariantMap{{QStringLiteral("id"), 99}}));
    EXPECT_NE(child<QWidget>(&missing, QStringLiteral("announce_detail_empty")), nullptr);
}

// Adds inbox messages and a visible InboxList to the page helpers. The list loads by itself once
// shown, so the tests wait for the rows rather than calling load().
class InboxViewTest : public NoticePagesTest {
protected:
    // Indexes 0, 3, 6 and so on get kind 2, the others kind 1, so neighbouring rows differ. The
    // unread flag keeps its default, and the tests rely on that being unread: 25 messages leave 24
    // after one tap.
    void fill(int total) {
        notices.inboxOf(session.snValue).clear();
        for (int i = 0; i < total; ++i) {
            peer::NoticePeer::InboxMsg m;
            m.kind = i % 3 == 0 ? 2 : 1;
            m.targettype = 1;
            m.targetid = QStringLiteral("art-%1").arg(i);
            m.preview = QStringLiteral("Preview %1").arg(i);
            m.actorinfo = {Json{{"sn", "2001"}, {"name", "Mira"}}};
            notices.addInbox(session.snValue, m);
        }
    }
    // opened is written to whenever a row is activated, so it must outlive the view; the tests
    // declare it first. Returning true tells the page that the target was opened.
    std::unique_ptr<InboxList> shownList(QList<QPair<int, QString>>* opened) {
        NoticePagesDeps d = pageDeps();
        d.openTarget = [opened](QObject*, int type, const QString& id) {
            *opened << qMakePair(type, id);
            return true;
        };
        auto view = std::make_unique<InboxList>(d, [this](int n) { unread << n; });
        view->resize(420, 640);
        view->show();
        return view;
    }
    // The key of whichever row stands at this position now. Tests fetch it before a delete, since
    // afterwards the same position belongs to the next message.
    QString keyOf(int row, InboxList& view) const { return view.list()->rows()[row].name; }
    QList<int> unread;
};

// Appending must stay cheap: rows already measured are not measured again when a page arrives.
TEST_F(InboxViewTest, APageAppendedMeasuresOnlyItsRowsAndTapsReadAndOpen) {
    fill(25);
    QList<QPair<int, QString>> opened;
    auto view = shownList(&opened);
    NoticeRowList* rows = view->list();
    ASSERT_TRUE(spinUntil([&] { return rows->rows().size() == 20 && rows->isVisible(); }, 30000));
    // Read after the first page has settled, so the difference below belongs to the second page
    // alone.
    const qint64 before = rows->measures();
    // Reaching the bottom is what asks for the next page; the test makes no other call for it.
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
    // 25 messages come as 20 and 5, and the short second page ends the list.
    ASSERT_TRUE(spinUntil([&] { return view->state().ended() && rows->rows().size() == 25; }, 30000));
    // The spinner line while the page was on its way, then the five new rows: no held row again.
    EXPECT_EQ(rows->measures() - before, 1 + 5);

    // A tap marks the message read and opens its target.
    rows->verticalScrollBar()->setValue(0);
    const QString first = keyOf(0, *view);
    ASSERT_TRUE(rows->dotShown(first));
    ASSERT_NO_FATAL_FAILURE(click(rows, first));
    // The dot is gone as soon as the click returns, ahead of the read request that is waited for
    // further down.
    EXPECT_FALSE(rows->dotShown(first));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, 1);
    EXPECT_FALSE(opened[0].second.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(notices.count(QStringLiteral("/inbox/read")) == 1, 30000);
    EXPECT_EQ(unread.last(), 24);

    // Space on the keyboard's row does the same.
    rows->setFocus();
    rows->setCurrentIndex(rows->rowModel().index(1));
    QTest::keyClick(rows, Qt::Key_Space);
    EXPECT_FALSE(rows->dotShown(keyOf(1, *view)));
    EXPECT_EQ(opened.size(), 2);
}

// Four ways to delete are used in turn, each on the row then at the top. Every time the row leaves
// at once and the request follows, so six messages end as two after four requests. Nothing may be
// opened on the way.
TEST_F(InboxViewTest, SwipeLongPressKeyAndMenuDelete) {
    fill(6);
    QList<QPair<int, QString>> opened;
    auto view = shownList(&opened);
    NoticeRowList* rows = view->list();
    ASSERT_TRUE(spinUntil([&] { return rows->rows().size() == 6 && rows->isVisible(); }, 30000));
    const auto deletes = [&] { return notices.count(QStringLiteral("/inbox/delete")); };

    // The swipe pane over a row carries that row's key; its action deletes it.
    view->placeSwipe(0);
    const QString gone = keyOf(0, *view);
    // The row key is a fixed prefix plus the message id: "inbox_row_12" gives "12".
    const QString id = gone.mid(int(qstrlen("inbox_row_")));
    ASSERT_TRUE(view->swipe()->isVisible());
    EXPECT_EQ(view->swipe()->objectName(), QStringLiteral("inbox-") + id);
    view->swipe()->open();
    view->swipe()->action()->click();
    EXPECT_EQ(rows->rowOfKey(gone), -1);
    QTRY_VERIFY_WITH_TIMEOUT(deletes() == 1, 30000);

    // A long press deletes at once, and its release opens nothing.
    view->placeSwipe(0);
    const QString pressed = keyOf(0, *view);
    // The face covers the row and receives the mouse in its place, so press and release go there
    // and not to the list's viewport.
    QWidget* face = view->swipe()->findChild<QWidget*>(QStringLiteral("inbox_swipe_face"));
    ASSERT_NE(face, nullptr);
    QTest::mousePress(face, Qt::LeftButton, {}, QPoint(40, 20));
    // Moves the manual clock by exactly the long-press time, so the deletion happens between press
    // and release without real waiting.
    time.advance(AppSwipeDelete::kLongPressMs);
    QTest::mouseRelease(face, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(rows->rowOfKey(pressed), -1);
    EXPECT_TRUE(opened.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(deletes() == 2, 30000);

    // Delete on the keyboard's row.
    rows->setFocus();
    rows->setCurrentIndex(rows->rowModel().index(0));
    const QString keyed = keyOf(0, *view);
    QTest::keyClick(rows, Qt::Key_Delete);
    EXPECT_EQ(rows->rowOfKey(keyed), -1);
    QTRY_VERIFY_WITH_TIMEOUT(deletes() == 3, 30000);

    // The context menu: read (only while unread), then delete.
    const QString menued = keyOf(0, *view);
    // openMenu() returns the menu without blocking, which lets the test trigger its actions
    // directly.
    QMenu* menu = view->openMenu(0, QPoint(10, 10));
    ASSERT_NE(menu, nullptr);
    QAction* read = menu->findChild<QAction*>(QStringLiteral("inbox_menu_read"));
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->isEnabled());
    read->trigger();
    EXPECT_FALSE(rows->dotShown(menued));
    // The menu is opened anew because the state of its read action follows the message at the time
    // of opening.
    menu = view->openMenu(0, QPoint(10, 10));
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("inbox_menu_read"))->isEnabled());
    menu->findChild<QAction*>(QStringLiteral("inbox_menu_delete"))->trigger();
    EXPECT_EQ(rows->rowOfKey(menued), -1);
    QTRY_VERIFY_WITH_TIMEOUT(deletes() == 4, 30000);
    // Checked before the refused delete, which needs both remaining rows to prove the position.
    EXPECT_EQ(rows->rows().size(), 2);
    EXPECT_TRUE(opened.isEmpty());

    // A refused delete puts the row back where it was.
    failNext.insert(QStringLiteral("/inbox/delete"));
    // The second row is used, so putting it back at the front would be noticed.
    const QString kept = keyOf(1, *view);
    view->openMenu(1, QPoint(10, 10))->findChild<QAction*>(QStringLiteral("inbox_menu_delete"))->trigger();
    // The row leaves the list as soon as delete is chosen, as above, so finding it at index 1
    // means the refusal has come back and the row was restored.
    ASSERT_TRUE(spinUntil([&] { return rows->rowOfKey(kept) == 1; }, 30000));
}

}  // namespace
}  // namespace zk::test
