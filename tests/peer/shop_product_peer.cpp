/*
 * Answers the delete, sort, preview and batch publish calls on a store's products, and supplies
 * before() and after() to check requests and amend replies on other product paths such as save and
 * list. Editable records live in the merchant peer's m_items, indexed by m_at; the storefront's
 * copies live in the market's m_products, indexed by m_productAt. joinCatalogue() carries a record
 * from the first to the second, at once on publishing or not at all while review is on. Both
 * indexes hold list positions, so a change to either list must update its index too.
 */
#include "peer/shop_product_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"

#include <algorithm>

namespace zk::peer {

namespace shop_product_peer_detail {

// install() registers exactly these paths and paths() reports them. A path added here also needs a
// branch in answer(), which otherwise falls through to "shop.not_found".
const QStringList kPaths = {
    QStringLiteral("/shop/product/delete"),   QStringLiteral("/shop/product/sort"),
    QStringLiteral("/shop/product/preview"),  QStringLiteral("/shop/product/state_batch"),
};

// Reads a field as text whatever its JSON type, so a version sent as 7 and one stored as "7"
// compare equal. A missing key, a null and a map that is not an object all give an empty string.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

// The price and quantity ceilings are strings while the counts are numbers, so a reader has to
// treat the two kinds differently.
Json limits() {
    return Json{{"title_max", 120},      {"images_max", 9},  {"videos_max", 1},         {"skus_max", 500},
                {"spec_dims_max", 3},    {"spec_values_max", 50}, {"inputs_max", 10},   {"desc_blocks_max", 60},
                {"buy_codes_max", 5},    {"price_max", "1000000000000"}, {"qty_hard_max", "1000000"}};
}

// Every capability a product may have; a store's own list says which are in effect.
const QStringList kAllCaps = {"specs",    "desc",      "stock",       "inputs",    "combo",      "options",
                              "cfields",  "dlv_express", "dlv_local", "dlv_pickup", "dlv_dine",  "dlv_verify",
                              "dlv_onsite", "schedule", "kyc_gate",    "age_gate",  "sale_window", "buy_code",
                              "ship_tpl", "local_delivery", "locations", "sections"};

// A missing or different intent counts as a plain save, which skips the attribute check in
// before() and the storefront update in after().
bool publishing(const Json& body) { return text(body, "intent") == QLatin1String("publish"); }

}  // namespace shop_product_peer_detail

ShopProductPeer::ShopProductPeer(ShopPeer* market, ShopMerchantPeer* merchant) : m_market(market), m_merchant(merchant) {
    namespace d = shop_product_peer_detail;
    // The merchant peer is dereferenced here, so it must exist already; the market pointer is only
    // stored.
    m_merchant->m_products = this;
}

// The market is built after this peer: its stores are read on the first call.
QStringList ShopProductPeer::capsOf(const QString& merchantid) {
    // An entry already in caps wins over the defaults below, which is how a test sets a store's
    // capabilities, even to an empty list.
    if (const auto it = caps.constFind(merchantid); it != caps.constEnd()) return *it;
    QStringList on = {"specs", "desc", "stock", "inputs", "combo", "options"};
    if (merchantid == QLatin1String(kOwnStore)) {
        // The owner's store offers everything the editor has a section for, but dining in and verification.
        on = shop_product_peer_detail::kAllCaps;
        on.removeAll(QStringLiteral("dlv_dine"));
        on.removeAll(QStringLiteral("dlv_verify"));
    }
    // The computed defaults are kept, so later calls return this list until the entry in caps is
    // changed.
    caps.insert(merchantid, on);
    return on;
}

Json ShopProductPeer::capsJson(const QString& merchantid) {
    namespace d = shop_product_peer_detail;
    const QStringList on = capsOf(merchantid);
    Json out = Json::array();
    // Every known capability is listed, including those that are off, in the order of kAllCaps.
    // With the default list of an ordinary store, "specs" comes out as effective true and
    // "dlv_dine" as effective false with why "store".
    for (const QString& code : d::kAllCaps) {
        Json entry{{"code", toStd(code)}, {"effective", on.contains(code)}};
        if (!on.contains(code)) entry["why"] = "store";
        out.push_back(std::move(entry));
    }
    // A test may switch on a capability beyond the editor's own (a slot's, such as "vis").
    for (const QString& code : on)
        if (!d::kAllCaps.contains(code)) out.push_back(Json{{"code", toStd(code)}, {"effective", true}});
    return out;
}

// Climbs from the category through its parents and reports closed at the first one whose status is
// not 0, so an open leaf under a closed parent is closed too. An empty or unknown id ends the
// climb as not closed. The limit of 8 steps ends the loop even if parents form a cycle.
bool ShopProductPeer::categoryClosed(const QString& category) const {
    QString at = category;
    for (int depth = 0; !at.isEmpty() && depth < 8; ++depth) {
        const auto& all = m_market->categories();
        const auto it = std::find_if(all.begin(), all.end(), [&](const ShopPeer::Category& c) { return c.id == at; });
        if (it == all.end()) return false;
        if (it->status != 0) return true;
        at = it->parent;
    }
    return false;
}

// One violation naming the required template attributes a publish leaves empty.
Json ShopProductPeer::missingAttrs(const Json& form) const {
    namespace d = shop_product_peer_detail;
    // A category without a template has no required attributes, so the result is an empty array,
    // which callers read as nothing to refuse.
    const Json tpl = m_market->templateOf(d::text(form, "category"));
    if (!tpl.is_object()) return Json::array();
    const Json attrs = form.value("attrs", Json::object());
    Json missing = Json::array();
    for (const Json& f : tpl.value("fields", Json::array())) {
        // Only fields that are both required and in state 1 count; a field with no state is taken
        // as 1.
        if (!f.value("required", false) || f.value("state", 1) != 1) continue;
        const std::string key = f.value("key", std::string());
        const Json v = attrs.is_object() && attrs.contains(key) ? attrs.at(key) : Json();
        // Null, a blank string and an empty array are empty, while 0 and false count as filled in.
        // With two required fields, one absent and one set to [], the result is still a single
        // violation whose "missing" holds both names.
        const bool empty = v.is_null() || (v.is_string() && toQString(v.get<std::string>()).trimmed().isEmpty()) ||
                           (v.is_array() && v.empty());
        if (empty) missing.push_back(f.value("label", key));
    }
    if (missing.empty()) return Json::array();
    return Json::array({Json{{"path", "attrs"}, {"key", "shopp_v_required"}, {"args", Json{{"missing", missing}}}}});
}

// Returns a refusal, or nullopt when this peer has no objection. For a save the order of checks
// decides which key is seen: quota for a new product, then a closed category, then missing
// attributes. The category is checked on plain saves too, the attributes only on a publish.
std::optional<SealedReply> ShopProductPeer::before(const QString& path, const Json& body) {
    namespace d = shop_product_peer_detail;
    if (path == QLatin1String("/shop/product/list")) {
        // The flag is used up only by a request that carries a cursor, so a first page passes and
        // leaves it set for the next page.
        if (cursorStaleOnce && !d::text(body, "after").isEmpty()) {
            cursorStaleOnce = false;
            return d::failure("shop.cursor_stale");
        }
        return std::nullopt;
    }
    if (path != QLatin1String("/shop/product/save")) return std::nullopt;
    const QString merchantid = d::text(body, "merchantid"), productid = d::text(body, "productid");
    // An empty productid or "0" means a product not yet created, and only such a save is counted
    // against the quota.
    const bool fresh = productid.isEmpty() || productid == QLatin1String("0");
    if (!fresh) {
        const auto* held = m_merchant->item(merchantid, productid);
        // Unknown products and stale versions are the merchant peer's answers.
        if (!held || d::text(body, "version") != d::text(held->record, "version")) return std::nullopt;
    } else {
        // m_items is read directly below, so seeding has to come first for the demo products to
        // count.
        m_merchant->seedOnce();
        const auto count = std::count_if(m_merchant->m_items.begin(), m_merchant->m_items.end(),
                                         [&](const ShopMerchantPeer::Item& i) { return i.merchantid == merchantid; });
        // A quota of 0 or less means no limit. With a quota of 3, a store holding 2 products may
        // add one and a store holding 3 is refused.
        if (quotaProducts > 0 && count >= quotaProducts) return d::failure("shop.quota_full");
    }
    if (categoryClosed(d::text(body, "category"))) return d::failure("shop.cat_closed");
    if (d::publishing(body)) {
        const Json violations = missingAttrs(body);
        if (!violations.empty()) {
            SealedReply refused = d::failure("shop.bad_product");
            // The reply stays a failure but carries the violations in its value, in the same form
            // after() adds to a check.
            refused.map["value"] = Json{{"violations", violations}};
            return refused;
        }
    }
    return std::nullopt;
}

void ShopProductPeer::after(const QString& path, const Json& body, const QString& lang, SealedReply& reply) {
    namespace d = shop_product_peer_detail;
    Q_UNUSED(lang);
    // A reply whose state is not 1 is left untouched, so refusals gain no extra fields and no
    // record changes.
    if (reply.map.value("state", 0) != 1) return;
    Json& value = reply.map["value"];
    const QString merchantid = d::text(body, "merchantid");
    if (path == QLatin1String("/shop/product/get") || path == QLatin1String("/shop/product/meta")) {
        value["limits"] = d::limits();
        value["caps_effective"] = capsJson(merchantid);
        if (path == QLatin1String("/shop/product/get")) value["ship_warn"] = m_market->ships.warnsOf(value);
    } else if (path == QLatin1String("/shop/product/check")) {
        // Added to whatever violations the reply already lists, not put in their place.
        Json& list = value["violations"];
        for (const Json& v : missingAttrs(body)) list.push_back(v);
        if (categoryClosed(d::text(body, "category")))
            list.push_back(Json{{"path", "category"}, {"key", "shop.cat_closed"}, {"args", Json::object()}});
    } else if (path == QLatin1String("/shop/product/list")) {
        value["quota"]["products"] = quotaProducts;
    } else if (path == QLatin1String("/shop/product/save") && d::publishing(body)) {
        // The id comes from the reply because the request for a new product has none or "0".
        auto* held = m_merchant->item(merchantid, d::text(value, "productid"));
        if (!held) return;
        // Under review the record is only marked with audit 1 and joinCatalogue() is not called;
        // without review the mark is cleared and the storefront is updated at once.
        if (review) {
            held->record["audit"] = 1;
            value["audit"] = 1;
        } else {
            held->record["audit"] = 0;
            joinCatalogue(held->record);
        }
    }
}

// The storefront's record of a published product: its first dimension's values as the SKUs' choices.
void ShopProductPeer::joinCatalogue(const Json& record) {
    namespace d = shop_product_peer_detail;
    ShopPeer::Product p;
    p.merchantid = d::text(record, "merchantid");
    p.productid = d::text(record, "productid");
    p.category = d::text(record, "category");
    const Json title = record.value("title", Json::object());
    p.title = ShopPeer::Labels{d::text(title, "zh"), d::text(title, "en"), d::text(title, "ms")};
    // The English title falls back to the Chinese one, then to the Malay one, so it is empty only
    // if all three are.
    if (p.title.en.isEmpty()) p.title.en = p.title.zh.isEmpty() ? p.title.ms : p.title.zh;
    p.currency = d::text(record, "currency");
    const Json specs = record.value("specs", Json::array());
    const Json first = specs.is_array() && !specs.empty() ? specs[0] : Json::object();
    // Kept because each SKU names its choice under the record's own dimension id, while the
    // storefront's copy is numbered "1". With dimid "7", a SKU whose spec is {"7": "2"} gets the
    // choice "2".
    const QString dimid = d::text(first, "dimid");
    Json values = Json::array();
    for (const Json& v : first.value("values", Json::array())) {
        const Json name = v.value("name", Json::object());
        const QString en = d::text(name, "en").isEmpty() ? d::text(name, "zh") : d::text(name, "en");
        values.push_back(Json{{"valid", toStd(d::text(v, "valid"))}, {"name", toStd(en)}});
    }
    p.specs = values.empty() ? Json::array()
                             : Json::array({Json{{"dimid", "1"}, {"name", toStd(d::text(first.value("name", Json()), "en"))},
                                                 {"values", values}}});
    // A lo of -1 means no price seen yet. Active SKUs priced 500, 300 and 900 take lo to 500, 300
    // and 300, and hi to 500, 500 and 900.
    qint64 lo = -1, hi = 0;
    for (const Json& sku : record.value("skus", Json::array())) {
        // Only SKUs in state 1 reach the storefront or count towards the price range; one without
        // a state is taken as active.
        if (sku.value("state", 1) != 1) continue;
        ShopPeer::Sku k;
        k.skuid = d::text(sku, "skuid");
        k.spec = d::text(sku.value("spec", Json::object()), dimid.toUtf8().constData());
        k.price = d::text(sku, "price");
        k.stock = QStringLiteral("in");
        const qint64 price = k.price.toLongLong();
        lo = lo < 0 ? price : std::min(lo, price);
        hi = std::max(hi, price);
        p.skus.append(k);
    }
    // Leaves before the market is touched, so preview() of such a draft finds no product and
    // answers "shop.not_found".
    if (p.skus.isEmpty()) return;  // nothing a buyer could take
    p.price = QString::number(lo);
    p.maxPrice = QString::number(hi);
    p.stock = QStringLiteral("in");
    for (const Json& m : record.value("media", Json::array())) p.pictureKeys << d::text(m, "k");
    // Gives a product without media a made-up key, so that first() below has an element to read.
    if (p.pictureKeys.isEmpty()) p.pictureKeys << QStringLiteral("shop/p/") + p.merchantid + QLatin1Char('/') + p.productid + QStringLiteral("/0.jpg");
    m_market->m_publicUrls.insert(p.pictureKeys.first(), m_market->media.coverUrl(p.pictureKeys.first()));
    const QString key = p.merchantid + QLatin1Char(':') + p.productid;
    // A known product is replaced in its place, which keeps every stored position valid. A new one
    // is indexed under the list size before the append, which is the position it then takes.
    if (const auto it = m_market->m_productAt.constFind(key); it != m_market->m_productAt.constEnd()) {
        m_market->m_products[*it] = std::move(p);
    } else {
        m_market->m_productAt.insert(key, m_market->m_products.size());
        m_market->m_products.append(std::move(p));
    }
    // The ids are read from the record again because p has been moved from by now.
    m_market->libraries.offer(d::text(record, "merchantid"), d::text(record, "productid"), record);
}

// Imitates a save made elsewhere. The version is read before edit runs and written after it, so
// edit cannot affect the number. From "3" it becomes "4", and a client still sending "3" to
// remove() gets "shop.conflict". False means no such product.
bool ShopProductPeer::otherStaffSaves(const QString& merchantid, const QString& productid,
                                      const std::function<void(Json&)>& edit) {
    namespace d = shop_product_peer_detail;
    auto* held = m_merchant->item(merchantid, productid);
    if (!held) return false;
    const qint64 version = d::text(held->record, "version").toLongLong();
    if (edit) edit(held->record);
    held->record["version"] = std::to_string(version + 1);
    return true;
}

SealedReply ShopProductPeer::remove(const Json& body) {
    namespace d = shop_product_peer_detail;
    const QString merchantid = d::text(body, "merchantid"), productid = d::text(body, "productid");
    const auto* held = m_merchant->item(merchantid, productid);
    if (!held) return d::failure("shop.not_found");
    if (d::text(body, "version") != d::text(held->record, "version")) return d::failure("shop.conflict");
    const QString key = merchantid + QLatin1Char(':') + productid;
    // Removing an element shifts the later ones down and ends the use of held. In a list A, B, C
    // without A, B moves from 1 to 0, so the whole index is rebuilt before anything looks a
    // product up again.
    m_merchant->m_items.removeAt(m_merchant->m_at.value(key));
    m_merchant->m_at.clear();
    for (qsizetype i = 0; i < m_merchant->m_items.size(); ++i)
        m_merchant->m_at.insert(m_merchant->m_items[i].merchantid + QLatin1Char(':') + m_merchant->m_items[i].productid, i);
    m_market->makeGone(merchantid, productid);
    return SealedReply::success(Json::object());
}

// The product goes directly after `after` ("0": before the store's first product).
SealedReply ShopProductPeer::sort(const Json& body) {
    namespace d = shop_product_peer_detail;
    const QString merchantid = d::text(body, "merchantid"), productid = d::text(body, "productid");
    const QString after = d::text(body, "after");
    auto& items = m_merchant->m_items;
    auto& at = m_merchant->m_at;
    // Both ids are checked before the list is touched, so a refused call leaves the order as it
    // was.
    if (!m_merchant->item(merchantid, productid)) return d::failure("shop.not_found");
    if (after != QLatin1String("0") && !at.contains(merchantid + QLatin1Char(':') + after)) return d::failure("shop.not_found");
    // From here until the index is rebuilt, m_at no longer matches the list, so the target is
    // found by scanning. Moving A3 after A1 in A1, A2, B1, A3 leaves A1, A2, B1, finds A1 at 0 and
    // inserts at 1, giving A1, A3, A2, B1.
    ShopMerchantPeer::Item moving = items.takeAt(at.value(merchantid + QLatin1Char(':') + productid));
    qsizetype to = 0;
    if (after == QLatin1String("0")) {
        while (to < items.size() && items[to].merchantid != merchantid) ++to;
    } else {
        while (to < items.size() && !(items[to].merchantid == merchantid && items[to].productid == after)) ++to;
        ++to;
    }
    // The scan passes the end when after names the moved product itself, which is no longer in the
    // list; the cap then puts it last.
    items.insert(std::min(to, items.size()), std::move(moving));
    at.clear();
    for (qsizetype i = 0; i < items.size(); ++i) at.insert(items[i].merchantid + QLatin1Char(':') + items[i].productid, i);
    return SealedReply::success(Json::object());
}

SealedReply ShopProductPeer::preview(const Json& body, const QString& lang) {
    namespace d = shop_product_peer_detail;
    const QString merchantid = d::text(body, "merchantid"), productid = d::text(body, "productid");
    if (!m_merchant->item(merchantid, productid)) return d::failure("shop.not_found");
    // A product already in the storefront is shown from there, not from the merchant's record.
    if (const ShopPeer::Product* p = m_market->product(merchantid, productid)) return SealedReply::success(m_market->detailOf(*p, lang));
    // A draft reads as it would once published.
    const qsizetype before = m_market->m_products.size();
    // The draft is joined for the moment so that detailOf() can render it like a published
    // product. The detail is built before the entry is taken out again, since it reads the product
    // from the market. A new entry is appended, so removing the last one takes out the right
    // product.
    joinCatalogue(m_merchant->item(merchantid, productid)->record);
    const ShopPeer::Product* p = m_market->product(merchantid, productid);
    Json detail = p ? m_market->detailOf(*p, lang) : Json::object();
    if (m_market->m_products.size() > before) {
        m_market->m_products.removeLast();
        m_market->m_productAt.remove(merchantid + QLatin1Char(':') + productid);
    }
    return p ? SealedReply::success(detail) : d::failure("shop.not_found");
}

// Each item gets its own result key, and the call as a whole succeeds even if every item is
// refused, so callers have to read the keys. A refused item does not stop those after it.
SealedReply ShopProductPeer::stateBatch(const Json& body) {
    namespace d = shop_product_peer_detail;
    const QString merchantid = d::text(body, "merchantid");
    Json out = Json::array();
    for (const Json& it : body.value("items", Json::array())) {
        const QString productid = d::text(it, "productid");
        auto* held = m_merchant->item(merchantid, productid);
        std::string key = "system.success";
        if (!held) key = "shop.not_found";
        else if (d::text(it, "version") != d::text(held->record, "version")) key = "shop.conflict";
        else if (!missingAttrs(held->record).empty()) key = "shop.bad_product";
        if (key == "system.success") {
            held->record["state"] = 1;
            // Raising the version also settles duplicates: if a batch names a product twice at
            // version "4", the first publishes it as "5" and the second gets "shop.conflict".
            held->record["version"] = std::to_string(d::text(held->record, "version").toLongLong() + 1);
            if (review) held->record["audit"] = 1;
            else joinCatalogue(held->record);
        }
        out.push_back(Json{{"productid", toStd(productid)}, {"key", key}});
    }
    return SealedReply::success(Json{{"items", out}});
}

SealedReply ShopProductPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_product_peer_detail;
    // Counted before any check, so refused calls are included.
    m_posts[path] += 1;
    if (m_market->featureOff) return d::failure("feature.off");
    if (call.session.guest()) return d::failure("shop.login_required");
    // A body that is not an object becomes an empty one, because value() in the handlers throws on
    // other JSON types.
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString merchantid = d::text(body, "merchantid");
    // An unknown store answers "shop.not_found", a known one where the caller lacks the "product"
    // permission "shop.no_permission". The handlers below do not check permission themselves, so
    // this must stay ahead of them.
    if (!m_market->store(merchantid) ||
        !m_merchant->allows(merchantid, call.session.sn, QStringLiteral("product"), d::text(body, "locationid")))
        return d::failure(m_market->store(merchantid) ? "shop.no_permission" : "shop.not_found");
    if (path == QLatin1String("/shop/product/delete")) return remove(body);
    if (path == QLatin1String("/shop/product/sort")) return sort(body);
    // Only the language part of the header is passed on, in lower case: "zh_CN" becomes "zh".
    if (path == QLatin1String("/shop/product/preview"))
        return preview(body, QString::fromUtf8(call.request.header("lang")).section(QLatin1Char('_'), 0, 0).toLower());
    if (path == QLatin1String("/shop/product/state_batch")) return stateBatch(body);
    return d::failure("shop.not_found");
}

Json ShopProductPeer::locationsOf(const QString& merchantid) const { return m_market->manage.locationsOf(merchantid); }

const QStringList& ShopProductPeer::paths() { return shop_product_peer_detail::kPaths; }

void ShopProductPeer::install(TestPeer& api) {
    // The handlers keep a pointer to this peer, so it must live as long as api can call them; path
    // is copied because the loop variable does not last.
    for (const QString& path : shop_product_peer_detail::kPaths)
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) { return answer(path, call); });
}

}  // namespace zk::peer
