#include "core/controller/base_binding.h"
#include "core/controller/base_controller.h"

#include <gtest/gtest.h>

#include "controller_test_env.h"

namespace zk {
namespace {

class BoundController : public BaseController {
public:
    explicit BoundController(int* built) { ++*built; }
};

class BindingTest : public ::testing::Test {
protected:
    test::ControllerEnv env;
    Registry& r = Registry::instance();
    int built = 0;
    BaseBinding<BoundController>::Builder builder = [this] { return std::make_unique<BoundController>(&built); };
};

TEST_F(BindingTest, DefaultModeRegistersLazilyAndLiveInstanceFollowsTheFirstLookup) {
    BaseBinding<BoundController> binding(builder);
    EXPECT_EQ(binding.mode(), DepMode::lazy);
    auto deps = binding.dependencies();
    ASSERT_EQ(deps.size(), 1u);
    EXPECT_EQ(deps[0].type, std::type_index(typeid(BoundController)));
    deps[0].apply(r);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(r.isRegistered<BoundController>());
    EXPECT_FALSE(liveInstance<BoundController>());
    r.find<BoundController>();
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(liveInstance<BoundController>());
}

TEST_F(BindingTest, PutModeBuildsInsideDependenciesAndRegistersUnderTheTag) {
    BaseBinding<BoundController> binding(builder, DepMode::put, QStringLiteral("pay"));
    auto deps = binding.dependencies();
    EXPECT_EQ(built, 1);  // before the route's page exists
    ASSERT_EQ(deps.size(), 1u);
    EXPECT_EQ(deps[0].tag, QStringLiteral("pay"));
    deps[0].apply(r);
    EXPECT_TRUE(r.isBuilt<BoundController>(QStringLiteral("pay")));
    EXPECT_FALSE(r.isRegistered<BoundController>());
    EXPECT_FALSE(liveInstance<BoundController>());  // tagged entries are not the live instance
    EXPECT_THROW(deps[0].apply(r), RegistryError);
}

TEST_F(BindingTest, ScopedRegistrationIsReleasedWithItsRoute) {
    BaseBinding<BoundController> binding(builder, DepMode::put);
    const int scope = r.openScope();
    r.enterScope(scope);
    binding.apply(r);
    r.leaveScope();
    int released = 0;
    BoundController& c = r.find<BoundController>();
    c.addDisposer([&] { ++released; });
    r.closeScope(scope);
    EXPECT_FALSE(r.isRegistered<BoundController>());
    EXPECT_EQ(released, 1);
}

TEST_F(BindingTest, BuilderWithoutAControllerIsATypeError) {
    BaseBinding<BoundController> empty([] { return std::unique_ptr<BoundController>(); }, DepMode::put);
    EXPECT_THROW(empty.dependencies(), BindingTypeError);

    BaseBinding<BoundController> lazy([] { return std::unique_ptr<BoundController>(); });
    lazy.apply(r);
    EXPECT_THROW(r.find<BoundController>(), BindingTypeError);
}

}  // namespace
}  // namespace zk
