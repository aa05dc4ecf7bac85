// The notices through the app's own composition root against the test peer:
// the dashboard's bell counts the unread system notices and opens the notice
// centre, whose tabs carry their counts; the inbox lists the account's
// messages; reading an announcement takes it off the announcements' count; the
// services page's notice tile counts the unread notices until they are read.
#include "app/startup/ui/app_composition.h"
#include "core/registry.h"
#include "features/content/notice/ui/notice_row_list.h"
#include "features/home/services/ui/service_tiles.h"
#include "features/home/services/ui/services_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/content/news/notice_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_tab_strip.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {
namespace notice_wiring_test {

class NoticeWiringTest : public ComposedAppTest {
protected:
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        window->grab().save(test::shotPath(name));
    }
    QString badgeText(const QString& name) {
        auto* b = shown<AppBadge>(name, 15000);
        return b ? b->text() : QString();
    }
    // Taps a painted row of a notice list.
    static void tapRow(NoticeRowList* list, const QString& key) {
        const QRect r = list->rowRect(key);
        ASSERT_TRUE(r.isValid()) << key.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(40, r.top() + 14));
    }
};

TEST_F(NoticeWiringTest, BellCountsOpenTheCentreAndReadingAnAnnouncementCountsDown) {
    peer::NoticePeer& notices = freshAccount.noticePeer();
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    NoticeService* service = Registry::instance().tryFind<NoticeService>();
    ASSERT_NE(service, nullptr);

    int systemUnread = 3;  // three unread system notices, no approval waiting
    for (const auto& [skin, suffix] :
         {std::pair{Skins::light, QStringLiteral("light")}, std::pair{Skins::dark, QStringLiteral("dark")}}) {
        find<Themes>().updateTheme(skin);
        ASSERT_TRUE(openRoute(RouteId::homeDashboard));
        const QString unread = QString::number(systemUnread);
        ASSERT_TRUE(spinUntil([&] { return badgeText(QStringLiteral("home_notice_count")) == unread; }, 30000));
        shot(QStringLiteral("notice_bell_") + suffix);

        auto* bell = shown<QAbstractButton>(QStringLiteral("home-notice"));
        ASSERT_NE(bell, nullptr);
        bell->click();
        ASSERT_NE(shown<QWidget>(QStringLiteral("notice_view"), 15000), nullptr);
        EXPECT_EQ(badgeText(QStringLiteral("notice_tab_system_count")), unread);
        // The inbox's unread messages come from the server's count first.
        ASSERT_TRUE(spinUntil(
            [&] { return badgeText(QStringLiteral("notice_tab_inbox_count")) == QStringLiteral("2"); }, 30000));
        shot(QStringLiteral("notice_centre_") + suffix);

        auto* tabs = shown<AppTabStrip>(QStringLiteral("notice_tabs"));
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs->tab(1), Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return tabs->index() == 1; }, 15000));
        // The account the peer's session names.
        ASSERT_FALSE(notices.calls.isEmpty());
        const QString sn = notices.calls.last().sn;
        auto* inbox = shown<NoticeRowList>(QStringLiteral("inbox_scroll"), 30000);
        ASSERT_NE(inbox, nullptr);
        const QString newest = QStringLiteral("inbox_row_") + notices.inboxOf(sn).first().msgid;
        ASSERT_TRUE(spinUntil([&] { return inbox->rowOfKey(newest) >= 0; }, 30000));
        shot(QStringLiteral("notice_inbox_") + suffix);

        QTest::mouseClick(tabs->tab(2), Qt::LeftButton);
        const qint64 first =
            NoticeService::order(service->itemsOf(1).get(), service->markOf(1).get(), false).first().id;
        auto* system = shown<NoticeRowList>(QStringLiteral("notice_system_list"), 15000);
        ASSERT_NE(system, nullptr);
        const QString firstKey = QStringLiteral("notice_row_") + QString::number(first);
        ASSERT_GE(system->rowOfKey(firstKey), 0);
        if (suffix == QLatin1String("light")) {
            // Opening a notice reads it on the server; the counts follow.
            ASSERT_NO_FATAL_FAILURE(tapRow(system, firstKey));
            ASSERT_TRUE(
                spinUntil([&] {
                    const int row = system->rowOfKey(firstKey);
                    return row >= 0 && row < system->rows().size() && !system->rows()[row].content.isEmpty();
                }, 15000));

            --systemUnread;
            const QString fewer = QString::number(systemUnread);
            ASSERT_TRUE(
                spinUntil([&] { return badgeText(QStringLiteral("notice_tab_system_count")) == fewer; }, 30000));
            EXPECT_EQ(service->badgeOf(1).get(), systemUnread);
        }
        shot(QStringLiteral("notice_system_") + suffix);

        // The announcements: the important unread one first; opening it reads it.
        ASSERT_TRUE(openRoute(RouteId::mainAnnounce));
        const QList<NoticeItem> ordered =
            NoticeService::order(service->itemsOf(2).get(), service->markOf(2).get(), true);
        ASSERT_FALSE(ordered.isEmpty());
        const QString rowName = QStringLiteral("announce_row_") + QString::number(ordered.first().id);
        auto* announcements = shown<NoticeRowList>(QStringLiteral("announce_list"), 30000);
        ASSERT_NE(announcements, nullptr);
        ASSERT_TRUE(spinUntil([&] { return announcements->rowOfKey(rowName) == 0; }, 30000));
        shot(QStringLiteral("announce_list_") + suffix);
        const int before = service->badgeOf(2).get();
        ASSERT_NO_FATAL_FAILURE(tapRow(announcements, rowName));
        auto* title = shown<QLabel>(QStringLiteral("announce_detail_title"), 15000);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), ordered.first().title);
        if (suffix == QLatin1String("light")) {
            ASSERT_TRUE(spinUntil([&] { return service->badgeOf(2).get() == before - 1; }, 30000));
            EXPECT_EQ(notices.count(QStringLiteral("/notice/read")), 2);
        }
        shot(QStringLiteral("announce_detail_") + suffix);
    }
}

TEST_F(NoticeWiringTest, TheServicesNoticeTileCountsUnreadNoticesUntilRead) {
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    NoticeService* service = Registry::instance().tryFind<NoticeService>();
    ASSERT_NE(service, nullptr);
    // The catalogue's notice centre tile sits in a category of the system tab, which
    // builds its tiles once the catalogue is in; the count is painted on the icon. A
    // rebuilt page starts on its first tab again: the system tab is chosen whenever
    // another one shows.
    const auto tileCount = [&]() -> QString {
        auto* page = shown<ServicesView>(QStringLiteral("services_view"), 0);
        if (!page) return QStringLiteral("<no page>");
        if (page->tab() != 1) page->selectTab(1);
        auto* tile = shown<QWidget>(QStringLiteral("catalog_tile_82"), 0);
        auto* badge = tile ? tile->findChild<ServiceCountBadge*>(QStringLiteral("svc_notice_1")) : nullptr;
        return badge ? badge->shownText() : QStringLiteral("<none>");
    };
    for (const auto& [skin, suffix] :
         {std::pair{Skins::light, QStringLiteral("light")}, std::pair{Skins::dark, QStringLiteral("dark")}}) {
        find<Themes>().updateTheme(skin);
        ASSERT_TRUE(openRoute(RouteId::homeServices));
        ASSERT_NE(shown<ServicesView>(QStringLiteral("services_view"), 15000), nullptr);
        if (suffix == QLatin1String("light")) {
            // Three unread system notices of a new account, none read yet.
            ASSERT_TRUE(spinUntil([&] { return tileCount() == QStringLiteral("3"); }, 30000))
                << tileCount().toStdString();
            EXPECT_EQ(service->badgeOf(1).get(), 3);
        } else {
            ASSERT_TRUE(spinUntil([&] { return tileCount() == QStringLiteral("2"); }, 30000))
                << tileCount().toStdString();
        }
        // A page rebuilt for the new skin starts on its first tab: the system tab again for the picture.
        for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
        ASSERT_FALSE(tileCount().startsWith(QLatin1Char('<')));
        shot(QStringLiteral("services_notice_tile_") + suffix);
        // Reading one on the server takes it off the tile.
        const qint64 id = NoticeService::order(service->itemsOf(1).get(), service->markOf(1).get(), false).first().id;
        zk::test::await(service->markRead(1, id));
        const QString left = QString::number(service->unreadOf(1).get());
        ASSERT_TRUE(spinUntil([&] { return tileCount() == left; }, 30000)) << tileCount().toStdString();
    }
    // Reading them all clears it.
    zk::test::await(service->markAllRead(1));
    ASSERT_TRUE(spinUntil([&] { return tileCount().isEmpty(); }, 30000)) << tileCount().toStdString();
}

}  // namespace notice_wiring_test
}  // namespace zk::test
