// The stores' pay methods page as the composed app wires it, against the test
// peer's demo store: as its owner the page opens on "/shop/paymethod" with
// every kind store-wide and the locations, an offline method added through the
// add sheet shows after the sheet closes, a note is edited in its sheet, and a
// location takes a method over; the store's staff see the rows read-only.
// Pictures go to ZK_TEST_SHOTS when it is set (docs/screens/shop/money/).
#include "app/startup/app_extensions.h"
#include "core/translator.h"
#include "features/shop/pay/shop_pay_add_sheet.h"
#include "features/shop/pay/shop_pay_note_sheet.h"
#include "routing/navigation.h"
#include "services/shop/pay/shop_store_pay_methods.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_switch.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_paymethod_wiring_test {

// Both tests open the page for this store and look up the peer's records under the same id.
const QString kStore = QStringLiteral("1001");

// Fixture for both tests. Its helpers use ASSERT macros, which return only from the helper itself,
// so a test must check HasFatalFailure() after each call to tap or open, or it would run on with a
// missing widget or page.
class ShopPayMethodWiringTest : public test::ComposedAppTest {
protected:
    // The owner's is the default session; the staff test replaces it before it composes the app.
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    // Waits up to 30 seconds for the widget to be enabled, then clicks at a point in the widget's
    // own coordinates. The default lies near its top left corner, not at its centre.
    void tap(const QString& key, QPoint at = QPoint(12, 12)) {
        QWidget* w = enabled<QWidget>(key, 30000);
        ASSERT_NE(w, nullptr) << key.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }
    // Without ZK_TEST_SHOTS this returns before the resize, so no later step may depend on the
    // height given here. With it, the new height stays in force after the picture.
    void shot(const QString& name, int height = 1100) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        window->resize(480, height);
        // A snackbar left by an earlier save would cover part of the picture.
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        // Lets the layout and paint events from the resize and the hiding run before the window is
        // grabbed.
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    void open(const QString& locationid = {}) {
        RouteQuery query{{QStringLiteral("merchantid"), kStore}};
        // An empty id leaves the parameter out of the route altogether, which opens the page
        // store-wide.
        if (!locationid.isEmpty()) query.append({QStringLiteral("locationid"), locationid});
        ASSERT_TRUE(openRoute(RouteId::shopPaymethod, query));
    }
};

TEST_F(ShopPayMethodWiringTest, TheOwnerAddsAMethodEditsANoteAndNarrowsALocation) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1100);
    // The product editor's narrowing reads the same client's list.
    AppExtensions& extensions = find<AppExtensions>();
    ASSERT_TRUE(extensions.shopPayMethods.list);
    // Location 2 starts with two methods. This is read before the page opens and before the last
    // step switches a third one on.
    EXPECT_EQ(test::await(extensions.shopPayMethods.list(kStore, QStringLiteral("2"))).size(), 2);

    open();
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppay_title_100106"), 30000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppay_store_2"), 30000), nullptr) << "the locations below";
    // A timeout of 0 looks at once. That is enough here because the two waits above have already
    // seen the loaded rows.
    EXPECT_NE(shown<QWidget>(QStringLiteral("shoppay_addr_100106"), 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shoppay_qr_live_100107"), 0), nullptr) << "the QR code goes live later";
    EXPECT_NE(shown<QWidget>(QStringLiteral("shoppay_off_100104"), 0), nullptr);
    // The absence checks come after the waits too: on a page still loading they would pass without
    // proving anything.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shoppay_readonly"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shoppay_kyc_notice"), 0), nullptr);
    shot(QStringLiteral("shop_paymethod_store"), 1500);

    // A new offline method through the add sheet.
    tap(QStringLiteral("shoppay_add"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppay_add_sheet"), 30000), nullptr);
    auto* add = window->findChild<ShopPayAddSheet*>();
    ASSERT_NE(add, nullptr);
    // The kind is set on the sheet object directly; the note and the submit go through real key
    // and mouse events.
    add->chooseKind(4);
    auto* en = enabled<QLineEdit>(QStringLiteral("shoppay_note_en"), 30000);
    ASSERT_NE(en, nullptr);
    QTest::keyClicks(en, QStringLiteral("Pay by cheque at the counter"));
    shot(QStringLiteral("shop_paymethod_add_offline"));
    tap(QStringLiteral("shoppay_add_submit"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shoppay_add_sheet"), 0) == nullptr; }, 30000))
        << "the sheet closes after the save";
    // The peer gives out the new id, so the test takes the last one in the store's order. Read
    // before the sheet had closed, this could still name an older method.
    const QString made = shop.storePay.order(kStore).last();
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppay_note_") + made, 30000), nullptr) << "the page loaded again";

    // The crypto kind's pairs and addresses, pictured.
    tap(QStringLiteral("shoppay_add"));
    if (HasFatalFailure()) return;
    // The old pointer belongs to the sheet that has closed, so it is dropped and the wait below
    // fills it with the new one.
    add = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (add = window->findChild<ShopPayAddSheet*>()) != nullptr; }, 30000));
    add->chooseKind(5);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppay_qr_opt_903"), 30000), nullptr);
    add->chooseCandidate(QStringLiteral("903"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppay_qr_warn"), 30000), nullptr) << "binding replaces the active code";
    shot(QStringLiteral("shop_paymethod_add_qr"));
    tap(QStringLiteral("app_form_sheet_close"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shoppay_add_sheet"), 0) == nullptr; }, 30000));
    // Checked once the sheet is gone, so a bind sent on closing would have had time to be
    // recorded.
    EXPECT_TRUE(shop.storePay.bodies.value(QStringLiteral("/shop/m/paymethod/qr/bind")).isEmpty())
        << "dismissed: nothing sent";

    // The cash row's note in its sheet.
    tap(QStringLiteral("shoppay_edit_100103"), QPoint(120, 20));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppay_note_sheet"), 30000), nullptr);
    // The add sheet's note field has the same key, so that sheet must be closed before this
    // lookup.
    auto* note = enabled<QLineEdit>(QStringLiteral("shoppay_note_en"), 30000);
    ASSERT_NE(note, nullptr);
    // Typed keys are inserted into the text already there, so the old note has to go first.
    note->clear();
    QTest::keyClicks(note, QStringLiteral("Cash, exact change please"));
    shot(QStringLiteral("shop_paymethod_note"));
    tap(QStringLiteral("shoppay_note_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shoppay_note_sheet"), 0) == nullptr; }, 30000));
    // A closed sheet does not show what was stored, so the peer's own record is polled until row
    // 100103 holds the new text.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            for (const Json& r : shop.storePay.methods(kStore))
                if (r.value("pmid", "") == "100103") return r["note"].value("en", "") == "Cash, exact change please";
            return false;
        },
        30000));

    // Mid Valley keeps the cash and the balance; it takes the points over too.
    tap(QStringLiteral("shoppay_store_2"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppay_mode"), 30000), nullptr);
    auto* cash = shown<AppSwitch>(QStringLiteral("shoppay_ref_100103"), 30000);
    ASSERT_NE(cash, nullptr);
    // Cash is on before anything is tapped, so the location's own choice was loaded.
    EXPECT_TRUE(cash->isChecked());
    tap(QStringLiteral("shoppay_ref_100102"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Looked up afresh on each pass, since the row may be rebuilt after the tap. It counts
            // only when the switch is both enabled and checked.
            auto* points = enabled<AppSwitch>(QStringLiteral("shoppay_ref_100102"), 0);
            return points && points->isChecked();
        },
        30000));
    shot(QStringLiteral("shop_paymethod_location"), 1200);
}

TEST_F(ShopPayMethodWiringTest, StaffSeeTheMethodsReadOnly) {
    const QString staff = QStringLiteral("61009999");
    // This account is staff of location 2 only, yet the page is opened store-wide below.
    shop.prices.addLocationStaff(staff, kStore, {QStringLiteral("2")});
    kex.setSessionSn(staff);
    composeSignedInWithRoles(staff, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1100);
    open();
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppay_readonly"), 30000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppay_title_100101"), 30000), nullptr);
    // With row 100101 on screen, the missing add button, switch and drag handle mean they were
    // withheld, not still loading.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shoppay_add"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shoppay_switch_100101"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shoppay_drag_100101"), 0), nullptr);
    shot(QStringLiteral("shop_paymethod_readonly"), 1300);
}

}  // namespace zk::shop_paymethod_wiring_test
