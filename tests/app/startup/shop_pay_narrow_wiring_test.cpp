// The product editor's pay narrowing as the composed app fills its slot,
// against the test peer's demo store (balance, points, crypto, two offline
// methods and a QR code): a product narrowed to one offline method saves "pay_mask" and
// "pay_ids" in its body; one accepting no method is refused at save with the
// section's message, and nothing is sent. Pictures of the pay-narrow group and
// the saved product's visibility row (ZK_TEST_SHOTS, docs/screens/shop/price).
#include "app/startup/app_extensions.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_body.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_pay_narrow_wiring_test {

class ShopPayNarrowWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    const ShopProductPages* productPages() {
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* pages = dynamic_cast<const ShopProductPages*>(bag.get())) return pages;
        return nullptr;
    }
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
    }
    QCheckBox* tick(const QString& pmid, int waitMs = 0) {
        return shown<QCheckBox>(QStringLiteral("shopr_pay_") + pmid + QStringLiteral("_tick"), waitMs);
    }
    // The editor scrolled to a group, then the window grabbed.
    void picture(const QString& group, const QString& name) {
        QWidget* card = shown<QWidget>(group, 15000);
        auto* body = shown<AppFormBody>(QStringLiteral("shop_edit_body"), 0);
        ASSERT_TRUE(card && body) << group.toStdString();
        body->ensureWidgetVisible(card, 0, 60);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grab().save(test::shotPath(name)));
    }
};

TEST_F(ShopPayNarrowWiringTest, OneOfflineMethodSavesItsIdAndNoMethodIsRefused) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    const QString merchantid = shop.stores().at(0).merchantid;
    QStringList caps = shop.productEdit.capsOf(merchantid);
    caps << QStringLiteral("pay_narrow") << QStringLiteral("vis");
    shop.productEdit.caps.insert(merchantid, caps);

    // The store's methods as the point reads them: the demo store's balance, points, crypto, two offline ones
    // and a QR code.
    AppExtensions& extensions = find<AppExtensions>();
    ASSERT_TRUE(extensions.shopPayMethods.list);
    QString balance, points, crypto, qr;
    QStringList offline;
    for (const ShopPayMethod& m : test::await(extensions.shopPayMethods.list(merchantid, QStringLiteral("0")))) {
        if (m.isStoreRow()) continue;
        if (m.method == 1) balance = m.pmid;
        if (m.method == 2) points = m.pmid;
        if (m.method == 3) crypto = m.pmid;
        if (m.method == 4) offline << m.pmid;
        if (m.method == 5) qr = m.pmid;
    }
    ASSERT_FALSE(balance.isEmpty());
    ASSERT_FALSE(points.isEmpty());
    ASSERT_FALSE(crypto.isEmpty());
    ASSERT_FALSE(qr.isEmpty());
    ASSERT_EQ(offline.size(), 2);

    const ShopProductPages* pages = productPages();
    ASSERT_TRUE(pages && pages->editor);
    ShopManage store;
    store.merchantid = merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    runDetached(pages->editor(store, QStringLiteral("0")), QStringLiteral("editor"));
    auto* title = enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000);
    ASSERT_NE(title, nullptr);
    QTest::keyClicks(title, QStringLiteral("Kopi for cash"));
    auto* price = enabled<QLineEdit>(QStringLiteral("shop_edit_price_input"), 15000);
    ASSERT_NE(price, nullptr);
    QTest::keyClicks(price, QStringLiteral("9.90"));
    tap(QStringLiteral("shop_edit_more"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_pay_narrow"), 15000), nullptr) << "the methods loaded";
    for (const QString& pmid : {balance, points, crypto, offline[0], offline[1]}) {
        ASSERT_NE(tick(pmid, 15000), nullptr) << pmid.toStdString();
        EXPECT_TRUE(tick(pmid)->isChecked()) << pmid.toStdString();
    }
    ASSERT_NE(tick(qr, 15000), nullptr);
    EXPECT_FALSE(tick(qr)->isChecked()) << "a QR code has no kind bit: only an id list takes it";
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_edit_slot_vis"), 0), nullptr)
        << "the visibility row sits in the sale group";

    // Only the first offline method.
    for (const QString& pmid : {balance, points, crypto, offline[1]}) {
        QCheckBox* box = tick(pmid, 15000);
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(test::spinUntil([&] { return tick(pmid) && !tick(pmid)->isChecked(); }, 15000))
            << pmid.toStdString();
    }
    EXPECT_TRUE(tick(offline[0])->isChecked());
    ASSERT_NO_FATAL_FAILURE(
        picture(QStringLiteral("shop_edit_slot_pay_narrow"), QStringLiteral("shop_pay_narrow_editor")));

    QPointer<QCheckBox> before = tick(offline[0]);
    tap(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.saveBodies.size() == 1; }, 15000));
    const Json sent = shop.merchant.saveBodies.first();
    // Offline but not every offline method; the store has a method of every kind, so no other bit stays.
    EXPECT_EQ(sent.value("pay_mask", Json()), Json(8));
    EXPECT_EQ(sent.value("pay_ids", Json()), Json::array({toStd(offline[0])}));

    // Read back after the save, the editor builds its groups again and the section loads anew.
    ASSERT_TRUE(test::spinUntil([&] { return before.isNull(); }, 15000)) << "the editor did not read the product back";
    ASSERT_TRUE(test::spinUntil(
        [&] { return tick(offline[0]) && enabled<QWidget>(QStringLiteral("shop_edit_draft"), 0); }, 15000));
    EXPECT_TRUE(tick(offline[0])->isChecked());
    EXPECT_FALSE(tick(offline[1])->isChecked()) << "the saved product holds the id list";
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shop_edit_slot_vis"), QStringLiteral("shop_vis_editor")));

    // Nothing accepted: the section says so and the save is refused before it is sent.
    QTest::mouseClick(tick(offline[0]), Qt::LeftButton);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopr_pay_err"), 15000), nullptr);
    const QString refused = zk::tr(QStringLiteral("shopr_pay_err_none"));
    tap(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return toasts.contains(refused); }, 15000)) << toasts.join('|').toStdString();
    EXPECT_EQ(shop.merchant.saveBodies.size(), 1) << "nothing was sent";
    auto* editor = window->findChild<ShopProductEditController*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->state().get().dirty);
}

}  // namespace zk::shop_pay_narrow_wiring_test
