// The library page as staff reach it in the composed app: the catalogue tab
// lists the platform's entries, the clone tab a failed job whose page retries
// it through the real step-up dialog; an account without a staff role is
// refused at the route and sends nothing. The services tile that opens the page
// carries the page's name in every language.
#include "app/startup/step_up_answer.h"
#include "app/startup/ui/app_composition.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "features/home/services/ui/services_view.h"
#include "locales/locales.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_library_admin_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/dict_service.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/elided_label.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_library_page_wiring_test {

// Opens the library by its route with different accounts and follows what the page then does. The
// peers keep the state that is checked at the end: the clone job's state number, the count of
// retry writes and the request bodies received. Clone jobs live in the shop peer and move when
// they are ticked, so the failed job is made there before the app is composed. Nearly all waits
// look widgets up again by name, because the page reloads and redraws under the test.
constexpr const char* kStaffSn = "10001";

class ShopLibraryPageWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        library.install(peer);
    }
    // The page alone, without the window's passing notices.
    void shot(const QString& name, const QString& page) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // A page that is not visible leaves no picture and does not fail the test.
        if (QWidget* w = shown<QWidget>(page, 0)) w->grab().save(test::shotPath(name));
    }
    // Dereferences w at once, so it needs a widget that was found.
    void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // A job that stopped failed, for the retry.
    QString failedJob() {
        const Json body{{"idem", "0123456789abcdef0123456789abcdef"},
                        {"source", Json{{"kind", 1}, {"merchantid", "1001"}}},
                        {"target", Json{{"mode", 2}, {"merchantid", "1002"}}},
                        {"parts", Json{{"products", false}}}};
        // Set before startFor, as it applies to the next job: that job is to stop at the second
        // step, index 1, with state 5.
        shop.clones.stopNext = peer::ClonePeer::StopAt{peer::ClonePeer::steps().at(1), 5};
        const QString id = shop.clones.startFor(shop.merchant.ownerSn, body);
        // Each tick moves the job on until it reads 5. The limit of 64 keeps a job that never
        // fails from hanging the test, and the id is returned either way, so the caller checks the
        // state itself.
        for (int i = 0; i < 64 && shop.clones.job(id) && shop.clones.job(id)->state != 5; ++i) shop.clones.tick();
        return id;
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    // Keeps the addresses of the two peers above, so they are declared first and outlive it.
    peer::ShopLibraryAdminPeer library{&admin, &auth, &shop.catalog, &shop.clones, &shop.media};
};

TEST_F(ShopLibraryPageWiringTest, StaffListTheCatalogueAndRetryAFailedJobThroughTheStepUp) {
    // The job belongs to the shop's merchant and not to the staff account, so the clone tab has to
    // list a job that the signed-in user did not start.
    const QString job = failedJob();
    ASSERT_EQ(shop.clones.job(job)->state, 5);
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole}));
    // A fixed size gives the page the same layout on every run.
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminShopLibrary));
    const QString first = shop.catalog.entries().first().catalogid;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplib_catalog_row_") + first, 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shoplib_pane_clone"), 0), nullptr);  // made on first choice
    // The row's cover loads, signed through the library's staff path.
    EXPECT_TRUE(test::spinUntil([&] {
        QWidget* row = shown<QWidget>(QStringLiteral("shoplib_catalog_row_") + first, 0);
        // The row is fetched anew on each pass, as a list that is drawn again would leave an
        // earlier pointer dangling.
        auto* cover = row ? row->findChild<ShopMediaImage*>() : nullptr;
        return cover && cover->state() == ShopMediaImage::State::shown;
    }, 15000)) << "the row's picture never showed";
    // The industry tab, and the catalogue's filter sheet, for the pictures.
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        tap(shown<QWidget>(QStringLiteral("app_tab_2")));
        ASSERT_NE(shown<QWidget>(QStringLiteral("shoplib_pane_industry"), 15000), nullptr);
        shown<QWidget>(QStringLiteral("shoplib_industry_new"), 15000);
        shot(QStringLiteral("shoplib-industry"), QStringLiteral("shoplib_view"));
        // Goes back to the catalogue tab, so the steps after this optional block start from the
        // same tab whether or not pictures are taken.
        tap(shown<QWidget>(QStringLiteral("app_tab_0")));
        QWidget* pane = shown<QWidget>(QStringLiteral("shoplib_pane_catalog"));
        ASSERT_NE(pane, nullptr);
        AppFilterButton* filter = pane->findChild<AppFilterButton*>();
        ASSERT_NE(filter, nullptr);
        tap(filter);
        QWidget* chip = shown<QWidget>(QStringLiteral("shoplib_catalog_state_4"), 15000);
        ASSERT_NE(chip, nullptr);
        // The sheet slides in; the picture waits until it has.
        ASSERT_TRUE(test::spinUntil([&] { return chip->window()->findChild<QWidget*>(QStringLiteral("shoplib_catalog_filter_title")) &&
                                     chip->window()->findChild<QWidget*>(QStringLiteral("shoplib_catalog_filter_title"))->mapTo(window, QPoint()).y() >= 0; },
                        3000));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QStringLiteral("shoplib-filter")));
        QTest::keyClick(window, Qt::Key_Escape);
        // The sheet has to be gone before the next picture and the tap on the clone tab, which it
        // could otherwise cover.
        ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shoplib_catalog_state_4"), 0) == nullptr; }, 15000));
    }
    shot(QStringLiteral("shoplib-catalog"), QStringLiteral("shoplib_view"));

    QWidget* cloneTab = shown<QWidget>(QStringLiteral("app_tab_3"));
    ASSERT_NE(cloneTab, nullptr);
    tap(cloneTab);
    QWidget* row = shown<QWidget>(QStringLiteral("shoplib_clone_row_") + job, 15000);
    ASSERT_NE(row, nullptr);
    shot(QStringLiteral("shoplib-clone"), QStringLiteral("shoplib_view"));
    tap(row);
    auto* retry = enabled<QPushButton>(QStringLiteral("shoplib_clone_retry"), 15000);
    ASSERT_NE(retry, nullptr);
    // A failed job offers both retry and cancel; once it runs again the cancel is the one that
    // remains.
    EXPECT_NE(shown<QWidget>(QStringLiteral("shoplib_clone_cancel"), 0), nullptr);
    shot(QStringLiteral("shoplib-job"), QStringLiteral("shoplib_clone_detail_view"));
    retry->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The peer's job goes from 5, failed, to 2, running. It is read from the peer first, since the
    // page learns of the change by reloading.
    ASSERT_TRUE(test::spinUntil([&] { return shop.clones.job(job)->state == 2; }, 15000));
    // Reloaded: running, so only the cancel stays.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shoplib_clone_retry"), 0) == nullptr; }, 15000));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shoplib_clone_cancel"), 0), nullptr);
    // Exactly one write: the step-up in between must not make the app send the retry twice.
    EXPECT_EQ(library.writes(QStringLiteral("/admin/shop/clone/retry")), 1);
}

TEST_F(ShopLibraryPageWiringTest, TheCategoryTreeIsLoadedForTheFilterWithoutAnotherPageFirst) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    DictService* dicts = dictService();
    ASSERT_NE(dicts, nullptr);
    // Gives the wait below its meaning: with no tree here, the one that turns up after the route
    // opens was loaded because of the library page.
    ASSERT_EQ(dicts->tree(QStringLiteral("shop_category")), nullptr) << "nothing before the library loads the tree";
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminShopLibrary));
    // Waited for before the filter is opened, so the category chip is tapped with its tree at
    // hand.
    ASSERT_TRUE(test::spinUntil([&] { return dicts->tree(QStringLiteral("shop_category")) != nullptr; }, 15000));
    QWidget* pane = shown<QWidget>(QStringLiteral("shoplib_pane_catalog"), 15000);
    ASSERT_NE(pane, nullptr);
    AppFilterButton* filter = pane->findChild<AppFilterButton*>();
    ASSERT_NE(filter, nullptr);
    tap(filter);
    QWidget* chip = shown<QWidget>(QStringLiteral("shoplib_catalog_category"), 15000);
    ASSERT_NE(chip, nullptr);
    tap(chip);
    // The chip opens the category pick (a sheet or a page, by the tree's size).
    EXPECT_TRUE(test::spinUntil([&] {
        // Either form of the pick is recognised by a visible widget whose object name begins with
        // "dict".
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible() && w->objectName().startsWith(QLatin1String("dict"))) return true;
        return false;
    }, 15000)) << "the category chip opened nothing";
}

// The operations tile and the page it opens carry one name, in every language.
TEST_F(ShopLibraryPageWiringTest, TheServicesTileAndThePageItOpensCarryOneName) {
    // The apps peer asks the admin peer who is staff, so both answer alike for this account.
    freshAccount.appsPeer().isStaff = [this](const QString& sn) { return admin.isStaff(sn); };
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    const QString tileKey = QStringLiteral("catalog_tile_113");
    for (const char* code : {"en_US", "zh_CN", "ms_MY"}) {
        // Adds the language code to each failure message in this round of the loop.
        SCOPED_TRACE(code);
        find<Locales>().updateLocale(QString::fromLatin1(code));
        // From the second round on, the app still stands on the library page that the round before
        // opened, so it has to return to the services first.
        ASSERT_TRUE(openRoute(RouteId::homeServices));
        // The catalogue comes again in the new language; the tile reads the page's name once it has.
        const QString pageName = zk::tr(QStringLiteral("shoplib_title"));
        // Declared outside the wait, as the failure message and the later title check both need
        // the last name read.
        QString tileName;
        ASSERT_TRUE(test::spinUntil([&] {
            auto* services = shown<ServicesView>(QStringLiteral("services_view"), 0);
            if (!services) return false;
            // Checked on every pass, because a view made anew for the new language may start on
            // another tab.
            if (services->tab() != 1) services->selectTab(1);
            QWidget* tile = shown<QWidget>(tileKey, 0);
            // A missing tile gives an empty name, which differs from the page's name and keeps the
            // wait going.
            tileName = tile ? tile->accessibleName() : QString();
            return tileName == pageName;
        }, 15000)) << "the tile reads \"" << tileName.toStdString() << "\", the page \"" << pageName.toStdString() << "\"";
        QWidget* tile = shown<QWidget>(tileKey, 0);
        ASSERT_NE(tile, nullptr);
        tap(tile);
        ASSERT_TRUE(test::spinUntil([&] {
            auto* title = shown<ElidedLabel>(QStringLiteral("appbar_title"), 0);
            // The route is compared as well as the title, so a title left by another page cannot
            // pass. fullText() is used because the label may show a shortened text when space is
            // tight.
            return currentRouteName() == routePath(RouteId::adminShopLibrary) && title && title->fullText() == tileName;
        }, 15000)) << currentRouteName().toStdString();
    }
}

TEST_F(ShopLibraryPageWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    // The account number is the staff one from the other tests, but the role list is empty and the
    // admin peer is told of no staff, so the missing role is what differs.
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {}));
    find<Router>().open(routePath(RouteId::adminShopLibrary));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(find<Router>().currentLocation(), QStringLiteral("/feature_off?why=staff"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shoplib_view"), 0), nullptr);
    // No recorded body means that the page sent the library peer nothing before or during the
    // refusal; on failure the message lists the paths that were called.
    EXPECT_TRUE(library.bodies.isEmpty()) << library.bodies.keys().join(QLatin1Char(' ')).toStdString();
}

}  // namespace shop_library_page_wiring_test
}  // namespace zk
