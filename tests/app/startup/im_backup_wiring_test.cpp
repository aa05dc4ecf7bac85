// The chat backup and the group keys as the app puts them together: the
// engine's start-up registers both, and the "/im/backup" route builds the
// backup page over them.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "features/chat/backup/backup_controller.h"
#include "features/chat/backup/ui/backup_view.h"
#include "layout/ui/root_window.h"
#include "routing/app_pages.h"
#include "services/chat/im/im_backup.h"
#include "services/chat/im/im_group_keys.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ImBackupWiringTest : public test::ComposedAppTest {};

TEST_F(ImBackupWiringTest, TheBackupRouteBuildsThePageOverTheEngine) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Registry::instance().isRegistered<ImGroupKeysService>());
    // A missing group key service is reported and the test goes on, while a missing backup ends it
    // here, before the page is built.
    ASSERT_TRUE(Registry::instance().isRegistered<ImBackup>());

    const RouteEntry* backup = nullptr;
    // The entry sits two levels down, so both names must match; otherwise the pointer stays null
    // and the assertion after the loops stops the test.
    for (const auto& shell : AppPages::root().children)
        if (shell->name == QLatin1String("/im"))
            for (const auto& e : shell->children)
                if (e->name == QLatin1String("/backup")) backup = e.get();
    ASSERT_TRUE(backup && backup->page);
    RoutePage page;
    page.registry = &Registry::instance();
    // The router is not involved: the route's bindings are applied by hand, before its builder
    // runs on the same page.
    for (const RouteBinding& b : backup->bindings) b.apply(page);
    // Built without a parent, so this pointer owns the widget and deletes it before the fixture's
    // TearDown.
    std::unique_ptr<QWidget> view(backup->page(page, nullptr));
    ASSERT_TRUE(qobject_cast<BackupView*>(view.get())) << "the placeholder is replaced";
    view->show();
    auto& controller = find<BackupController>();
    auto* start = view->findChild<QPushButton*>(QStringLiteral("backup_export"));
    ASSERT_TRUE(start);
    start->click();
    // click() runs directly connected slots before it returns, and nothing spins the event loop
    // here, so step and code must be set by then.
    EXPECT_EQ(controller.step().get(), 1);
    EXPECT_EQ(controller.code().get().size(), 39);
}

}  // namespace
}  // namespace zk
