/*
 * Checks the list of a user's own applications: paging by scroll, badges, which rows open a page,
 * and a reload that overtakes a further page. Each test sets up the peer's data, calls open to
 * build controller and view, then scrolls or clicks and waits for the result. The controller's
 * items and the shown widgets are checked separately, because a row's widget may come later than
 * its data.
 */
#include "features/flow/pages/flow_desk_fixture.h"
#include "features/flow/pages/my_apps_controller.h"
#include "features/flow/pages/ui/my_apps_view.h"
#include "layout/page_chrome.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_record_row.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace zk::test {

class MyAppsViewTest : public FlowDeskFixture {
protected:
    // The 45 applications make pages of 20, 20 and 5. States repeat every five and page kinds
    // every three, so item 1 is a rejected entity_verify and item 4 has the unknown state "odd".
    void SetUp() override {
        FlowDeskFixture::SetUp();
        QList<Json> apps;
        const char* pages[] = {"identity_verify", "entity_verify", "shop_license"};
        const char* states[] = {"approved", "rejected", "withdrawn", "pending", "odd"};
        for (int i = 0; i < 45; ++i)
            apps << Json{{"bizname", toStd(QStringLiteral("Request %1").arg(i))}, {"status", states[i % 5]},
                         {"created", i == 0 ? 0 : 1700000000000LL}, {"updated", 0}, {"page", pages[i % 3]}};
        flow.userApps[QString::fromLatin1(kStaff)] = apps;
    }
    void open() {
        // The opener records the page and reports success, so a tap leaves its trace in opened
        // without any navigation.
        MyAppsDeps deps{&repo, &chrome, nullptr, [this](const QString& page) {
                            opened << page;
                            return true;
                        }};
        controller = std::make_unique<MyAppsController>(deps);
        controller->onInit();
        view = std::make_unique<MyAppsView>(*controller);
        view->resize(420, 400);
        view->show();
    }
    // The view holds on to the controller's data, so it is destroyed before it.
    void TearDown() override {
        view.reset();
        controller.reset();
        FlowDeskFixture::TearDown();
    }
    // Counts the controller's items, not widgets; a test that needs the widget waits for its name
    // as well.
    int rows() const { return controller ? controller->items().get().size() : 0; }
    QWidget* shown(const QString& name) const {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }

    ShellChrome chrome;
    QStringList opened;
    std::unique_ptr<MyAppsController> controller;
    std::unique_ptr<MyAppsView> view;
};

TEST_F(MyAppsViewTest, PagesToTheEndAndOpensOnlyTheVerificationPages) {
    open();
    ASSERT_TRUE(spinUntil([&] { return rows() == 20 && shown(QStringLiteral("my_apps_item_19")); }));
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/user/flow/mine")).first().dump(), R"({"page":1,"size":20})");
    // The count is taken before the scroll, so rows that arrive during it are noticed too: 20,
    // then 40, then 45.
    for (int round = 0; round < 5 && controller->hasMore(); ++round) {
        const int before = rows();
        QScrollBar* bar = view->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        ASSERT_TRUE(spinUntil([&] { return rows() > before; }));
    }
    EXPECT_EQ(rows(), 45);
    ASSERT_TRUE(spinUntil([&] { return shown(QStringLiteral("my_apps_item_44")) != nullptr; }));
    // One more turn lets a surplus request show itself before the calls are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls("/user/flow/mine"), 3);  // "more" false on the last page: nothing after it
    EXPECT_EQ(shown(QStringLiteral("my_apps_paging")), nullptr);

    // The badge of each state; an unknown one is pending.
    const QStringList badges = {"my_apps_st_approved", "my_apps_st_rejected", "my_apps_st_withdrawn",
                                "my_apps_st_pending", "my_apps_st_pending"};
    for (int i = 0; i < 5; ++i) {
        auto* badge = qobject_cast<AppBadge*>(shown(QStringLiteral("my_apps_status_%1").arg(i)));
        ASSERT_NE(badge, nullptr) << i;
        EXPECT_EQ(badge->text(), badges[i]) << i;
    }
    // Identity and entity pages open; any other kind has no chevron and ignores a tap.
    auto* identity = qobject_cast<AppRecordRow*>(shown(QStringLiteral("my_apps_item_0")));
    auto* other = qobject_cast<AppRecordRow*>(shown(QStringLiteral("my_apps_item_2")));
    ASSERT_TRUE(identity && other);
    EXPECT_TRUE(identity->hasChevron());
    EXPECT_FALSE(other->hasChevron());
    // The row that must stay silent is clicked first, so a wrong entry would stand at the head of
    // opened.
    QTest::mouseClick(other, Qt::LeftButton);
    QTest::mouseClick(identity, Qt::LeftButton);
    QTest::mouseClick(shown(QStringLiteral("my_apps_item_1")), Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"identity_verify", "entity_verify"}));
    EXPECT_EQ(chrome.title().get(), QStringLiteral("my_apps"));
}

TEST_F(MyAppsViewTest, AReloadDropsAFurtherPageInFlight) {
    open();
    ASSERT_TRUE(spinUntil([&] { return rows() == 20; }));
    repo.hold = {QStringLiteral("/user/flow/mine")};
    QScrollBar* bar = view->list()->verticalScrollBar();
    // The scroll is repeated on each try, as the bar's range can still grow while rows are being
    // laid out.
    ASSERT_TRUE(spinUntil([&] {
        bar->setValue(bar->maximum());
        return controller->loadingMore().get();
    }));
    ASSERT_EQ(repo.held.size(), 1);
    controller->retry();  // a reload while page 2 is out
    // The flag falls within retry itself, although page 2 has not been answered yet.
    EXPECT_FALSE(controller->loadingMore().get());
    ASSERT_EQ(repo.held.size(), 2);
    // Page 2 is the older request, at index 0; once it is released, the reload moves to that index
    // for the second release below.
    repo.release(0);  // page 2 comes late
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), 20);
    // Lifted before the reload is released, so a further page asked for afterwards is answered.
    repo.hold.clear();
    repo.release(0);
    ASSERT_TRUE(spinUntil([&] { return !controller->loadingMore().get() && rows() >= 20; }));
    // The reload may or may not have fetched page 2 again by now. With 20 rows, index 20 is out of
    // range and QList::value gives a default item with an empty name; with more, it must be
    // Request 20.
    EXPECT_EQ(controller->items().get().value(20).bizName, rows() > 20 ? QStringLiteral("Request 20") : QString());
}

TEST_F(MyAppsViewTest, NoApplicationsShowTheEmptyState) {
    // SetUp has already filled the list, so it is emptied here, before open sends the first
    // request.
    flow.userApps.clear();
    open();
    ASSERT_TRUE(spinUntil([&] { return shown(QStringLiteral("my_apps_empty")) != nullptr; }));
    EXPECT_EQ(shown(QStringLiteral("my_apps_paging")), nullptr);
    EXPECT_EQ(calls("/user/flow/mine"), 1);
}

}  // namespace zk::test
