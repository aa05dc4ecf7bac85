#include "core/registry.h"

#include <gtest/gtest.h>

#include "support/test_util.h"

namespace zk {
namespace {

struct Hooked : Lifecycle {
    std::vector<std::string>* log;
    std::string name;
    Hooked(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void onInit() override { log->push_back(name + ":init"); }
    void onReady() override { log->push_back(name + ":ready"); }
    void onClose() override { log->push_back(name + ":close"); }
};
struct Other : Hooked {
    using Hooked::Hooked;
};

class RegistryTest : public ::testing::Test {
protected:
    void TearDown() override { Registry::instance().clear(); }
    Registry& r = Registry::instance();
    std::vector<std::string> log;
};

TEST_F(RegistryTest, PutFindTagsAndRemove) {
    r.put(std::make_unique<Hooked>(&log, "a"));
    r.put(std::make_unique<Hooked>(&log, "b"), QStringLiteral("pay"));
    EXPECT_EQ(r.find<Hooked>().name, "a");
    EXPECT_EQ(r.find<Hooked>(QStringLiteral("pay")).name, "b");
    EXPECT_EQ(r.tryFind<Hooked>(QStringLiteral("none")), nullptr);
    EXPECT_THROW(r.find<Other>(), RegistryError);
    EXPECT_TRUE(r.remove<Hooked>(QStringLiteral("pay")));
    EXPECT_FALSE(r.isRegistered<Hooked>(QStringLiteral("pay")));
    EXPECT_EQ(log, (std::vector<std::string>{"a:init", "b:init", "b:close"}));
}

TEST_F(RegistryTest, LazyBuildsOnFirstLookupAndReadyFollowsLater) {
    int built = 0;
    r.lazyPut<Hooked>([&] {
        ++built;
        return std::make_unique<Hooked>(&log, "lazy");
    });
    EXPECT_TRUE(r.isRegistered<Hooked>());
    EXPECT_FALSE(r.isBuilt<Hooked>());
    EXPECT_FALSE(liveInstance<Hooked>());
    r.find<Hooked>();
    r.find<Hooked>();
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(liveInstance<Hooked>());
    EXPECT_EQ(log, (std::vector<std::string>{"lazy:init"}));
    ASSERT_TRUE(test::spinUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log.back(), "lazy:ready");
}

TEST_F(RegistryTest, PermanentNeedsForceAndClearRunsReverseOrder) {
    r.put(std::make_unique<Hooked>(&log, "first"), {}, true);
    r.put(std::make_unique<Other>(&log, "second"), {}, true);
    EXPECT_FALSE(r.remove<Hooked>());
    r.clear();
    EXPECT_EQ(log, (std::vector<std::string>{"first:init", "second:init", "second:close", "first:close"}));
}

TEST_F(RegistryTest, ScopeReleasesOnlyItsOwnEntries) {
    r.put(std::make_unique<Hooked>(&log, "perm"), {}, true);
    const int scope = r.openScope();
    r.enterScope(scope);
    r.put(std::make_unique<Other>(&log, "route"));
    r.leaveScope();
    r.closeScope(scope);
    EXPECT_FALSE(r.isRegistered<Other>());
    EXPECT_TRUE(r.isRegistered<Hooked>());
}

}  // namespace
}  // namespace zk
