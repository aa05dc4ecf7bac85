/*
 * Converts stock records between JSON and structs and checks the reset and slot rules before they
 * are sent. Reading is lenient and fills in defaults, while the maybe readers return nullopt for
 * anything but a map, so that a missing record differs from an empty one. On the way out, an edit
 * writes its new stock, which in turn writes the reset or slot rule that belongs to its mode. The
 * checks return the first problem as a translation key, so their order decides which message is
 * seen.
 */
#include "models/shop/common/shop_stock.h"

#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

#include <QSet>

#include <algorithm>

namespace zk {

namespace rd = shop_read;

namespace shop_stock_detail {

// A quantity text, never empty.
QString qtyOf(const Json& value, const QString& fallback = QStringLiteral("0")) {
    // Absent, null and "" all end up as the fallback; any other text is kept unchecked.
    const QString text = rd::str(value);
    return text.isEmpty() ? fallback : text;
}

// Borrows the writer of ShopHours, the type that also reads the week in ShopSlotRule::fromJson, so
// both directions share one format.
Json weekJsonOf(const QMap<int, QList<ShopSeg>>& week) {
    ShopHours hours;
    hours.week = week;
    return hours.weekJson();
}

// A capacity as sent: digits only, so "1.5" or "1,5" never stands for a whole count, and
// no more than the field takes; the value at least 1.
bool capReads(const QString& cap) {
    // The length limit comes before the conversion, so the number cannot overflow. Leading zeros
    // are accepted, but "000" fails the last test because its value is 0.
    if (cap.isEmpty() || cap.size() > ShopSlotRule::kCapDigits) return false;
    for (const QChar c : cap)
        if (c < u'0' || c > u'9') return false;
    return cap.toLongLong() >= 1;
}

}  // namespace shop_stock_detail

QString shopQtyTrim(const QString& text) {
    QString t = text.trimmed();
    // Without a point the zeros are part of the whole number, and stripping them would turn "100"
    // into "1". With one, "2.000" first becomes "2." and then loses the point.
    if (!t.contains(QLatin1Char('.'))) return t;
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

ShopSkuStockItem ShopSkuStockItem::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopSkuStockItem item;
    item.stockid = rd::str(rd::at(m, "stockid"));
    item.name = rd::str(rd::at(m, "name"));
    item.mode = rd::intOr(m, "mode", 1);
    item.qty = shop_stock_detail::qtyOf(rd::at(m, "qty"));
    // An item without a factor takes one pool unit per unit of the SKU, not none.
    item.factor = shop_stock_detail::qtyOf(rd::at(m, "factor"), QStringLiteral("1"));
    return item;
}

ShopStockReset ShopStockReset::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopStockReset r;
    const QString per = rd::str(rd::at(m, "per"));
    // An unknown period leaves the default "day", so per holds one of the three known words after
    // reading.
    if (per == QLatin1String("week") || per == QLatin1String("month")) r.per = per;
    r.at = rd::intOr(m, "at", 240);
    r.days = rd::intList(rd::at(m, "days"));
    if (rd::str(rd::at(m, "how")) == QLatin1String("add")) r.how = QStringLiteral("add");
    r.n = shop_stock_detail::qtyOf(rd::at(m, "n"));
    return r;
}

Json ShopStockReset::toJson() const {
    // A daily reset has no use for chosen days, so leftovers from another period are not written.
    // Sorting works on a copy, which leaves the record as it was: {15, 1} is sent as [1, 15].
    QList<qint64> sorted = per == QLatin1String("day") ? QList<qint64>{} : days;
    std::sort(sorted.begin(), sorted.end());
    Json daysJson = Json::array();
    for (qint64 d : sorted) daysJson.push_back(d);
    return Json{{"per", toStd(per)}, {"at", at}, {"days", daysJson}, {"how", toStd(how)}, {"n", toStd(shopQtyTrim(n))}};
}

std::optional<QString> ShopStockReset::error() const {
    // A text that milli cannot read counts as 0 and is refused together with zero and negative
    // amounts.
    if (ShopQty::milli(n).value_or(0) < 1) return QStringLiteral("shopstk_err_reset_n");
    if (per != QLatin1String("day") && days.isEmpty()) return QStringLiteral("shopstk_err_reset_days");
    return std::nullopt;
}

ShopSlotRule ShopSlotRule::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopSlotRule r;
    r.len = rd::intOr(m, "len", 60);
    r.step = rd::intOr(m, "step", 60);
    r.aheadDays = rd::intOr(m, "ahead_days", 30);
    r.cutoffMin = rd::intOr(m, "cutoff_min", 60);
    // ShopHours gets the whole rule, not its "week" member, because it looks up the week itself.
    r.week = ShopHours::fromJson(m).week;
    r.exc = rd::listOf<ShopExc>(rd::at(m, "exc"), ShopExc::fromJson);
    // excLive hands exceptions on in stored order and relies on this sort. Being stable, it leaves
    // exceptions of the same date in the order they were sent.
    std::stable_sort(r.exc.begin(), r.exc.end(), [](const ShopExc& a, const ShopExc& b) { return a.date < b.date; });
    r.follow = rd::flag(rd::at(m, "follow"));
    r.cap = rd::str(rd::at(m, "cap"));
    return r;
}

Json ShopSlotRule::toJson() const {
    Json excJson = Json::array();
    for (const ShopExc& e : exc) excJson.push_back(e.toJson());
    return Json{{"len", len},
                {"step", step},
                {"week", shop_stock_detail::weekJsonOf(week)},
                {"exc", excJson},
                {"follow", follow},
                {"cap", toStd(cap)},
                {"ahead_days", aheadDays},
                {"cutoff_min", cutoffMin}};
}

// True for a map without entries and also for one whose days all hold empty lists.
bool ShopSlotRule::weekEmpty() const {
    return std::all_of(week.cbegin(), week.cend(), [](const QList<ShopSeg>& segs) { return segs.isEmpty(); });
}

std::optional<QString> ShopSlotRule::check() const {
    if (!follow && weekEmpty()) return QStringLiteral("shopstk_err_slot_week");
    return std::nullopt;
}

// An empty cap means that capacity comes from a resource group. It is therefore accepted only when
// the store has groups and rgid names one, with "" and "0" both standing for no group. A cap that
// is filled in makes rgid irrelevant.
std::optional<QString> ShopSlotRule::error(const QString& rgid, bool groups) const {
    if (!follow && weekEmpty()) return QStringLiteral("shopstk_err_slot_week");
    if (!cap.isEmpty() && !shop_stock_detail::capReads(cap)) return QStringLiteral("shopstk_err_slot_cap");
    if (cap.isEmpty() && !groups) return QStringLiteral("shopstk_err_slot_cap_required");
    if (cap.isEmpty() && (rgid.isEmpty() || rgid == QLatin1String("0"))) return QStringLiteral("shopstk_err_slot_rgid");
    if (aheadDays < 1) return QStringLiteral("shopstk_err_slot_ahead");
    // Exceptions are checked only for a rule that keeps its own week. No today is passed, so past
    // exceptions count towards the limit and the overlaps too.
    if (!follow)
        if (auto key = excError()) return key;
    if (cutoffMin < 0 || cutoffMin > 10080) return QStringLiteral("shopstk_err_slot_cutoff");
    return std::nullopt;
}

QList<ShopExc> ShopSlotRule::excLive(const QString& today) const {
    if (today.isEmpty()) return exc;
    QList<ShopExc> out;
    for (const ShopExc& e : exc)
        if (e.date >= today) out.append(e);
    return out;
}

std::optional<QString> ShopSlotRule::excError(const QString& today) const {
    const QList<ShopExc> live = excLive(today);
    // The limit applies after filtering, so when a today is given, past exceptions do not use up
    // room.
    if (live.size() > ShopHours::kMaxExc) return QStringLiteral("shopstk_err_exc_too_many");
    const QString overlap = QStringLiteral("shopstk_err_exc_overlap");
    QSet<QString> seen;
    for (const ShopExc& e : live) {
        if (seen.contains(e.date)) return QStringLiteral("shopstk_err_exc_dup");
        seen.insert(e.date);
        // Segments are validated first, so the clash test below only sees valid ones from the
        // exception.
        if (std::any_of(e.seg.cbegin(), e.seg.cend(), [](const ShopSeg& seg) { return !seg.valid(); })) return overlap;
        // An unreadable date has no day before, so only the exception's own segments are compared.
        if (!shopSegClashes(e.seg, week.value(shopWeekdayBefore(e.date))).isEmpty()) return overlap;
    }
    return std::nullopt;
}

Json ShopStockNew::toJson() const {
    Json out = Json::object();
    out["mode"] = mode;
    out["qty"] = toStd(shopQtyTrim(qty));
    // Only the rule that fits the mode is written and the other becomes null, so a rule left over
    // from switching modes is not sent. Mode 2 without a reset, or mode 3 without a slot, writes
    // that rule's defaults.
    out["reset"] = mode == 2 ? reset.value_or(ShopStockReset{}).toJson() : Json();
    out["slot"] = mode == 3 ? slot.value_or(ShopSlotRule{}).toJson() : Json();
    // Time slots cannot be oversold, so in mode 3 the flag goes out as false whatever the field
    // holds.
    out["oversell"] = (mode == 1 || mode == 2) && oversell;
    out["ship_days"] = shipDays;
    out["show_left"] = toStd(shopQtyTrim(showLeft));
    out["low_at"] = toStd(shopQtyTrim(lowAt));
    return out;
}

// Each op writes only its own fields: "new" leaves out stockid and factor, and "pool" leaves out
// the fresh stock. An unset op is written as "none".
Json ShopSkuStockEdit::toJson() const {
    if (op == QLatin1String("new")) return Json{{"op", "new"}, {"new", fresh.toJson()}};
    if (op == QLatin1String("pool"))
        return Json{{"op", "pool"}, {"stockid", toStd(stockid)}, {"factor", toStd(shopQtyTrim(factor))}};
    return Json{{"op", "none"}};
}

ShopSkuStock ShopSkuStock::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopSkuStock s;
    const QString op = rd::str(rd::at(m, "op"));
    // An unknown op keeps "none", which makes hasDefault false even when items are present.
    if (op == QLatin1String("dedicated") || op == QLatin1String("pool") || op == QLatin1String("multi")) s.op = op;
    s.items = rd::listOf<ShopSkuStockItem>(rd::at(m, "items"), ShopSkuStockItem::fromJson);
    s.overrides = rd::integer(rd::at(m, "overrides"));
    return s;
}

std::optional<ShopSkuStock> ShopSkuStock::maybe(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return fromJson(value);
}

std::optional<ShopStockHint> ShopStockHint::maybe(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // A missing in_stock means available, but a value that is present must be true or 1, so the
    // text "yes" reads as out of stock. The values are matched to the fields by position and must
    // follow their order in ShopStockHint.
    return ShopStockHint{rd::flagOr(value, "in_stock", true), rd::str(rd::at(value, "left")),
                         rd::integer(rd::at(value, "presale_days")), rd::flag(rd::at(value, "slot")),
                         rd::integer(rd::at(value, "soldout_until_ms"))};
}

std::optional<ShopProductStock> ShopProductStock::maybe(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // All three are the same type, so swapping two of them would still compile and quietly mix up
    // the counts.
    return ShopProductStock{rd::integer(rd::at(value, "out")), rd::integer(rd::at(value, "low")),
                            rd::integer(rd::at(value, "skus"))};
}

}  // namespace zk
