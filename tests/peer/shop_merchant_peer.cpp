/*
 * Answers the merchant's product calls from JSON records held in memory. A call enters through
 * answer, which counts it and checks session, store and rights before it hands over to list, get,
 * check, save or the fixed capability answer. The records are copied in from the market the first
 * time they are needed and live in m_items, with m_at giving a product's position there. save is
 * the call that rewrites a whole record: it swaps the client's temporary references for server
 * ids, stores the result and then passes the original body to the stock peer.
 */
#include "peer/shop_merchant_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_peer.h"
#include "peer/shop_product_peer.h"
#include "peer/shop_stock_peer.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace zk::peer {

namespace shop_merchant_peer_detail {

// install adds "/api/v1" in front of these, while answer compares them without it. A path added
// here without a branch of its own in answer gets the "meta" reply.
const QStringList kPaths = {
    QStringLiteral("/shop/product/list"),  QStringLiteral("/shop/product/get"),  QStringLiteral("/shop/product/meta"),
    QStringLiteral("/shop/product/check"), QStringLiteral("/shop/product/save"),
};

// Reads a field as text whatever its JSON type: 5 and "5" both give "5", while a missing key, null
// or a map that is no object gives an empty string. Callers can therefore compare ids without
// caring how the client wrote them.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// The same reading as text, for a value already in hand, such as the one an iterator points at.
QString printed(const Json& v) {
    if (v.is_null()) return {};
    return v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump());
}

// Text that is no whole number counts as 0, so "12.5", "abc" and a missing field all read as 0 and
// can't be told apart from a real zero.
qint64 number(const Json& map, const char* key) {
    bool ok = false;
    const qint64 n = text(map, key).toLongLong(&ok);
    return ok ? n : 0;
}

// A server id: a whole number from 1; local references ("d3", "n7") and "0" are not.
bool saved(const QString& id) {
    bool ok = false;
    return id.toLongLong(&ok) > 0 && ok;
}

// Every refusal made through here has the same response code, so the key is what tells one from
// another.
SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

Json labels(const ShopPeer::Labels& l) { return Json{{"zh", toStd(l.zh)}, {"en", toStd(l.en)}, {"ms", toStd(l.ms)}}; }

// Falls back to English when the wanted language is missing or empty; if English is empty too, so
// is the result.
QString labelIn(const Json& labels, const QString& lang) {
    const QString own = text(labels, lang.toLatin1().constData());
    return own.isEmpty() ? text(labels, "en") : own;
}

// Hands back a reference into the map, so edits made while looping over it land in the record
// itself. A missing or wrongly typed list is replaced by an empty one, which then stays in the
// map.
Json& listAt(Json& map, const char* key) {
    if (!map.contains(key) || !map[key].is_array()) map[key] = Json::array();
    return map[key];
}

// Keeps the part before the underscore: "zh_CN" gives "zh". An absent header or another language,
// such as "fr", gives "en".
QString langOf(const SealedCall& call) {
    const QString lang = QString::fromUtf8(call.request.header("lang")).section(QLatin1Char('_'), 0, 0).toLower();
    return lang == QLatin1String("zh") || lang == QLatin1String("ms") ? lang : QStringLiteral("en");
}

// "dim:val;..." by dimension number, as the client keys SKUs of saved ids.
QString specKeyOf(const Json& spec) {
    // The map sorts by number and not by text, so dimension 2 comes before 10: {"10":"5","2":"7"}
    // becomes "2:7;10:5". A SKU without choices has the empty key.
    std::map<qint64, qint64> pairs;
    if (spec.is_object())
        for (auto it = spec.begin(); it != spec.end(); ++it) pairs[toQString(it.key()).toLongLong()] = printed(it.value()).toLongLong();
    QStringList parts;
    for (const auto& [d, v] : pairs) parts << QString::number(d) + QLatin1Char(':') + QString::number(v);
    return parts.join(QLatin1Char(';'));
}

// A binding to exactly one stock pool. Its op is "dedicated"; save changes that to "pool" when the
// SKU joins an existing one.
Json pool(const QString& stockid, qint64 mode, const QString& qty, const QString& factor) {
    return Json{{"op", "dedicated"},
                {"items", Json::array({Json{{"stockid", toStd(stockid)}, {"name", ""}, {"mode", mode}, {"qty", toStd(qty)},
                                            {"factor", toStd(factor)}}})},
                {"overrides", 0}};
}

}  // namespace shop_merchant_peer_detail

// Copies the buyer's products once; later calls return at the flag, so saved changes are not
// overwritten by the seed. It needs a market to read from.
void ShopMerchantPeer::seedOnce() {
    namespace d = shop_merchant_peer_detail;
    if (m_seeded) return;
    m_seeded = true;
    const Json sizeName = Json{{"zh", "规格"}, {"en", "Size"}, {"ms", "Saiz"}};
    for (const ShopPeer::Product& p : m_market->products()) {
        // The last three digits less one: a productid ending in 008 gives 7, which the slot below
        // turns into a draft.
        const qint64 n = p.productid.toLongLong() % 1000 - 1;
        Json media = Json::array();
        for (const QString& k : p.pictureKeys) media.push_back(Json{{"k", toStd(k)}, {"t", 1}, {"th", ""}, {"w", 800}, {"h", 800}});
        Json values = Json::array();
        Json skus = Json::array();
        for (const ShopPeer::Sku& k : p.skus) {
            // values grows by one each round, so its size is the index of the current SKU. This
            // relies on the seed product listing the values of its first dimension in the order of
            // its SKUs, with at least one for each, and on the read coming before the push.
            const Json& v = p.specs[0]["values"][values.size()];
            values.push_back(Json{{"valid", toStd(k.spec)},
                                  {"name", Json{{"zh", v["name"]}, {"en", v["name"]}, {"ms", v["name"]}}},
                                  {"opt", 0},
                                  {"image", nullptr},
                                  {"state", 1}});
            // "low" takes the amount the buyer's side shows as left; a SKU that is neither out nor
            // low gets 24, well above the limit of 5 that stockOf counts as low.
            const QString qty = k.stock == QLatin1String("out") ? QStringLiteral("0")
                                : k.stock == QLatin1String("low") ? k.left
                                                                  : QStringLiteral("24");
            // The key "1" is the dimid of the single "Size" dimension written into the record
            // below.
            Json spec = Json::object();
            spec["1"] = toStd(k.spec);
            skus.push_back(Json{{"skuid", toStd(k.skuid)}, {"spec", spec}, {"price", toStd(k.price)}, {"points", nullptr},
                                {"list_price", nullptr}, {"barcode", ""}, {"code", ""}, {"image", nullptr},
                                {"weight_g", 0}, {"attrs", Json::object()}, {"deliveries", 1}, {"state", 1},
                                {"stock", d::pool(k.skuid + QStringLiteral("0"), 1, qty, QStringLiteral("1"))}});
        }
        // Listing states spread over the tabs: on, off, review, draft, banned and a partial hold.
        const int slot = static_cast<int>(n % 10);
        // Slots 0 to 4 are plainly on sale. Slot 5 gets state 2 (off) and slot 7 state 0 (draft);
        // slots 6, 8 and 9 keep state 1 but land in review, banned and hold, because tabOf looks
        // at those fields before the state.
        Json record{{"merchantid", toStd(p.merchantid)},
                    {"productid", toStd(p.productid)},
                    {"version", "1"},
                    {"category", toStd(p.category)},
                    {"kind", 1},
                    {"form", 1},
                    {"sections", Json::array()},
                    {"locs", Json::array({"1"})},
                    {"title", d::labels(p.title)},
                    {"subtitle", Json{{"zh", ""}, {"en", ""}, {"ms", ""}}},
                    {"media", media},
                    {"desc", Json::object()},
                    {"specs", Json::array({Json{{"dimid", "1"}, {"name", sizeName}, {"attr", ""}, {"values", values}}})},
                    {"skus", skus},
                    {"currency", toStd(p.currency)},
                    {"state", slot == 5 ? 2 : slot == 7 ? 0 : 1},
                    {"audit", slot == 6 ? 1 : 0},
                    {"ban", slot == 8 ? 1 : 0},
                    {"hold", 0},
                    {"hold_locs", slot == 9 ? Json::array({"1"}) : Json::array()},
                    {"rev", 1}};
        // The size before the append is the new item's position. An index is kept and not a
        // pointer, since a growing list may move its items; removing or reordering items would
        // make the stored positions wrong.
        m_at.insert(p.merchantid + QLatin1Char(':') + p.productid, m_items.size());
        m_items.append(Item{p.merchantid, p.productid, std::move(record)});
    }
}

// The pointer leads into m_items and is good only until the next append. It is null when the store
// has no such product.
ShopMerchantPeer::Item* ShopMerchantPeer::item(const QString& merchantid, const QString& productid) {
    seedOnce();
    const auto it = m_at.constFind(merchantid + QLatin1Char(':') + productid);
    return it == m_at.constEnd() ? nullptr : &m_items[*it];
}

// Returns a copy, so a test can keep it across later saves and can't change the stored product
// through it.
std::optional<Json> ShopMerchantPeer::record(const QString& merchantid, const QString& productid) {
    const Item* i = item(merchantid, productid);
    return i ? std::optional<Json>(i->record) : std::nullopt;
}

// Writes the quantity of the SKU's first pool and answers false for an unknown product or an index
// out of range. The product's version stays as it is, so a client that loaded the product earlier
// can still save it.
bool ShopMerchantPeer::setSkuQty(const QString& merchantid, const QString& productid, int sku, const QString& qty) {
    Item* i = item(merchantid, productid);
    if (!i || !i->record["skus"].is_array() || sku < 0 || size_t(sku) >= i->record["skus"].size()) return false;
    Json& stock = i->record["skus"][size_t(sku)]["stock"];
    // A SKU saved without stock has no pool to write to, so it gets one with an id of its own
    // first.
    if (!stock.is_object() || !stock["items"].is_array() || stock["items"].empty())
        stock = shop_merchant_peer_detail::pool(QString::number(m_nextId++), 1, qty, QStringLiteral("1"));
    stock["items"][0]["qty"] = toStd(qty);
    return true;
}

// The order of the tests decides: a ban outranks a hold, a hold outranks a review, and the state
// counts last. Each product therefore falls in exactly one tab, which list needs for its totals. A
// hold at a single place is enough for "hold".
QString ShopMerchantPeer::tabOf(const Json& record) {
    namespace d = shop_merchant_peer_detail;
    if (d::number(record, "ban") != 0) return QStringLiteral("banned");
    if (d::number(record, "hold") != 0 || (record.contains("hold_locs") && !record["hold_locs"].empty()))
        return QStringLiteral("hold");
    if (d::number(record, "audit") == 1) return QStringLiteral("review");
    const qint64 state = d::number(record, "state");
    return state == 0 ? QStringLiteral("draft") : state == 1 ? QStringLiteral("on") : QStringLiteral("off");
}

// The list's stock summary: a SKU with nothing left is out, with 5 or fewer low.
Json ShopMerchantPeer::stockOf(const Json& record) {
    namespace d = shop_merchant_peer_detail;
    qint64 out = 0, low = 0, skus = 0;
    for (const Json& sku : record.value("skus", Json::array())) {
        ++skus;
        const Json stock = sku.value("stock", Json::object());
        // A SKU without a pool still counts in "skus" but is neither out nor low.
        if (!stock.is_object() || !stock.contains("items") || !stock["items"].is_array() || stock["items"].empty()) continue;
        const double qty = d::text(stock["items"][0], "qty").toDouble();
        // Only the first pool is looked at. 0 is out, 5 is low, 6 is neither; an empty quantity
        // reads as 0 and so is out.
        if (qty <= 0) ++out;
        else if (qty <= 5) ++low;
    }
    return Json{{"out", out}, {"low", low}, {"skus", skus}};
}

Json ShopMerchantPeer::briefOf(const Item& item, const QString& lang) const {
    namespace d = shop_merchant_peer_detail;
    const Json& r = item.record;
    // -1 means no price seen yet; starting at 0 would pin the minimum to 0. Prices 1200 and 900
    // give 900 and 1200, and a product without SKUs answers 0 for both.
    qint64 lo = -1, hi = 0;
    for (const Json& sku : r.value("skus", Json::array())) {
        const qint64 price = d::text(sku, "price").toLongLong();
        lo = lo < 0 ? price : std::min(lo, price);
        hi = std::max(hi, price);
    }
    const Json media = r.value("media", Json::array());
    return Json{{"stock", stockOf(r)},
                {"version", toStd(d::text(r, "version"))},
                {"productid", toStd(item.productid)},
                {"title", toStd(d::labelIn(r.value("title", Json::object()), lang))},
                {"price_min", std::to_string(std::max<qint64>(0, lo))},
                {"price_max", std::to_string(hi)},
                {"currency", toStd(d::text(r, "currency"))},
                {"kind", r.value("kind", Json(1))},
                {"state", r.value("state", Json(0))},
                {"audit", r.value("audit", Json(0))},
                {"ban", r.value("ban", Json(0))},
                {"hold", r.value("hold", Json(0))},
                {"thumb", media.is_array() && !media.empty() ? media[0] : Json(nullptr)},
                {"hold_locs", r.value("hold_locs", Json::array())},
                {"official", false}};
}

Json ShopMerchantPeer::violationsOf(const Json& form) const {
    namespace d = shop_merchant_peer_detail;
    Json out = Json::array();
    // An empty word switches the check off. Without this return every text would match, since any
    // string contains the empty one.
    if (refuseWord.isEmpty()) return out;
    auto holds = [this](const QString& t) { return t.contains(refuseWord, Qt::CaseInsensitive); };
    for (const char* field : {"title", "subtitle"}) {
        const Json l = form.value(field, Json::object());
        for (const char* lang : {"zh", "en", "ms"})
            if (holds(d::text(l, lang))) {
                out.push_back(Json{{"path", field}, {"key", "shopp_v_word"}, {"args", Json{{"word", toStd(refuseWord)}}}});
                // One violation for each field is enough, even when several languages hold the
                // word.
                break;
            }
    }
    const Json desc = form.value("desc", Json::object());
    // Each block is reported by its own place: the third block under "en" has the path
    // "desc.en[2]". Entries that are no array are passed over.
    if (desc.is_object())
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            if (!it.value().is_array()) continue;
            for (size_t b = 0; b < it.value().size(); ++b)
                if (holds(d::text(it.value()[b], "text")))
                    out.push_back(Json{{"path", "desc." + it.key() + "[" + std::to_string(b) + "]"},
                                       {"key", "shopp_v_word"},
                                       {"args", Json{{"word", toStd(refuseWord)}}}});
        }
    return out;
}

SealedReply ShopMerchantPeer::list(const Json& body, const QString& lang) {
    namespace d = shop_merchant_peer_detail;
    seedOnce();
    const QString merchantid = d::text(body, "merchantid"), tab = d::text(body, "tab");
    const QString section = d::text(body, "section"), category = d::text(body, "category");
    const QString keyword = d::text(body, "keyword").trimmed(), stock = d::text(body, "stock");
    // Pointers into m_items, which hold because nothing is appended while the list is built.
    QList<const Item*> all;
    // Every tab starts at 0, so those without products are still answered.
    std::map<std::string, qint64> counts{{"on", 0}, {"off", 0}, {"review", 0}, {"draft", 0}, {"banned", 0}, {"hold", 0}};
    for (const Item& i : m_items) {
        if (i.merchantid != merchantid) continue;
        const QString itsTab = tabOf(i.record);
        // Counted before any filter, so the tab totals cover the whole store whatever tab, search
        // or page was asked for.
        counts[toStd(itsTab)] += 1;
        if (tab != QLatin1String("all") && itsTab != tab) continue;
        if (!category.isEmpty() && d::text(i.record, "category") != category) continue;
        if (!section.isEmpty()) {
            // A list holds its sections; "0" lists the products in none.
            const Json sections = i.record.value("sections", Json::array());
            // Sections are compared as JSON strings, so a section kept as a number would not
            // match.
            const bool in = section == QLatin1String("0") ? sections.empty()
                                                           : std::find(sections.begin(), sections.end(), Json(toStd(section))) != sections.end();
            if (!in) continue;
        }
        if (!keyword.isEmpty()) {
            const Json t = i.record.value("title", Json::object());
            if (!d::text(t, "zh").contains(keyword, Qt::CaseInsensitive) && !d::text(t, "en").contains(keyword, Qt::CaseInsensitive) &&
                !d::text(t, "ms").contains(keyword, Qt::CaseInsensitive))
                continue;
        }
        const Json summary = stockOf(i.record);
        // One SKU is enough: a product with one SKU out and another low shows up under both
        // filters.
        if (stock == QLatin1String("out") && summary["out"].get<qint64>() == 0) continue;
        if (stock == QLatin1String("low") && summary["low"].get<qint64>() == 0) continue;
        all.append(&i);
    }
    const QString after = d::text(body, "after");
    // The cursor is "o" and the offset of the next item; anything else starts from the top. With
    // 120 matches and a limit of 50 the answers carry "o50", "o100" and then an empty string,
    // which ends the paging.
    const qsizetype from = after.startsWith(QLatin1Char('o')) ? after.mid(1).toLongLong() : 0;
    // A missing limit reads as 0 and is raised to 1, so a caller that leaves it out gets one item
    // a page.
    const qsizetype limit = std::clamp<qint64>(d::number(body, "limit"), 1, 50);
    Json items = Json::array();
    const qsizetype end = std::min(all.size(), from + limit);
    for (qsizetype k = std::max<qsizetype>(0, from); k < end; ++k) items.push_back(briefOf(*all[k], lang));
    Json countMap = Json::object();
    qint64 used = 0;
    for (const auto& [state, n] : counts) {
        // As each product sits in one tab, the sum is the number of products the store holds.
        countMap[state] = n;
        used += n;
    }
    return SealedReply::success(Json{{"items", items},
                                     {"next", end < all.size() ? "o" + std::to_string(end) : std::string()},
                                     {"image_base", "https://img.zemko.test/shop/"},
                                     {"counts", countMap},
                                     {"quota", Json{{"products", 500}, {"used", used}}}});
}

SealedReply ShopMerchantPeer::get(const Json& body) {
    namespace d = shop_merchant_peer_detail;
    const Item* i = item(d::text(body, "merchantid"), d::text(body, "productid"));
    if (!i) return d::failure("shop.not_found");
    // Works on a copy, so the limits, the capabilities and whatever decorateGet adds never reach
    // the stored record or a later save.
    Json out = i->record;
    out["limits"] = Json::object();
    out["caps_effective"] = Json::array();
    for (const char* code : {"specs", "desc", "stock", "inputs", "combo", "options"})
        out["caps_effective"].push_back(Json{{"code", code}, {"effective", true}});
    if (decorateGet) decorateGet(out);
    return SealedReply::success(out);
}

// Runs the same word check as save but stores nothing and gives out no ids.
SealedReply ShopMerchantPeer::check(const Json& body) {
    return SealedReply::success(Json{{"violations", violationsOf(body)}, {"review", "none"}});
}

SealedReply ShopMerchantPeer::save(const Json& body) {
    namespace d = shop_merchant_peer_detail;
    seedOnce();
    saveBodies << body;
    const QString merchantid = d::text(body, "merchantid");
    const QString productid = d::text(body, "productid");
    const bool fresh = productid.isEmpty() || productid == QLatin1String("0");
    // The pointer stays good through the whole save, because only a new product is appended and
    // then held is null.
    Item* held = fresh ? nullptr : item(merchantid, productid);
    if (!fresh && !held) return d::failure("shop.not_found");
    // The version is tested before the texts, so a stale form answers a conflict even when it also
    // holds the refused word.
    if (held && d::text(body, "version") != d::text(held->record, "version")) return d::failure("shop.conflict");
    const Json violations = violationsOf(body);
    if (!violations.empty()) {
        SealedReply refused = d::failure("shop.bad_product");
        refused.map["value"] = Json{{"violations", violations}};
        return refused;
    }
    // The form replaces the whole record: a field the client leaves out is gone after the save,
    // apart from those carried over further down. "intent" is an instruction for this call and is
    // not kept.
    Json record = body;
    record.erase("intent");
    // Empty for a new product, which makes all its inputs, combo groups and SKUs count as new
    // below.
    const Json before = held ? held->record : Json::object();

    // New dimensions and values get ids; renames by the dimension's old reference.
    Json dims = Json::object(), values = Json::object();
    // These hold every reference, changed or not, for rewriting the SKUs; dims and values collect
    // only the changed ones for the reply. With the counter at 700001, dimension "d1" with value
    // "n1" becomes 700001 with 700002, and a SKU's {"d1":"n1"} turns into {"700001":"700002"}.
    QHash<QString, QString> dimRename;
    QHash<QString, QHash<QString, QString>> valueRename;
    for (Json& dim : d::listAt(record, "specs")) {
        const QString oldRef = d::text(dim, "dimid");
        QString id = oldRef;
        if (!d::saved(oldRef)) {
            id = QString::number(m_nextId++);
            dims[toStd(oldRef)] = toStd(id);
            dim["dimid"] = toStd(id);
        }
        dimRename.insert(oldRef, id);
        for (Json& value : d::listAt(dim, "values")) {
            const QString oldValue = d::text(value, "valid");
            QString vid = oldValue;
            if (!d::saved(oldValue)) {
                vid = QString::number(m_nextId++);
                // The reply groups values under the dimension's new id, while valueRename uses the
                // old reference, since that is what the SKUs in this form still name.
                values[toStd(id)][toStd(oldValue)] = toStd(vid);
                value["valid"] = toStd(vid);
            }
            valueRename[oldRef].insert(oldValue, vid);
        }
    }
    // Inputs and combo groups the product did not hold yet are new.
    auto known = [&before](const char* list, const char* field, const Json& in) {
        QSet<QString> ids;
        const Json rows = in.value(list, Json::array());
        if (rows.is_array())
            for (const Json& row : rows) ids.insert(d::text(row, field));
        return ids;
    };
    Json inputs = Json::object(), groups = Json::object();
    const QSet<QString> oldInputs = known("inputs", "inid", before);
    for (Json& input : d::listAt(record, "inputs")) {
        const QString inid = d::text(input, "inid");
        // The test is whether this product held the id before, not whether it looks like a server
        // id, so a numeric id unknown to the product is replaced too.
        if (oldInputs.contains(inid)) continue;
        const QString id = QString::number(m_nextId++);
        inputs[toStd(inid)] = toStd(id);
        input["inid"] = toStd(id);
    }
    // Checked first so that a product without a combo does not get an empty one written into it.
    if (record.contains("combo") && record["combo"].is_object()) {
        const QSet<QString> oldGroups = known("groups", "cgid", before.value("combo", Json::object()));
        for (Json& group : d::listAt(record["combo"], "groups")) {
            const QString cgid = d::text(group, "cgid");
            if (oldGroups.contains(cgid)) continue;
            const QString id = QString::number(m_nextId++);
            groups[toStd(cgid)] = toStd(id);
            group["cgid"] = toStd(id);
        }
    }
    // SKUs by the option-value key of their renamed choices; their stock as the binding it saved as.
    QHash<QString, Json> oldStock;
    for (const Json& sku : before.value("skus", Json::array())) oldStock.insert(d::text(sku, "skuid"), sku.value("stock", Json()));
    Json skus = Json::object();
    for (Json& sku : d::listAt(record, "skus")) {
        Json spec = Json::object();
        const Json given = sku.value("spec", Json::object());
        if (given.is_object())
            for (auto it = given.begin(); it != given.end(); ++it) {
                const QString dimRef = toQString(it.key());
                // References that were not renamed pass through unchanged.
                const QString dimId = dimRename.value(dimRef, dimRef);
                const QString valRef = d::printed(it.value());
                spec[toStd(dimId)] = toStd(valueRename.value(dimRef).value(valRef, valRef));
            }
        sku["spec"] = spec;
        QString skuid = d::text(sku, "skuid");
        // A SKU keeps its id only if this product already had it; a number it never held is
        // replaced like a temporary reference.
        if (!d::saved(skuid) || !oldStock.contains(skuid)) skuid = QString::number(m_nextId++);
        sku["skuid"] = toStd(skuid);
        skus[toStd(d::specKeyOf(spec))] = toStd(skuid);
        const Json change = sku.value("stock", Json());
        const QString op = d::text(change, "op");
        // The form's stock is a request for a change, so it is replaced here by the binding that
        // get will answer.
        if (op == QLatin1String("new")) {
            const Json fresh = change.value("new", Json::object());
            sku["stock"] = d::pool(QString::number(m_nextId++), d::number(fresh, "mode"), d::text(fresh, "qty"), QStringLiteral("1"));
        } else if (op == QLatin1String("pool")) {
            // Joins an existing pool by its stockid. The form gives no quantity for it, so the
            // binding is written with "0".
            Json bound = d::pool(d::text(change, "stockid"), 1, QStringLiteral("0"), d::text(change, "factor"));
            bound["op"] = "pool";
            sku["stock"] = bound;
        } else {
            // With any other op the SKU keeps the stock it had, and quantities sent back in the
            // form are ignored. A SKU new to the product gets an empty binding.
            sku["stock"] = oldStock.value(skuid, Json{{"op", "none"}, {"items", Json::array()}, {"overrides", 0}});
        }
    }
    const QString id = fresh ? QString::number(m_nextProduct++) : productid;
    const qint64 version = held ? d::text(held->record, "version").toLongLong() + 1 : 1;
    record["productid"] = toStd(id);
    record["version"] = std::to_string(version);
    // These belong to the server: whatever the form says about them is overwritten with the
    // previous values, or 0 for a new product.
    for (const char* kept : {"currency", "state", "audit", "ban", "hold", "hold_locs", "rev"})
        record[kept] = before.value(kept, Json(0));
    // A new product has just been given 0 here. tabOf asks whether the field is empty, and a JSON
    // number never is, so without this line the product would land in the "hold" tab.
    if (!record["hold_locs"].is_array()) record["hold_locs"] = Json::array();
    if (fresh && m_market) {
        for (const ShopPeer::Store& s : m_market->stores())
            if (s.merchantid == merchantid) record["currency"] = toStd(s.currency);
    }
    // Publishing changes the state alone, so a banned product stays in its tab. Any other intent
    // leaves an existing product's state as it was and makes a new one a draft.
    if (d::text(body, "intent") == QLatin1String("publish")) record["state"] = 1;
    else if (fresh) record["state"] = 0;
    record["rev"] = d::number(record, "rev") + 1;
    if (held) {
        // Stored only now, after every check, so a refused save leaves the product untouched.
        held->record = std::move(record);
    } else {
        m_at.insert(merchantid + QLatin1Char(':') + id, m_items.size());
        m_items.append(Item{merchantid, id, std::move(record)});
    }
    // Gets the body and not the record, because the SKUs' stock requests were replaced in the
    // record above. It runs after storing, when the product can be found under its id.
    if (m_stock) m_stock->productSaved(merchantid, id, body);
    return SealedReply::success(Json{{"productid", toStd(id)},
                                     {"version", std::to_string(version)},
                                     {"audit", 0},
                                     {"skus", skus},
                                     {"remap", Json{{"dims", dims}, {"values", values}, {"inputs", inputs}, {"groups", groups}}},
                                     {"violations", Json::array()}});
}

SealedReply ShopMerchantPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_merchant_peer_detail;
    // Counted before any check, so posts() includes refused calls.
    m_posts[path] += 1;
    if (m_market && m_market->featureOff) return d::failure("feature.off");
    if (call.session.guest()) return d::failure("shop.login_required");
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString merchantid = d::text(body, "merchantid");
    const bool known = m_market && std::any_of(m_market->stores().begin(), m_market->stores().end(),
                                               [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; });
    // An unknown store is refused before the rights are asked, so the staff lookup only sees
    // stores of this market.
    if (!known) return d::failure("shop.not_found");
    // Its products are for the staff holding "product", at the place asked about when there is one.
    if (!allows(merchantid, call.session.sn, QStringLiteral("product"), d::text(body, "locationid")))
        return d::failure("shop.no_permission");
    // A reply from before ends the call: neither the handler nor after runs.
    if (m_products)
        if (std::optional<SealedReply> early = m_products->before(path, body)) return *early;
    // The lambda gathers the branches into one reply, so that after gets to see the result of each
    // path.
    SealedReply reply = [&] {
        if (path == QLatin1String("/shop/product/list")) return list(body, d::langOf(call));
        if (path == QLatin1String("/shop/product/get")) return get(body);
        if (path == QLatin1String("/shop/product/check")) return check(body);
        if (path == QLatin1String("/shop/product/save")) return save(body);
        // "/shop/product/meta": the default limits and the capabilities the demo stores have.
        Json caps = Json::array();
        // The same codes as in get; change both together, or the two calls will disagree on what a
        // store can do.
        for (const char* code : {"specs", "desc", "stock", "inputs", "combo", "options"}) caps.push_back(Json{{"code", code}, {"effective", true}});
        return SealedReply::success(Json{{"limits", Json::object()}, {"caps_effective", caps}});
    }();
    if (m_products) m_products->after(path, body, d::langOf(call), reply);
    return reply;
}

void ShopMerchantPeer::install(TestPeer& api) {
    // The handler keeps a pointer to this peer, which must live as long as api can deliver calls;
    // the path is captured as a copy.
    for (const QString& path : shop_merchant_peer_detail::kPaths)
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) { return answer(path, call); });
}

}  // namespace zk::peer
