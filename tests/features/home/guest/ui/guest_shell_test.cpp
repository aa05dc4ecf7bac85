/*
 * Checks the shell shown to a guest: when it records the guest state, how the browse button
 * follows the "shop_preview" feature, and how a shop home supplied from outside takes its place in
 * the view. Each test has its own storage directory and an emptied registry afterwards, so neither
 * saved state nor a feature gate carries over to the next. Feature changes go through
 * useFeatures(): write the shared map, then reload the gate.
 */
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "features/home/guest/ui/guest_shell_view.h"
#include "layout/ui/guest_shell_parts.h"
#include "routing/startup_plan.h"
#include "support/test_util.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

class GuestShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A fresh directory per test is what lets the first test expect GuestState::last() to
        // start out false.
        KvBox::setDirectory(dir.path());
    }
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
    }
    // A gate whose server snapshot is *features at each reload.
    FeatureGate* useFeatures(std::shared_ptr<Json> features) {
        FeatureGateSources src;
        auto rev = std::make_shared<int>(0);
        src.fetch = [features, rev](QString, qint64) -> QCoro::Task<Result> {
            // Both shared pointers are read at each call, so a test edits *features and reloads to
            // change the answer. The revision rises by one per fetch, starting at 1.
            const Json answer = {{"rev", ++*rev}, {"features", *features}, {"units", Json{{"shop", true}}}};
            co_return Result::fromMap(Json{{"state", 1}, {"value", answer}});
        };
        src.installedBuild = []() -> QCoro::Task<qint64> { co_return 7; };
        // The cache reads as empty and drops what is written, so the flags can come from fetch
        // alone.
        src.cache = FeatureCache{[] { return std::optional<Json>(); }, [](const Json&) {}};
        auto* gate = Registry::instance().put(std::make_unique<FeatureGate>(src), {}, true);
        test::await(gate->init());
        test::await(gate->reload());
        return gate;
    }
    QTemporaryDir dir;
};

TEST_F(GuestShellTest, FirstShowMarksTheGuestAndTheBrowseButtonFollowsTheFeature) {
    EXPECT_FALSE(GuestState::last());
    {
        GuestShellView view;
        EXPECT_FALSE(GuestState::last());  // built, not yet shown
        view.show();
        EXPECT_TRUE(GuestState::last());
    }
    auto features = std::make_shared<Json>(Json{{"shop_preview", true}});
    FeatureGate* gate = useFeatures(features);
    GuestBrowseButton browse;
    ASSERT_TRUE(browse.button());
    EXPECT_EQ(browse.button()->objectName(), QStringLiteral("guest_browse"));
    EXPECT_LE(browse.button()->maximumWidth(), GuestBrowseButton::kMaxWidth);
    *features = Json{{"shop_preview", false}};
    test::await(gate->reload());
    EXPECT_FALSE(FeatureGate::isOn(QStringLiteral("shop_preview")));
    // Waits for the button to go, since its removal may come after the reload has finished.
    EXPECT_TRUE(test::spinUntil([&] { return !browse.button(); }));
}

TEST_F(GuestShellTest, TheShopsHomeShowsUnderTheSignInEntryAskedAsNobodySignedIn) {
    GuestShellParts parts;
    {
        GuestShellView plain(&parts);  // unfilled: the placeholder panel
        EXPECT_TRUE(plain.findChild<QPushButton*>(QStringLiteral("guest_sign_in")));
        EXPECT_FALSE(plain.findChild<QWidget*>(QStringLiteral("guest_shop_home")));
    }
    // Optional, so that "never asked" differs from "asked and answered no": an empty value does
    // not equal false and would fail the check below.
    std::optional<bool> signedIn;
    parts.shopHome = [&](QWidget* parent, std::function<bool()> test) {
        signedIn = test();
        return new QWidget(parent);
    };
    GuestShellView view(&parts);
    view.show();
    // The builder above leaves its widget unnamed, so this name is given by the view.
    QWidget* home = view.findChild<QWidget*>(QStringLiteral("guest_shop_home"));
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(signedIn, false);
    QPushButton* signIn = view.findChild<QPushButton*>(QStringLiteral("guest_sign_in"));
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(signIn->isVisible());
}

}  // namespace
}  // namespace zk
