/*
 * Reads the store's pay methods from a list reply, filling gaps with defaults that keep a method
 * usable. listOf passes each row to fromJson and drops those whose state reads 0.
 */
#include "models/shop/shop_pay_method.h"

#include "models/shop/shop_read.h"

namespace zk {

namespace shop_pay_method_detail {

QString text(const Json& value, const char* key) { return shop_read::str(shop_read::at(value, key)).trimmed(); }

// An absent or blank id becomes "0", the value isStoreRow takes as the whole store.
QString idOr0(const Json& value, const char* key) {
    const QString id = text(value, key);
    return id.isEmpty() ? QStringLiteral("0") : id;
}

// True, 1 or "1"; absent or null: the fallback.
bool flagOr(const Json& value, const char* key, bool fallback) {
    if (!shop_read::has(value, key)) return fallback;
    const Json& v = shop_read::at(value, key);
    // Of the text forms only "1" counts as true, so "true" reads false; other types are left to
    // shop_read::flag.
    if (v.is_string()) return v.get<std::string>() == "1";
    return shop_read::flag(v);
}

}  // namespace shop_pay_method_detail

ShopPayMethod ShopPayMethod::fromJson(const Json& value) {
    namespace d = shop_pay_method_detail;
    ShopPayMethod m;
    m.pmid = d::text(value, "pmid");
    m.locationid = d::idOr0(value, "locationid");
    m.method = shop_read::integer(shop_read::at(value, "method"));
    m.asset = d::text(value, "asset");
    m.symbol = d::text(value, "symbol");
    m.networkName = d::text(value, "network_name");
    const Json& qr = shop_read::map(shop_read::at(value, "qr"));
    m.qrKind = shop_read::integer(shop_read::at(qr, "kind"));
    m.qrLabel = d::text(qr, "label");
    // A row without a state counts as on. Reading it as 0 would make listOf drop it.
    m.state = shop_read::has(value, "state") ? shop_read::integer(shop_read::at(value, "state")) : 1;
    m.available = d::flagOr(value, "available", true);
    m.unavailableReason = d::text(value, "unavailable_reason");
    return m;
}

QList<ShopPayMethod> ShopPayMethod::listOf(const Json& reply) {
    QList<ShopPayMethod> out;
    for (const Json& row : shop_read::list(shop_read::at(reply, "methods"))) {
        ShopPayMethod m = fromJson(row);
        // Filtered after parsing, so the default of 1 has already been applied to rows without a
        // state.
        if (m.state != 0) out.append(std::move(m));
    }
    return out;
}

}  // namespace zk
