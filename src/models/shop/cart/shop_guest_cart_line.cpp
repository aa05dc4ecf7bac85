/*
 * Moves a guest's cart line between its short-keyed stored form and the long-keyed form sent to
 * the server cart. fromJson refuses a line without its core fields and gives the others defaults,
 * and toJson leaves out empty picks, zero delivery and a true checked because those defaults
 * restore them. toRequest writes picks and checked in every case and leaves out "at".
 */
#include "models/shop/cart/shop_guest_cart_line.h"

#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

namespace zk {

std::optional<ShopGuestCartLine> ShopGuestCartLine::fromJson(const Json& value) {
    namespace rd = shop_read;
    if (!value.is_object()) return std::nullopt;
    ShopGuestCartLine line;
    line.id = rd::str(rd::at(value, "id"));
    line.merchantid = rd::str(rd::at(value, "m"));
    line.productid = rd::str(rd::at(value, "p"));
    line.qty = rd::str(rd::at(value, "qty"));
    // milli serves only as a test here; the quantity keeps the text it was stored with.
    if (line.id.isEmpty() || line.merchantid.isEmpty() || line.productid.isEmpty() || !ShopQty::milli(line.qty))
        return std::nullopt;
    line.locationid = rd::strOrEmpty(value, "l", QStringLiteral("0"));
    line.skuid = rd::strOrEmpty(value, "s", QStringLiteral("0"));
    const Json& picks = rd::at(value, "picks");
    if (picks.is_object()) line.picks = picks;
    const Json& d = rd::at(value, "d");
    // A value that isn't an integer is ignored and delivery stays 0.
    if (d.is_number_integer()) line.delivery = d.get<qint64>();
    const Json& at = rd::at(value, "at");
    if (at.is_number_integer()) line.at = at.get<qint64>();
    const Json& c = rd::at(value, "c");
    // Only an explicit false unchecks the line; null or a number leaves it checked.
    line.checked = !(c.is_boolean() && !c.get<bool>());
    return line;
}

Json ShopGuestCartLine::toJson() const {
    Json out = Json::object();
    out["id"] = toStd(id);
    out["m"] = toStd(merchantid);
    out["l"] = toStd(locationid);
    out["p"] = toStd(productid);
    out["s"] = toStd(skuid);
    if (picks.is_object() && !picks.empty()) out["picks"] = picks;
    out["qty"] = toStd(qty);
    if (delivery != 0) out["d"] = delivery;
    if (!checked) out["c"] = false;
    out["at"] = at;
    return out;
}

Json ShopGuestCartLine::toRequest() const {
    Json out = Json::object();
    out["itemid"] = toStd(id);
    out["merchantid"] = toStd(merchantid);
    out["locationid"] = toStd(locationid);
    out["productid"] = toStd(productid);
    out["skuid"] = toStd(skuid);
    out["picks"] = picks.is_object() ? picks : Json::object();
    out["qty"] = toStd(qty);
    if (delivery != 0) out["delivery"] = delivery;
    out["checked"] = checked;
    return out;
}

}  // namespace zk
