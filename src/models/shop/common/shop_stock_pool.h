// A store's stock pools as the merchant's stock pages read and save them: the
// pool with its bindings, pages of pools and the log of stock changes.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_stock.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct ShopStockBind {
    QString bindid;
    qint64 src = 1;  // 1 a SKU, 2 an option
    QString srcid;
    QString productid = QStringLiteral("0");
    QString title;
    QString label;
    QString locationid = QStringLiteral("0");
    QString factor = QStringLiteral("1");

    static ShopStockBind fromJson(const Json& value);
    // "title · label", the label only when there is one.
    QString text() const;
};

struct ShopStockItem {
    QString stockid = QStringLiteral("0");
    QString locationid = QStringLiteral("0");
    QString name;
    bool dedicated = false;
    qint64 mode = 1;  // 1 plain, 2 periodic reset, 3 time slots
    QString qty = QStringLiteral("0");
    QString held = QStringLiteral("0");
    QString sold = QStringLiteral("0");
    std::optional<ShopStockReset> reset;
    qint64 nextResetMs = 0;
    std::optional<ShopSlotRule> slot;
    QString rgid = QStringLiteral("0");
    bool oversell = false;
    qint64 shipDays = 0;
    QString showLeft = QStringLiteral("0");
    QString lowAt = QStringLiteral("0");
    bool low = false;
    QString debt;
    qint64 state = 1;
    QString version = QStringLiteral("0");
    QList<ShopStockBind> binds;
    qint64 bindsTotal = 0;
    qint64 updateMs = 0;

    static ShopStockItem fromJson(const Json& value);
    bool isNew() const { return stockid.isEmpty() || stockid == QLatin1String("0"); }
    // The name, else the first binding's text.
    QString title() const;
    // The save form; a saved pool's quantity changes only through adjustments.
    Json toWrite(const QString& merchantid) const;
};

struct ShopStockPage {
    QList<ShopStockItem> items;
    QString next;
    qint64 count = 0;
    qint64 max = 0;

    static ShopStockPage fromJson(const Json& value);
    // The next page's pools not yet held, with its cursor and counts.
    ShopStockPage append(const ShopStockPage& nextPage) const;
};

struct ShopStockLog {
    QString logid;
    QString delta = QStringLiteral("0");
    QString qtyAfter = QStringLiteral("0");
    qint64 reason = 0;
    QString note;
    QString actorSn;
    QString actorName;
    qint64 slotMs = 0;
    qint64 createMs = 0;

    static ShopStockLog fromJson(const Json& value);
    // "+5", "-2", "0".
    QString deltaText() const;
};

struct ShopStockLogPage {
    QList<ShopStockLog> items;
    bool more = false;

    static ShopStockLogPage fromJson(const Json& value);
};

}  // namespace zk
