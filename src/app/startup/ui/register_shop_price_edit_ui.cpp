/*
 * Fills the product editor's pay-narrowing and visibility points, each at most once. The narrowing
 * section loads the store's pay methods, records them in a memo by merchant, and writes the user's
 * choice into the product being edited. The save check judges that product against the same memo,
 * which a session reset empties.
 */
#include "app/startup/ui/register_shop_price_edit_ui.h"

#include "core/translator.h"
#include "services/account/auth/session_hooks.h"
#include "services/shop/pay/shop_store_pay_methods.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/product/ui/shop_product_vis_row.h"
#include "services/shop/price/shop_pay_narrow.h"
#include "services/shop/price/ui/shop_pay_narrow_section.h"

#include <memory>

namespace zk {

namespace register_shop_price_edit_ui_detail {

// Read through the point when a section loads, so whoever filled it last is asked.
QCoro::Task<QList<ShopPayMethod>> storeMethods(const ShopStorePayMethods* payMethods, QString merchantid) {
    // An absent or unfilled point reads as a store with no methods, not as an error.
    if (!payMethods || !payMethods->list) co_return QList<ShopPayMethod>{};
    co_return co_await payMethods->list(std::move(merchantid), QStringLiteral("0"));
}

ShopProductEditSlot payNarrowSlot(const ShopStorePayMethods* payMethods, std::shared_ptr<ShopPayNarrowMemo> memo) {
    ShopProductEditSlot s;
    s.id = QString::fromLatin1(ShopEditSlots::kPayNarrowId);
    s.cap = QStringLiteral("pay_narrow");
    s.section = QStringLiteral("tail");
    s.title = [] { return zk::tr(QStringLiteral("shopr_pay_title")); };
    s.build = [payMethods, memo](QWidget* parent, ShopProductEdit& product, const ShopProductEditScope& scope,
                                 std::function<void()> changed) -> QWidget* {
        QString merchantid = product.merchantid;
        // An empty merchant id on the product is replaced by the scope's: "" with store "42" loads
        // and records under "42".
        if (merchantid.isEmpty() && scope.store) merchantid = scope.store->merchantid;
        ShopPayNarrowModel::Load load = [payMethods](QString m) { return storeMethods(payMethods, std::move(m)); };
        // The product is held by reference, so it must outlive the section. It is updated before
        // changed runs, so listeners read the new mask and ids.
        auto onChanged = [&product, changed = std::move(changed)](qint64 mask, QStringList ids) {
            product.payMask = mask;
            product.payIds = std::move(ids);
            if (changed) changed();
        };
        auto onLoaded = [memo, merchantid](const QList<ShopPayMethod>& methods) { memo->put(merchantid, methods); };
        return new ShopPayNarrowSection(merchantid, product.payMask, product.payIds, std::move(load), std::move(onChanged),
                                        std::move(onLoaded), parent);
    };
    // No value lets the save go on; a text is the reason it is refused.
    s.validate = [memo](const ShopProductEdit& product) -> std::optional<QString> {
        if (!shopPayNarrowCheck(*memo, product)) return std::nullopt;
        return zk::tr(QStringLiteral("shopr_pay_err_none"));
    };
    return s;
}

}  // namespace register_shop_price_edit_ui_detail

void registerShopC2EditSlots(ShopEditSlots& slots, ShopStorePayMethods& payMethods, SessionHooks& session) {
    namespace d = register_shop_price_edit_ui_detail;
    // The id looked up here is the one payNarrowSlot sets. The guard also keeps a second run from
    // adding another memo and another session reset.
    if (!slots.of(QString::fromLatin1(ShopEditSlots::kPayNarrowId))) {
        // What the sections loaded serves the save check; another account must not see it.
        auto memo = std::make_shared<ShopPayNarrowMemo>();
        // The memo is emptied in place, not replaced, because the slot's build and validate
        // functions hold this same object.
        session.addSessionReset(QStringLiteral("pay narrowing methods"), [memo](QString) { memo->clear(); });
        slots.payNarrow = slots.keep(d::payNarrowSlot(&payMethods, memo));
    }
    // Tested apart from the slot above, so a visibility slot filled elsewhere stays as it is.
    if (!slots.of(QStringLiteral("shop_edit_slot_vis"))) slots.vis = slots.keep(shopProductVisSlot(&slots));
}

}  // namespace zk
