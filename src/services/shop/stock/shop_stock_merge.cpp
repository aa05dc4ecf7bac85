/*
 * Merges three copies of a stock pool by turning each field into a JSON value, comparing those
 * values and copying the winning field over. The field list drives the loop, valueOf reads a field
 * and shopStockTakeTheirs writes it. A new field therefore has to be added in all three: one that
 * valueOf doesn't know reads as null in every copy, looks unchanged, and the user's edit of it
 * would be dropped.
 */
#include "services/shop/stock/shop_stock_merge.h"
#include "core/json.h"

namespace zk {

namespace shop_stock_merge_detail {

// The field as a comparable value; reset and slot by their write form.
Json valueOf(const ShopStockItem& p, const QString& f) {
    if (f == QLatin1String("name")) return toStd(p.name);
    if (f == QLatin1String("mode")) return p.mode;
    // An absent reset or slot becomes null, so adding or removing one counts as a change just as
    // editing it does.
    if (f == QLatin1String("reset")) return p.reset ? p.reset->toJson() : Json();
    if (f == QLatin1String("slot")) return p.slot ? p.slot->toJson() : Json();
    if (f == QLatin1String("rgid")) return toStd(p.rgid);
    if (f == QLatin1String("oversell")) return p.oversell;
    if (f == QLatin1String("ship_days")) return p.shipDays;
    // Trimmed on all three sides, so quantities that differ only in what shopQtyTrim removes are
    // not taken for an edit.
    if (f == QLatin1String("show_left")) return toStd(shopQtyTrim(p.showLeft));
    if (f == QLatin1String("low_at")) return toStd(shopQtyTrim(p.lowAt));
    if (f == QLatin1String("state")) return p.state;
    return Json();
}

}  // namespace shop_stock_merge_detail

const QStringList& shopStockMergeFields() {
    static const QStringList fields{QStringLiteral("name"),     QStringLiteral("mode"),      QStringLiteral("reset"),
                                    QStringLiteral("slot"),     QStringLiteral("rgid"),      QStringLiteral("oversell"),
                                    QStringLiteral("ship_days"), QStringLiteral("show_left"), QStringLiteral("low_at"),
                                    QStringLiteral("state")};
    return fields;
}

// Copies from t to p whichever copies these are; shopStockMerge passes the user's own as t. An
// unknown field name changes nothing.
void shopStockTakeTheirs(ShopStockItem& p, const ShopStockItem& t, const QString& f) {
    if (f == QLatin1String("name")) p.name = t.name;
    else if (f == QLatin1String("mode")) p.mode = t.mode;
    else if (f == QLatin1String("reset")) p.reset = t.reset;
    else if (f == QLatin1String("slot")) p.slot = t.slot;
    else if (f == QLatin1String("rgid")) p.rgid = t.rgid;
    else if (f == QLatin1String("oversell")) p.oversell = t.oversell;
    else if (f == QLatin1String("ship_days")) p.shipDays = t.shipDays;
    else if (f == QLatin1String("show_left")) p.showLeft = t.showLeft;
    else if (f == QLatin1String("low_at")) p.lowAt = t.lowAt;
    else if (f == QLatin1String("state")) p.state = t.state;
}

QString shopStockFieldText(const ShopStockItem& p, const QString& f) {
    namespace d = shop_stock_merge_detail;
    const Json v = d::valueOf(p, f);
    // Strings are taken out directly because dump() would put them in quotes; a number such as 2
    // reads "2", and an absent reset or slot gives empty text.
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_null()) return QString();
    return toQString(v.dump());
}

ShopStockMerged shopStockMerge(const ShopStockItem& base, const ShopStockItem& theirs, const ShopStockItem& mine) {
    namespace d = shop_stock_merge_detail;
    // Starting from theirs means that whatever is not in the field list keeps the server's value.
    ShopStockMerged out{theirs, {}};
    // The screen's location and reset/slot defaults stay: a saved pool's location never changes.
    out.pool.locationid = mine.locationid;
    for (const QString& f : shopStockMergeFields()) {
        const Json b = d::valueOf(base, f);
        const Json t = d::valueOf(theirs, f);
        const Json m = d::valueOf(mine, f);
        if (m == b) continue;  // only theirs may have changed: theirs stands
        shopStockTakeTheirs(out.pool, mine, f);
        // With low_at 5 in base, 7 in theirs and 9 in mine, 9 is kept and low_at is listed. Had
        // both been changed to 7, it would not be a clash.
        if (t != b && t != m) out.clashes << f;
    }
    return out;
}

}  // namespace zk
