// How and when a product may be bought: the delivery ways ("deliveries"), the
// unit and its quantity rule, and the sale map's times, gates, weekly windows
// and first-order restriction. The rules themselves are the editor's
// (services/shop/editing/shop_edit_rules.h); this holds what the rows show
// and write.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_hours.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopProductEdit;

// A sale entry read leniently: an integer, else its text parsed, else 0.
qint64 shopSaleInt(const Json& sale, const char* key);
// A sale text, empty when missing.
QString shopSaleText(const Json& sale, const char* key);
// The sale map's weekly windows: its map entries.
QList<Json> shopSaleWindows(const Json& sale);
QList<ShopSeg> shopSaleDay(const Json& sale, int day);
// Day d's segments replaced: the other windows in their order, then the day's new ones.
void shopSaleSetDay(ShopProductEdit& product, int day, const QList<ShopSeg>& segments);

struct ShopDeliveryRow {
    QString code;  // "dlv_express" ...
    qint64 bit = 0;
    bool ticked = false;
};
// The kinds whose capability is on, in display order, ticked by the normalised mask.
QList<ShopDeliveryRow> shopDeliveryRows(const ShopProductEdit& product);
// A row ticked or unticked; false (nothing changed) when it would leave no offered way.
bool shopDeliverySet(ShopProductEdit& product, qint64 bit, bool on);

// The units in the order offered.
const QStringList& shopEditUnits();
bool shopEditUnitIsInteger(const QString& unit);
// A unit or a number of decimals picked: the quantity rule follows.
void shopEditPickUnit(ShopProductEdit& product, const QString& unit);
void shopEditPickScale(ShopProductEdit& product, int scale);
// The scale a quantity input uses now: 0 for an integer unit.
int shopEditScaleInUse(const ShopProductEdit& product);

// The date-time wheel's start and bounds for a stored time (0: not set): an hour from now
// for none, never before now; at most 366 days ahead.
struct ShopSaleWheel {
    QDateTime initial, minimum, maximum;
};
ShopSaleWheel shopSaleWheel(qint64 valueMs, const QDateTime& now);

// The sale rows' steps that await the wheel.
class ShopSaleModel : public QObject {
    Q_OBJECT
public:
    using PickTime = std::function<QCoro::Task<std::optional<QDateTime>>(ShopSaleWheel)>;
    ShopSaleModel(ShopProductEdit& product, std::function<void()> onChanged, PickTime pick,
                  std::function<QDateTime()> now = {}, QObject* parent = nullptr);

    ShopProductEdit& product() const { return m_product; }
    void setInt(const char* key, qint64 value);
    void setText(const char* key, const QString& value);
    void pickTime(const char* key);
    QCoro::Task<> pickTimeTask(const char* key);

Q_SIGNALS:
    void rowsChanged();

private:
    void changed();

    ShopProductEdit& m_product;
    std::function<void()> m_onChanged;
    PickTime m_pick;
    std::function<QDateTime()> m_now;
};

}  // namespace zk
