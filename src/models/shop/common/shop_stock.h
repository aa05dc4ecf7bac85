// How SKUs take stock from pools, what buyers are told about it, and what the
// product editor sends when it changes a SKU's stock. Quantities are decimal
// texts (ShopQty) that these records only carry and trim.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_hours.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// Trailing fraction zeros and a bare point dropped ("1.500" -> "1.5", "2.000" -> "2"); digits unchecked.
QString shopQtyTrim(const QString& text);

struct ShopSkuStockItem {
    QString stockid;
    QString name;
    qint64 mode = 1;  // 1 plain, 2 periodic reset, 3 time slots
    QString qty = QStringLiteral("0");
    QString factor = QStringLiteral("1");  // pool units per unit of the SKU

    static ShopSkuStockItem fromJson(const Json& value);
};

struct ShopStockReset {
    QString per = QStringLiteral("day");  // "day", "week", "month"
    qint64 at = 240;
    QList<qint64> days;
    QString how = QStringLiteral("fill");  // "fill", "add"
    QString n = QStringLiteral("0");

    static ShopStockReset fromJson(const Json& value);
    Json toJson() const;
    // "shopstk_err_reset_n" before "shopstk_err_reset_days".
    std::optional<QString> error() const;
};

struct ShopSlotRule {
    // A capacity is 1 to this many ASCII digits, as its field takes it.
    static constexpr int kCapDigits = 6;

    qint64 len = 60;
    qint64 step = 60;
    qint64 aheadDays = 30;
    qint64 cutoffMin = 60;
    QMap<int, QList<ShopSeg>> week;
    QList<ShopExc> exc;
    bool follow = false;
    QString cap;

    static ShopSlotRule fromJson(const Json& value);
    Json toJson() const;
    bool weekEmpty() const;
    // "shopstk_err_slot_week" when the rule keeps its own week and that week is empty.
    std::optional<QString> check() const;
    // The first problem as a translation key. groups: the store has resource groups to take capacity from.
    // A capacity that is not a whole number of at most kCapDigits digits, or is 0, is "shopstk_err_slot_cap".
    std::optional<QString> error(const QString& rgid, bool groups = true) const;
    // Exceptions dated today or later, in order; all of them without a today.
    QList<ShopExc> excLive(const QString& today) const;
    std::optional<QString> excError(const QString& today = {}) const;
};

struct ShopStockNew {
    int mode = 1;
    QString qty = QStringLiteral("0");
    std::optional<ShopStockReset> reset;
    std::optional<ShopSlotRule> slot;
    bool oversell = false;
    qint64 shipDays = 0;
    QString showLeft;
    QString lowAt;

    Json toJson() const;
};

struct ShopSkuStockEdit {
    QString op;  // "new", "pool"; anything else is none
    QString stockid;
    QString factor = QStringLiteral("1");
    QString name;  // shown only, never written
    ShopStockNew fresh;

    Json toJson() const;
};

struct ShopSkuStock {
    QString op = QStringLiteral("none");  // "none", "dedicated", "pool", "multi"
    QList<ShopSkuStockItem> items;
    qint64 overrides = 0;
    std::optional<ShopSkuStockEdit> pending;  // set by the editor, never read

    static ShopSkuStock fromJson(const Json& value);
    static std::optional<ShopSkuStock> maybe(const Json& value);
    bool hasDefault() const { return op != QLatin1String("none") && !items.isEmpty(); }
};

struct ShopStockHint {
    bool inStock = true;
    QString left;
    qint64 presaleDays = 0;
    bool slot = false;  // sold by time slot
    qint64 soldoutUntilMs = 0;

    static std::optional<ShopStockHint> maybe(const Json& value);
};

struct ShopProductStock {
    qint64 out = 0;
    qint64 low = 0;
    qint64 skus = 0;

    static std::optional<ShopProductStock> maybe(const Json& value);
};

}  // namespace zk
