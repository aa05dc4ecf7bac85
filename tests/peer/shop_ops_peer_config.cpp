// The marketplace configuration of ShopOpsPeer and its change through
// FlowPeer: the segments the console lists, and the approval flow that
// replaces one's value once approved.
#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"

#include <algorithm>

namespace zk::peer {

namespace shop_ops_peer_config_detail {

// Calling value() on anything but an object throws, so other JSON is read as null here instead.
QString text(const Json& data, const char* key) {
    return jsonText(data.is_object() ? data.value(key, Json()) : Json());
}

// Fills in what the nodes of this flow share; only the key, names, kind and form differ between
// them.
Json node(const char* key, const Json& names, int kind, const char* form) {
    return Json{{"key", key},   {"names", names}, {"roleid", AdminPeer::kStaffRole}, {"kind", kind},
                {"form", form}, {"stepup", false}, {"reject", 1},                     {"target", ""}};
}

}  // namespace shop_ops_peer_config_detail

// Starts from an empty list, so seeding again discards values that approved changes have set, and
// pointers obtained from configOf before it must not be used afterwards.
void ShopOpsPeer::seedConfigs() {
    configs = Json::array();
    configs.push_back(Json{{"name", "ShopPointsConfig"},
                           {"path", "points_rates"},
                           {"seg", R"([{"asset":"MYR","rate":100},{"asset":"PTS","rate":1}])"},
                           {"star", false},
                           {"remarks", "Points earned per unit of each asset"}});
    configs.push_back(Json{{"name", "BalanceServerConfig"},
                           {"path", ""},
                           {"seg", R"({"host":"pay.internal","port":8443,"timeout_ms":1000.0,"retry":{"max":3}})"},
                           {"star", true},
                           {"remarks", "The pay server reads it at start only"}});
    configs.push_back(Json{{"name", "ShopOrderConfig"},
                           {"path", "shop"},
                           {"seg", R"({"auto_confirm_days":10,"cancel":{"unpaid_minutes":30,"reasons":["late","stock"]}})"},
                           {"star", true},
                           {"remarks", ""}});
    configs.push_back(Json{{"name", "ShopOpsConfig"},
                           {"path", "limits"},
                           {"seg", "max_batch=50; legacy"},
                           {"star", false},
                           {"remarks", "Written by the older tool"}});
    configs.push_back(Json{{"name", ""}, {"path", ""}, {"seg", "{}"}, {"star", true}, {"remarks", "nameless"}});
}

// The pointer leads into configs itself, so writing through it changes what the console lists. An
// empty name matches nothing, which keeps the nameless entry out of reach.
Json* ShopOpsPeer::configOf(const QString& name) {
    for (Json& c : configs)
        if (!name.isEmpty() && shop_ops_peer_config_detail::text(c, "name") == name) return &c;
    return nullptr;
}

// Registers the business type, its definition and three hooks: the check and the fill for filing a
// change, and the executor for its approval. The hooks keep ops as a plain pointer, so it must
// outlive them; when it is null, the check refuses every item with "shop.not_found".
void FlowPeer::seedShopConfig(ShopOpsPeer* ops) {
    namespace d = shop_ops_peer_config_detail;
    // This has to come before the append below, after which bizs is no longer empty and this test
    // would skip the catalogue.
    if (bizs.isEmpty()) seedCatalogue();
    const QString type = QStringLiteral("shop_config_change");
    // Earlier entries of this type are dropped from both lists, so seeding again replaces them
    // instead of listing the type twice.
    bizs.erase(std::remove_if(bizs.begin(), bizs.end(), [&type](const Json& b) { return d::text(b, "type") == type; }),
               bizs.end());
    defs.erase(std::remove_if(defs.begin(), defs.end(), [&type](const Json& b) { return d::text(b, "biztype") == type; }),
               defs.end());
    bizs.append(Json{{"type", "shop_config_change"}, {"name", "Configuration change"},
                     {"forms", {{{"code", "change"}, {"name", "Change"}}}}, {"zone", "shop"}, {"startform", ""},
                     {"origin", 1}, {"extra", false}});
    defs.append(Json{{"defid", toStd(QString::number(++m_nextDef))}, {"biztype", "shop_config_change"},
                     {"name", "Configuration change"},
                     {"names", {{"zh", "配置变更"}, {"en", "Configuration change"}, {"ms", "Perubahan konfigurasi"}}},
                     {"version", 1}, {"state", 1}, {"created", m_now()},
                     {"nodes", {d::node("apply", names("申请", "Apply", "Mohon"), 1, "change"),
                                d::node("review", names("复核", "Review", "Semak"), 3, "")}}});
    // An empty string lets the request start. The check gets the form's own fields, whereas a
    // filed instance keeps them under "change".
    startChecks[type] = [this, ops, type](const Json& data) -> QString {
        const QString name = d::text(data, "name");
        const Json* seg = ops ? ops->configOf(name) : nullptr;
        if (!seg) return QStringLiteral("shop.not_found");
        // The new value arrives as JSON text and must keep its outer shape: an array for
        // ShopPointsConfig, an object for the rest. A bare 5 is refused for every item. The
        // current value is not parsed, so an item holding plain text can still be changed.
        const std::optional<Json> after = parseJson(d::text(data, "after").toUtf8());
        const bool array = name == QLatin1String("ShopPointsConfig");
        if (!after || (array ? !after->is_array() : !after->is_object())) return QStringLiteral("flow.bad_data");
        // Only one pending change per item: an approval replaces the whole segment, so a second
        // one filed from the same starting value would wipe out the first.
        for (const Instance& i : instances)
            if (i.state == 1 && i.biztype == type && d::text(i.data.value("change", Json::object()), "name") == name)
                return QStringLiteral("flow.resource_busy");
        return {};
    };
    // What the item held when the change was filed, for the approvers' diff.
    startFills[type] = [ops](Json& data) {
        if (const Json* seg = ops ? ops->configOf(d::text(data, "name")) : nullptr) data["before"] = seg->value("seg", std::string());
    };
    // The item is looked up again at approval, since the list may have been rebuilt after filing.
    // False means it is gone and nothing was written.
    executors[type] = [ops](Instance& inst) {
        const Json data = inst.data.value("change", Json::object());
        Json* seg = ops ? ops->configOf(d::text(data, "name")) : nullptr;
        if (!seg) return false;
        (*seg)["seg"] = toStd(d::text(data, "after"));
        return true;
    };
}

void FlowPeer::seedShopConfigDesk(const QString& starter) {
    const QString type = QStringLiteral("shop_config_change");
    const QString id = addInstance(type, QStringLiteral("Configuration change"), 1, starter);
    // Against the seeded value, the port goes from 8443 to 9443, retry.max from 3 to 5, and
    // backoff_ms is new. The moved timeout_ms, written 1000 instead of 1000.0, differs in text
    // only.
    Json data{{"name", "BalanceServerConfig"},
              {"after", R"({"host":"pay.internal","port":9443,"retry":{"max":5,"backoff_ms":200},"timeout_ms":1000})"}};
    // The fill is run by hand on the form's fields before they are stored under "change". Unless
    // seedShopConfig has registered it, the request carries no "before".
    if (const auto fill = startFills.constFind(type); fill != startFills.constEnd()) (*fill)(data);
    instance(id)->data["change"] = data;
}

// The order matters: the fill reads the item's current value, so the items and then the hooks must
// exist before the pending request is made.
void FlowPeer::seedShopConfigDemo(ShopOpsPeer* ops, const QString& starter) {
    if (ops) ops->seedConfigs();
    seedShopConfig(ops);
    seedShopConfigDesk(starter);
}

}  // namespace zk::peer
