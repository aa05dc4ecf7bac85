// Device pairing as the app puts it together: the engine's start-up builds
// the pairing over the own keys, and "/im/device-pair" builds its page, which
// for a device without keys yet says they are not ready.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "features/account/device_pair/device_pair_controller.h"
#include "features/account/device_pair/ui/device_pair_view.h"
#include "layout/ui/root_window.h"
#include "routing/app_pages.h"
#include "services/chat/im/device_pairing.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

class DevicePairWiringTest : public test::ComposedAppTest {};

TEST_F(DevicePairWiringTest, ThePairingRouteBuildsThePageOverTheEngine) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Registry::instance().isRegistered<DevicePairing>());
    // Signed out: no code to show, and nothing is approved.
    EXPECT_EQ(find<DevicePairing>().payload(), QString());
    const PairRequest request{QStringLiteral("1001"), QStringLiteral("dev2"), QStringLiteral("cHVi")};
    EXPECT_EQ(test::await(find<DevicePairing>().approve(request)), PairResult::otherAccount);

    const RouteEntry* pair = nullptr;
    for (const auto& shell : AppPages::root().children)
        if (shell->name == QLatin1String("/im"))
            for (const auto& e : shell->children)
                if (e->name == QLatin1String("/device-pair")) pair = e.get();
    ASSERT_TRUE(pair && pair->page);
    RoutePage page;
    page.registry = &Registry::instance();
    for (const RouteBinding& b : pair->bindings) b.apply(page);
    std::unique_ptr<QWidget> view(pair->page(page, nullptr));
    ASSERT_TRUE(qobject_cast<DevicePairView*>(view.get())) << "the placeholder is replaced";
    view->show();
    auto& controller = find<DevicePairController>();
    ASSERT_TRUE(test::spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("pair_not_ready")); }));
    EXPECT_FALSE(controller.hasIdentity().get());
}

}  // namespace
}  // namespace zk
