/*
 * Serves the calls that list, save and delete a store's custom fields and option groups, both held
 * in memory as plain Json rows. A call enters at answer, which counts it, runs the refusals in a
 * fixed order and hands the matching row list with its id key to code shared by both kinds; the id
 * key alone tells a group from a field. The merchant peer's products are read for the in-use
 * counts of a listing and for the rereview count of a save. Stored groups reach the storefront
 * through offer, which passes them to the market peer.
 */
#include "peer/shop_library_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"

#include <algorithm>

namespace zk::peer {

namespace shop_library_peer_detail {

// The one store whose rows are kept here. Any other store lists as empty and is refused its
// writes.
const char* const kOwnStore = "1001";

// Kept without the "/api/v1" prefix: install adds it, while answer compares and counts calls by
// these short forms, so posts() must be asked with them too.
const QStringList kPaths = {
    QStringLiteral("/shop/cfield/list"),   QStringLiteral("/shop/cfield/save"),   QStringLiteral("/shop/cfield/delete"),
    QStringLiteral("/shop/optgroup/list"), QStringLiteral("/shop/optgroup/save"), QStringLiteral("/shop/optgroup/delete"),
};

// Gives a value as text whatever its Json type, so an id or version sent as 301 equals one stored
// as "301". A missing key, a null or a map that is no object gives an empty string.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// The reply gets a "value" only when args are given; a null args leaves the map untouched.
SealedReply failure(const char* key, const Json& args = Json()) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
    if (!args.is_null()) r.map["value"] = Json{{"args", args}};
    return r;
}

Json labels(const char* zh, const char* en, const char* ms) { return Json{{"zh", zh}, {"en", en}, {"ms", ms}}; }

// A name is either a map of languages or one bare value. The bare value is wrapped in a map so
// that text can convert it; a map without English falls back to "zh".
QString enOf(const Json& name) {
    if (!name.is_object()) return text(Json{{"v", name}}, "v");
    const QString en = text(name, "en");
    return en.isEmpty() ? text(name, "zh") : en;
}

// Compares as text, so the number 501 in the list matches the id "501". Anything but an array
// holds nothing.
bool holds(const Json& list, const QString& id) {
    if (!list.is_array()) return false;
    return std::any_of(list.begin(), list.end(), [&](const Json& x) {
        return (x.is_string() ? toQString(x.get<std::string>()) : toQString(x.dump())) == id;
    });
}

}  // namespace shop_library_peer_detail

ShopLibraryPeer::ShopLibraryPeer(ShopPeer* market, ShopMerchantPeer* merchant) : m_market(market), m_merchant(merchant) {
    namespace d = shop_library_peer_detail;
    // The two fields take different routes in usersOf: 301 applies to all products, 302 only to
    // those in section 501.
    m_cfields = {
        Json{{"cfid", "301"}, {"type", "text"}, {"label_text", "Gift note"}, {"label", d::labels("赠言", "Gift note", "Nota hadiah")},
             {"required", false}, {"max_n", 60}, {"state", 1}, {"version", "1"}, {"apply", Json{{"all", true}}}},
        Json{{"cfid", "302"}, {"type", "single"}, {"label_text", "Grind"}, {"label", d::labels("研磨", "Grind", "Kisaran")},
             {"required", true}, {"state", 1}, {"version", "1"}, {"apply", Json{{"sections", Json::array({"501"})}}},
             {"options", Json::array({Json{{"id", 1}, {"name", d::labels("整豆", "Whole bean", "Biji penuh")}, {"state", 1}},
                                      Json{{"id", 2}, {"name", d::labels("意式", "Espresso", "Espresso")}, {"state", 1}}})}},
    };
    // Braced elements are evaluated left to right, so name_text copies the English label before
    // name is moved from. Swapping the two would read an emptied name.
    const auto option = [](const char* id, Json name, const char* price, bool dflt) {
        return Json{{"optid", id},       {"name_text", name["en"]}, {"name", std::move(name)}, {"add_price", price},
                    {"add_points", "0"}, {"dflt", dflt},            {"state", 1}};
    };
    Json milk{{"ogid", "401"}, {"name_text", "Milk"}, {"name", d::labels("奶", "Milk", "Susu")}, {"version", "1"},
              {"pick", 1},     {"min_n", 0},          {"max_n", 1},                            {"unit_max", 1},
              {"state", 1}};
    milk["options"] = Json::array({option("411", d::labels("燕麦奶", "Oat milk", "Susu oat"), "200", false),
                                   option("412", d::labels("鲜奶", "Fresh milk", "Susu segar"), "0", true)});
    m_optgroups = {milk};
}

const QStringList& ShopLibraryPeer::paths() { return shop_library_peer_detail::kPaths; }

// Each handler keeps this pointer and its own copy of the path, so the peer must live as long as
// the api may call it.
void ShopLibraryPeer::install(TestPeer& api) {
    for (const QString& path : shop_library_peer_detail::kPaths)
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) { return answer(path, call); });
}

// The store's products that use a row: those attaching a group, or those a field applies to.
QList<const Json*> ShopLibraryPeer::usersOf(const char* idKey, const Json& row) const {
    namespace d = shop_library_peer_detail;
    // The pointers lead into the merchant peer's own items, so they hold only until that list
    // changes. Callers use them at once and keep none.
    QList<const Json*> out;
    const QString id = d::text(row, idKey);
    const bool group = QLatin1String(idKey) == QLatin1String("ogid");
    // A row that has no "apply" counts as applying to every product.
    const Json apply = row.value("apply", Json{{"all", true}});
    for (const ShopMerchantPeer::Item& item : m_merchant->m_items) {
        if (item.merchantid != QLatin1String(d::kOwnStore)) continue;
        const Json& r = item.record;
        bool uses = false;
        if (group) {
            for (const Json& g : r.value("optgroups", Json::array()))
                uses = uses || d::text(g, "ogid") == id;
        } else if (apply.value("all", false) == true) {
            uses = true;
        } else if (apply.contains("categories")) {
            // Categories are looked at before sections: when "apply" has both, the sections play
            // no part.
            uses = d::holds(apply["categories"], d::text(r, "category"));
        } else {
            // One shared section is enough. With "apply" sections ["501"], a product in sections
            // ["500", 501] uses the field, as the number is compared as "501". With no sections in
            // "apply" nothing matches.
            for (const Json& s : r.value("sections", Json::array()))
                uses = uses || d::holds(apply.value("sections", Json::array()), s.is_string() ? toQString(s.get<std::string>()) : toQString(s.dump()));
        }
        if (uses) out << &r;
    }
    return out;
}

Json ShopLibraryPeer::listed(const QList<Json>& rows, const char* idKey) const {
    Json out = Json::array();
    for (const Json& r : rows) {
        Json row = r;
        // Counted afresh at each listing and set on the copy, so the figure follows the products
        // as they change and replaces any "in_use" that came in with a saved body.
        row["in_use"] = usersOf(idKey, r).size();
        out.push_back(std::move(row));
    }
    return out;
}

// Gives the path of the first text that holds the blocked word, or an empty string. The name is
// tried before the options, whose index counts from 0: a hit in the second option gives
// "options[1].name".
QString ShopLibraryPeer::blockedPath(const char* nameKey, const Json& body) const {
    namespace d = shop_library_peer_detail;
    const auto has = [this](const Json& name) {
        // A bare name is put under a language key so that one loop serves both forms.
        const Json map = name.is_object() ? name : Json{{"zh", name}};
        for (const auto& [lang, t] : map.items())
            if (t.is_string() && toQString(t.get<std::string>()).contains(blockedWord, Qt::CaseInsensitive)) return true;
        return false;
    };
    // Every string contains the empty string, so without this return clearing the blocked word
    // would block every save that has a text.
    if (blockedWord.isEmpty()) return {};
    if (has(body.value(nameKey, Json()))) return QString::fromLatin1(nameKey);
    const Json options = body.value("options", Json::array());
    for (std::size_t i = 0; options.is_array() && i < options.size(); ++i)
        if (has(options[i].value("name", Json())))
            return QStringLiteral("options[") + QString::number(i) + QStringLiteral("].name");
    return {};
}

SealedReply ShopLibraryPeer::save(QList<Json>& rows, const char* idKey, const Json& body) {
    namespace d = shop_library_peer_detail;
    // Recorded before any check, so saveBodies() also holds the bodies of refused saves.
    m_saves.append(body);
    const bool group = QLatin1String(idKey) == QLatin1String("ogid");
    if (const QString path = blockedPath(group ? "name" : "label", body); !path.isEmpty())
        return d::failure("shop.text_blocked", Json{{"field", toStd(path)}});
    // The stored row becomes the whole body less the two keys erased below. It is a replacement,
    // not a merge: a key the body leaves out is gone from the row afterwards.
    Json row = body;
    row.erase("merchantid");
    row.erase("platform");
    const QString id = d::text(body, idKey);
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return d::text(r, idKey) == id; });
    qint64 rereview = 0;
    // A missing id and "0" both mean a new row.
    if (id.isEmpty() || id == QLatin1String("0")) {
        // Rows and options draw on one counter, so their new ids never collide. If the first save
        // is a new group with two new options, the group gets 850001 and the options 850002 and
        // 850003.
        row[idKey] = std::to_string(m_nextId++);
        row["version"] = "1";
        if (group) {
            Json& options = row["options"];
            for (Json& o : options)
                if (d::text(o, "optid").isEmpty() || d::text(o, "optid") == QLatin1String("0")) o["optid"] = std::to_string(m_nextId++);
        }
        rows.append(row);
    } else if (it == rows.end()) {
        return d::failure("shop.not_found");
    } else if (d::text(*it, "version") != d::text(body, "version")) {
        return d::failure("shop.conflict");
    } else {
        // Counted on the stored row, before it is overwritten below: for a field it is the old
        // "apply" that decides which published products are meant.
        for (const Json* user : usersOf(idKey, *it))
            if (ShopMerchantPeer::tabOf(*user) == QLatin1String("on")) ++rereview;
        // Options already holding an id keep it; only those added in this save are numbered.
        if (group)
            for (Json& o : row["options"])
                if (d::text(o, "optid").isEmpty() || d::text(o, "optid") == QLatin1String("0")) o["optid"] = std::to_string(m_nextId++);
        // The new version comes from the stored row, so "1" becomes "2", and a second save still
        // sending "1" is a conflict.
        row["version"] = std::to_string(d::text(*it, "version").toLongLong() + 1);
        *it = row;
    }
    // Reached only by a save that succeeds. Refused saves return earlier and leave the scripted
    // count waiting for the next one.
    if (rereviewNext) {
        rereview = *rereviewNext;
        rereviewNext.reset();
    }
    return SealedReply::success(Json{{idKey, row[idKey]}, {"version", row["version"]}, {"rereview", rereview}});
}

// Being in use does not stop a delete. Products keep their link to a deleted group, and offer
// passes over such links.
SealedReply ShopLibraryPeer::remove(QList<Json>& rows, const char* idKey, const Json& body) {
    namespace d = shop_library_peer_detail;
    const QString id = d::text(body, idKey);
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return d::text(r, idKey) == id; });
    if (it == rows.end()) return d::failure("shop.not_found");
    if (d::text(*it, "version") != d::text(body, "version")) return d::failure("shop.conflict");
    rows.erase(it);
    return SealedReply::success(Json::object());
}

SealedReply ShopLibraryPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_library_peer_detail;
    // Counted before the refusals, so posts() includes refused calls.
    m_posts[path] += 1;
    if (m_market->featureOff) return d::failure("feature.off");
    if (call.session.guest()) return d::failure("shop.login_required");
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString merchantid = d::text(body, "merchantid");
    // An unknown store is refused before permissions are asked about, so it answers
    // "shop.not_found" whoever calls.
    const auto& stores = m_market->stores();
    if (std::none_of(stores.begin(), stores.end(), [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; }))
        return d::failure("shop.not_found");
    if (!m_merchant->allows(merchantid, call.session.sn, QStringLiteral("product")))
        return d::failure("shop.no_permission");
    const bool own = merchantid == QLatin1String(d::kOwnStore);
    // Staff of another store may list and get an empty array; the refusal of their writes comes
    // only after both lists.
    if (path == QLatin1String("/shop/cfield/list"))
        return SealedReply::success(Json{{"fields", own ? listed(m_cfields, "cfid") : Json::array()}});
    if (path == QLatin1String("/shop/optgroup/list"))
        return SealedReply::success(Json{{"groups", own ? listed(m_optgroups, "ogid") : Json::array()}});
    if (!own) return d::failure("shop.no_permission");
    if (path == QLatin1String("/shop/cfield/save")) return save(m_cfields, "cfid", body);
    if (path == QLatin1String("/shop/cfield/delete")) return remove(m_cfields, "cfid", body);
    if (path == QLatin1String("/shop/optgroup/save")) return save(m_optgroups, "ogid", body);
    return remove(m_optgroups, "ogid", body);  // "/shop/optgroup/delete"
}

namespace {

bool bump(QList<Json>& rows, const char* idKey, const QString& id, const std::function<void(Json&)>& edit) {
    namespace d = shop_library_peer_detail;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return d::text(r, idKey) == id; });
    if (it == rows.end()) return false;
    // Read before edit runs, so the result is the stored version plus one even if edit touches
    // "version". A client still holding the old version then meets "shop.conflict".
    const qint64 version = d::text(*it, "version").toLongLong();
    if (edit) edit(*it);
    (*it)["version"] = std::to_string(version + 1);
    return true;
}

}  // namespace

bool ShopLibraryPeer::otherStaffSavesGroup(const QString& ogid, const std::function<void(Json&)>& edit) {
    return bump(m_optgroups, "ogid", ogid, edit);
}

bool ShopLibraryPeer::otherStaffSavesField(const QString& cfid, const std::function<void(Json&)>& edit) {
    return bump(m_cfields, "cfid", cfid, edit);
}

// Joins each group link of the record with the stored group, so the page shows the group as it
// stands at this call; later saves do not reach it until offer runs again.
void ShopLibraryPeer::offer(const QString& merchantid, const QString& productid, const Json& record) {
    namespace d = shop_library_peer_detail;
    Json groups = Json::array();
    for (const Json& link : record.value("optgroups", Json::array())) {
        const QString ogid = d::text(link, "ogid");
        const auto it = std::find_if(m_optgroups.begin(), m_optgroups.end(), [&](const Json& g) { return d::text(g, "ogid") == ogid; });
        // A link to a group no longer stored is left out, and the others still go through.
        if (it == m_optgroups.end()) continue;
        // The language maps are flattened here: each option and group carries one name, English if
        // there is one.
        Json options = Json::array();
        for (const Json& o : it->value("options", Json::array()))
            options.push_back(Json{{"optid", toStd(d::text(o, "optid"))}, {"name", toStd(d::enOf(o.value("name", Json())))},
                                   {"add_price", toStd(d::text(o, "add_price"))}, {"dflt", o.value("dflt", false)}, {"state", 1}});
        Json g{{"ogid", toStd(ogid)}, {"name", toStd(d::enOf(it->value("name", Json())))}, {"pick", it->value("pick", 1)},
               {"min_n", it->value("min_n", 0)}, {"max_n", it->value("max_n", 1)}, {"unit_max", it->value("unit_max", 1)},
               {"options", options}};
        // "skus" is copied only as a filled array, so an empty or malformed one looks the same as
        // none.
        if (link.contains("skus") && link["skus"].is_array() && !link["skus"].empty()) g["skus"] = link["skus"];
        groups.push_back(std::move(g));
    }
    if (!groups.empty()) m_market->picks.give(merchantid, productid, Json{{"optgroups", groups}});
}

}  // namespace zk::peer
