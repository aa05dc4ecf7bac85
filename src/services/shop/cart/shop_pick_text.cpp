/*
 * Reads a product detail for display: a starting pick from the first SKU in stock, a short stock
 * text, and one code for the sale state. The functions are independent and keep no state; in the
 * last two the order of the tests decides which fact wins when several hold.
 */
#include "services/shop/cart/shop_pick_text.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"


namespace zk {

QMap<QString, QString> shopFirstInStockPick(const ShopProductDetail& detail) {
    namespace rd = shop_read;
    if (detail.specs.isEmpty()) return {};
    for (const Json& sku : detail.skus) {
        const std::optional<ShopStockHint> hint = ShopProductDetail::skuStock(sku);
        // A SKU without a stock hint is passed over, not assumed to be in stock.
        if (!hint || !hint->inStock) continue;
        const Json& spec = rd::at(sku, "spec");
        QMap<QString, QString> out;
        // Walks the product's dimensions, not the SKU's own keys, so each dimension gets an entry.
        for (const Json& dim : detail.specs) {
            const QString dimid = rd::str(rd::at(dim, "dimid"));
            out.insert(dimid, spec.is_object() ? rd::str(rd::at(spec, dimid.toUtf8().constData())) : QString());
        }
        return out;
    }
    return {};
}

QString shopStockHintText(const std::optional<ShopStockHint>& hint) {
    if (!hint) return {};
    if (!hint->inStock) {
        // Without an end time the text can only say sold out.
        if (hint->soldoutUntilMs <= 0) return tr(QStringLiteral("shopstk_hint_sold_out"));
        // Hour and minute today, with the date on another day.
        return tr(QStringLiteral("shopstk_hint_until"), {{QStringLiteral("t"), localShortTimeText(hint->soldoutUntilMs)}});
    }
    // The quantity left takes precedence over presale days.
    if (!hint->left.isEmpty()) return tr(QStringLiteral("shopstk_hint_left"), {{QStringLiteral("n"), hint->left}});
    if (hint->presaleDays > 0)
        return trCount(QStringLiteral("shopstk_hint_presale"), hint->presaleDays);
    return {};
}

QString shopDetailSaleCode(const ShopProductDetail& detail, bool locationAvailable) {
    // A paused category outranks everything else, even an available product.
    if (detail.catPaused()) return QStringLiteral("paused");
    const QString& state = detail.saleState;
    if (state == QLatin1String("not_yet") || state == QLatin1String("off_window") || state == QLatin1String("ended"))
        return state;
    // The location matters only for a product that is otherwise available; the reason is read only
    // for one that is not.
    if (detail.available) return locationAvailable ? QStringLiteral("on") : QStringLiteral("unavailable");
    if (detail.reason == QLatin1String("sold_out")) return QStringLiteral("soldout");
    return QStringLiteral("unavailable");
}

}  // namespace zk
