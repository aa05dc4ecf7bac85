// A time-slot pool's calendar, the sold-out board and a product's sale limits.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_media.h"

#include <QDateTime>
#include <QTimeZone>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zk {

struct ShopStockSlot {
    qint64 startMs = 0;
    QString cap = QStringLiteral("0");
    QString held = QStringLiteral("0");
    QString sold = QStringLiteral("0");
    QString left = QStringLiteral("0");
    bool closed = false;
    bool custom = false;  // its capacity was set for this slot alone
    bool valid = true;    // still agrees with the rule
    QString version = QStringLiteral("0");

    static ShopStockSlot fromJson(const Json& value);
};

struct ShopStockSlots {
    QString tz;
    qint64 len = 60;
    QList<ShopStockSlot> slots;
    QString today;
    std::optional<qint64> offsetMin;  // the location's offset from UTC
    QTimeZone zone;  // tz as the device knows it, read once; invalid when unknown

    static ShopStockSlots fromJson(const Json& value);
    // The instant on the location's wall clock, to the minute, whatever the
    // device's zone: by tz when the device knows that zone, else by offset_min;
    // on the device's clock when neither is known.
    QDateTime wall(qint64 epochMs) const;
    // The same reading (date, hour and minute) held as a UTC value, for texts: a
    // value on the device's clock is resolved through the C library's zone
    // rules each time one is made, which a week of slots does hundreds of times.
    QDateTime wallReading(qint64 epochMs) const;
};

struct ShopSoldoutRow {
    qint64 kind = 1;  // 1 a SKU, 2 an option
    QString id;
    QString label;
    bool soldout = false;
    qint64 untilMs = 0;

    ShopSoldoutRow copyWith(bool soldoutNow, qint64 untilNow) const;
};

struct ShopSoldoutProduct {
    QString productid;
    QString title;
    std::optional<ShopMedia> thumb;
    QList<ShopSoldoutRow> rows;  // SKUs first, then options

    static ShopSoldoutProduct fromJson(const Json& value);
};

struct ShopSoldoutPage {
    QList<ShopSoldoutProduct> items;
    QString next;

    static ShopSoldoutPage fromJson(const Json& value);
};

struct ShopSaleLimit {
    QString scope = QStringLiteral("product");  // "product" or "sku"
    QString perOrder = QStringLiteral("0");
    QString perDay = QStringLiteral("0");
    QString total = QStringLiteral("0");

    static std::optional<ShopSaleLimit> maybe(const Json& value);
    // A limit of 0 or no valid quantity is no limit.
    bool isEmpty() const;
    // Null when empty, so the product's "sale" map drops its "limit".
    Json toJsonOrNull() const;
    // The field at fault and the translation key.
    std::optional<std::pair<QString, QString>> error() const;
};

}  // namespace zk
