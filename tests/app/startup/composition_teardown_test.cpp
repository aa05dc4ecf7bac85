// The app's end: what the composition root built goes while the application
// object is still there. The router's pages leave on its deletion and the
// screen-hold sweep answers with timers; left to the application object's own
// destructor, each one printed "QObject::startTimer: Timers can only be used
// with threads started with QThread" at every exit.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "layout/ui/root_window.h"
#include "routing/boot_state.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/display/screen_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace zk::composition_teardown_test {

class CompositionTeardownTest : public test::ComposedAppTest {};

TEST_F(CompositionTeardownTest, NothingComposedIsLeftForTheApplicationObjectToDelete) {
    window = test::await(composeApp({}));
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
    Router& router = find<Router>();
    router.open(QStringLiteral("/guide/registrar"));
    router.open(QStringLiteral("/guide/reset_password"));
    ASSERT_TRUE(test::spinUntil([&] { return router.depth() >= 2; }));
    ASSERT_EQ(router.parent(), qApp) << "the composed router hangs off the application";
    const QPointer<Router> composed = &router;
    const QPointer<ScreenHoldObserver> sweep = router.findChild<ScreenHoldObserver*>();
    ASSERT_TRUE(sweep);

    closeComposition();

    EXPECT_FALSE(window);
    EXPECT_FALSE(composed);
    EXPECT_FALSE(sweep);
    EXPECT_FALSE(Registry::instance().tryFind<Router>());
}

// A secret copied through the session's clipboard guard and not yet due to go
// leaves the clipboard when the app ends; a text the user copied since stays.
class CompositionTeardownClipboardTest : public test::ComposedAppTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CompositionTeardownClipboardTest, TheAppsEndClearsAGuardedCopyStillOnTheClipboard) {
    const bool userCopiedSince = GetParam();
    window = test::await(composeApp({}));
    ASSERT_TRUE(window);
    QClipboard* clipboard = QGuiApplication::clipboard();
    find<ClipboardGuard>().copy(QStringLiteral("Xk7#mP2q"));
    ASSERT_EQ(clipboard->text(), QStringLiteral("Xk7#mP2q"));
    ASSERT_TRUE(find<ClipboardGuard>().armed());
    if (userCopiedSince) clipboard->setText(QStringLiteral("my own note"));

    closeComposition();

    EXPECT_EQ(clipboard->text(), userCopiedSince ? QStringLiteral("my own note") : QString());
    clipboard->clear();
}

INSTANTIATE_TEST_SUITE_P(Clipboard, CompositionTeardownClipboardTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UserCopiedSince" : "StillOurs");
                         });

}  // namespace zk::composition_teardown_test
