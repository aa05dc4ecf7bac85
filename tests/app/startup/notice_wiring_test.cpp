// The notices through the app's own composition root against the test peer:
// the dashboard's bell counts the unread system notices and opens the notice
// centre, whose tabs carry their counts; the inbox lists the account's
// messages; reading an announcement takes it off the announcements' count.
#include "app/startup/ui/app_composition.h"
#include "core/registry.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/news/notice_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice_row.h"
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
        ASSERT_NE(shown<QWidget>(QStringLiteral("inbox_row_") + notices.inboxOf(sn).first().msgid, 30000), nullptr);
        shot(QStringLiteral("notice_inbox_") + suffix);

        QTest::mouseClick(tabs->tab(2), Qt::LeftButton);
        const qint64 first =
            NoticeService::order(service->itemsOf(1).get(), service->markOf(1).get(), false).first().id;
        auto* row = shown<AppNoticeRow>(QStringLiteral("notice_row_") + QString::number(first), 15000);
        ASSERT_NE(row, nullptr);
        if (suffix == QLatin1String("light")) {
            // Opening a notice reads it on the server; the counts follow.
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, 12));
            ASSERT_NE(shown<QLabel>(QStringLiteral("notice_content"), 15000), nullptr);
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
        ASSERT_NE(shown<QWidget>(rowName, 30000), nullptr);
        shot(QStringLiteral("announce_list_") + suffix);
        const int before = service->badgeOf(2).get();
        QTest::mouseClick(shown<QWidget>(rowName), Qt::LeftButton, {}, QPoint(40, 12));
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

}  // namespace notice_wiring_test
}  // namespace zk::test
