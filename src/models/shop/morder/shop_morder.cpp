/*
 * Turns parsed order data into what a store's staff can do with it, through stateless functions.
 * Shipping runs in a chain: shopMShippedMilli sums what parcels already carry, ShopMShipLine::of
 * subtracts that from the ordered quantities, ShopMParcelDraft::allOf fills a draft from the rest,
 * and shopParcelsError checks drafts against the same lines before toJson writes them. Quantities
 * are compared as whole thousandths through shopMilli, so no rounding enters the sums. The
 * remaining functions filter action names, choose translation keys and read pickup locks, order
 * numbers and route input, falling back to a default on bad input.
 */
#include "models/shop/morder/shop_morder.h"

#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

#include <QRegularExpression>

namespace zk {

namespace shop_morder_detail {

bool asciiDigits(QStringView s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    // The loop passes on an empty view, so emptiness has to be refused here.
    return !s.isEmpty();
}

}  // namespace shop_morder_detail

const QStringList& ShopMAct::all() {
    static const QStringList names{
        QStringLiteral("confirm_pay"), QStringLiteral("deny_pay"), QStringLiteral("accept"),
        QStringLiteral("reject"),      QStringLiteral("ship"),     QStringLiteral("ready"),
        QStringLiteral("pickup"),      QStringLiteral("deliver"),  QStringLiteral("mark_signed"),
        QStringLiteral("close_unpicked"), QStringLiteral("address"), QStringLiteral("refund")};
    return names;
}

// These names also stand in all(). A name added only here would count as a fulfilment action but
// be dropped by of().
const QStringList& ShopMAct::fulfilActions() {
    static const QStringList names{QStringLiteral("ship"),    QStringLiteral("ready"),
                                   QStringLiteral("pickup"),  QStringLiteral("deliver"),
                                   QStringLiteral("mark_signed"), QStringLiteral("close_unpicked")};
    return names;
}

bool ShopMAct::isFulfil(const QString& name) { return fulfilActions().contains(name); }

// Unknown names vanish without an error: "ship", "x", "ship" gives "ship", "ship".
QStringList ShopMAct::of(const QStringList& actions) {
    QStringList out;
    for (const QString& a : actions)
        if (all().contains(a)) out.append(a);
    return out;
}

// The order of the primary list decides, not that of actions: for "ship", "accept" the result is
// "accept". With none of the four there is no button.
std::optional<QString> ShopMAct::primaryOf(const QStringList& actions) {
    static const QStringList primary{QStringLiteral("confirm_pay"), QStringLiteral("accept"), QStringLiteral("ship"),
                                     QStringLiteral("ready")};
    for (const QString& p : primary)
        if (actions.contains(p)) return p;
    return std::nullopt;
}

QString ShopMAct::labelKey(const QString& name) { return QStringLiteral("shopm_ord_act_") + name; }

// Several pay methods still count as one part: two methods, 7 days and no location give 2.
int ShopMOrderFilter::count() const {
    return (methods.isEmpty() ? 0 : 1) + (days != 0 ? 1 : 0) + (location.isEmpty() ? 0 : 1);
}

// An absent argument keeps the current value, while a present but empty one clears it: passing an
// empty location resets that part to all locations.
ShopMOrderFilter ShopMOrderFilter::copyWith(std::optional<int> d, std::optional<QString> loc,
                                            std::optional<QList<int>> m) const {
    ShopMOrderFilter out = *this;
    if (d) out.days = *d;
    if (loc) out.location = *loc;
    if (m) out.methods = *m;
    return out;
}

const QList<int>& ShopMOrderState::codes() {
    static const QList<int> known{10, 20, 21, 22, 23, 30, 40, 50, 60, 70, 71, 80};
    return known;
}

const QStringList& ShopMOrderState::subs() {
    static const QStringList known{
        QStringLiteral("await_pay"),   QStringLiteral("await_confirm"), QStringLiteral("crypto_pending"),
        QStringLiteral("crypto_short"), QStringLiteral("preparing"),    QStringLiteral("partial"),
        QStringLiteral("shipped"),     QStringLiteral("delivering"),    QStringLiteral("ready_pickup"),
        QStringLiteral("refund_pending"), QStringLiteral("qr_verify"),  QStringLiteral("stock_short")};
    return known;
}

// The codes are compared in 64 bits, so a huge state is not cut down to a known code by narrowing:
// 4294967306 gives the "other" key, not that of 10.
QString ShopMOrderState::labelKey(qint64 state) {
    for (int c : codes())
        if (c == state) return QStringLiteral("shopm_ord_state_") + QString::number(c);
    return QStringLiteral("shopm_ord_state_other");
}

std::optional<QString> ShopMOrderState::subKey(const QString& sub) {
    if (!subs().contains(sub)) return std::nullopt;
    return QStringLiteral("shopm_ord_sub_") + sub;
}

// State 20 with "partial" gives "shopm_ord_sub_partial", state 20 with an unknown sub gives
// "shopm_ord_state_20", and state 99 with an unknown sub gives "shopm_ord_state_other".
QString ShopMOrderState::textKey(qint64 state, const QString& sub) {
    return subKey(sub).value_or(labelKey(state));
}

// Malformed text and a real zero both give 0, so callers test for above zero and need no separate
// error path. "1.25" gives 1250; " 1" and "1." give 0.
qint64 shopMilli(const QString& text) {
    // ShopQty trims and takes "1."; a plain quantity here has neither.
    if (text.isEmpty() || text != text.trimmed() || text.endsWith(QLatin1Char('.'))) return 0;
    return ShopQty::milli(text).value_or(0);
}

QString shopMilliText(qint64 milli) {
    // Three decimals are always asked for so that a point is present: the zero trimming stops
    // there and 20000 becomes "20", not "2".
    QString t = ShopQty::format(milli, 3);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

QString ShopMParcelDraft::qtyOf(const QString& lineid) const {
    for (const auto& [id, qty] : lines)
        if (id == lineid) return qty;
    return QStringLiteral("0");
}

// An existing entry is changed in place, which keeps the insertion order and one entry per line
// id.
void ShopMParcelDraft::setQty(const QString& lineid, const QString& qty) {
    for (auto& [id, q] : lines)
        if (id == lineid) {
            q = qty;
            return;
        }
    lines.append({lineid, qty});
}

Json ShopMParcelDraft::toJson() const {
    Json out = Json::object();
    out["carrier"] = toStd(carrier);
    out["track_no"] = toStd(trackNo.trimmed());
    Json items = Json::array();
    // Lines set to zero or holding unreadable text are left out; the others send their quantity
    // text unchanged.
    for (const auto& [id, qty] : lines)
        if (shopMilli(qty) > 0) items.push_back(Json{{"lineid", toStd(id)}, {"qty", toStd(qty)}});
    out["lines"] = std::move(items);
    return out;
}

// Carrier and tracking number stay empty, so shopParcelsError refuses the draft until both are
// filled in.
ShopMParcelDraft ShopMParcelDraft::allOf(const QList<ShopMShipLine>& lines) {
    ShopMParcelDraft out;
    for (const ShopMShipLine& l : lines)
        if (l.leftMilli > 0) out.lines.append({l.lineid, shopMilliText(l.leftMilli)});
    return out;
}

ShopMClaim ShopMClaim::of(const ShopPayRow& row) {
    ShopMClaim out;
    if (!row.claim) return out;
    // A count of 0 is raised to 1 and 120 is lowered to 99. The last listed time is taken as the
    // latest; the list is not sorted here.
    out.n = qBound(1, row.claim->n, 99);
    out.lastMs = row.claim->timesMs.isEmpty() ? 0 : row.claim->timesMs.last();
    out.hasShot = row.claim->hasShot;
    out.qr = row.claim->qr;
    return out;
}

// A line split over several parcels adds up under one key, which starts at 0 on first use.
// Unreadable quantities add nothing.
QHash<QString, qint64> shopMShippedMilli(const ShopOrderDetail& detail) {
    QHash<QString, qint64> out;
    for (const ShopFulfil& f : detail.fulfils)
        for (const ShopParcel& p : f.parcels)
            for (auto it = p.lines.constBegin(); it != p.lines.constEnd(); ++it) out[it.key()] += shopMilli(it.value());
    return out;
}

QList<ShopMShipLine> ShopMShipLine::of(const ShopOrderDetail& detail) {
    const QHash<QString, qint64> shipped = shopMShippedMilli(detail);
    QList<ShopMShipLine> out;
    // An ordered "3" with parcels of "1" and "0.5" leaves 3000 - 1500 = 1500. The result may fall
    // below zero when more was shipped than ordered, so users of leftMilli must not take it as
    // non-negative.
    for (const ShopOrderLine& l : detail.lines)
        if (!l.lineid.isEmpty()) out.append({l.lineid, l.title, l.qty, shopMilli(l.qty) - shipped.value(l.lineid)});
    return out;
}

std::optional<ShopFulfil> shopMFulfilFor(const ShopOrderDetail& detail, const QString& action) {
    for (const ShopFulfil& f : detail.fulfils)
        if (!f.fulfilid.isEmpty() && f.actions.contains(action)) return f;
    return std::nullopt;
}

std::optional<ShopPayRow> shopMClaimPay(const ShopOrderDetail& detail) {
    for (const ShopPayRow& r : detail.payRows)
        if (!r.payid.isEmpty() && (r.state == 10 || r.state == 11)) return r;
    return std::nullopt;
}

// Length is measured after trimming, matching the trimmed text that toJson sends. Only ASCII
// letters and digits pass; a letter of another script fails.
bool shopTrackNoOk(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() < 4 || t.size() > 40) return false;
    for (QChar c : t) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        if (!ok) return false;
    }
    return true;
}

// Each draft is checked for carrier, tracking number and content in turn, and only the first
// problem is reported. The totals come last because they span all drafts.
QString shopParcelsError(const QList<ShopMParcelDraft>& drafts, const QList<ShopMShipLine>& lines) {
    if (drafts.isEmpty()) return QStringLiteral("shopm_ship_err_empty");
    for (const ShopMParcelDraft& d : drafts) {
        if (d.carrier.isEmpty()) return QStringLiteral("shopm_ship_err_carrier");
        if (!shopTrackNoOk(d.trackNo)) return QStringLiteral("shopm_ship_err_track");
        bool any = false;
        for (const auto& entry : d.lines) any = any || shopMilli(entry.second) >= 1;
        if (!any) return QStringLiteral("shopm_ship_err_lines");
    }
    for (const ShopMShipLine& l : lines) {
        // 12 whole digits per draft: a sum over any realistic number of parcels stays in 64 bits.
        qint64 sum = 0;
        for (const ShopMParcelDraft& d : drafts) sum += shopMilli(d.qtyOf(l.lineid));
        // With 2000 left, drafts of "1.5" and "0.6" sum to 2100 and fail, though each alone would
        // fit. Exactly 2000 passes.
        if (sum > l.leftMilli) return QStringLiteral("shopm_ship_err_over");
    }
    return {};
}

qint64 shopMPickupLockedUntil(const Json& value, qint64 nowMs) {
    if (!value.is_object()) return 0;
    const Json& args = shop_read::at(value, "args");
    if (!args.is_array() || args.empty()) return 0;
    const QString text = shop_read::str(args.front());
    if (text.size() > 9) return 0;  // far past any lock; keeps the product in range
    bool ok = false;
    const qint64 minutes = text.toLongLong(&ok, 10);
    if (!ok || minutes < 1) return 0;
    // With "15" as the first entry the lock ends 900000 ms after nowMs. The nine-character limit
    // above keeps the added time below 60,000,000,000,000 ms.
    return nowMs + minutes * 60000;
}

int shopMPickupCodeLen(std::optional<qint64> codeLen) {
    return codeLen && *codeLen >= 4 && *codeLen <= 12 ? int(*codeLen) : 6;
}

// The cast to qint64 picks the overload taking an optional number, so both share one range rule.
int shopMPickupCodeLen(const ShopFulfil& fulfil) {
    return fulfil.pickup ? shopMPickupCodeLen(qint64(fulfil.pickup->codeLen)) : 6;
}

qint64 shopMPickupLockedAt(const ShopFulfil& fulfil) { return fulfil.pickup ? fulfil.pickup->lockedUntilMs : 0; }

// One "M" and 16 digits make the 17 characters. The length test comes first, so front() never
// meets an empty text.
bool shopMOrderNoOk(const QString& text) {
    const QString t = text.trimmed();
    return t.size() == 17 && t.front() == QLatin1Char('M') && shop_morder_detail::asciiDigits(QStringView(t).mid(1));
}

const QStringList& shopMOrderTabs() {
    static const QStringList tabs{QStringLiteral("confirm"),    QStringLiteral("accept"),    QStringLiteral("ship"),
                                  QStringLiteral("delivering"), QStringLiteral("aftersale"), QStringLiteral("all")};
    return tabs;
}

ShopMOrderArgs shopMOrderArgs(const Json& arguments, const QMap<QString, QString>& query) {
    const auto read = [&](const char* key) {
        const Json& v = shop_read::at(arguments, key);
        // The query is used only when the argument is null. An argument that is present but
        // invalid is not replaced by the query's value; it leaves the default in place.
        return v.is_null() ? query.value(QString::fromLatin1(key)) : shop_read::str(v);
    };
    ShopMOrderArgs out;
    const QString mid = read("merchantid");
    if (shopCartIdOk(mid)) out.merchantid = mid;
    const QString tab = read("tab");
    // An unknown tab keeps the default "confirm".
    if (shopMOrderTabs().contains(tab)) out.tab = tab;
    return out;
}

}  // namespace zk
