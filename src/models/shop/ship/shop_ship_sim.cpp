/*
 * Reads the server's template list and simulation answer from JSON, and turns typed quantity,
 * amount, distance and address text into the JSON body of a simulation request. The check
 * functions return nullopt for text they refuse, and shopShipSimDest runs the distance check
 * itself for local delivery. shopShipSimBody then joins the lines and the destination without
 * checking them, so the checks have to come first. No fee is computed here.
 */
#include "models/shop/ship/shop_ship_sim.h"

#include "core/text/shop_money.h"
#include "models/shop/ship/shop_ship_read.h"

#include <QRegularExpression>

namespace zk {

namespace shop_ship_sim_detail {
using shop_ship_read::at;
using shop_ship_read::flag;
using shop_ship_read::integer;
using shop_ship_read::list;
using shop_ship_read::m;
using shop_ship_read::n;
using shop_ship_read::text;
}  // namespace shop_ship_sim_detail

ShopShipTplList ShopShipTplList::fromJson(const Json& value) {
    namespace d = shop_ship_sim_detail;
    ShopShipTplList out;
    for (const Json& item : d::list(d::at(value, "tpls"))) out.tpls.append(ShopShipTpl::fromJson(item));
    out.max = d::integer(d::at(value, "max"));
    return out;
}

std::optional<ShopShipTpl> ShopShipTplList::find(const QString& tplid) const {
    // The first match wins, and the caller gets a copy, so editing it leaves the list as it was.
    for (const ShopShipTpl& t : tpls) {
        if (t.tplid == tplid) return t;
    }
    return std::nullopt;
}

Json ShopShipSimLine::toJson() const {
    Json j = Json::object();
    j["productid"] = toStd(productid);
    j["skuid"] = toStd(skuid);
    j["qty"] = toStd(qty);
    j["amount"] = toStd(amount);
    return j;
}

ShopShipGroup ShopShipGroup::fromJson(const Json& value) {
    namespace d = shop_ship_sim_detail;
    ShopShipGroup g;
    g.name = d::text(d::at(value, "name"));
    g.items = d::n(d::at(value, "items"));
    g.weightGrams = d::n(d::at(value, "weight_g"));
    g.base = d::n(d::at(value, "base"));
    g.add = d::n(d::at(value, "add"));
    g.pack = d::n(d::at(value, "pack"));
    g.fee = d::n(d::at(value, "fee"));
    g.match = d::text(d::at(value, "match"));
    g.free = d::flag(d::at(value, "free"));
    return g;
}

ShopShipSimResult ShopShipSimResult::fromJson(const Json& value) {
    namespace d = shop_ship_sim_detail;
    ShopShipSimResult r;
    const Json& ok = d::at(value, "ok");
    // An absent or null "ok" counts as success; only a value that is present is read as a flag.
    r.ok = ok.is_null() || d::flag(ok);
    r.fee = d::n(d::at(value, "fee"));
    for (const Json& item : d::list(d::at(value, "groups"))) r.groups.append(ShopShipGroup::fromJson(item));
    r.key = d::text(d::at(value, "key"));
    const Json& args = d::at(value, "args");
    // Anything but an object becomes an empty one, so why() has an object to look in.
    r.args = args.is_object() ? args : Json::object();
    return r;
}

QString ShopShipSimResult::why() const {
    return shop_ship_sim_detail::text(shop_ship_sim_detail::at(args, "why"));
}

// The lookahead refuses zero however it is written, such as 0, 000 or 0.00, while 0.5 passes.
// Apart from trimming the text comes back as typed: 007 stays 007 and 1.50 keeps its last zero.
std::optional<QString> shopShipSimQty(const QString& typed) {
    // ASCII digit ranges, as the quantity field reads: no other script's digits, whatever the options.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("(?!0+(\\.0+)?$)[0-9]{1,9}(\\.[0-9]{1,3})?")));
    const QString t = typed.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    return t;
}

std::optional<QString> shopShipSimAmount(const QString& typed, const QString& currency) {
    // An empty string is a valid answer here and differs from nullopt, so callers must test the
    // optional and not the text.
    if (typed.trimmed().isEmpty()) return QString();
    return ShopMoney::parse(typed, currency);
}

std::optional<qint64> shopShipSimDistance(const QString& typed) {
    // As many characters as the field takes, leading zeros too, so a text the field refuses never runs.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{1,%1}").arg(ShopShipSimLimits::kDistanceMaxLen)));
    const QString t = typed.trimmed();
    if (!digits.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // Eight digits can reach 99999999, so the pattern alone does not keep the range: 10000000
    // passes and 10000001 is refused.
    if (!ok || v < 0 || v > ShopShipSimLimits::kDistanceMax) return std::nullopt;
    return v;
}

std::optional<Json> shopShipSimDest(int delivery, const QString& country, const QString& region1Id,
                                    const QString& postcode, const QString& distance) {
    Json j = Json::object();
    // Only local delivery can fail; every other delivery value takes the address form below, and
    // its distance text is ignored.
    if (delivery == 2) {
        const auto m = shopShipSimDistance(distance);
        if (!m) return std::nullopt;
        j["distance_m"] = *m;
        return j;
    }
    j["country"] = toStd(country);
    j["region1_id"] = region1Id.isEmpty() ? std::string("0") : toStd(region1Id);
    j["postcode"] = toStd(postcode.trimmed());
    return j;
}

Json shopShipSimBody(const QString& merchantid, int delivery, const QList<ShopShipSimLine>& lines, const Json& dest) {
    Json list = Json::array();
    for (const ShopShipSimLine& line : lines) list.push_back(line.toJson());
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["delivery"] = delivery;
    j["lines"] = std::move(list);
    j["dest"] = dest;
    return j;
}

}  // namespace zk
