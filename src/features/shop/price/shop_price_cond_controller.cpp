/*
 * Holds the edits to one price condition until they are confirmed. The constructor copies the
 * given condition into the state; most edits then go through set(), while week segments, the date
 * mode and the quantity texts are kept beside the condition. result() joins these parts back into
 * one condition according to its kind, and ok() either puts an error text in the state or emits
 * done with that result. Date picking is asynchronous, so those methods check that the controller
 * still exists before they write.
 */
#include "features/shop/price/shop_price_cond_controller.h"

#include "core/translator.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/price/shop_price_check.h"
#include "services/shop/price/shop_price_texts.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_price_cond_controller_detail {

Json intsJson(const QList<qint64>& values) {
    Json out = Json::array();
    for (qint64 v : values) out.push_back(v);
    return out;
}

Json textsJson(const QStringList& values) {
    Json out = Json::array();
    for (const QString& v : values) out.push_back(v.toStdString());
    return out;
}

// Year first with zero padding, so sorting these texts sorts the dates, and wheelStart() can split
// them again at the dashes.
QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace shop_price_cond_controller_detail

// The initialisers read m_args, not args, which has been moved from by then. Segments are grouped
// by day, so two segments for day 1 become two entries in week[1]. A condition with a non-empty
// date list opens in mode 1, any other in mode 0.
ShopPriceCondController::ShopPriceCondController(ShopPriceCondDeps deps, ShopPriceCondArgs args, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_args(std::move(args)),
      m_qtyMin(m_args.cond.str("min")),
      m_qtyMax(m_args.cond.str("max")) {
    ShopPriceCondState s;
    s.cond = m_args.cond;
    for (const ShopCondSeg& seg : m_args.cond.segs()) s.week[seg.d].append(ShopSeg{seg.s, seg.e});
    s.dateMode = m_args.cond.strs("list").isEmpty() ? 0 : 1;
    m_state.set(std::move(s));
}

QString ShopPriceCondController::locationName(const ShopLocation& location) const {
    return location.name.pick(ShopCategoryRepo::shopLangOf(presentLanguageCode()), m_args.store.lang);
}

QString ShopPriceCondController::titleText() const {
    return zk::tr(shopCondKey(QStringLiteral("t"), kind(), personal()));
}

QString ShopPriceCondController::hintText() const {
    return zk::tr(shopCondKey(QStringLiteral("h"), kind(), personal()));
}

// Applies the changes to the condition and drops the error in the same update, so a message about
// the earlier values does not linger beside the new ones.
void ShopPriceCondController::set(const Json& changes) {
    m_state.update([&](ShopPriceCondState& s) {
        s.cond = s.cond.copyWith(changes);
        s.error.clear();
    });
}

// Removes the value first and adds it back only when on, so repeating a toggle changes nothing.
// Duplicates vanish and the result is sorted: {3, 1, 3} with 2 switched on gives {1, 2, 3}, and
// with 3 switched off gives {1}.
QList<qint64> ShopPriceCondController::toggle(const QList<qint64>& values, qint64 value, bool on) {
    QList<qint64> out;
    for (qint64 v : values)
        if (v != value && !out.contains(v)) out.append(v);
    if (on) out.append(value);
    std::sort(out.begin(), out.end());
    return out;
}

void ShopPriceCondController::toggleIn(const char* key, qint64 value, bool on) {
    namespace d = shop_price_cond_controller_detail;
    set(Json{{key, d::intsJson(toggle(cond().ints(key), value, on))}});
}

void ShopPriceCondController::toggleLocation(const QString& locationid, bool on) {
    namespace d = shop_price_cond_controller_detail;
    QStringList ids = cond().strs("ids");
    // Removing first keeps the id from appearing twice. Unlike toggle(), the order is not sorted:
    // a location switched on goes to the end.
    ids.removeAll(locationid);
    if (on) ids.append(locationid);
    set(Json{{"ids", d::textsJson(ids)}});
}

// Replaces all segments of that day. They live in the state's week map and reach the condition
// only through result().
void ShopPriceCondController::setWeekDay(qint64 day, QList<ShopSeg> segments) {
    m_state.update([&](ShopPriceCondState& s) {
        s.week[day] = std::move(segments);
        s.error.clear();
    });
}

// Any mode but 1 counts as 0. The dates of the mode being left stay in the condition, so switching
// back brings them up again.
void ShopPriceCondController::setDateMode(int mode) {
    m_state.update([&](ShopPriceCondState& s) {
        s.dateMode = mode == 1 ? 1 : 0;
        s.error.clear();
    });
}

void ShopPriceCondController::qtyEdited() {
    clearError();
}

void ShopPriceCondController::clearError() {
    // Returning early avoids a state update, and the notification it may bring, for each edit made
    // while no error is shown.
    if (m_state.get().error.isEmpty()) return;
    m_state.update([](ShopPriceCondState& s) { s.error.clear(); });
}

QDate ShopPriceCondController::wheelMin() const {
    return QDate(m_deps.today().year() - 1, 1, 1);
}

QDate ShopPriceCondController::wheelMax() const {
    return QDate(m_deps.today().year() + 3, 12, 31);
}

// Uses the stored text only if it has three numeric parts that form a real date; an empty text or
// "2024-02-30" falls back to today. The result is then held within the wheel's limits: if today is
// in 2025, "2031-01-01" becomes 2028-12-31.
QDate ShopPriceCondController::wheelStart(const QString& initial) const {
    QDate day = m_deps.today();
    const QStringList parts = initial.split(QLatin1Char('-'));
    if (parts.size() == 3) {
        bool y = false, m = false, dd = false;
        const QDate read(parts[0].toInt(&y), parts[1].toInt(&m), parts[2].toInt(&dd));
        if (y && m && dd && read.isValid()) day = read;
    }
    return std::clamp(day, wheelMin(), wheelMax());
}

// Gives no value both when no picker is set and when the picker returns none, so callers treat the
// two alike. After the wait it touches no member, which leaves the check for a living controller
// to the caller.
QCoro::Task<std::optional<QString>> ShopPriceCondController::pickDate(QString initial) {
    namespace d = shop_price_cond_controller_detail;
    if (!m_deps.pickDay) co_return std::nullopt;
    const QDate start = wheelStart(initial);
    const std::optional<QDate> picked =
        co_await m_deps.pickDay(zk::tr(QStringLiteral("shopr_date_pick")), start, wheelMin(), wheelMax());
    if (!picked) co_return std::nullopt;
    co_return d::dateText(*picked);
}

QCoro::Task<> ShopPriceCondController::addDate() {
    namespace d = shop_price_cond_controller_detail;
    QPointer<ShopPriceCondController> alive = this;
    const std::optional<QString> picked = co_await pickDate({});
    if (!alive || !picked) co_return;
    // The list is read after the wait, so changes made while the picker was open are kept. A date
    // already present ends the call without touching the state.
    QStringList list = cond().strs("list");
    if (list.contains(*picked)) co_return;
    list.append(*picked);
    std::sort(list.begin(), list.end());
    set(Json{{"list", d::textsJson(list)}});
}

void ShopPriceCondController::removeDate(const QString& date) {
    namespace d = shop_price_cond_controller_detail;
    QStringList list = cond().strs("list");
    list.removeAll(date);
    set(Json{{"list", d::textsJson(list)}});
}

QCoro::Task<> ShopPriceCondController::pickRange(QString which) {
    // The name is used below as the key to write, so anything but these two is refused before a
    // picker opens.
    if (which != QLatin1String("from") && which != QLatin1String("to")) co_return;
    QPointer<ShopPriceCondController> alive = this;
    const QString stored = cond().str(which == QLatin1String("from") ? "from" : "to");
    const std::optional<QString> picked = co_await pickDate(stored);
    if (!alive || !picked) co_return;
    set(Json{{which.toStdString(), picked->toStdString()}});
}

// Builds the condition from wherever its kind keeps the edits: quantities from the two text
// fields, trimmed but still text; week segments flattened from day 1 to 7, with days lacking
// segments adding nothing; other kinds straight from the state.
ShopPriceCond ShopPriceCondController::result() const {
    namespace d = shop_price_cond_controller_detail;
    const ShopPriceCondState& s = m_state.get();
    const QString k = kind();
    if (k == QLatin1String("qty"))
        return s.cond.copyWith(
            Json{{"min", m_qtyMin.value().trimmed().toStdString()}, {"max", m_qtyMax.value().trimmed().toStdString()}});
    if (k == QLatin1String("week")) {
        Json seg = Json::array();
        for (qint64 day = 1; day <= 7; ++day)
            for (const ShopSeg& one : s.week.value(day)) seg.push_back(Json{{"d", day}, {"s", one.s}, {"e", one.e}});
        return s.cond.copyWith(Json{{"seg", seg}});
    }
    if (k == QLatin1String("date")) {
        // Only the shown mode's dates go back; the other mode's stay behind.
        Json only{{"t", "date"}};
        if (s.dateMode == 1) {
            only["list"] = d::textsJson(s.cond.strs("list"));
        } else {
            only["from"] = s.cond.str("from").toStdString();
            only["to"] = s.cond.str("to").toStdString();
        }
        return ShopPriceCond::fromJson(only);
    }
    return s.cond;
}

// Checks and emits the same result object, so what the receiver gets is exactly what passed. On an
// error only the message changes, the edits stay, and done is not emitted.
void ShopPriceCondController::ok() {
    const ShopPriceCond r = result();
    const std::optional<QString> key = shopCondError(r);
    if (key) {
        const QString text = zk::tr(*key);
        m_state.update([&](ShopPriceCondState& s) { s.error = text; });
        return;
    }
    Q_EMIT done(r);
}

}  // namespace zk
