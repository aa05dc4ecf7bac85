/*
 * Reads slot calendars, the sold-out board and sale limits, turns instants into a location's wall
 * clock, and checks and writes the limits. Both wall readings get their shift from offsetAt, which
 * prefers the zone that fromJson stored over the fixed offset. Limits stay text in the struct and
 * are parsed to thousandths only to be compared. toJsonOrNull does not call error, so the caller
 * has to run that check itself.
 */
#include "models/shop/common/shop_stock_slots.h"

#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_stock.h"
#include "models/shop/common/shop_values.h"

#include <QTimeZone>

namespace zk {

namespace rd = shop_read;

namespace shop_stock_slots_detail {

QString qtyOf(const Json& m, const char* key) {
    return rd::strOrEmpty(m, key, QStringLiteral("0"));
}

// Malformed text and a real zero look the same in this result, which suits isEmpty. error needs to
// tell them apart and calls ShopQty::milli directly.
qint64 milliOr0(const QString& text) {
    return ShopQty::milli(text).value_or(0);
}

// SKUs and options differ only in the names of their id and label fields, so the caller passes
// those along with the kind.
ShopSoldoutRow soldoutRowOf(const Json& value, qint64 kind, const char* idKey, const char* labelField) {
    const Json& m = rd::map(value);
    return ShopSoldoutRow{kind, rd::str(rd::at(m, idKey)), rd::str(rd::at(m, labelField)),
                          rd::flag(rd::at(m, "soldout")), rd::integer(rd::at(m, "until_ms"))};
}

}  // namespace shop_stock_slots_detail

namespace slots_detail = shop_stock_slots_detail;

ShopStockSlot ShopStockSlot::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopStockSlot s;
    s.startMs = rd::integer(rd::at(m, "start_ms"));
    s.cap = slots_detail::qtyOf(m, "cap");
    s.held = slots_detail::qtyOf(m, "held");
    s.sold = slots_detail::qtyOf(m, "sold");
    s.left = slots_detail::qtyOf(m, "left");
    s.closed = rd::flag(rd::at(m, "closed"));
    s.custom = rd::flag(rd::at(m, "custom"));
    // A reply without this key leaves the slot valid, unlike the two flags above.
    s.valid = rd::flagOr(m, "valid", true);
    s.version = slots_detail::qtyOf(m, "version");
    return s;
}

ShopStockSlots ShopStockSlots::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopStockSlots s;
    s.tz = rd::str(rd::at(m, "tz"));
    s.len = rd::intOr(m, "len", 60);
    s.slots = rd::listOf<ShopStockSlot>(rd::at(m, "slots"), ShopStockSlot::fromJson);
    s.today = rd::str(rd::at(m, "today"));
    // Unset and 0 differ: 0 is UTC itself, while unset makes the wall readings fall back to the
    // device's clock.
    if (rd::has(m, "offset_min")) s.offsetMin = rd::integer(rd::at(m, "offset_min"));
    // Looked up once here so that the conversions need not build the zone again for each slot.
    if (!s.tz.isEmpty()) s.zone = QTimeZone(s.tz.toUtf8());
    return s;
}

namespace shop_stock_slots_detail {

// The location's offset at the instant, in minutes; none when neither its zone nor its offset is known.
std::optional<qint64> offsetAt(const ShopStockSlots& s, qint64 epochMs) {
    // One offset cannot hold across a daylight-saving change inside the week,
    // so a zone the device knows is read at each instant.
    const QTimeZone known = s.zone.isValid() || s.tz.isEmpty() ? s.zone : QTimeZone(s.tz.toUtf8());
    std::optional<qint64> offset = s.offsetMin;
    // offsetFromUtc answers in seconds: a zone eight hours ahead gives 28800, which becomes 480
    // minutes.
    if (known.isValid()) offset = known.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC)) / 60;
    return offset;
}

}  // namespace shop_stock_slots_detail

QDateTime ShopStockSlots::wall(qint64 epochMs) const {
    const std::optional<qint64> offset = slots_detail::offsetAt(*this, epochMs);
    if (!offset) return QDateTime::fromMSecsSinceEpoch(epochMs);
    // Moving the instant by the offset makes its UTC fields read as the location's clock: 02:30
    // UTC with an offset of 480 reads 10:30.
    const QDateTime there = QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC).addSecs(*offset * 60);
    const QTime t = there.time();
    // Only the date, hour and minute carry over into a value on the device's clock. It is meant
    // for reading those fields, and its epoch time is in general not epochMs.
    return QDateTime(there.date(), QTime(t.hour(), t.minute()));
}

QDateTime ShopStockSlots::wallReading(qint64 epochMs) const {
    const std::optional<qint64> offset = slots_detail::offsetAt(*this, epochMs);
    const QDateTime there = offset ? QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC).addSecs(*offset * 60)
                                   : QDateTime::fromMSecsSinceEpoch(epochMs);
    const QTime t = there.time();
    // The fields are labelled UTC without being converted, so this value must not be turned back
    // into an instant either.
    return QDateTime(there.date(), QTime(t.hour(), t.minute()), Qt::UTC);
}

ShopSoldoutRow ShopSoldoutRow::copyWith(bool soldoutNow, qint64 untilNow) const {
    ShopSoldoutRow r = *this;
    r.soldout = soldoutNow;
    r.untilMs = untilNow;
    return r;
}

ShopSoldoutProduct ShopSoldoutProduct::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopSoldoutProduct p;
    p.productid = rd::str(rd::at(m, "productid"));
    p.title = rd::str(rd::at(m, "title"));
    p.thumb = ShopMedia::maybe(rd::at(m, "thumb"));
    // The two loops run in this order to keep SKUs ahead of options, and they set the kind to 1
    // and 2.
    for (const Json& sku : rd::list(rd::at(m, "skus"))) p.rows.append(slots_detail::soldoutRowOf(sku, 1, "skuid", "label"));
    for (const Json& opt : rd::list(rd::at(m, "options")))
        p.rows.append(slots_detail::soldoutRowOf(opt, 2, "optid", "name"));
    return p;
}

ShopSoldoutPage ShopSoldoutPage::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopSoldoutPage{rd::listOf<ShopSoldoutProduct>(rd::at(m, "items"), ShopSoldoutProduct::fromJson),
                           rd::str(rd::at(m, "next"))};
}

std::optional<ShopSaleLimit> ShopSaleLimit::maybe(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    ShopSaleLimit l;
    // Any scope other than "sku", including a missing one, keeps the default "product".
    if (rd::str(rd::at(value, "scope")) == QLatin1String("sku")) l.scope = QStringLiteral("sku");
    l.perOrder = slots_detail::qtyOf(value, "per_order");
    l.perDay = slots_detail::qtyOf(value, "per_day");
    l.total = slots_detail::qtyOf(value, "total");
    return l;
}

bool ShopSaleLimit::isEmpty() const {
    return slots_detail::milliOr0(perDay) == 0 && slots_detail::milliOr0(perOrder) == 0 &&
           slots_detail::milliOr0(total) == 0;
}

Json ShopSaleLimit::toJsonOrNull() const {
    if (isEmpty()) return Json();
    return Json{{"scope", toStd(scope)},
                {"per_day", toStd(shopQtyTrim(perDay))},
                {"per_order", toStd(shopQtyTrim(perOrder))},
                {"total", toStd(shopQtyTrim(total))}};
}

std::optional<std::pair<QString, QString>> ShopSaleLimit::error() const {
    // The names are the JSON keys that toJsonOrNull writes, and the one at fault is returned to
    // the caller.
    const std::pair<const char*, const QString*> fields[] = {
        {"per_order", &perOrder}, {"per_day", &perDay}, {"total", &total}};
    // This pass has to come first: the dereferences below rely on all three texts having parsed.
    for (const auto& [key, text] : fields)
        if (!ShopQty::milli(*text)) return std::pair{QString::fromLatin1(key), QStringLiteral("shopstk_err_limit_bad")};
    const qint64 order = *ShopQty::milli(perOrder);
    const qint64 day = *ShopQty::milli(perDay);
    const qint64 all = *ShopQty::milli(total);
    // Zero means no limit, so a pair is compared only when both are set. Five per order with three
    // per day compares 5000 to 3000 and blames per_order.
    if (order > 0 && day > 0 && day < order)
        return std::pair{QStringLiteral("per_order"), QStringLiteral("shopstk_err_limit_order_day")};
    if (day > 0 && all > 0 && all < day)
        return std::pair{QStringLiteral("per_day"), QStringLiteral("shopstk_err_limit_day_total")};
    // Needed when per_day is 0, because both checks above are then skipped: five per order with a
    // total of three is caught only here.
    if (order > 0 && all > 0 && all < order)
        return std::pair{QStringLiteral("per_order"), QStringLiteral("shopstk_err_limit_order_total")};
    return std::nullopt;
}

}  // namespace zk
