// The store capabilities page as the composed app opens it from the store
// console, against the test peer: a save refused because products still use
// a capability lists them and puts the switches back; switching off what a
// locked capability needs is refused; adopting the newer pack reloads; and
// switching "options" on shows the options section in the product editor.
#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_switch.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_caps_wiring_test {

// Signs in as the store's owner, walks from the store console to the capabilities page and works
// its switches by widget name, comparing them with what the peer received. The peer's capability
// and in-use lists are the shared state: a test that needs another starting point changes them
// before openCaps(), since the page loads from them. The number of "/shop/caps/get" requests tells
// a reload from a page that merely put its switches back. Fatal assertions in the helpers only
// leave the helper, so callers check HasFatalFailure() or wrap the call.
class ShopCapsWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    // Sends a real mouse click near the top left corner, where QTest would otherwise take the
    // centre, so that point has to belong to the widget's clickable area.
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // Toggles whatever the state is and does not wait for the outcome; "options" becomes
    // "shopcap_options_switch". Callers need to know the state beforehand and wait for the change
    // themselves.
    void flip(const char* code) {
        auto* sw = enabled<AppSwitch>(QStringLiteral("shopcap_%1_switch").arg(QLatin1String(code)), 15000);
        ASSERT_NE(sw, nullptr) << code;
        sw->click();
    }
    // False means the switch is off or did not appear in time, so a check for "off" alone does not
    // prove that it is there.
    bool switchOn(const char* code) {
        auto* sw = shown<AppSwitch>(QStringLiteral("shopcap_%1_switch").arg(QLatin1String(code)), 15000);
        return sw && sw->isChecked();
    }
    // The console of the owner's store, then its capabilities page.
    void openCaps() {
        composeSignedInWithRoles(shop.merchant.ownerSn, {});
        if (HasFatalFailure()) return;
        window->resize(480, 1400);
        ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), merchantid}}));
        tap(QStringLiteral("shop_manage_caps"));
        if (HasFatalFailure()) return;
        // Once the form shows, the page has made its first load, which is the 1 that the later
        // request counts start from.
        ASSERT_NE(shown<QWidget>(QStringLiteral("shopcap_group_form"), 15000), nullptr);
    }
    int posts(const char* path) const { return shop.storeCaps.posts(QString::fromLatin1(path)); }

    const QString merchantid = QStringLiteral("1001");
};

TEST_F(ShopCapsWiringTest, InUseListsTheProductsLockedNeedsAreRefusedAndAdoptingReloads) {
    openCaps();
    if (HasFatalFailure()) return;
    const QStringList users = shop.storeCaps.inUse(merchantid, QStringLiteral("options"));
    // With no products the loop over them below would pass without checking anything.
    ASSERT_FALSE(users.isEmpty());

    ASSERT_NO_FATAL_FAILURE(flip("options"));
    // Switching "options" off takes "combo" with it, so both have to go off now and both have to
    // come back after the refusal.
    ASSERT_TRUE(test::spinUntil([&] { return !switchOn("options") && !switchOn("combo"); }, 15000));
    tap(QStringLiteral("shopcap_save"));
    if (HasFatalFailure()) return;
    for (const QString& id : users)
        ASSERT_NE(shown<QWidget>(QStringLiteral("shopcap_in_use_") + id, 15000), nullptr) << id.toStdString();
    EXPECT_TRUE(switchOn("options"));
    EXPECT_TRUE(switchOn("combo"));
    EXPECT_EQ(posts("/shop/caps/get"), 1) << "no reload";
    auto* sheet = shown<AppFormSheet>(QStringLiteral("shop_cap_in_use_sheet"), 0);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->finish());
    // Waits until the sheet has gone, so that the next switch is worked on the page itself.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shopcap_in_use_") + users.first(), 0) == nullptr; }, 15000));

    // The locked age check needs kyc_gate.
    ASSERT_NO_FATAL_FAILURE(flip("kyc_gate"));
    // A refused flip leaves no change to wait for, so pending events are run once before the
    // switch is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(switchOn("kyc_gate"));
    EXPECT_FALSE(enabled<QWidget>(QStringLiteral("shopcap_save"), 0)) << "nothing to save";

    tap(QStringLiteral("shopcap_pack_diff"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopcap_pack_diff_p_points_channels"), 15000), nullptr);
    tap(QStringLiteral("shopcap_pack_adopt"));
    if (HasFatalFailure()) return;
    // The second load is the proof of adoption reaching the page: the refused save before it left
    // the count at 1.
    ASSERT_TRUE(test::spinUntil([&] { return posts("/shop/caps/get") == 2; }, 15000));
    ASSERT_EQ(shop.storeCaps.adoptBodies.size(), 1);
    // The empty default turns a missing "to" into a plain mismatch instead of an exception.
    EXPECT_EQ(shop.storeCaps.adoptBodies.first().value("to", ""), "pk-4");
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shopcap_pack_update"), 0) == nullptr; }, 15000));
    EXPECT_TRUE(switchOn("points")) << "the pack switched it on";
}

TEST_F(ShopCapsWiringTest, SwitchingOptionsOnShowsItsSectionInTheEditor) {
    // Takes both capabilities away, as "combo" does not stay on without "options", and does so
    // before the page opens and reads them.
    QStringList on = shop.productEdit.capsOf(merchantid);
    on.removeAll(QStringLiteral("options"));
    on.removeAll(QStringLiteral("combo"));
    shop.productEdit.caps.insert(merchantid, on);
    shop.storeCaps.inUse(merchantid, QStringLiteral("options")).clear();
    openCaps();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(switchOn("options"));
    ASSERT_NO_FATAL_FAILURE(flip("options"));
    tap(QStringLiteral("shopcap_save"));
    if (HasFatalFailure()) return;
    // An accepted save loads the page again, 1 to 2, where the refused one in the test above
    // stayed at 1.
    ASSERT_TRUE(test::spinUntil([&] { return posts("/shop/caps/get") == 2; }, 15000));
    ASSERT_EQ(shop.storeCaps.saveBodies.size(), 1);
    EXPECT_TRUE(switchOn("options"));

    // The editor's entry is found by type among the window's extension bags; should several match,
    // the last one is used.
    const ShopProductPages* pages = nullptr;
    for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
        if (auto* p = dynamic_cast<const ShopProductPages*>(bag.get())) pages = p;
    ASSERT_TRUE(pages && pages->editor);
    // Built by hand with just the fields set here, in place of the store the console would pass
    // on. The currency is that of the peer's first store.
    ShopManage store;
    store.merchantid = merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    // Not waited for, since the test goes on to work in the page this opens.
    runDetached(pages->editor(store, QStringLiteral("0")), QStringLiteral("editor"));
    ASSERT_NE(enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000), nullptr);
    auto* editor = window->findChild<ShopProductEditController*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->product(), nullptr);
    // Checks the data before the widgets: the product the editor loaded must already carry the
    // capability saved on the other page.
    EXPECT_TRUE(editor->product()->capOn(QStringLiteral("options")));
    tap(QStringLiteral("shop_edit_more"));  // the optional sections
    if (HasFatalFailure()) return;
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_edit_options"), 15000), nullptr);
}

}  // namespace zk::shop_caps_wiring_test
