// The bars of pages that are not in this build and of the pay shell: a page
// inside a shell whose bar names its pages (the IM shell among them) shows its
// title there with a way back; the pay bar names the page shown.
#include "app/startup/ui/app_composition.h"

#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "layout/ui/pay_appbar_widget.h"
#include "peer/home_peer.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "services/account/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/signed_in_gateway.h"
#include "support/test_util.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::shell_bars_test {

using SignedIn = test::SignedInGateway;

class ShellBarsTest : public test::ComposedAppTest {
protected:
    void installPeer() override { home.install(peer); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test::ComposedAppTest::SetUp());
        window = test::await(composeApp({}));
        ASSERT_TRUE(window);
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
        session = std::make_unique<SignedIn>(find<AuthService>());
        Registry::instance().bind<SessionGateway>(session.get());
        AppPages::setSession(session.get());
    }
    void TearDown() override {
        if (Registry::instance().tryFind<AuthService>()) {
            Registry::instance().bind<SessionGateway>(&find<AuthService>());
            AppPages::setSession(&find<AuthService>());
        }
        test::ComposedAppTest::TearDown();
    }

    std::unique_ptr<SignedIn> session;
    peer::HomePeer home;
};

bool inImShell(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->objectName() == QLatin1String("im_layout")) return true;
    return false;
}

TEST_F(ShellBarsTest, APageNotInThisBuildInsideTheImShellHasTheShellsBarWithItsTitleAndBack) {
    Router& router = find<Router>();
    router.open(QStringLiteral("/main/system"));
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == QLatin1String("/main/system"); }));
    router.open(QStringLiteral("/im/backup"));
    AppbarWidget* bar = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        bar = nullptr;
        for (auto* b : window->findChildren<AppbarWidget*>())
            if (b->isVisible() && inImShell(b)) bar = b;
        return bar != nullptr && bar->titleText() == zk::tr(QStringLiteral("backup_title"));
    })) << "no IM bar titled on " << router.currentLocation().toStdString() << ": "
        << (bar ? bar->titleText().toStdString() : std::string("(none)"));
    // The page brings no bar of its own under the shell's.
    for (auto* b : window->findChildren<AppbarWidget*>())
        EXPECT_FALSE(b->isVisible() && b->parentWidget() &&
                     b->parentWidget()->objectName() == QLatin1String("page_unavailable_view"));
    ASSERT_TRUE(bar->backButton() && bar->backButton()->isVisible());
    bar->backButton()->click();
    EXPECT_TRUE(test::spinUntil([&] { return router.currentLocation() == QLatin1String("/main/system"); }))
        << router.currentLocation().toStdString();
}

TEST_F(ShellBarsTest, ThePayBarNamesThePageShown) {
    Router& router = find<Router>();
    const auto payTitle = [&]() -> QString {
        for (auto* b : window->findChildren<PayAppbarWidget*>())
            if (b->isVisible()) return b->titleText();
        return QStringLiteral("(no pay bar)");
    };
    router.open(QStringLiteral("/pay/pay_home"));
    EXPECT_TRUE(test::spinUntil([&] { return payTitle() == zk::tr(QStringLiteral("pay_home")); })) << payTitle().toStdString();
    router.open(QStringLiteral("/pay/payment"));
    EXPECT_TRUE(test::spinUntil([&] { return payTitle() == zk::tr(QStringLiteral("payment")); })) << payTitle().toStdString();
    router.back();
    EXPECT_TRUE(test::spinUntil([&] { return payTitle() == zk::tr(QStringLiteral("pay_home")); })) << payTitle().toStdString();
}

}  // namespace zk::shell_bars_test
