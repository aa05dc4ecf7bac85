// The capabilities page's state through the real pricing client against the
// test peer's store capabilities: loading, switching with dependencies both
// ways, refusals, the save and its three failures, the pack difference and
// its adoption, read-only stores and leaving with unsaved switches.
#include "features/shop/editing/shop_caps_controller.h"

#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zk::shop_caps_controller_test {

const QString kStore = QStringLiteral("1001");

// Replaces the network by handing the call straight to the peer. For "/shop/caps/get" the request
// carries "/api/v1/shop/caps/get", while the peer is asked with the short path, which is also the
// form posts counts by. The arguments are taken by value so that the coroutine owns them.
QCoro::Task<Result> post(peer::ShopPeer* shop, QString sn, QString path, Json body) {
    peer::SealedCall call;
    call.body = std::move(body);
    call.session.sn = std::move(sn);
    call.request.path = QStringLiteral("/api/v1") + path;
    co_return Result::fromMap(shop->storeCaps.answer(path, call).map);
}

// Plays the user answering a question and counts how often it was asked. The value is copied at
// the call, so changing the fixture's answer afterwards affects only the next question.
QCoro::Task<bool> answer(bool value, int* asked) {
    ++*asked;
    co_return value;
}

class ShopCapsControllerTest : public ::testing::Test {
protected:
    // Rel 1 makes the store editable. The read-only cases start from this record and change only
    // what they need.
    ShopManage owner() const {
        ShopManage s;
        s.merchantid = kStore;
        s.my.rel = 1;
        return s;
    }

    // Builds a controller over the real client and starts its first load without waiting, so a
    // test calls loaded next. A second call destroys the previous controller, and references
    // returned earlier are then invalid.
    ShopCapsController& open(ShopManage store) {
        ShopCapsDeps d;
        ShopPriceApi* a = &api;
        d.caps = [a](QString m) { return a->caps(std::move(m)); };
        d.save = [a](QString m, QString v, QSet<QString> on) { return a->saveCaps(std::move(m), std::move(v), std::move(on)); };
        d.packDiff = [a](QString m) { return a->packDiff(std::move(m)); };
        d.adopt = [a](QString m, QString v, QString to) { return a->adoptPack(std::move(m), std::move(v), std::move(to)); };
        // Keeps what the sheet would have shown, including the function that names codes, and
        // answers with adoptAnswer in place of a user.
        d.diffSheet = [this](ShopPackDiff diff, ShopCapNameOf nameOf, bool may) {
            shownDiff = diff;
            mayAdopt = may;
            diffNames = std::move(nameOf);
            return answer(adoptAnswer, &diffShown);
        };
        d.inUseSheet = [this](QString name, QStringList products) { inUse.append({name, products}); };
        d.toast = [this](QString text, MessageType kind) {
            // The prefix records the kind, so one string checks both, as in "ok:saved". A kind
            // that is neither warn nor success is written as an error. The texts compared in the
            // tests are bare translation keys.
            toasts << (kind == MessageType::warn ? QStringLiteral("warn:") : kind == MessageType::success ? QStringLiteral("ok:") : QStringLiteral("error:")) + text;
        };
        d.confirmLeave = [this] { return answer(leaveAnswer, &leaveAsked); };
        d.close = [this] { ++closed; };
        controller = std::make_unique<ShopCapsController>(std::move(d), std::move(store));
        controller->start();
        return *controller;
    }

    // Waits until that many loads are counted in total and nothing is running. The count starts
    // with the controller, so loaded(2) means one reload after the first load. Asking for a number
    // already reached can return at once and would prove nothing about a reload.
    [[nodiscard]] bool loaded(int loads = 1) {
        return test::spinUntil([&] { return controller->state().get().loads >= quint64(loads) && !controller->state().get().busy; });
    }
    // A reference into the current state, so a test that compares before and after takes a copy
    // first.
    const QStringList& selected() const { return controller->state().get().selected; }
    int posts(const char* path) const { return shop.storeCaps.posts(QString::fromLatin1(path)); }

    // Members are destroyed in reverse order: the controller goes before the client it calls, and
    // the client before the peer it posts to. Keep this order.
    peer::ShopPeer shop;
    ShopPriceApi api{[this](QString path, Json body, bool) {
        return post(&shop, shop.merchant.ownerSn, std::move(path), withHostPlatform(body));
    }};
    std::unique_ptr<ShopCapsController> controller;
    QStringList toasts;
    QList<std::pair<QString, QStringList>> inUse;
    ShopPackDiff shownDiff;
    ShopCapNameOf diffNames;
    bool mayAdopt = false;
    // Both answers start as no, so a test has to opt in before something is adopted or left
    // unsaved.
    bool adoptAnswer = false;
    int diffShown = 0;
    bool leaveAnswer = false;
    int leaveAsked = 0;
    int closed = 0;
};

TEST_F(ShopCapsControllerTest, LoadsTheGroupsInTheirOrderWithOnlySwitchableCodesSelected) {
    ShopCapsController& c = open(owner());
    ASSERT_TRUE(loaded());
    QStringList groups;
    // The keys are collected in the order groups returns them, since the page draws them in that
    // order and a set comparison would miss a swap.
    for (const auto& g : c.groups()) groups << g.first;
    EXPECT_EQ(groups, (QStringList{"base", "price", "sale", "form", "channel", "delivery", "stock", "ship", "extras"}));
    // Core (desc, specs) and locked (age_gate, the category's dlv_pickup) are on but never selected.
    for (const char* fixed : {"desc", "specs", "age_gate", "dlv_pickup"}) {
        EXPECT_FALSE(selected().contains(QString::fromLatin1(fixed))) << fixed;
        // Selected holds only what the user may change, while shownOn is what the switch displays.
        // A fixed code therefore looks on without ever being part of the selection.
        EXPECT_TRUE(c.shownOn(*c.state().get().caps->of(QString::fromLatin1(fixed)))) << fixed;
    }
    EXPECT_TRUE(selected().contains(QStringLiteral("options")));
    EXPECT_FALSE(c.dirty());
    EXPECT_TRUE(c.canEdit());
    const ShopCaps& caps = *c.state().get().caps;
    EXPECT_FALSE(c.switchable(*caps.of(QStringLiteral("dlv_dine")))) << "unavailable";
    EXPECT_FALSE(c.switchable(*caps.of(QStringLiteral("age_gate")))) << "locked";
    EXPECT_TRUE(c.switchable(*caps.of(QStringLiteral("options"))));
    EXPECT_EQ(c.nameOf(QStringLiteral("points")), QStringLiteral("Points prices"));
    // A code the store does not know is shown as itself instead of as an empty name.
    EXPECT_EQ(c.nameOf(QStringLiteral("nope")), QStringLiteral("nope"));
}

TEST_F(ShopCapsControllerTest, SwitchingFollowsDependenciesAndRefusesWhatALockedOneNeeds) {
    ShopCapsController& c = open(owner());
    ASSERT_TRUE(loaded());
    // A copy, because selected returns a reference into state that the toggles below change.
    const QStringList before = selected();

    // Switching off goes to the dependents: options takes combo with it. Switching options on
    // again restores options alone, so the selection still differs from the saved one until combo
    // is put back by hand.
    c.toggle(QStringLiteral("options"), false);
    EXPECT_FALSE(selected().contains(QStringLiteral("options")));
    EXPECT_FALSE(selected().contains(QStringLiteral("combo"))) << "combo needs options";
    c.toggle(QStringLiteral("options"), true);
    EXPECT_TRUE(selected().contains(QStringLiteral("options")));
    EXPECT_FALSE(selected().contains(QStringLiteral("combo"))) << "switching back on brings in needs, not users";
    EXPECT_TRUE(c.dirty());
    c.toggle(QStringLiteral("combo"), true);
    EXPECT_FALSE(c.dirty()) << "the same set again, in another order";

    // The locked age check needs kyc_gate.
    c.toggle(QStringLiteral("kyc_gate"), false);
    // The list holds exactly one entry, which also shows that the dependency switching above
    // raised no message.
    EXPECT_EQ(toasts, QStringList{"warn:shopcap_needed_by_must"});
    EXPECT_TRUE(selected().contains(QStringLiteral("kyc_gate")));

    // Visibility needs pay-method narrowing, which the platform has switched off.
    c.toggle(QStringLiteral("vis"), true);
    // A need that cannot be met does not hold the switch back: vis goes on, pay_narrow stays off
    // and a warning says so. The peer refuses such a set on saving, as the test of failed saves
    // shows.
    EXPECT_TRUE(selected().contains(QStringLiteral("vis")));
    EXPECT_FALSE(selected().contains(QStringLiteral("pay_narrow")));
    EXPECT_EQ(toasts.last(), QStringLiteral("warn:shopcap_dep_blocked"));

    // Neither an unavailable nor a core one moves.
    c.toggle(QStringLiteral("vis"), false);
    const QStringList now = selected();
    c.toggle(QStringLiteral("dlv_dine"), true);
    c.toggle(QStringLiteral("specs"), false);
    // Order counts here, because a refused toggle must leave the list untouched. The next
    // comparison uses sets, because the toggles before it moved codes around.
    EXPECT_EQ(selected(), now);
    EXPECT_EQ(QSet<QString>(now.begin(), now.end()), QSet<QString>(before.begin(), before.end()));
    EXPECT_FALSE(c.dirty());
}

TEST_F(ShopCapsControllerTest, SaveSendsTheSwitchableCodesSortedAndReloads) {
    ShopCapsController& c = open(owner());
    ASSERT_TRUE(loaded());
    // Points has to be off at the start, or finding it in the editor's data at the end would prove
    // nothing.
    EXPECT_FALSE(shop.productEdit.caps.value(kStore).contains(QStringLiteral("points")));
    c.toggle(QStringLiteral("points"), true);
    c.save();
    // A successful save loads the page again, which makes this the second load.
    ASSERT_TRUE(loaded(2));
    ASSERT_EQ(shop.storeCaps.saveBodies.size(), 1);
    const Json& body = shop.storeCaps.saveBodies.first();
    // The save carries the version that was loaded, 1, and the reload then brings 2. This is how
    // the peer can tell a save based on an older state.
    EXPECT_EQ(body.value("version", ""), "1");
    QStringList on;
    for (const Json& code : body.value("on", Json::array())) on << toQString(code.get<std::string>());
    QStringList sorted = on;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(on, sorted);
    EXPECT_TRUE(on.contains(QStringLiteral("points")));
    for (const char* fixed : {"desc", "specs", "age_gate", "dlv_pickup"}) EXPECT_FALSE(on.contains(QString::fromLatin1(fixed))) << fixed;
    EXPECT_EQ(toasts, QStringList{"ok:saved"});
    EXPECT_FALSE(c.dirty());
    EXPECT_EQ(c.state().get().caps->version, QStringLiteral("2"));
    EXPECT_TRUE(shop.productEdit.caps.value(kStore).contains(QStringLiteral("points"))) << "the editor's meta follows";
}

TEST_F(ShopCapsControllerTest, SaveFailuresListInUseProductsOrReload) {
    ShopCapsController& c = open(owner());
    ASSERT_TRUE(loaded());
    // Asked from the peer beforehand, so the sheet's list is compared with the products that
    // really use the code.
    const QStringList users = shop.storeCaps.inUse(kStore, QStringLiteral("options"));
    ASSERT_EQ(users.size(), 2);

    // In use: the products are listed, the switches go back, nothing reloads.
    c.toggle(QStringLiteral("options"), false);
    c.save();
    // Waits for the sheet and not for loaded, because this refusal causes no second load and the
    // wait would run out.
    ASSERT_TRUE(test::spinUntil([&] { return !inUse.isEmpty(); }));
    // The sheet gets the readable name, "Option groups", and not the code options.
    EXPECT_EQ(inUse.first(), (std::pair<QString, QStringList>{"Option groups", users}));
    EXPECT_TRUE(selected().contains(QStringLiteral("options")));
    EXPECT_TRUE(selected().contains(QStringLiteral("combo")));
    EXPECT_FALSE(c.dirty());
    EXPECT_EQ(posts("/shop/caps/get"), 1);

    // Required: visibility went on without what it needs; the page reloads the saved set.
    c.toggle(QStringLiteral("vis"), true);
    c.save();
    ASSERT_TRUE(loaded(2));
    // The reload drops the unsaved switch, so the page shows what the store really has. The
    // conflict below ends the same way for points.
    EXPECT_FALSE(selected().contains(QStringLiteral("vis")));

    // Conflict: reloads too.
    shop.storeCaps.conflictNextSave = true;
    c.toggle(QStringLiteral("points"), true);
    c.save();
    ASSERT_TRUE(loaded(3));
    EXPECT_FALSE(selected().contains(QStringLiteral("points")));
    // All three attempts reached the peer, so each refusal came from its answer and not from the
    // page holding the save back.
    EXPECT_EQ(shop.storeCaps.saveBodies.size(), 3);
    EXPECT_FALSE(toasts.contains(QStringLiteral("ok:saved")));
}

TEST_F(ShopCapsControllerTest, ThePackDifferenceIsShownOnlyWithoutUnsavedSwitchesAndAdoptingReloads) {
    ShopCapsController& c = open(owner());
    ASSERT_TRUE(loaded());
    // Without a newer pack on offer, the rest of this test would have nothing to compare.
    ASSERT_TRUE(c.state().get().caps->pack.update);

    c.toggle(QStringLiteral("points"), true);
    c.openDiff();
    EXPECT_EQ(toasts, QStringList{"warn:shopcap_pack_save_first"});
    // Unsaved switches stop the page before it asks the peer at all, not merely before the sheet.
    EXPECT_EQ(posts("/shop/caps/pack_diff"), 0);
    c.toggle(QStringLiteral("points"), false);

    c.openDiff();
    // Declining loads nothing, so the end is recognised by the sheet having been shown once and
    // the page no longer being busy.
    ASSERT_TRUE(test::spinUntil([&] { return diffShown == 1 && !c.state().get().busy; }));
    EXPECT_EQ(shownDiff.to, QStringLiteral("pk-4"));
    EXPECT_EQ(shownDiff.capsOn, (QStringList{"points", "gift_wrap"}));
    EXPECT_TRUE(mayAdopt);
    EXPECT_EQ(diffNames(QStringLiteral("points")), QStringLiteral("Points prices"));
    EXPECT_EQ(shop.storeCaps.adoptBodies.size(), 0) << "declined";

    adoptAnswer = true;
    c.openDiff();
    // Accepting posts the adoption and then loads again. The request names the pack from the
    // difference, pk-4, and the store version 1 that the page had loaded.
    ASSERT_TRUE(loaded(2));
    ASSERT_EQ(shop.storeCaps.adoptBodies.size(), 1);
    EXPECT_EQ(shop.storeCaps.adoptBodies.first().value("to", ""), "pk-4");
    EXPECT_EQ(shop.storeCaps.adoptBodies.first().value("version", ""), "1");
    EXPECT_EQ(toasts.last(), QStringLiteral("ok:shopcap_pack_adopted"));
    EXPECT_FALSE(c.state().get().caps->pack.update);
    // Points was in the difference's list of codes to switch on, so it is now on without having
    // been toggled and saved.
    EXPECT_TRUE(selected().contains(QStringLiteral("points")));

    // A difference that cannot be read.
    shop.featureOff = true;
    c.openDiff();
    ASSERT_TRUE(test::spinUntil([&] { return toasts.last() == QLatin1String("error:sys_load_failed"); }));
    // Still the two sheets from before, one declined and one accepted: a failed read opens none,
    // and the page must not stay busy.
    EXPECT_EQ(diffShown, 2);
    EXPECT_FALSE(c.state().get().busy);
}

TEST_F(ShopCapsControllerTest, ReadOnlyStoresAndASwitchedOffShop) {
    ShopManage staff = owner();
    staff.my.rel = 2;
    staff.my.perms = {QStringLiteral("product")};
    ShopManage paused = owner();
    paused.state = 3;
    // Two separate reasons for read-only: staff holding only the product permission, and the owner
    // of a store in state 3. Each pass opens a new controller over the same peer.
    for (const ShopManage& store : {staff, paused}) {
        ShopCapsController& c = open(store);
        ASSERT_TRUE(loaded());
        EXPECT_FALSE(c.canEdit());
        EXPECT_FALSE(c.switchable(*c.state().get().caps->of(QStringLiteral("points"))));
        c.toggle(QStringLiteral("points"), true);
        EXPECT_FALSE(selected().contains(QStringLiteral("points")));
        // The sheet answers yes on purpose. It still opens, but is told that adopting is not
        // allowed, and the yes must not lead to a request.
        adoptAnswer = true;
        c.openDiff();
        ASSERT_TRUE(test::spinUntil([&] { return !c.state().get().busy && diffShown > 0; }));
        EXPECT_FALSE(mayAdopt);
        // Set back so that the wait in the second pass cannot be satisfied by the sheet of the
        // first.
        diffShown = 0;
        adoptAnswer = false;
    }
    EXPECT_TRUE(shop.storeCaps.adoptBodies.isEmpty()) << "a read-only store never adopts";

    // Has to come before open, which starts loading straight away.
    shop.featureOff = true;
    ShopCapsController& off = open(owner());
    ASSERT_TRUE(test::spinUntil([&] { return off.state().get().featureOff; }));
    EXPECT_FALSE(off.state().get().caps.has_value());
}

TEST_F(ShopCapsControllerTest, LeavingAsksOnlyWithUnsavedSwitches) {
    ShopCapsController& c = open(owner());
    ASSERT_TRUE(loaded());
    c.leave();
    ASSERT_TRUE(test::spinUntil([&] { return closed == 1; }));
    EXPECT_EQ(leaveAsked, 0);

    c.toggle(QStringLiteral("points"), true);
    c.leave();
    ASSERT_TRUE(test::spinUntil([&] { return leaveAsked == 1; }));
    // Gives a wrong close the chance to happen, as otherwise the count could be read too early and
    // still be 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1) << "kept";
    // Points is still switched on from before, so leaving asks again, and this time the yes closes
    // the page.
    leaveAnswer = true;
    c.leave();
    ASSERT_TRUE(test::spinUntil([&] { return closed == 2; }));
}

}  // namespace zk::shop_caps_controller_test
