/*
 * Reads stock pools, their bindings and their change log from JSON, and builds the JSON that saves
 * one pool. Each reader passes its input through rd::map and then takes the fields one by one,
 * with nested lists going through rd::listOf and the element's own fromJson. Ids, quantities and
 * versions are held as text. The version read with a pool goes back out unchanged in toWrite, next
 * to the edited fields. Pages are joined by append, which returns a new page and changes neither
 * input.
 */
#include "models/shop/common/shop_stock_pool.h"

#include "models/shop/common/shop_read.h"

#include <QSet>

namespace zk {

namespace rd = shop_read;

namespace shop_stock_pool_detail {

// Ids and quantities are never empty.
QString textOr(const Json& m, const char* key, const char* fallback) {
    return rd::strOrEmpty(m, key, QString::fromLatin1(fallback));
}

}  // namespace shop_stock_pool_detail

namespace pool_detail = shop_stock_pool_detail;

ShopStockBind ShopStockBind::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopStockBind b;
    b.bindid = rd::str(rd::at(m, "bindid"));
    b.src = rd::intOr(m, "src", 1);
    b.srcid = rd::str(rd::at(m, "srcid"));
    b.productid = pool_detail::textOr(m, "productid", "0");
    b.title = rd::str(rd::at(m, "title"));
    b.label = rd::str(rd::at(m, "label"));
    b.locationid = pool_detail::textOr(m, "locationid", "0");
    b.factor = pool_detail::textOr(m, "factor", "1");
    return b;
}

QString ShopStockBind::text() const {
    // The separator goes through fromUtf8 because the middle dot takes two bytes in UTF-8; a
    // Latin-1 reading would show two characters.
    return label.isEmpty() ? title : title + QString::fromUtf8(" \u00b7 ") + label;
}

ShopStockItem ShopStockItem::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopStockItem s;
    s.stockid = pool_detail::textOr(m, "stockid", "0");
    s.locationid = pool_detail::textOr(m, "locationid", "0");
    s.name = rd::str(rd::at(m, "name"));
    s.dedicated = rd::flag(rd::at(m, "dedicated"));
    s.mode = rd::intOr(m, "mode", 1);
    s.qty = pool_detail::textOr(m, "qty", "0");
    s.held = pool_detail::textOr(m, "held", "0");
    s.sold = pool_detail::textOr(m, "sold", "0");
    // The rule stays unset unless the reply holds an object, which keeps "no rule" apart from a
    // rule full of defaults. The slot rule below is read the same way.
    if (rd::at(m, "reset").is_object()) s.reset = ShopStockReset::fromJson(rd::at(m, "reset"));
    s.nextResetMs = rd::integer(rd::at(m, "next_reset_ms"));
    if (rd::at(m, "slot").is_object()) s.slot = ShopSlotRule::fromJson(rd::at(m, "slot"));
    s.rgid = pool_detail::textOr(m, "rgid", "0");
    s.oversell = rd::flag(rd::at(m, "oversell"));
    s.shipDays = rd::integer(rd::at(m, "ship_days"));
    s.showLeft = pool_detail::textOr(m, "show_left", "0");
    s.lowAt = pool_detail::textOr(m, "low_at", "0");
    s.low = rd::flag(rd::at(m, "low"));
    s.debt = rd::str(rd::at(m, "debt"));
    s.state = rd::intOr(m, "state", 1);
    s.version = pool_detail::textOr(m, "version", "0");
    s.binds = rd::listOf<ShopStockBind>(rd::at(m, "binds"), ShopStockBind::fromJson);
    // Read from its own field, not taken from the length of binds, so the two may differ.
    s.bindsTotal = rd::integer(rd::at(m, "binds_total"));
    s.updateMs = rd::integer(rd::at(m, "update_ms"));
    return s;
}

QString ShopStockItem::title() const {
    if (!name.isEmpty()) return name;
    // first() must not be called on an empty list, so a pool with neither name nor bindings gets
    // an empty title.
    return binds.isEmpty() ? QString() : binds.first().text();
}

Json ShopStockItem::toWrite(const QString& merchantid) const {
    Json out = Json::object();
    out["merchantid"] = toStd(merchantid);
    out["locationid"] = toStd(locationid);
    // isNew also accepts an empty stockid, and both forms go out as "0".
    out["stockid"] = isNew() ? "0" : toStd(stockid);
    out["version"] = toStd(version);
    out["name"] = toStd(name.trimmed());
    out["mode"] = mode;
    if (isNew()) out["qty"] = toStd(shopQtyTrim(qty));
    // The mode alone decides which rule is sent. A reset rule still held after a switch to mode 3
    // goes out as null, and mode 2 without a rule sends a default one.
    out["reset"] = mode == 2 ? reset.value_or(ShopStockReset{}).toJson() : Json();
    // Copied out because both the slot and the resource group depend on it. In mode 3 with rgid
    // "7", an empty cap sends "7" and a cap of "10" sends "0".
    const ShopSlotRule rule = slot.value_or(ShopSlotRule{});
    out["slot"] = mode == 3 ? rule.toJson() : Json();
    // A slot rule with its own capacity needs no resource group.
    out["rgid"] = mode == 3 && rule.cap.isEmpty() ? toStd(rgid) : "0";
    out["oversell"] = (mode == 1 || mode == 2) && oversell;
    out["ship_days"] = shipDays;
    out["show_left"] = toStd(shopQtyTrim(showLeft));
    out["low_at"] = toStd(shopQtyTrim(lowAt));
    out["state"] = state;
    return out;
}

ShopStockPage ShopStockPage::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    // The braces fill the fields in the order they are declared. count and max share a type, so
    // swapping them in the struct would compile and mix them up here.
    return ShopStockPage{rd::listOf<ShopStockItem>(rd::at(m, "items"), ShopStockItem::fromJson),
                         rd::str(rd::at(m, "next")), rd::integer(rd::at(m, "count")), rd::integer(rd::at(m, "max"))};
}

ShopStockPage ShopStockPage::append(const ShopStockPage& nextPage) const {
    // The cursor and counts come from the newer page, so the next request continues from there.
    ShopStockPage out{items, nextPage.next, nextPage.count, nextPage.max};
    QSet<QString> seen;
    for (const ShopStockItem& item : items) seen.insert(item.stockid);
    for (const ShopStockItem& item : nextPage.items) {
        if (seen.contains(item.stockid)) continue;
        // Recording the id here also drops repeats inside the new page: held 1, 2 and incoming 2,
        // 3, 3 give 1, 2, 3. The row already held wins over the incoming one.
        seen.insert(item.stockid);
        out.items.append(item);
    }
    return out;
}

ShopStockLog ShopStockLog::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopStockLog l;
    l.logid = rd::str(rd::at(m, "logid"));
    l.delta = pool_detail::textOr(m, "delta", "0");
    l.qtyAfter = pool_detail::textOr(m, "qty_after", "0");
    l.reason = rd::integer(rd::at(m, "reason"));
    l.note = rd::str(rd::at(m, "note"));
    l.actorSn = rd::str(rd::at(m, "actor_sn"));
    l.actorName = rd::str(rd::at(m, "actor_name"));
    l.slotMs = rd::integer(rd::at(m, "slot_ms"));
    l.createMs = rd::integer(rd::at(m, "create_ms"));
    return l;
}

QString ShopStockLog::deltaText() const {
    // The sign is judged from the text, without parsing. An absent delta was read as "0", so it
    // never turns into a lone plus.
    if (delta.startsWith(QLatin1Char('-')) || delta == QLatin1String("0")) return delta;
    return QLatin1Char('+') + delta;
}

ShopStockLogPage ShopStockLogPage::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopStockLogPage{rd::listOf<ShopStockLog>(rd::at(m, "items"), ShopStockLog::fromJson),
                            rd::flag(rd::at(m, "more"))};
}

}  // namespace zk
