/*
 * Answers the capability calls of a store from records built out of one seed table when the store
 * is first asked about. A call passes the shared checks in answer, then reads the records or
 * changes them through save or adopt. Both changes compare the caller's version with the store's,
 * raise it by one and hand the codes now on to the product peer, so the two peers agree. A reader
 * must therefore send the version of its latest reply with the next change.
 */
#include "peer/shop_caps_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_peer.h"
#include "peer/shop_product_peer.h"

#include <algorithm>

namespace zk::peer {

namespace shop_caps_peer_detail {

// One row of the starting table. A non-empty why keeps a capability off at the start, except
// "category_must", which forces it on; deps holds the codes that must be on beside it.
struct Seed {
    const char* code;
    const char* name;
    const char* group;
    bool core;
    bool locked;
    const char* why;
    QStringList deps;
};

// In the server's order; "extras" is a group the client does not know.
const QList<Seed>& seeds() {
    static const QList<Seed> all = {
        {"desc", "Description", "base", true, false, "", {}},
        {"sections", "Menu sections", "base", false, false, "", {}},
        {"locations", "Places of business", "base", false, false, "", {}},
        {"points", "Points prices", "price", false, false, "", {}},
        {"points_price", "Points-only prices", "price", false, false, "dep", {"points"}},
        {"pay_narrow", "Pay-method narrowing", "price", false, false, "platform_off", {}},
        {"schedule", "Sale schedule", "sale", false, false, "", {}},
        {"sale_window", "Sale windows", "sale", false, false, "", {"schedule"}},
        {"buy_code", "Buy codes", "sale", false, false, "", {}},
        {"kyc_gate", "Verified buyers only", "sale", false, false, "", {}},
        {"age_gate", "Age check", "sale", false, true, "", {"kyc_gate"}},
        {"specs", "SKU matrix", "form", true, false, "", {}},
        {"options", "Option groups", "form", false, false, "", {"specs"}},
        {"combo", "Combos", "form", false, false, "", {"options"}},
        {"inputs", "Buyer inputs", "form", false, false, "", {}},
        {"cfields", "Custom fields", "form", false, false, "", {}},
        {"vis", "Visibility rules", "channel", false, false, "", {"pay_narrow"}},
        {"dlv_express", "Express delivery", "delivery", false, false, "", {}},
        {"dlv_local", "Local delivery", "delivery", false, false, "", {}},
        {"dlv_pickup", "Pick-up", "delivery", false, false, "category_must", {}},
        {"dlv_dine", "Dine in", "delivery", false, false, "not_ready", {}},
        {"dlv_verify", "Verified visit", "delivery", false, false, "category_deny", {}},
        {"dlv_onsite", "On-site service", "delivery", false, false, "", {}},
        {"stock", "Stock tracking", "stock", false, false, "", {}},
        {"ship_tpl", "Shipping templates", "ship", false, false, "", {"dlv_express"}},
        {"local_delivery", "Local delivery fees", "ship", false, false, "", {"dlv_local"}},
        {"gift_wrap", "Gift wrapping", "extras", false, false, "", {}},
    };
    return all;
}

// Numbers come back as their JSON text, so a version sent as 3 or as "3" compares equal. A missing
// key, a null or a map that is no object gives an empty text.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

QStringList texts(const Json& list) {
    QStringList out;
    if (list.is_array())
        for (const Json& v : list) out << (v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump()));
    return out;
}

// The args end up under "value" and then "args" in the reply; without them the reply carries no
// "value" from here.
SealedReply failure(const char* key, Json args = Json()) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
    if (!args.is_null()) r.map["value"] = Json{{"args", std::move(args)}};
    return r;
}

Json strings(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

// Save adds these codes to whatever the client asks for, so leaving them out of "on" does not
// switch them off.
bool fixedOn(const Json& cap) { return cap.value("core", false) || cap.value("locked", false); }

const QStringList kPaths = {QStringLiteral("/shop/caps/get"), QStringLiteral("/shop/caps/save"),
                            QStringLiteral("/shop/caps/pack_diff"), QStringLiteral("/shop/caps/pack_adopt")};

}  // namespace shop_caps_peer_detail

// The reference points into the hash, and the first call for another store can move its entries,
// so use it at once and do not keep it across such a call.
ShopCapsPeer::Store& ShopCapsPeer::storeOf(const QString& merchantid) {
    namespace d = shop_caps_peer_detail;
    if (auto it = m_stores.find(merchantid); it != m_stores.end()) return *it;
    Store s;
    const QStringList on = m_products->capsOf(merchantid);
    for (const d::Seed& seed : d::seeds()) {
        const QString code = QString::fromLatin1(seed.code);
        const bool locked = seed.locked || QLatin1String(seed.why) == QLatin1String("category_must");
        // What the product peer has in effect counts only for a row without a reason: "pay_narrow"
        // stays off even when that peer lists it, while "dlv_pickup" is on even when it does not.
        const bool isOn = seed.core || locked || (on.contains(code) && !*seed.why);
        s.caps.append(Json{{"code", seed.code},
                           {"name", seed.name},
                           {"group", seed.group},
                           {"core", seed.core},
                           {"on", isOn},
                           {"effective", isOn && code != QLatin1String("buy_code")},
                           {"why", seed.why},
                           {"deps", d::strings(seed.deps)},
                           {"in_use", 0},
                           {"locked", seed.locked}});
    }
    // Up to two of the store's products hold "options", so a save that drops it while it is on is
    // refused until a script empties this list.
    QStringList ids;
    for (const ShopPeer::Product& p : m_market->products())
        if (p.merchantid == merchantid && ids.size() < 2) ids << p.productid;
    s.inUse.insert(QStringLiteral("options"), ids);
    QString category;
    for (const ShopPeer::Store& st : m_market->stores())
        if (st.merchantid == merchantid && !st.categories.isEmpty()) category = st.categories.first();
    // The pack starts at version 3 with version 4 on offer, so a store has a difference to adopt
    // from its first call. A store without a category gets "0".
    s.pack = Json{{"dictitem", category.isEmpty() ? "0" : toStd(category)},
                  {"name", merchantid == QLatin1String(ShopProductPeer::kOwnStore) ? "Café pack" : ""},
                  {"version", 3},
                  {"packid", "pk-3"},
                  {"latest", 4},
                  {"latest_packid", "pk-4"},
                  {"update", true},
                  {"cat_changed", false}};
    return *m_stores.insert(merchantid, std::move(s));
}

QStringList& ShopCapsPeer::inUse(const QString& merchantid, const QString& code) { return storeOf(merchantid).inUse[code]; }

// An unknown code gives one shared placeholder, emptied again at each miss, so writing to it
// changes no store.
Json& ShopCapsPeer::cap(const QString& merchantid, const QString& code) {
    static Json none;
    for (Json& c : storeOf(merchantid).caps)
        if (c.value("code", "") == toStd(code)) return c;
    none = Json::object();
    return none;
}

Json& ShopCapsPeer::pack(const QString& merchantid) { return storeOf(merchantid).pack; }

// The count of products is filled into a copy from the inUse lists at each call. The stored
// records keep their 0, so a script that changes a list needs no second step.
Json ShopCapsPeer::capsReply(Store& s) const {
    Json list = Json::array();
    for (Json c : s.caps) {
        c["in_use"] = s.inUse.value(shop_caps_peer_detail::text(c, "code")).size();
        list.push_back(std::move(c));
    }
    return Json{{"caps", std::move(list)}, {"version", std::to_string(s.version)}, {"pack", s.pack}};
}

// Without an update the answer names the pack already followed and lists no changes. With one,
// "points" and "gift_wrap" are listed only while they are off, so the list depends on what the
// store has switched on by then.
Json ShopCapsPeer::diffOf(const Store& s) const {
    namespace d = shop_caps_peer_detail;
    if (!s.pack.value("update", false))
        return Json{{"to", s.pack.value("packid", "")}, {"to_version", s.pack.value("version", 0)},
                    {"caps_on", Json::array()}, {"params", Json::array()}};
    QStringList on;
    for (const Json& c : s.caps)
        if (!c.value("on", false) && (c.value("code", "") == "points" || c.value("code", "") == "gift_wrap"))
            on << d::text(c, "code");
    Json params = Json::array();
    // These three entries are the same for each store. Their old and new values are numbers, a
    // null beside a boolean, and lists, and one name is empty, so a client meets each of these
    // shapes.
    params.push_back(Json{{"cap", "sale_window"}, {"key", "windows_max"}, {"name", "Windows per product"}, {"old", 3}, {"new", 5}});
    params.push_back(Json{{"cap", "buy_code"}, {"key", "case_sensitive"}, {"name", ""}, {"old", nullptr}, {"new", false}});
    params.push_back(Json{{"cap", "points"}, {"key", "channels"}, {"name", "Channels"},
                          {"old", Json::array({"app"})}, {"new", Json::array({"app", "web"})}});
    return Json{{"to", s.pack.value("latest_packid", "")}, {"to_version", s.pack.value("latest", 0)},
                {"caps_on", d::strings(on)}, {"params", std::move(params)}};
}

// Replaces the store's whole list in the product peer. It goes by "on" and not by "effective", so
// "buy_code" is passed along when it is on.
void ShopCapsPeer::feedProducts(const QString& merchantid, const Store& s) {
    QStringList on;
    for (const Json& c : s.caps)
        if (c.value("on", false)) on << shop_caps_peer_detail::text(c, "code");
    m_products->caps.insert(merchantid, on);
}

// All refusals come before the first write to the records, so a refused save leaves the store and
// its version as they were. The body is logged before that, so saveBodies holds refused saves too.
SealedReply ShopCapsPeer::save(const QString& merchantid, const Json& body) {
    namespace d = shop_caps_peer_detail;
    saveBodies.append(body);
    Store& s = storeOf(merchantid);
    // The scripted conflict serves one save: the flag is cleared here, and a retry with the
    // current version goes on to the other checks.
    if (conflictNextSave || d::text(body, "version") != QString::number(s.version)) {
        conflictNextSave = false;
        return d::failure("shop.conflict");
    }
    QStringList on = d::texts(body.value("on", Json::array()));
    for (const Json& c : s.caps)
        if (d::fixedOn(c)) on << d::text(c, "code");
    // Walking the records means codes the store does not know are ignored. Direct needs are
    // enough, as each capability that is on gets its own check. Fixed ones are checked as well:
    // "age_gate" is locked on, so a save without "kyc_gate" is refused with cap "age_gate" and
    // need "kyc_gate", unless an earlier record fails first.
    for (const Json& c : s.caps) {
        const QString code = d::text(c, "code");
        if (!on.contains(code)) continue;
        // A reason blocks only the step from off to on. "dlv_pickup" has one but starts on, so a
        // save may keep it.
        if (!d::fixedOn(c) && !c.value("on", false) && !d::text(c, "why").isEmpty())
            return d::failure("shop.cap_required", Json{{"cap", toStd(code)}});
        for (const QString& dep : d::texts(c.value("deps", Json::array())))
            if (!on.contains(dep)) return d::failure("shop.cap_required", Json{{"cap", toStd(code)}, {"need", toStd(dep)}});
    }
    // This runs after the needs are checked, so dropping "options" while keeping "combo" is
    // answered with "shop.cap_required" and not with "shop.cap_in_use".
    for (const Json& c : s.caps) {
        const QString code = d::text(c, "code");
        const QStringList users = s.inUse.value(code);
        if (c.value("on", false) && !on.contains(code) && !users.isEmpty())
            return d::failure("shop.cap_in_use", Json{{"cap", toStd(code)}, {"products", d::strings(users)}});
    }
    for (Json& c : s.caps) {
        const bool now = on.contains(d::text(c, "code"));
        c["on"] = now;
        // "buy_code" can be on without being in effect; for the others both values are the same.
        c["effective"] = now && c.value("code", "") != "buy_code";
    }
    ++s.version;
    feedProducts(merchantid, s);
    return SealedReply::success(Json{{"version", std::to_string(s.version)}});
}

// Both the store's version and the pack id must match, so the caller adopts the difference it was
// shown and not a newer one.
SealedReply ShopCapsPeer::adopt(const QString& merchantid, const Json& body) {
    namespace d = shop_caps_peer_detail;
    adoptBodies.append(body);
    Store& s = storeOf(merchantid);
    if (d::text(body, "version") != QString::number(s.version) || d::text(body, "to") != d::text(s.pack, "latest_packid"))
        return d::failure("shop.conflict");
    // The difference must be taken before "update" is cleared below; after that diffOf returns an
    // empty list and nothing would be switched on.
    const QStringList on = d::texts(diffOf(s).value("caps_on", Json::array()));
    for (Json& c : s.caps)
        if (on.contains(d::text(c, "code"))) {
            // No needs are checked here. That holds because the two codes diffOf can list have no
            // deps in the seed table; a new one with deps would need a check.
            c["on"] = true;
            c["effective"] = true;
        }
    s.pack["version"] = s.pack.value("latest", 0);
    s.pack["packid"] = s.pack.value("latest_packid", "");
    s.pack["update"] = false;
    s.pack["cat_changed"] = false;
    ++s.version;
    feedProducts(merchantid, s);
    return SealedReply::success(Json{{"version", std::to_string(s.version)}});
}

SealedReply ShopCapsPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_caps_peer_detail;
    // Calls are counted before any check, so posts includes the refused ones. The checks then run
    // in a fixed order: feature, guest, store, rights.
    m_posts[path] += 1;
    if (m_market->featureOff) return d::failure("feature.off");
    if (call.session.guest()) return d::failure("shop.login_required");
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString merchantid = d::text(body, "merchantid");
    const auto& stores = m_market->stores();
    if (std::none_of(stores.begin(), stores.end(), [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; }))
        return d::failure("shop.not_found");
    // Only the store's staff read its capabilities; changing them takes "settings".
    ShopManagePeer& rights = m_market->manage;
    const bool reading = path == QLatin1String("/shop/caps/get") || path == QLatin1String("/shop/caps/pack_diff");
    if (!rights.worksFor(merchantid, call.session.sn) ||
        (!reading && !rights.may(merchantid, call.session.sn, QStringLiteral("settings"))))
        return d::failure("shop.no_permission");
    if (path == QLatin1String("/shop/caps/get")) return SealedReply::success(capsReply(storeOf(merchantid)));
    if (path == QLatin1String("/shop/caps/pack_diff")) return SealedReply::success(diffOf(storeOf(merchantid)));
    if (path == QLatin1String("/shop/caps/save")) return save(merchantid, body);
    // Whatever is not one of the three paths above is taken as an adoption, so a path added to
    // kPaths needs its own branch before this line.
    return adopt(merchantid, body);
}

// The handler receives the path without "/api/v1", which is also the form posts expects. It holds
// this peer by pointer, so the peer must live as long as the API may call it.
void ShopCapsPeer::install(TestPeer& api) {
    for (const QString& path : shop_caps_peer_detail::kPaths)
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) { return answer(path, call); });
}

}  // namespace zk::peer
