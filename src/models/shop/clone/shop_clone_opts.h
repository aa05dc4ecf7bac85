// The options of a clone as the wizard and the new-store page send them: the
// source, the target, the content parts, the settings an import overwrites,
// the narrowing to sections and products, and what becomes of each source
// location. toJson is deterministic (keys in a fixed order, lists in their
// own), so equal options give equal text: the wizard tells whether a
// pre-check still applies by comparing signatures.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_values.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace zk {

struct ShopCloneLoc {
    QString from = QStringLiteral("0");  // "0": no source location (a template's venue)
    bool build = false;                  // mode 1: make this location in the new store
    std::optional<ShopPlace> place;      // mode 1
    ShopLabels name;                     // mode 1; may be empty
    QString to = QStringLiteral("0");    // mode 2: the target's location, "0" the store level

    Json toJson(qint64 mode) const;
};

struct ShopCloneOpts {
    // The 13 content parts and the 7 settings an import may overwrite, in the order they are sent.
    static const QStringList& partKeys();
    static const QStringList& overwriteKeys();

    qint64 sourceKind = 1;  // 1 an own store, 2 an industry template, 3 another store by its link
    QString sourceMerchantid;
    QString industryid;
    qint64 mode = 1;  // 1 a new store, 2 import into an existing store
    QString targetMerchantid;
    QHash<QString, bool> parts;  // a part not held counts as on
    QStringList overwrite;
    QStringList pickSections;
    QStringList pickProducts;
    QStringList excludeProducts;
    QList<ShopCloneLoc> locations;
    Json newStore = Json::object();  // mode 1: the new store's fields, merged at the top

    // The body of a check (no key) or of a start (with its idempotency key).
    Json toJson(const std::optional<QString>& idem = std::nullopt) const;
    // The check body's text: equal exactly when the options are.
    std::string sig() const;
};

}  // namespace zk
