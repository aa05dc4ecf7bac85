/*
 * Answers price quotes for a test shop and invents the extra choices (options, a set, input
 * fields) that two of its products offer. extrasOf builds those choices from the current product
 * list; extend copies them into a product's detail, and addsOf checks a buyer's picks against the
 * same data, so what is shown and what is priced agree. quote validates the request step by step,
 * turns the picks into add-on rows and leaves the final price to the shop's price peer. Which two
 * products carry extras is worked out anew at each call.
 */
#include "peer/shop_quote_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_peer.h"

#include <QRegularExpression>

#include <optional>

namespace zk::peer {

namespace shop_quote_peer_detail {

// Numbers come back as their JSON text, so an id sent as 111 equals one sent as "111". A missing
// key, a null or a map that is no object gives an empty text.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// A missing or unreadable n counts as 0, which makes the pick add nothing to the price.
qint64 count(const Json& map) {
    const auto it = map.is_object() ? map.find("n") : map.end();
    if (it == map.end()) return 0;
    if (it->is_number_integer()) return it->get<qint64>();
    return text(map, "n").toLongLong();
}

// Returns a reference so callers can loop without copying; map must therefore outlive the result.
// The shared empty array stands in when the key is missing or holds no array.
const Json& listAt(const Json& map, const char* key) {
    static const Json empty = Json::array();
    const auto it = map.is_object() ? map.find(key) : map.end();
    return it != map.end() && it->is_array() ? *it : empty;
}

SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

// Thousandths of a quantity of up to three decimals; none otherwise.
std::optional<qint64> milli(const QString& qty) {
    // Takes up to 12 digits before the point, which leaves room for the factor of 1000 in a
    // qint64.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{0,3}))?$"));
    const QRegularExpressionMatch m = re.match(qty.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // The decimals are padded on the right before they are read: "1.5" gives 1000 + 500 = 1500,
    // and "2" gives 2000.
    return m.captured(1).toLongLong() * 1000 + m.captured(2).leftJustified(3, QLatin1Char('0')).toLongLong();
}

Json option(const char* id, const char* name, qint64 add, bool dflt = false) {
    return Json{{"optid", id}, {"name", name}, {"add_price", std::to_string(add)}, {"dflt", dflt}, {"available", true}};
}

// The name of the option optid among groups.
std::string nameOf(const Json& groups, const QString& optid) {
    // Searches in the same order as addOf and also stops at the first match, so name and price
    // come from the same option.
    for (const Json& g : groups)
        for (const Json& o : listAt(g, "options"))
            if (text(o, "optid") == optid) return o.value("name", std::string());
    return {};
}

// The add_price of the option optid among groups; none when no group has it.
std::optional<qint64> addOf(const Json& groups, const QString& optid) {
    for (const Json& g : groups)
        for (const Json& o : listAt(g, "options"))
            if (text(o, "optid") == optid) return text(o, "add_price").toLongLong();
    // None differs from 0 here: a free option is valid, an unknown one makes the picks invalid.
    return std::nullopt;
}

}  // namespace shop_quote_peer_detail

// Depends on the order and stock of the shop's products, so the answer can change when a test
// changes them. Empty when no product fits.
QString ShopQuotePeer::withCombo() const {
    // The first product of the shop that is in stock, priced in ringgit.
    for (const ShopPeer::Product& p : m_shop->products())
        if (p.merchantid == merchant() && p.stock != QLatin1String("out") && p.currency != QLatin1String("PTS"))
            return p.productid;
    return {};
}

// Skips the product withCombo chose, so one product never has both sets of extras. It asks for
// more than one sku because extrasOf ties the gift wrap to the last sku alone.
QString ShopQuotePeer::withInputs() const {
    const QString first = withCombo();
    for (const ShopPeer::Product& p : m_shop->products())
        if (p.merchantid == merchant() && p.productid != first && p.stock != QLatin1String("out") &&
            p.currency != QLatin1String("PTS") && p.skus.size() > 1)
            return p.productid;
    return {};
}

bool ShopQuotePeer::hasPicks(const QString& merchantid, const QString& productid) const {
    // The test for an empty id is needed because withCombo and withInputs answer with an empty
    // text when they find nothing, which would otherwise match.
    return merchantid == merchant() && !productid.isEmpty() && (productid == withCombo() || productid == withInputs());
}

Json ShopQuotePeer::extrasOf(const QString& productid) const {
    namespace d = shop_quote_peer_detail;
    Json out = Json::object();
    if (productid == withCombo()) {
        out["optgroups"] = Json::array(
            {Json{{"ogid", "11"}, {"name", "Sugar"}, {"pick", 1}, {"min_n", 1}, {"max_n", 1},
                  {"options", Json::array({d::option("111", "Less sugar", 0, true), d::option("112", "No sugar", 0),
                                           d::option("113", "Extra sweet", 20)})}},
             Json{{"ogid", "12"}, {"name", "Add-ons"}, {"pick", 2}, {"min_n", 0}, {"max_n", 3}, {"unit_max", 2},
                  {"options", Json::array({d::option("121", "Extra shot", 150), d::option("122", "Oat milk", 200),
                                           d::option("123", "Grass jelly", 100)})}}});
        // The set's drink and snack are the shop's own products.
        Json items = Json::array();
        // Up to three other products fill the set, at add prices of 0, 100 and 200; the first is
        // the default.
        int taken = 0;
        for (const ShopPeer::Product& p : m_shop->products()) {
            if (p.merchantid != merchant() || p.productid == productid || p.currency == QLatin1String("PTS")) continue;
            const bool first = taken == 0;
            Json item{{"skuid", toStd(p.skus.first().skuid)}, {"title", toStd(p.title.en)},
                      {"spec_label", "Small"},           {"add_price", std::to_string(taken * 100)},
                      {"dflt", first},                   {"available", true}};
            // Just the first item has options of its own, so addsOf turns down options sent with
            // any other item of the set.
            if (first) {
                item["with_opts"] = true;
                item["optgroups"] = Json::array({Json{{"ogid", "31"}, {"name", "Ice"}, {"pick", 1}, {"min_n", 1}, {"max_n", 1},
                                                      {"options", Json::array({d::option("311", "Normal ice", 0, true),
                                                                               d::option("312", "Less ice", 0),
                                                                               d::option("313", "Hot", 0)})}}});
            }
            items.push_back(std::move(item));
            if (++taken == 3) break;
        }
        out["combo"] = Json{{"groups", Json::array({Json{{"cgid", "21"}, {"name", "Make it a set"}, {"min_n", 0},
                                                         {"max_n", 2}, {"repeat", false}, {"items", items}}})}};
        out["inputs"] = Json::array({Json{{"inid", "41"}, {"type", "text"}, {"label", "Name on the cup"},
                                          {"required", false}, {"hint", "Aminah"}, {"add_price", "0"}, {"max_len", 12}}});
    } else if (productid == withInputs()) {
        // withInputs has just found this product in the same shop, so the pointer is used without
        // a check.
        const ShopPeer::Product* p = m_shop->product(merchant(), productid);
        out["optgroups"] = Json::array({Json{{"ogid", "13"}, {"name", "Gift wrap"}, {"pick", 1}, {"min_n", 0}, {"max_n", 1},
                                             {"skus", Json::array({toStd(p->skus.last().skuid)})},
                                             {"options", Json::array({d::option("131", "Gift box", 300)})}}});
        out["inputs"] = Json::array(
            {Json{{"inid", "42"}, {"type", "number"}, {"label", "Candles"}, {"required", true}, {"min", "0"}, {"max", "99"},
                  {"unit", "pcs"}, {"add_price", "0"}},
             Json{{"inid", "43"}, {"type", "date"}, {"label", "Collect on"}, {"required", true}, {"days_min", 1},
                  {"days_max", 14}, {"add_price", "0"}}});
    }
    return out;
}

void ShopQuotePeer::extend(const QString& merchantid, const QString& productid, Json& detail) const {
    if (!hasPicks(merchantid, productid)) return;
    const Json extras = extrasOf(productid);
    // An extra replaces a field of the same name that detail already has.
    for (auto it = extras.begin(); it != extras.end(); ++it) detail[it.key()] = it.value();
}

// Turns picks into rows of kind, id, name, price for one and count. A single unknown option, item
// or input makes the whole answer none, so no partial price can result.
std::optional<Json> ShopQuotePeer::addsOf(const QString& productid, const Json& picks) const {
    namespace d = shop_quote_peer_detail;
    const Json extras = extrasOf(productid);
    Json out = Json::array();
    auto add = [&out](const char* kind, const QString& id, const std::string& name, qint64 each, qint64 n) {
        out.push_back(Json{{"kind", kind}, {"id", toStd(id)}, {"name", name}, {"each", std::to_string(each)}, {"n", n}});
    };
    for (const Json& o : d::listAt(picks, "options")) {
        const QString optid = d::text(o, "optid");
        const std::optional<qint64> each = d::addOf(d::listAt(extras, "optgroups"), optid);
        if (!each) return std::nullopt;
        add("option", optid, d::nameOf(d::listAt(extras, "optgroups"), optid), *each, d::count(o));
    }
    // A named copy, because item below points into it and must stay valid until its row is added.
    const Json combo = extras.value("combo", Json::object());
    for (const Json& c : d::listAt(picks, "combo")) {
        const Json* item = nullptr;
        for (const Json& g : d::listAt(combo, "groups"))
            if (d::text(g, "cgid") == d::text(c, "cgid"))
                for (const Json& i : d::listAt(g, "items"))
                    if (d::text(i, "skuid") == d::text(c, "skuid")) item = &i;
        if (!item) return std::nullopt;
        // The item's own options are folded into its price for one: an add price of 100 with two
        // options of 50 makes each 200, which is later multiplied by the item's count.
        qint64 each = d::text(*item, "add_price").toLongLong();
        for (const Json& o : d::listAt(c, "options")) {
            const std::optional<qint64> extra = d::addOf(d::listAt(*item, "optgroups"), d::text(o, "optid"));
            if (!extra) return std::nullopt;
            each += *extra * d::count(o);
        }
        add("combo", d::text(c, "skuid"), item->value("title", std::string()), each, d::count(c));
    }
    for (const Json& in : d::listAt(picks, "inputs")) {
        const Json* field = nullptr;
        for (const Json& f : d::listAt(extras, "inputs"))
            if (d::text(f, "inid") == d::text(in, "inid")) field = &f;
        if (!field) return std::nullopt;
        // An input counts once, at its field's price; what the buyer typed has no influence here.
        add("input", d::text(in, "inid"), field->value("label", std::string()), d::text(*field, "add_price").toLongLong(), 1);
    }
    return out;
}

// Sums each times n for one unit of the product, without regard to the quantity ordered: one
// "Extra sweet" at 20 and two "Extra shot" at 150 make 320. Invalid picks stay none instead of
// becoming 0.
std::optional<qint64> ShopQuotePeer::addOnOf(const QString& productid, const Json& picks) const {
    const std::optional<Json> adds = addsOf(productid, picks);
    if (!adds) return std::nullopt;
    qint64 unit = 0;
    for (const Json& a : *adds) unit += shop_quote_peer_detail::text(a, "each").toLongLong() * a.value("n", qint64(0));
    return unit;
}

SealedReply ShopQuotePeer::quote(const SealedCall& call) {
    namespace d = shop_quote_peer_detail;
    const Json& body = call.body;
    // Recorded before any check, so requests that fail are kept too, including those refused by
    // failQuotes.
    bodies.append(body);
    if (failQuotes) return d::failure("shop.busy");
    const QString merchantid = d::text(body, "merchantid"), productid = d::text(body, "productid");
    const ShopPeer::Product* p = m_shop->product(merchantid, productid);
    if (!p || m_shop->gone(*p)) return d::failure("shop.not_found");
    const QString skuid = d::text(body, "skuid");
    const auto sku = std::find_if(p->skus.begin(), p->skus.end(), [&](const ShopPeer::Sku& k) { return k.skuid == skuid; });
    // The skuid "0" is accepted in place of a real id when the product has exactly one sku, as
    // there is nothing to choose; first() on the next line then has an element to return.
    if (sku == p->skus.end() && !(skuid == QLatin1String("0") && p->skus.size() == 1)) return d::failure("shop.sku_gone");
    const ShopPeer::Sku& picked = sku == p->skus.end() ? p->skus.first() : *sku;
    const std::optional<qint64> qty = d::milli(d::text(body, "qty"));
    // An unreadable quantity and a quantity of zero are refused alike.
    if (!qty || *qty <= 0) return d::failure("shop.bad_qty");

    const std::optional<Json> adds = addsOf(productid, body);
    if (!adds) return d::failure("shop.pick_invalid");
    // Keeps the part before "_" in lower case, so "zh_CN" becomes "zh"; anything but zh or ms
    // falls back to en below.
    const QString lang = QString::fromUtf8(call.request.header("lang")).section(QLatin1Char('_'), 0, 0).toLower();
    // The quantity goes over in thousandths, so a request for "2" is passed as 2000.
    const std::optional<Json> price = m_shop->prices.price(ShopPricePeer::Line{
        merchantid, productid, picked.skuid, d::text(body, "locationid"), *qty, call.session.sn, *adds, std::nullopt,
        lang == QLatin1String("zh") || lang == QLatin1String("ms") ? lang : QStringLiteral("en")});
    if (!price) return d::failure("shop.sku_gone");
    return SealedReply::success(Json{{"price", *price}});
}

}  // namespace zk::peer
