// What the official store sheet holds and the checks it runs before a
// creation is sent; the body it sends, in the server's key order.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_values.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopOfficialDraft {
    static constexpr int kNameMax = 64;
    static constexpr int kCategoriesMax = 3;
    // Official stores go only to the low account numbers the server keeps for them.
    static constexpr qint64 kOwnerLimit = 50000;

    QString owner;
    ShopLabels name;
    QString lang = QStringLiteral("zh");
    QString currency, country, tz;
    QStringList categories;  // the first is the primary one
    bool online = true;
    bool offline = false;
    std::optional<ShopPlace> place;

    // A user serial number below the limit, after trimming.
    static bool ownerOk(const QString& owner);
    // The name's error key, else none.
    std::optional<QString> nameError() const;
    bool fieldsOk() const { return !currency.isEmpty() && !country.isEmpty() && !tz.isEmpty(); }
    bool modesOk() const { return online || offline; }
    // Only asked for while offline is on.
    bool placeOk() const { return !offline || (place && place->hasCoord()); }
    bool ok() const { return ownerOk(owner) && !nameError() && fieldsOk() && modesOk() && placeOk(); }
    // The list with id appended; unchanged when id is empty, already there or the list is full.
    QStringList withCategory(const QString& id) const;

    // "owner_sn", "name", "categories", "lang", "currency", "country", "tz",
    // "modes" (1 online + 2 offline), "location" (null unless offline).
    Json body() const;
};

}  // namespace zk
