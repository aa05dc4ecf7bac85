// A signed-in app against the peer's fresh-account answers: the feature
// snapshot comes from the server (the one the app ships), and a fixture's own
// module replaces the default answer instead of being replaced by it.
#include "core/feature_gate/feature_gate.h"
#include "peer/app_peer.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

class FreshAccountWiringTest : public test::ComposedAppTest {
protected:
    // Signs in and waits for the feature reload of the new session.
    void signInAndReload() {
        composeSignedIn(QStringLiteral("710001"));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(test::spinUntil([] { return find<FeatureGate>().source().get() == QLatin1String("server"); }, 10000));
    }
};

TEST_F(FreshAccountWiringTest, TheServerSnapshotIsTheShippedOne) {
    signInAndReload();
    if (HasFatalFailure()) return;
    const FeatureGate& gate = find<FeatureGate>();
    EXPECT_EQ(gate.rev().get(), 0);
    // On and off as the bundled defaults have them, no unit switched off.
    EXPECT_TRUE(gate.flags().get().value(QStringLiteral("apps"), false));
    EXPECT_FALSE(gate.flags().get().value(QStringLiteral("shop_card"), true));
    EXPECT_TRUE(gate.units().get().isEmpty());
    EXPECT_GE(peer.countFor(QStringLiteral("/api/v1/app/features")), 1);
}

class OwnFeaturesWiringTest : public FreshAccountWiringTest {
protected:
    void installPeer() override {
        app.featuresValue = Json{{"rev", 7}, {"features", {{"apps", false}}}, {"units", Json::object()}};
        app.install(peer);
    }
    peer::AppPeer app;
};

TEST_F(OwnFeaturesWiringTest, AFixturesOwnAnswerReplacesTheDefault) {
    signInAndReload();
    if (HasFatalFailure()) return;
    const FeatureGate& gate = find<FeatureGate>();
    EXPECT_EQ(gate.rev().get(), 7);
    EXPECT_FALSE(gate.flags().get().value(QStringLiteral("apps"), true));
}

}  // namespace
}  // namespace zk
