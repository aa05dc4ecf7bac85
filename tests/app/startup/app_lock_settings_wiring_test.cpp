// The system page as the app puts it together for a signed-in user: the
// composition root fills the security and desktop rows, the auto-lock row opens
// the real wheel, and a confirmed delay is saved once the lock screen took the
// secret.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/network_util.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "peer/default_endpoints.h"
#include "peer/kex_peer.h"
#include "peer/test_peer.h"
#include "services/account/auth/auth_service.h"
#include "services/display/desktop_shell_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zk {
namespace {

class AppLockSettingsWiringTest : public test::ComposedAppTest {
protected:
    void SetUp() override {
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        ComposedAppTest::SetUp();
    }
    void TearDown() override {
        ComposedAppTest::TearDown();
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }

    QByteArray savedConfig;
};

TEST_F(AppLockSettingsWiringTest, SignedInSystemPageShowsTheSecurityAndDesktopGroupsAndSavesTheDelay) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(isRegistered<DesktopShellService>()) << "this Linux build keeps the autostart entry";
    // Every row of another area is filled but those of areas not built yet and
    // biometrics, which this host has no store for (docs/extension_points.md).
    EXPECT_EQ(find<AppExtensions>().systemPage.unfilled(),
              (QStringList{"systemPage.biometricVisible", "systemPage.biometricTile"}));
    window->resize(1000, 1400);
    window->show();
    // A fresh device: the start asks for a new app lock first. That screen is
    // left aside; the lock is set directly and the user signed in.
    ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
    for (OverlayEntry* e : find<OverlayHost>().entries())
        if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<UnlockController>(); }));
    auto& lock = find<AppLockService>();
    test::await(lock.setPin(QStringLiteral("2580"), UnlockType::password));
    find<AuthService>().setLoggedInForTests(true);
    auto& router = find<Router>();
    router.open(QStringLiteral("/main/system"));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("system_view"))) << router.currentLocation().toStdString();

    const QStringList expected{QStringLiteral("sys_keyring_notice"), QStringLiteral("sys_auto_lock"),
                               QStringLiteral("sys_autostart")};
    for (const QString& key : expected) EXPECT_TRUE(shown<QWidget>(key)) << key.toStdString();
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("sys_group_security")));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("sys_group_desktop")));
    EXPECT_TRUE(window->findChildren<QWidget*>(QStringLiteral("sys_biometric")).isEmpty()) << "no biometric store here";
    // The shop's metered-picture switch is kept on the device: on is stored, off removes the key.
    if (QPointer<AppSwitch> noImage = shown<AppSwitch>(QStringLiteral("sys_shop_no_image_switch")); noImage) {
        const bool was = noImage->isChecked();
        noImage->click();
        EXPECT_EQ(KvBox::defaultBox().contains(QStringLiteral("shop_no_image_metered")), !was);
        noImage->click();
        EXPECT_EQ(KvBox::defaultBox().contains(QStringLiteral("shop_no_image_metered")), was);
    } else {
        ADD_FAILURE() << "the system page shows the shop's metered-picture switch";
    }
    QPointer<QWidget> row = shown<QWidget>(QStringLiteral("sys_auto_lock"));
    ASSERT_TRUE(row);
    bool showsDelay = false;
    // The delay is kept with the lock's secrets, which outlive a run: start from whatever it is.
    const std::chrono::seconds before = lock.lockAfter().get();
    const std::chrono::seconds after = before == 95s ? 96s : 95s;
    for (QLabel* l : row->findChildren<QLabel*>()) showsDelay = showsDelay || l->text() == AutoLockPolicy::format(before);
    EXPECT_TRUE(showsDelay);

    // The row opens the wheel on the present delay; saving asks for the secret.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    QPointer<DateTimeWheelSheet> sheet = shown<DateTimeWheelSheet>(QStringLiteral("wheel_sheet"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("wheel_title"))->text(), zk::tr(QStringLiteral("auto_lock_hint")));
    EXPECT_EQ(sheet->state().duration().get(), before.count());
    EXPECT_EQ(sheet->findChild<QPushButton*>(QStringLiteral("wheel_confirm"))->text(), zk::tr(QStringLiteral("save")));
    if (const QString shots = qEnvironmentVariable("ZK_TEST_SHOTS"); !shots.isEmpty()) window->grab().save(test::shotPath(QStringLiteral("system_auto_lock_wheel")));
    sheet->state().setDuration(after.count());
    sheet->findChild<QPushButton*>(QStringLiteral("wheel_confirm"))->click();
    ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }));
    find<UnlockController>().verifySecret(QStringLiteral("2580"));
    ASSERT_TRUE(test::spinUntil([&] { return lock.lockAfter().get() == after; }, 15000));
    EXPECT_TRUE(test::spinUntil([&] {
        if (!row) return false;
        for (QLabel* l : row->findChildren<QLabel*>())
            if (l->text() == AutoLockPolicy::format(after)) return true;
        return false;
    }));
    EXPECT_TRUE(test::spinUntil([&] { return !sheet || !sheet->isVisible(); }));
    test::await(lock.setLockAfter(before));  // the store outlives the run
}

}  // namespace
}  // namespace zk
