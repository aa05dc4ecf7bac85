// The slot pages as the composed app opens them, against the test peer's
// stock module as the owner of store 1001: a week opened on a device a day
// ahead of the store's clock snaps back to the store's date and loads twice;
// a slot's own capacity of 8 typed again as "008" sends nothing; and a pool
// save refused below "slot." lands under the slot rule block.
#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/shop/common/shop_stock_repository.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/stock/shop_slot_rule_form.h"
#include "services/shop/stock/ui/shop_slot_pages.h"
#include "services/shop/stock/ui/shop_slot_rule_editor.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::shop_stock_slots_wiring_test {

class ShopStockSlotsWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    const ShopSlotPages* slotPages() {
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* pages = dynamic_cast<const ShopSlotPages*>(bag.get())) return pages;
        return nullptr;
    }
    // A slot pool of the store itself, 09:00 to 12:00 every day, capacity 5.
    ShopStockItem slotPool() {
        ShopStockItem p;
        p.name = "Tables";
        p.mode = 3;
        ShopSlotRule r;
        for (int d = 1; d <= 7; ++d) r.week[d] = {ShopSeg{540, 720}};
        r.cap = "5";
        p.slot = r;
        const Result saved = test::await(find<ShopServices>().stock().save(kStore, p));
        EXPECT_TRUE(saved.isSuccess()) << saved.key().toStdString();
        p.stockid = QString::fromStdString(saved.value().value_or(Json())["stockid"].get<std::string>());
        return p;
    }
    int slotPosts() const { return shop.stock.posts("/shop/stock/slots"); }
    int savePosts() const { return shop.stock.posts("/shop/stock/slot_save"); }

    const QString kStore = QStringLiteral("1001");
};

TEST_F(ShopStockSlotsWiringTest, AWeekOnADeviceADayAheadSnapsBackAndAnUnchangedCapacitySendsNothing) {
    // The store's clock a day behind the device's: noon of the device's yesterday on the store's wall
    // clock, so the dates differ whatever the hour of the run.
    const qint64 storeNow =
        QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch();
    shop.stock.nowMs = [storeNow] { return storeNow; };
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    const QDate storeDate = QDateTime::fromMSecsSinceEpoch(storeNow, QTimeZone("Asia/Kuala_Lumpur")).date();
    ASSERT_NE(storeDate, QDate::currentDate());
    const ShopStockItem pool = slotPool();
    const ShopSlotPages* pages = slotPages();
    ASSERT_TRUE(pages && pages->calendar);
    ShopManage store;
    store.merchantid = kStore;
    runDetached(pages->calendar(store, pool, true, std::nullopt), QStringLiteral("slot week"));

    ASSERT_NE(shown<QWidget>(QStringLiteral("shopstk_slots_list"), 15000), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return slotPosts() == 2; }, 15000));
    auto* range = shown<QLabel>(QStringLiteral("shopstk_slots_range"));
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->text().startsWith(shopDayText(storeDate))) << range->text().toStdString();
    EXPECT_FALSE(enabled<QWidget>(QStringLiteral("shopstk_slots_prev"), 0)) << "no week before the store's today";
    QCoreApplication::processEvents();
    EXPECT_EQ(slotPosts(), 2) << "and no third load";

    // The first slot gets its own capacity of 8 through the sheet.
    const ShopStockSlots week = test::await(find<ShopServices>().stock().slots(kStore, pool.stockid, shopDayText(storeDate)));
    ASSERT_FALSE(week.slots.isEmpty());
    const int seen = slotPosts();  // the page's two and this read
    const QString row = QStringLiteral("shopstk_slot_") + QString::number(week.slots.first().startMs);
    tap(row);
    if (HasFatalFailure()) return;
    auto* cap = enabled<QLineEdit>(QStringLiteral("shopstk_slot_cap_input"), 15000);
    ASSERT_NE(cap, nullptr);
    QTest::keyClicks(cap, QStringLiteral("8"));
    const QString leftName = QStringLiteral("shopstk_slot_left_") + QString::number(week.slots.first().startMs);
    QPointer<QLabel> leftBefore = shown<QLabel>(leftName);
    ASSERT_FALSE(leftBefore.isNull());
    tap(QStringLiteral("shopstk_slot_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return savePosts() == 1 && slotPosts() == seen + 1; }, 15000));
    EXPECT_EQ(shop.stock.writeBodies.last()["cap"], "8");
    // The reloaded week shows the slot's own capacity before it is opened again.
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* slot = shown<QWidget>(row, 0);
        if (!slot) return false;
        for (const AppBadge* b : slot->findChildren<AppBadge*>())
            if (b->text() == zk::tr(QStringLiteral("shopstk_slot_custom"))) return true;
        return false;
    }, 15000));
    EXPECT_TRUE(leftBefore.isNull()) << "the row was drawn again";
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shopstk_slot_sheet"), 0) == nullptr; }, 15000));

    // "008" over that 8: the sheet closes and nothing is sent, nothing reloaded.
    tap(row);
    if (HasFatalFailure()) return;
    cap = enabled<QLineEdit>(QStringLiteral("shopstk_slot_cap_input"), 15000);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->text(), "8");
    cap->clear();
    QTest::keyClicks(cap, QStringLiteral("008"));
    tap(QStringLiteral("shopstk_slot_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shopstk_slot_sheet"), 0) == nullptr; }, 15000));
    QCoreApplication::processEvents();
    EXPECT_EQ(savePosts(), 1);
    EXPECT_EQ(slotPosts(), seen + 1);
}

TEST_F(ShopStockSlotsWiringTest, ACapacityRefusedBelowSlotLandsUnderTheRuleBlock) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    ShopStockItem pool = slotPool();
    ShopStockApi& api = find<ShopServices>().stock();
    const ShopStockSlots week = test::await(api.slots(kStore, pool.stockid, shopDayText(QDate::currentDate())));
    ASSERT_FALSE(week.slots.isEmpty());
    ASSERT_TRUE(shop.stock.book(pool.stockid, week.slots.first().startMs, "3"));
    pool = test::await(api.get(kStore, pool.stockid));
    ASSERT_TRUE(pool.slot);
    pool.slot->cap = "2";
    const Result refused = test::await(api.save(kStore, pool));
    ASSERT_EQ(refused.key(), "shop.bad_stock");
    EXPECT_EQ(shopStockErrPath(refused), "slot.cap");
    const std::optional<ShopSlotServerError> error = shopSlotServerError(refused);
    ASSERT_TRUE(error);

    // The block as the pool editor embeds it.
    ShopSlotRuleEditorArgs a;
    a.allowGroups = true;
    a.rule = *pool.slot;
    a.rgid = pool.rgid;
    a.keyPrefix = QStringLiteral("shopstk_edit_slot_");
    a.error = error->text;
    a.errorPath = error->path;
    ShopSlotRuleEditor block(std::move(a));
    QLineEdit* input = block.findChild<QLineEdit*>(QStringLiteral("shopstk_edit_slot_cap"));
    ASSERT_NE(input, nullptr);
    AppTextField* field = nullptr;
    for (QObject* o = input; o && !field; o = o->parent()) field = qobject_cast<AppTextField*>(o);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->shownError().value_or(""), refused.message());
    EXPECT_TRUE(refused.message().contains("3")) << refused.message().toStdString();
    EXPECT_EQ(block.findChild<QLabel*>(QStringLiteral("shopstk_edit_slot_err")), nullptr);
}

}  // namespace zk::shop_stock_slots_wiring_test
