// The console's readers of server replies it does not trust: every field goes
// through a reader that yields a well-formed value or a neutral default, and a
// record whose identifying field fails is dropped. Also the cursor page of its
// lists, the money unit of minor-unit amounts, the fund and order contexts
// handed to approval forms, basis points and calendar days.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

namespace shop_ops_read {

// A map as it is, anything else an empty map.
const Json& map(const Json& value);
// The value under key of a map; null when absent or value is no map.
const Json& at(const Json& value, const char* key);
// True when key is there and not null.
bool has(const Json& value, const char* key);
// "" when absent or null, else the value's text (numbers their decimal text); nothing trimmed.
QString text(const Json& value);
// An integer as it is, a real cut toward zero, a text parsed as a decimal
// integer; 0 when nothing fits 64 bits.
qint64 integer(const Json& value);
// integer(), 0 below 0.
qint64 pos(const Json& value);
// True only for the JSON true.
bool flag(const Json& value);
// The elements of a list, nothing for any other value.
const Json& list(const Json& value);

}  // namespace shop_ops_read

// A positive id of 1 to 19 ASCII digits without a leading zero, else "".
QString shopOpsId(const Json& value);
// A signed integer of 1 to 40 digits, else "0".
QString shopOpsAmt(const Json& value);
// A non-negative integer of 1 to 40 digits, else "0".
QString shopOpsCount(const Json& value);
// A fiat or platform code (an upper-case letter, then 1 to 15 of A-Z, 0-9, _)
// or a crypto asset "network:token" (network an id, token 1 to 19 digits); else "".
QString shopOpsAsset(const Json& value);
// 1 to 20 ASCII digits without a leading zero (the export records' ids).
bool adminShopIdOk(const QString& text);

// One page of a cursor-paged console list.
template <typename T>
struct ShopOpsPage {
    QList<T> items;
    QString cursor;  // "" when there is no next page

    // Items from "items" through read (those giving none dropped); the cursor
    // from "cursor", or from "next" only when "cursor" is absent.
    template <typename Read>
    static ShopOpsPage of(const Json& value, Read&& read);
};

// The items of an unpaged list, read as for a page.
template <typename T, typename Read>
QList<T> shopOpsItems(const Json& value, Read&& read) {
    QList<T> out;
    for (const Json& item : shop_ops_read::list(shop_ops_read::at(value, "items"))) {
        if (std::optional<T> one = read(item)) out.append(std::move(*one));
    }
    return out;
}

template <typename T>
template <typename Read>
ShopOpsPage<T> ShopOpsPage<T>::of(const Json& value, Read&& read) {
    ShopOpsPage page;
    page.items = shopOpsItems<T>(value, read);
    const char* key = shop_ops_read::has(value, "cursor") ? "cursor" : "next";
    page.cursor = shopOpsId(shop_ops_read::at(value, key));
    return page;
}

// The unit in which a console page shows amounts given in minor units.
struct ShopOpsUnit {
    QString code;
    std::optional<ShopAmount> templ;  // an amount of 0 in this unit; none when it cannot be shown

    // A fiat or platform code takes the given decimals (0 to 30), else PTS and
    // platform codes 0 and a three-letter currency its scale; a known currency
    // stays fiat when the platform holds it; "network:token" needs decimals and
    // a symbol.
    static ShopOpsUnit of(const QString& code, std::optional<int> decimals = std::nullopt, bool platform = false,
                          const QString& symbol = {});
    // The amount of a minor-unit integer text; none without a template or when
    // the text is no integer.
    std::optional<ShopAmount> amount(const QString& minor) const;
};

// The fund context an approval form gets under "_ctx".
struct ShopOpsFundCtx {
    QString merchantid;
    QString fundid;
    QString asset;
    QString symbol;
    QString r;  // the fund's remainder in minor units
    std::optional<int> decimals;
    bool escrow = true;

    static std::optional<ShopOpsFundCtx> maybe(const Json& value);
    bool valid() const;
    ShopOpsUnit unit() const;
    Json toJson() const;
    bool operator==(const ShopOpsFundCtx&) const = default;
};

// The order context of the forced refund form.
struct ShopOpsOrderCtx {
    QString merchantid;
    QString orderid;
    QString currency;
    QString cap;  // the most that may be refunded, in minor units
    std::optional<int> decimals;

    static std::optional<ShopOpsOrderCtx> maybe(const Json& value);
    bool valid() const;
    ShopOpsUnit unit() const;
    Json toJson() const;
    bool operator==(const ShopOpsOrderCtx&) const = default;
};

// A percentage typed by an operator ("2.5", up to two decimals, at most 30) as
// basis points.
std::optional<int> shopOpsBpsParse(const QString& text);
// Basis points as a percentage with two decimals: 250 gives "2.50".
QString shopOpsBpsText(int bps);
// The date-time's own calendar day as yyyy-mm-dd (no zone conversion).
QString adminShopUtcDay(const QDateTime& time);

}  // namespace zk
