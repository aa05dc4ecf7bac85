/*
 * Turns the product's stored delivery mask, unit, quantity rule and sale map into what the rows
 * show, and writes the user's choices back. The free functions work straight on the product and
 * announce nothing. ShopSaleModel wraps the writes of single sale entries: a write goes through
 * saleOf, then changed() emits the signal and runs the callback. Picking a time adds a wait for
 * the wheel before the same write.
 */
#include "features/shop/editing/shop_edit_sec_sale.h"

#include "core/uncaught_error.h"
#include "models/shop/common/shop_product_edit.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/editing/shop_edit_rules.h"

#include <QPointer>
#include <QTimeZone>

namespace zk {

namespace shop_edit_sec_sale_detail {

namespace rd = shop_read;

// Anything but a map is replaced by an empty one, so that writing by key works on a product that
// has no sale map yet.
Json& saleOf(ShopProductEdit& p) {
    if (!p.sale.is_object()) p.sale = Json::object();
    return p.sale;
}

}  // namespace shop_edit_sec_sale_detail

namespace ssd = shop_edit_sec_sale_detail;

qint64 shopSaleInt(const Json& sale, const char* key) { return ssd::rd::integer(ssd::rd::at(sale, key)); }

QString shopSaleText(const Json& sale, const char* key) { return ssd::rd::str(ssd::rd::at(sale, key)); }

QList<Json> shopSaleWindows(const Json& sale) {
    QList<Json> out;
    for (const Json& w : ssd::rd::list(ssd::rd::at(sale, "windows")))
        if (w.is_object()) out << w;
    return out;
}

QList<ShopSeg> shopSaleDay(const Json& sale, int day) {
    QList<ShopSeg> out;
    // A window without a readable "d" reads as 0 and so counts as day 0.
    for (const Json& w : shopSaleWindows(sale))
        if (shopSaleInt(w, "d") == day) out << ShopSeg{shopSaleInt(w, "s"), shopSaleInt(w, "e")};
    return out;
}

// Windows for days 1, 2, 1 with one new segment for day 1 become 2, 1. An empty list clears the
// day, and entries that are not maps drop out. Segments are stored as given, neither sorted nor
// checked for overlap.
void shopSaleSetDay(ShopProductEdit& product, int day, const QList<ShopSeg>& segments) {
    Json windows = Json::array();
    for (const Json& w : shopSaleWindows(product.sale))
        if (shopSaleInt(w, "d") != day) windows.push_back(w);
    for (const ShopSeg& s : segments) windows.push_back(Json{{"d", day}, {"s", s.s}, {"e", s.e}});
    ssd::saleOf(product)["windows"] = std::move(windows);
}

QList<ShopDeliveryRow> shopDeliveryRows(const ShopProductEdit& product) {
    const qint64 visible = shopDeliveryVisible(product);
    const qint64 mask = shopDeliveryNormalize(product.deliveries, visible);
    QList<ShopDeliveryRow> out;
    for (const ShopEditDeliveryKind& k : shopEditDeliveryKinds())
        if (visible & k.bit) out.append({QString::fromLatin1(k.code), k.bit, (mask & k.bit) != 0});
    return out;
}

bool shopDeliverySet(ShopProductEdit& product, qint64 bit, bool on) {
    const qint64 visible = shopDeliveryVisible(product);
    // Kinds no longer offered drop with the first change.
    const std::optional<qint64> next = shopDeliveryTick(shopDeliveryNormalize(product.deliveries, visible), visible, bit, on);
    if (!next) return false;
    product.deliveries = *next;
    return true;
}

const QStringList& shopEditUnits() { return ShopUnits::all(); }

bool shopEditUnitIsInteger(const QString& unit) { return ShopUnits::isInteger(unit); }

void shopEditPickUnit(ShopProductEdit& product, const QString& unit) {
    product.unit = unit;
    // The quantity rule is derived from the unit just picked, so both must change together.
    product.qty = shopUnitSwitched(product.qty, unit);
}

void shopEditPickScale(ShopProductEdit& product, int scale) { product.qty = shopScaleSwitched(product.qty, scale); }

int shopEditScaleInUse(const ShopProductEdit& product) {
    return ShopUnits::isInteger(product.unit) ? 0 : product.qty.scale;
}

ShopSaleWheel shopSaleWheel(qint64 valueMs, const QDateTime& now) {
    // With now at 10:00, an unset time starts the wheel at 11:00 and a stored 09:00 is raised to
    // 10:00.
    QDateTime initial = valueMs < 1 ? now.addSecs(3600) : QDateTime::fromMSecsSinceEpoch(valueMs, now.timeZone());
    if (initial < now) initial = now;
    return ShopSaleWheel{initial, now, now.addSecs(31'622'400)};
}

// The product is held by reference and must outlive the model. Without a clock of its own the
// model uses the system time.
ShopSaleModel::ShopSaleModel(ShopProductEdit& product, std::function<void()> onChanged, PickTime pick,
                             std::function<QDateTime()> now, QObject* parent)
    : QObject(parent),
      m_product(product),
      m_onChanged(std::move(onChanged)),
      m_pick(std::move(pick)),
      m_now(now ? std::move(now) : std::function<QDateTime()>([] { return QDateTime::currentDateTime(); })) {}

void ShopSaleModel::setInt(const char* key, qint64 value) {
    ssd::saleOf(m_product)[key] = value;
    changed();
}

void ShopSaleModel::setText(const char* key, const QString& value) {
    ssd::saleOf(m_product)[key] = toStd(value);
    changed();
}

void ShopSaleModel::pickTime(const char* key) { runDetached(pickTimeTask(key), QStringLiteral("shop sale time")); }

// The key is kept as a bare pointer while the wheel is open, so it must stay valid until then, as
// a string literal does.
QCoro::Task<> ShopSaleModel::pickTimeTask(const char* key) {
    if (!m_pick) co_return;
    const ShopSaleWheel wheel = shopSaleWheel(shopSaleInt(m_product.sale, key), m_now());
    // The model may be destroyed while the wheel is open; the guard is checked before any member
    // is touched again.
    QPointer<ShopSaleModel> guard = this;
    const std::optional<QDateTime> picked = co_await m_pick(wheel);
    if (!guard || !picked) co_return;
    setInt(key, picked->toMSecsSinceEpoch());
}

void ShopSaleModel::changed() {
    Q_EMIT rowsChanged();
    if (m_onChanged) m_onChanged();
}

}  // namespace zk
