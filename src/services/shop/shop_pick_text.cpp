/*
 * Links a product's SKUs to the picks a buyer makes. Both pick functions read a SKU through
 * valuesOf, so a pick taken from shopFirstInStockPick can be handed to shopPickSku in the same
 * form.
 */
#include "services/shop/shop_pick_text.h"

#include "core/translator.h"
#include "models/shop/shop_read.h"

#include <QDateTime>
#include <QLocale>

namespace zk {

namespace shop_pick_text_detail {

// The spec values a SKU stands for, in the order of the detail's dimensions.
QMap<QString, QString> valuesOf(const ShopProductDetail& detail, const Json& sku) {
    namespace rd = shop_read;
    const QList<Json> ids = rd::list(rd::at(sku, "spec"));
    QMap<QString, QString> out;
    // Values and dimensions pair by position, up to the shorter list: dimensions "color" and
    // "size" with values "red" and "m" give two entries, with "red" alone just one.
    for (qsizetype i = 0; i < detail.specs.size() && i < ids.size(); ++i) {
        const QString dim = rd::str(rd::at(detail.specs[i], "dimid"));
        if (!dim.isEmpty()) out.insert(dim, rd::str(ids[i]));
    }
    return out;
}

}  // namespace shop_pick_text_detail

QMap<QString, QString> shopFirstInStockPick(const ShopProductDetail& detail) {
    if (detail.specs.isEmpty()) return {};
    for (const Json& sku : detail.skus) {
        const std::optional<ShopStockHint> hint = ShopProductDetail::skuStock(sku);
        // A SKU without a hint is passed over, not taken as in stock.
        if (hint && hint->inStock) return shop_pick_text_detail::valuesOf(detail, sku);
    }
    return {};
}

std::optional<Json> shopPickSku(const ShopProductDetail& detail, const QMap<QString, QString>& specPick) {
    if (detail.skus.isEmpty()) return std::nullopt;
    if (detail.specs.isEmpty()) return detail.skus.first();
    for (const Json& sku : detail.skus) {
        const QMap<QString, QString> values = shop_pick_text_detail::valuesOf(detail, sku);
        // The size test keeps an incomplete SKU from matching an equally incomplete pick: with two
        // dimensions, a SKU that gives only a color is refused although the maps are equal.
        if (values.size() == detail.specs.size() && values == specPick) return sku;
    }
    return std::nullopt;
}

QString shopStockHintText(const std::optional<ShopStockHint>& hint) {
    if (!hint) return {};
    if (!hint->inStock) {
        // Zero or less means no known end, so no time is shown.
        if (hint->soldoutUntilMs <= 0) return tr(QStringLiteral("shopstk_hint_sold_out"));
        const QString at = QLocale().toString(QDateTime::fromMSecsSinceEpoch(hint->soldoutUntilMs).time(), QLocale::ShortFormat);
        return tr(QStringLiteral("shopstk_hint_until"), {{QStringLiteral("t"), at}});
    }
    // A remaining count wins over the presale days when both are present.
    if (!hint->left.isEmpty()) return tr(QStringLiteral("shopstk_hint_left"), {{QStringLiteral("n"), hint->left}});
    if (hint->presaleDays > 0)
        return tr(QStringLiteral("shopstk_hint_presale"), {{QStringLiteral("n"), QString::number(hint->presaleDays)}});
    return {};
}

}  // namespace zk
