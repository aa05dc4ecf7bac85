/*
 * Builds the request body for cloning a shop from a source into a new or an existing store. toJson
 * assembles it from source, target, parts, overwrite, picks and locations, and mode decides which
 * of these carry data. sig dumps the same body as text for comparison.
 */
#include "models/shop_clone/shop_clone_opts.h"

namespace zk {

namespace shop_clone_opts_detail {

Json texts(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

}  // namespace shop_clone_opts_detail

Json ShopCloneLoc::toJson(qint64 mode) const {
    Json j = Json::object();
    j["from"] = toStd(from);
    // Outside mode 1 a location maps onto an existing one, so only "from" and "to" are sent.
    if (mode != 1) {
        j["to"] = toStd(to);
        return j;
    }
    j["build"] = build;
    // The place is optional even for a location to be built; it is left out when unset.
    if (build && place) j["place"] = place->toJson();
    if (build) j["name"] = name.toJson();
    return j;
}

const QStringList& ShopCloneOpts::partKeys() {
    static const QStringList keys = {"settings",   "caps",      "sections", "roles",      "products",    "optgroups", "cfields",
                                     "resources",  "ship_tpls", "stocks",   "pricelists", "price_rules", "visibility"};
    return keys;
}

const QStringList& ShopCloneOpts::overwriteKeys() {
    static const QStringList keys = {"intro", "modes", "view_mode", "lock_minutes", "categories", "hours", "images"};
    return keys;
}

Json ShopCloneOpts::toJson(const std::optional<QString>& idem) const {
    namespace d = shop_clone_opts_detail;
    Json j = Json::object();
    Json source = Json::object();
    source["kind"] = sourceKind;
    // Exactly one source id is meaningful: kind 2 sends the industry and "0" as merchant, other
    // kinds the reverse.
    source["merchantid"] = sourceKind == 2 ? std::string("0") : toStd(sourceMerchantid);
    source["industryid"] = sourceKind == 2 ? toStd(industryid) : std::string("0");
    j["source"] = std::move(source);
    Json target = Json::object();
    target["mode"] = mode;
    if (mode == 2) target["merchantid"] = toStd(targetMerchantid);
    j["target"] = std::move(target);
    Json partMap = Json::object();
    // Walks the fixed key list, so a part without an entry is sent as true and unknown keys in
    // parts are not sent.
    for (const QString& part : partKeys()) partMap[toStd(part)] = parts.value(part, true);
    j["parts"] = std::move(partMap);
    Json over = Json::array();
    if (mode == 2)
        for (const QString& item : overwriteKeys())
            if (overwrite.contains(item)) over.push_back(toStd(item));
    j["overwrite"] = std::move(over);
    Json pick = Json::object();
    pick["sections"] = d::texts(pickSections);
    pick["products"] = d::texts(pickProducts);
    pick["exclude_products"] = d::texts(excludeProducts);
    j["pick"] = std::move(pick);
    Json locs = Json::array();
    for (const ShopCloneLoc& loc : locations) locs.push_back(loc.toJson(mode));
    j["locations"] = std::move(locs);
    // The new store's fields go to the top level of the body, beside "source" and "target".
    if (mode == 1 && newStore.is_object())
        for (auto it = newStore.begin(); it != newStore.end(); ++it) j[it.key()] = it.value();
    if (idem) j["idem"] = toStd(*idem);
    return j;
}

// No idem is passed here, so two requests with the same choices give the same text whatever key
// they are sent with.
std::string ShopCloneOpts::sig() const { return toJson().dump(); }

}  // namespace zk
