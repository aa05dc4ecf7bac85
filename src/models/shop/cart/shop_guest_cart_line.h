// One line of a guest's device cart, as it is stored under "shop_guest_cart"
// and as it is sent to the server cart.
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zk {

struct ShopGuestCartLine {
    QString id;  // "g" + the time of adding in ms + three random digits
    QString merchantid;
    QString locationid = QStringLiteral("0");
    QString productid;
    QString skuid = QStringLiteral("0");
    Json picks = Json::object();
    QString qty;
    qint64 delivery = 0;
    bool checked = true;
    qint64 at = 0;

    // None unless a map with "m", "p" and "id" and a valid "qty".
    static std::optional<ShopGuestCartLine> fromJson(const Json& value);
    // The stored form: {"id", "m", "l", "p", "s", "picks" (when not empty), "qty",
    // "d" (when not 0), "c" (only when false), "at"}.
    Json toJson() const;
    // The form the server cart takes: {"itemid", "merchantid", "locationid",
    // "productid", "skuid", "picks", "qty", "delivery" (when not 0), "checked"}.
    Json toRequest() const;
};

}  // namespace zk
