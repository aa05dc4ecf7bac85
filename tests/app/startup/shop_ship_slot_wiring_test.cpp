// The product editor's shipping slot as the composed app registers it, against
// the test peer as the owner of the demo store: one slot "shop_edit_slot_ship"
// in the delivery section, a second registration changing nothing, and a
// product whose express template another staff member deleted showing that
// template as gone in the editor, still chosen.
#include "app/startup/app_extensions.h"
#include "app/startup/ui/register_shop_ship_edit_ui.h"
#include "core/translator.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "models/shop/ship/shop_ship_tpl.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_field.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_ship_slot_wiring_test {

// Plays the owner of the demo store and follows two express templates from the peer into the
// product editor: one that stays, and one that a product still names after it has been deleted.
// The test prepares the peer first, then checks the slot found in the window's extension bags, and
// last opens the editor on that product. The field's options, its value and the controller's
// product must agree on the deleted template's id.
class ShopShipSlotWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }
};

TEST_F(ShopShipSlotWiringTest, TheEditorShowsADeletedExpressTemplateAsGoneAndKeepsIt) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1400);
    const QString merchantid = shop.stores().at(0).merchantid;
    ShopShipTpl post;
    post.name = QStringLiteral("Standard post");
    const QString kept = shop.ships.put(merchantid, post.toJson(merchantid));
    ShopShipTpl old;
    old.name = QStringLiteral("Old courier");
    const QString gone = shop.ships.put(merchantid, old.toJson(merchantid));
    QString productid;
    // Takes the store's first product; the isEmpty() test keeps later ones from replacing it.
    for (const peer::ShopPeer::Product& p : shop.products())
        if (p.merchantid == merchantid && productid.isEmpty()) productid = p.productid;
    ASSERT_FALSE(productid.isEmpty());
    shop.ships.assign(merchantid, {productid}, QStringLiteral("express"), gone);
    // Taken out of the peer's list only after the assignment, so the product keeps an id for which
    // no template is left.
    shop.ships.tpls.removeIf([&](const peer::ShipPeer::Tpl& t) { return t.tplid == gone; });

    ShopProductPages* pages = nullptr;
    ShopEditSlots* slots = nullptr;
    for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags) {
        // Bags are told apart by their dynamic type; a pointer stays null when no bag of that type
        // exists, which the assertion below catches.
        if (auto* p = dynamic_cast<ShopProductPages*>(bag.get())) pages = p;
        if (auto* s = dynamic_cast<ShopEditSlots*>(bag.get())) slots = s;
    }
    ASSERT_TRUE(pages && pages->editor && slots);
    ASSERT_TRUE(slots->ship);
    const ShopProductEditSlot* ship = slots->ship.get();
    EXPECT_EQ(ship->id, "shop_edit_slot_ship");
    EXPECT_EQ(ship->cap, "");
    EXPECT_EQ(ship->caps, (QStringList{"ship_tpl", "local_delivery"}));
    EXPECT_EQ(ship->section, "delivery");
    EXPECT_FALSE(ship->validate);
    const qsizetype count = slots->all().size();
    // Registers the slot a second time on the same bag. The pointer and the count taken before
    // must still hold, so the first slot is neither replaced nor doubled.
    registerShopC4EditSlots(*slots, &find<ShopServices>());
    EXPECT_EQ(slots->ship.get(), ship);
    EXPECT_EQ(slots->all().size(), count);
    EXPECT_EQ(slots->of(QStringLiteral("shop_edit_slot_ship")), ship);

    ShopManage store;
    store.merchantid = merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    // Not awaited, because the test has to work the editor while its task is still running.
    runDetached(pages->editor(store, productid), QStringLiteral("editor"));
    // The delivery section is among the editor's further sections.
    QWidget* more = enabled<QWidget>(QStringLiteral("shop_edit_more"), 30000);
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton, {}, QPoint(12, 8));
    auto* field = shown<AppSelectField<QString>>(QStringLiteral("shopship_slot_express"), 30000);
    ASSERT_NE(field, nullptr) << "the slot's express field";
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Looked up again in each round, so no pointer is kept across the event loop while the
            // editor may redraw. Two options are the least that can hold both kept and gone.
            field = shown<AppSelectField<QString>>(QStringLiteral("shopship_slot_express"), 100);
            return field && field->args().options.size() >= 2;
        },
        30000));
    QStringList values;
    for (const auto& o : field->args().options) values << o.value;
    EXPECT_TRUE(values.contains(kept));
    // The deleted template comes after the others, labelled with its id because its name can no
    // longer be read from the list.
    EXPECT_EQ(values.last(), gone);
    EXPECT_EQ(field->args().options.back().label,
              zk::tr(QStringLiteral("shopship_slot_gone"), {{QStringLiteral("id"), gone}}));
    EXPECT_EQ(field->args().value, std::optional<QString>(gone));
    QPointer<ShopProductEditController> editor = window->findChild<ShopProductEditController*>();
    ASSERT_FALSE(editor.isNull());
    // Checks the product itself besides the field: showing the slot must not have written an empty
    // choice into it.
    EXPECT_EQ(editor->product()->shipExpress, gone) << "the slot never clears a choice";
}

}  // namespace zk::shop_ship_slot_wiring_test
