// The store console's resources and shipping rows as the composed app joins
// them, against the test peer's demo store: the owner sees both, resources
// first; the resources row opens the resources page; the shipping row opens the store's templates, a template is
// renamed in the editor and the list shows the new name once it closes. A staff member who holds "product" only at some
// of the store's locations sees neither row.
#include "core/translator.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_ship_wiring_test {

const QString kStore = QStringLiteral("1001");

class ShopShipWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        shop.ships.seedDemo();
        shop.prices.seedDemo(staffSn);
    }
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    void console(const QString& sn) {
        kex.setSessionSn(sn);
        composeSignedInWithRoles(sn, {});
        if (HasFatalFailure()) return;
        window->resize(480, 1400);
        ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), kStore}}));
        // The console's own rows are drawn once the store is read.
        ASSERT_NE(shown<QWidget>(QStringLiteral("shop_manage_name"), 15000), nullptr);
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) w->hide();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        window->grab().save(test::shotPath(name));
    }
    // The label of that name under the row's widget, "" when there is none.
    QString nameShown(const QString& tplid) {
        auto* row = shown<QWidget>(QStringLiteral("shopship_tpl_") + tplid, 0);
        auto* label = row ? row->findChild<QLabel*>(QStringLiteral("shopship_name_") + tplid) : nullptr;
        return label ? label->text() : QString();
    }

    const QString staffSn = QStringLiteral("61000077");
};

TEST_F(ShopShipWiringTest, TheOwnerReachesTheTemplatesAndARenameShowsInTheList) {
    console(shop.merchant.ownerSn);
    if (HasFatalFailure()) return;
    QWidget* resources = shown<QWidget>(QStringLiteral("shop_manage_resources"), 15000);
    QWidget* shipping = shown<QWidget>(QStringLiteral("shop_manage_shiptpl"), 15000);
    ASSERT_NE(resources, nullptr);
    ASSERT_NE(shipping, nullptr);
    EXPECT_LT(resources->mapTo(window, QPoint()).y(), shipping->mapTo(window, QPoint()).y()) << "resources first";
    shot(QStringLiteral("list_console"));

    // The resources row opens the resources area's page.
    tap(QStringLiteral("shop_manage_resources"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopres_host"), 15000), nullptr);
    tap(QStringLiteral("appbar_back"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shopres_host"), 0) == nullptr; }, 15000));

    tap(QStringLiteral("shop_manage_shiptpl"));
    if (HasFatalFailure()) return;
    const QString express = shop.ships.demoExpress;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopship_tpl_") + express, 15000), nullptr);
    const int lists = shop.ships.posts(QStringLiteral("/shop/shiptpl/list"));

    tap(QStringLiteral("shopship_tpl_") + express);
    if (HasFatalFailure()) return;
    auto* name = enabled<QLineEdit>(QStringLiteral("shopship_name_input"), 15000);
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Standard post (new)"));
    ASSERT_TRUE(test::spinUntil([&] { return name->text() == QLatin1String("Standard post (new)"); }, 15000));
    tap(QStringLiteral("shopship_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return nameShown(express) == QLatin1String("Standard post (new)"); }, 60000))
        << "the list after the editor closed shows " << nameShown(express).toStdString();
    EXPECT_EQ(shop.ships.posts(QStringLiteral("/shop/shiptpl/list")), lists + 1)
        << "read again once, through the cache";
    EXPECT_EQ(shop.ships.tpl(kStore, express)->record["name"], "Standard post (new)");
}

TEST_F(ShopShipWiringTest, ProductAtSomeLocationsOnlyShowsNeitherRow) {
    console(staffSn);
    if (HasFatalFailure()) return;
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_manage_shiptpl"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_manage_resources"), 0), nullptr);
}

}  // namespace zk::shop_ship_wiring_test
