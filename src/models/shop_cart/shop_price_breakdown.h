// The server's price of one line as a quote answers it. The price line reads
// its total and currency; the rest stays in the map as sent.
#pragma once

#include "core/json.h"

#include <QString>

namespace zk {

struct ShopPriceBreakdown {
    QString line;      // the whole quantity's price in minor units, "" when not sent
    QString currency;  // "" when not sent
    Json raw = Json::object();

    // Any value; a non-map reads as an empty breakdown.
    static ShopPriceBreakdown fromJson(const Json& value);
    bool operator==(const ShopPriceBreakdown& o) const { return raw == o.raw; }
};

}  // namespace zk
