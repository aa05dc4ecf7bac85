/*
 * Puts stock records into short translated texts and does wall-clock arithmetic for the stock
 * editors. For a SKU, a pending edit is described before the stored stock is looked at, so the
 * text shows what a save would bring. The time helpers split a moment into date, hour and minute,
 * calculate on those, and rebuild it in the same zone through sameZoneAs.
 */
#include "services/shop/stock/shop_stock_texts.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/shop/common/shop_stock.h"

#include <QTimeZone>

#include <algorithm>

namespace zk {

namespace shop_stock_texts_detail {

QString nameOr(const QString& name, const QString& stockid) {
    return name.isEmpty() ? QLatin1Char('#') + stockid : name;
}

// The same date and time in the zone, offset or time kind of like.
QDateTime sameZoneAs(const QDateTime& like, const QDate& date, const QTime& time) {
    // Each time spec needs its own constructor: a named zone keeps its daylight-saving rules, and
    // a fixed offset keeps its seconds from UTC. Local time and UTC are fully described by the
    // spec alone.
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return QDateTime(date, time, like.timeZone());
    case Qt::OffsetFromUTC:
        return QDateTime(date, time, Qt::OffsetFromUTC, like.offsetFromUtc());
    default:
        return QDateTime(date, time, like.timeSpec());
    }
}

// C++ division rounds toward zero, so -20 / 1440 gives 0; with a remainder and differing signs one
// more is taken off, giving -1. shopAddMinutes relies on this to step back into the previous day.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace shop_stock_texts_detail

namespace stock_texts_detail = shop_stock_texts_detail;

QString shopStockModeText(qint64 mode) { return tr(QStringLiteral("shopstk_mode_") + QString::number(mode)); }

QString shopStockQtyText(const ShopStockItem& pool) {
    if (pool.mode == 0) return tr(QStringLiteral("shopstk_qty_none"));
    if (pool.mode == 3) return tr(QStringLiteral("shopstk_qty_slot"));
    return pool.qty;
}

QString shopStockReasonText(qint64 reason) {
    const qint64 known = reason >= 1 && reason <= 6 ? reason : 0;
    return tr(QStringLiteral("shopstk_reason_") + QString::number(known));
}

QString shopSkuStockText(const ShopSku& sku) {
    const QString none = tr(QStringLiteral("shopstk_sku_none"));
    const std::optional<ShopSkuStock>& stock = sku.stock;
    if (stock && stock->pending) {
        const ShopSkuStockEdit& e = *stock->pending;
        if (e.op == QLatin1String("new")) {
            // Modes 0 and 3 carry no quantity of their own, so n is left empty for them, and the
            // trim below removes a space the template may leave at the end.
            const bool counted = e.fresh.mode != 0 && e.fresh.mode != 3;
            return tr(QStringLiteral("shopstk_sku_new"), {{QStringLiteral("mode"), shopStockModeText(e.fresh.mode)},
                                                          {QStringLiteral("n"), counted ? shopQtyTrim(e.fresh.qty) : QString()}})
                .trimmed();
        }
        if (e.op == QLatin1String("pool"))
            return tr(QStringLiteral("shopstk_sku_pool_pick"),
                      {{QStringLiteral("name"), stock_texts_detail::nameOr(e.name, e.stockid)},
                       {QStringLiteral("f"), shopQtyTrim(e.factor)}});
        // A pending edit with any other op reads as no stock, whatever is stored now.
        return none;
    }
    if (!stock || !stock->hasDefault()) return none;
    // hasDefault() has to be checked before this, since first() needs a list that is not empty.
    const ShopSkuStockItem& f = stock->items.first();
    QString text;
    // A dedicated pool shows its quantity only in the counted modes 1 and 2; in other modes the
    // mode's name stands in. An op that is neither "dedicated" nor "pool" is described by its
    // number of items.
    if (stock->op == QLatin1String("dedicated"))
        text = f.mode == 1 || f.mode == 2 ? tr(QStringLiteral("shopstk_sku_dedicated"), {{QStringLiteral("n"), f.qty}})
                                          : shopStockModeText(f.mode);
    else if (stock->op == QLatin1String("pool"))
        text = tr(QStringLiteral("shopstk_sku_pool"),
                  {{QStringLiteral("name"), stock_texts_detail::nameOr(f.name, f.stockid)}, {QStringLiteral("n"), f.qty}});
    else
        text = trCount(QStringLiteral("shopstk_sku_multi"), stock->items.size());
    if (stock->overrides >= 1)
        text += QString::fromUtf8(" \u00b7 ") +
                trCount(QStringLiteral("shopstk_sku_overrides"), stock->overrides);
    return text;
}

QString shopStockActorText(const QString& name, const QString& sn) {
    if (sn.isEmpty()) return name;
    if (name.isEmpty()) return tr(QStringLiteral("shopstk_actor_sn"), {{QStringLiteral("sn"), sn}});
    return tr(QStringLiteral("shopstk_actor"), {{QStringLiteral("name"), name}, {QStringLiteral("sn"), sn}});
}

QString ShopQtyUnit::of(int scale) {
    static const char* const units[] = {"1", "0.1", "0.01", "0.001"};
    // Clamped because scale indexes the array: 5 gives "0.001" and -1 gives "1".
    return QString::fromLatin1(units[std::clamp(scale, 0, 3)]);
}

QDateTime shopAddMinutes(const QDateTime& time, qint64 minutes) {
    // 00:10 minus 30 minutes gives a total of -20, so days is -1 and inDay is 1420, which is 23:40
    // on the day before. inDay stays within 0 to 1439, as QTime needs for a valid hour and minute.
    const qint64 total = time.time().hour() * 60 + time.time().minute() + minutes;
    const qint64 days = stock_texts_detail::floorDiv(total, 1440);
    const qint64 inDay = total - days * 1440;
    return stock_texts_detail::sameZoneAs(time, time.date().addDays(days),
                                          QTime(static_cast<int>(inDay / 60), static_cast<int>(inDay % 60)));
}

QDateTime shopAddDays(const QDateTime& time, qint64 days) {
    return stock_texts_detail::sameZoneAs(time, time.date().addDays(days),
                                          QTime(time.time().hour(), time.time().minute()));
}

}  // namespace zk
