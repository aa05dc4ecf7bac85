// Store cloning as the composed app builds it, against the test peer: a
// finished job's page, pushed above the root stack, leads to the new store's
// console and leaves nothing above it; a start whose answer is lost locks the
// options as sent, and sent again by the user gets the job it made.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "features/shop/clone/shop_clone_controller.h"
#include "features/shop/clone/shop_clone_job_controller.h"
#include "core/uncaught_error.h"
#include "page_parts/shop/clone/shop_clone_pages.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_clone_wiring_test {

// Runs the composed app against the peer and checks what the pages show against the peer's own
// clone records. Each test signs in as the merchant's owner, takes the clone pages out of the
// app's window bags, runs one detached and drives it by widget name. One starts its job straight
// on the peer and ticks it to an end before any page opens; the other goes through the wizard and
// posts the start twice.
class ShopCloneWiringTest : public test::ComposedAppTest {
protected:
    // The same account that the tests sign in with, so a job started on the peer under this sn
    // belongs to the signed-in user.
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }
};

TEST_F(ShopCloneWiringTest, AFinishedJobsPageOpensTheStoresConsoleWithNothingAboveIt) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    // A fatal assertion inside a helper returns only from that helper, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    const Json body{{"idem", "0123456789abcdef0123456789abcdef"},
                    {"source", Json{{"kind", 1}, {"merchantid", "1001"}}},
                    {"target", Json{{"mode", 2}, {"merchantid", "1002"}}},
                    {"parts", Json{{"products", false}}}};
    const QString jobid = shop.clones.startFor(shop.merchant.ownerSn, body);
    ASSERT_FALSE(jobid.isEmpty());
    const auto done = [&] { return shop.clones.job(jobid)->state == 3 || shop.clones.job(jobid)->state == 4; };
    // Bounded, so a job that never reaches state 3 or 4 fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 64 && !done(); ++i) shop.clones.tick();
    ASSERT_TRUE(done());

    const ShopClonePages* pages = nullptr;
    // A bag of another type casts to null and is skipped; with no match, pages stays null and the
    // assertion below stops the test before the call.
    for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
        if (auto* p = dynamic_cast<const ShopClonePages*>(bag.get())) pages = p;
    ASSERT_TRUE(pages && pages->job);
    runDetached(pages->job(jobid), QStringLiteral("clone job"));
    QWidget* go = shown<QWidget>(QStringLiteral("shop_clone_job_store"), 60000);
    ASSERT_TRUE(go);
    QTest::mouseClick(go, Qt::LeftButton, {}, QPoint(20, 10));
    // Both conditions are polled together, because the route name alone would not show that the
    // job page above the root has gone.
    ASSERT_TRUE(test::spinUntil(
        [] {
            RootNavigator* nav = rootNavigator();
            return currentRouteName() == routePath(RouteId::shopManage) && nav && !nav->canPop();
        },
        60000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_manage_view"), 60000));
}

TEST_F(ShopCloneWiringTest, ALostStartLocksTheOptionsAndSentAgainGetsTheJobItMade) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    const ShopClonePages* pages = nullptr;
    for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
        if (auto* p = dynamic_cast<const ShopClonePages*>(bag.get())) pages = p;
    ASSERT_TRUE(pages && pages->wizard);
    runDetached(pages->wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 2, QStringLiteral("1002")}),
                QStringLiteral("clone wizard"));
    // The places join after the first screen and change the options: a check
    // made before them is stale, and the page asks for it again.
    QPushButton* start = nullptr;
    // Each pass either finds Start enabled, leaving it in start for the click below, or asks for a
    // check, but only once the wizard has loaded and no check is running.
    ASSERT_TRUE(test::spinUntil([&] {
        if ((start = enabled<QPushButton>(QStringLiteral("shop_clone_start"), 0))) return true;
        auto* wizard = window->findChild<ShopCloneController*>();
        auto* check = enabled<QPushButton>(QStringLiteral("shop_clone_check"), 0);
        if (wizard && check && wizard->loaded() && !wizard->checking()) QTest::mouseClick(check, Qt::LeftButton);
        return false;
    }, 60000));
    // The server starts the job, and its answer never arrives.
    peer.dropNextReply(QStringLiteral("/api/v1/shop/clone/start"));
    // The drop is set before this click because it takes the next reply on that path.
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_clone_start_unknown"), 60000));
    // One body proves the request arrived though its answer did not.
    ASSERT_EQ(shop.clones.startBodies.size(), 1);
    auto* wizard = window->findChild<ShopCloneController*>();
    ASSERT_TRUE(wizard);
    EXPECT_FALSE(window->findChild<ShopCloneJobController*>()) << "no job is known yet";
    EXPECT_FALSE(enabled<QPushButton>(QStringLiteral("shop_clone_check"), 0)) << "the options are locked";
    const std::string sent = wizard->form().opts().sig();
    // Called on the controller directly, so the lock has to hold there and not just in disabled
    // widgets.
    wizard->setPart(QStringLiteral("roles"), false);
    EXPECT_EQ(wizard->form().opts().sig(), sent) << "a change would start under a new key";

    start = enabled<QPushButton>(QStringLiteral("shop_clone_start"), 60000);
    ASSERT_TRUE(start);
    QTest::mouseClick(start, Qt::LeftButton);
    ShopCloneJobController* job = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (job = window->findChild<ShopCloneJobController*>()) != nullptr; }, 60000));
    // Two clicks, two bodies: nothing was resent without the user.
    ASSERT_EQ(shop.clones.startBodies.size(), 2);
    EXPECT_EQ(shop.clones.startBodies[1]["idem"], shop.clones.startBodies[0]["idem"]);
    // Starting again with the first body and its key returns the existing job's id, which the
    // page's job must match.
    EXPECT_EQ(job->jobid(), shop.clones.startFor(shop.merchant.ownerSn, shop.clones.startBodies[0]))
        << "the job the lost start made, not a second one";
}

}  // namespace zk::shop_clone_wiring_test
