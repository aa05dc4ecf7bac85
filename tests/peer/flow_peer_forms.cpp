/*
 * Fills a FlowPeer with staff request types, their definitions and requests waiting for review,
 * and answers the admin reads that go with them. The seeding half is static and writes only into
 * the FlowPeer it is given; seedDesk runs seedCatalogue first, because it takes the index of the
 * review node from the definitions. The other half is an object whose tables are filled by the
 * constructor and read afresh on each call, so a test can change an entry between two calls. Calls
 * come in through install, which passes them to answer. Seeded requests and tables share ids such
 * as 1001, 9001 and shop_category, so change them together.
 */
#include "peer/flow_peer_forms.h"

#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/test_peer.h"

namespace zk::peer {

namespace flow_peer_forms_detail {

// Starts from an explicit array, so an empty list stays an array and does not become null. The
// order is kept, and seedCatalogue depends on it: the first form is the start form of a request
// the server files.
Json forms(std::initializer_list<std::pair<const char*, const char*>> list) {
    Json out = Json::array();
    for (const auto& [code, name] : list) out.push_back(Json{{"code", code}, {"name", name}});
    return out;
}

// Each node carries the staff role and no step-up. Kind 1 is the submit node of a console request,
// 2 a further form to fill, 3 the review.
Json node(const char* key, const Json& names, int kind, const char* form, int reject = 0) {
    return Json{{"key", key},   {"names", names},   {"roleid", AdminPeer::kStaffRole}, {"kind", kind},
                {"form", form}, {"stepup", false}, {"reject", reject},                {"target", ""}};
}

// One row of the catalogue. The type is the key: seedCatalogue skips a type that is already
// present, and seedDesk finds the definition by it.
struct Family {
    const char* type;
    const char* name;
    // Must hold at least one form, since seedCatalogue reads the first with at(0), which throws on
    // an empty array.
    Json forms;
    const char* zone;
    int origin;  // 2: the server files it
};

// The order of the rows sets the definition ids: with no row skipped, login_unlock gets 401 and
// shop_catalog 414.
QList<Family> families() {
    return {
        {"login_unlock", "Login unlock", forms({{"unlock", "Unlock"}}), "identity", 1},
        {"account_unfreeze", "Account unfreeze", forms({{"unfreeze", "Unfreeze"}}), "identity", 1},
        {"account_unban", "Account unban", forms({{"unban", "Unban"}}), "identity", 1},
        {"entity_revoke", "Entity revoke", forms({{"revoke", "Revoke"}}), "identity", 1},
        {"entity_policy", "Entity policy", forms({{"policy", "Policy"}}), "identity", 1},
        {"entity_review", "Entity review", forms({{"entity", "Entity"}}), "identity", 2},
        {"admin_device_policy", "Staff device policy", forms({{"policy", "Policy"}}), "identity", 1},
        {"admin_device_reg", "Staff device registration", forms({{"device", "Device"}}), "identity", 2},
        {"app_release", "App release", forms({{"package", "Package"}, {"notes", "Notes"}}), "shop", 1},
        {"app_unpublish", "App unpublish", forms({{"target", "Target"}}), "shop", 1},
        {"dict_flags", "Dictionary flags", forms({{"flags", "Flags"}}), "shop", 1},
        {"shop_bcast", "Shop broadcast", forms({{"bcast", "Broadcast"}}), "shop", 2},
        {"shop_pcoupon_budget", "Platform coupon budget", forms({{"budget", "Budget"}}), "shop", 1},
        {"shop_catalog", "Catalogue submission", forms({{"entry", "Entry"}}), "shop", 2},
    };
}

SealedReply notFound(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QStringLiteral("not found"));
}

// Gives an empty string for a body that is not an object, a missing key or a null. Other values
// come back as their JSON text, so the id 9001 sent as a number finds the same entry as "9001".
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

}  // namespace flow_peer_forms_detail

// Appends a type and its definition only if the type is not listed yet; an entry already there is
// left as it is.
void FlowFormsPeer::seedCatalogue(FlowPeer& flow) {
    namespace d = flow_peer_forms_detail;
    // Seeds the flow's own catalogue first when there is none, so that its types are known before
    // the loop looks for duplicates.
    if (flow.bizs.isEmpty()) flow.seedCatalogue();
    int defid = 400;
    for (const d::Family& f : d::families()) {
        bool known = false;
        // The left side is a std::string, so this compares the characters and not the pointers.
        for (const Json& b : flow.bizs) known = known || b.value("type", std::string()) == f.type;
        if (known) continue;
        // A console request is filed at its submit node; one the server files
        // comes in through its start form, which no node fills, and goes to a
        // review that voids it when rejected.
        const bool console = f.origin == 1;
        const std::string first = f.forms.at(0).value("code", std::string());
        flow.bizs.append(Json{{"type", f.type}, {"name", f.name}, {"forms", f.forms}, {"zone", f.zone},
                              {"startform", console ? std::string() : first}, {"origin", f.origin}, {"extra", false}});
        // Worked cases: app_release gets fill_package (kind 1), fill_notes (kind 2) and review,
        // three nodes. entity_review is filed by the server, so its only form is skipped and
        // review is the single node, at index 0.
        Json nodes = Json::array();
        for (const Json& form : f.forms) {
            const std::string code = form.value("code", std::string());
            if (!console && code == first) continue;
            // The joined key is a temporary that lives to the end of this statement, long enough
            // for node to copy it into the JSON. Only the first node of a console request gets
            // kind 1.
            nodes.push_back(d::node(("fill_" + code).c_str(), FlowPeer::names("填写", "Fill in", "Isi"),
                                    nodes.empty() && console ? 1 : 2, code.c_str()));
        }
        // The review has to stay the last node, because seedDesk computes its index as the node
        // count less one.
        nodes.push_back(d::node("review", FlowPeer::names("审核", "Review", "Semak"), 3, "", console ? 1 : 3));
        flow.defs.append(Json{{"defid", std::to_string(++defid)}, {"biztype", f.type}, {"name", f.name},
                              {"names", {{"zh", f.name}, {"en", f.name}, {"ms", f.name}}}, {"version", 1}, {"state", 1}, {"created", 0}, {"nodes", nodes}});
    }
}

// The data of each request is keyed by form code, and these codes must match the ones in
// families().
void FlowFormsPeer::seedDesk(FlowPeer& flow, const QString& starter) {
    seedCatalogue(flow);
    const auto add = [&](const char* type, const char* title, Json data, const char* view = "") {
        int review = 0;
        for (const Json& def : flow.defs) {
            // For app_release this gives 3 - 1 = 2, for admin_device_reg 1 - 1 = 0. With no
            // matching definition the index would stay 0.
            if (def.value("biztype", std::string()) == type) review = static_cast<int>(def.at("nodes").size()) - 1;
        }
        FlowPeer::Instance* inst = flow.instance(flow.addInstance(QString::fromLatin1(type), QString::fromUtf8(title), review, starter));
        // Replaces the whole data object, so the caller passes every form of the request at once.
        inst->data = std::move(data);
        inst->view = QString::fromLatin1(view);
    };
    // Sixty-four characters, as long as a SHA-256 digest in hex, but not computed from any file.
    const std::string sha(64, 'a');
    // This sn is a JSON number above 2^53. Read through a double it would turn into
    // 100000000000000048, and so would the one ending in 43 below, so a reader has to keep it as a
    // 64-bit integer.
    add("login_unlock", "Unblock the Pixel of 100000000000000042",
        Json{{"unlock", {{"sn", 100000000000000042LL}, {"kind", 4}, {"devidx", 2}, {"devname", "Pixel 8"}, {"devmask", "a1:**:9f"},
                         {"reason", "The user lost the phone and has it back."}}}});
    add("account_unfreeze", "Unfreeze 100000000000000043",
        Json{{"unfreeze", {{"sn", 100000000000000043LL}, {"prevstate", 3}, {"reason", "Identity confirmed by phone."}}}});
    add("entity_revoke", "Revoke an entity of 1001",
        Json{{"revoke", {{"sn", "1001"}, {"lineid", "77"}, {"code", 3}, {"note", "The licence number belongs to another company."}}}});
    // Differs from entityConfig in two settings: entities_per_person goes from 3 to 5 and
    // remind_days from 30, 7 to 60, 30, 7. The require part is the same in both.
    add("entity_policy", "Entity policy: more entities per person",
        Json{{"policy", {{"set", {{"entities_per_person", 5}, {"remind_days", {60, 30, 7}},
                                  {"require", {{"shop_open", {{"1", true}, {"2", false}}}}}}},
                         {"reason", "Sellers with several companies asked for it."}}}});
    add("admin_device_policy", "Staff device policy",
        Json{{"policy", {{"web_idle_days", 7}, {"req_daily", 3}, {"reason", "Shorter web sessions."}}}});
    // The subject is the starter, so the sn in the data follows the argument. The two ip fields
    // differ on purpose of the renewal: one is the present address, the other the last.
    add("admin_device_reg", "Register the MacBook of 1001",
        Json{{"device", {{"sn", starter.toStdString()}, {"devname", "MacBook Pro"}, {"platform", "macos"}, {"devicetype", 3},
                         {"kind", 2}, {"ip", "203.0.113.7"}, {"renew", true}, {"dev_last_ip", "203.0.113.2"},
                         {"expire_time", 4102444800000LL}, {"fp", "3f9a1c0b7d2e4f6a8b9c0d1e2f3a4b5c"}}}},
        "admin_device_reg");
    // Both forms are filled in, as the review comes after both fill nodes.
    add("app_release", "Release 2.4.0 for Windows",
        Json{{"package", {{"platform", "windows"}, {"channel", "stable"}, {"arch", "x64"}, {"version", "2.4.0"}, {"build", 240},
                          {"file", "zemko-2.4.0-x64.msi"}, {"size", 48213760}, {"sha256", sha}, {"min_build", 200}}},
             {"notes", {{"notes", "Faster chat list.\nFixes for the wallet."}, {"lang", "en_US"}}}});
    add("app_unpublish", "Withdraw build 239",
        Json{{"target", {{"platform", "linux"}, {"channel", "beta"}, {"arch", "arm64"}, {"build", 239},
                         {"reason", "Crashes on start on some boards."}}}});
    // Filed at version 5; the dictionary is at 7 now and holds other flags.
    add("dict_flags", "Dictionary flags of shop_category",
        Json{{"flags", {{"dict", "shop_category"}, {"base", "5"},
                        {"data", {{"items", {{{"id", 1}, {"flags", {"badge:1", "noexp"}}}, {{"id", 2}, {"flags", Json::array()}}}}}},
                        {"names", {{"zh", {{"1", "美食"}, {"2", "服饰"}}}, {"en", {{"1", "Food"}, {"2", "Clothes"}}}}},
                        {"reason", "Badge the food category."}}}});
    // Carries ver 3 while the stored broadcast 9001 has ver 4, so the request and the read
    // disagree on the version.
    add("shop_bcast", "Broadcast: weekend sale",
        Json{{"bcast", {{"bcastid", "9001"}, {"estimate", 1520}, {"need_super", true}, {"ver", 3}}}});
    // The data sits under the start form's code, although no node of this definition names that
    // form.
    add("entity_review", "Entity of Aina Bakery", Json{{"entity", {{"sn", "1001"}, {"name", "Aina Bakery Sdn Bhd"}}}},
        "entity_detail");
}

// The staff pointer is kept and not deleted here; the AdminPeer must outlive this object, as each
// answer consults it.
FlowFormsPeer::FlowFormsPeer(AdminPeer* staff) : m_staff(staff) {
    // The lines differ so that a form meets several cases: 78 has an empty type name and a mask
    // made of bullets, and 79 is in state 3 where the others are in 1.
    entities.insert(QStringLiteral("1001"),
                    Json{{"sn", "1001"},
                         {"lines", {{{"lineid", "77"}, {"etype", 1}, {"etype_name", "Company"}, {"name_mask", "Aina B****"},
                                     {"regno_mask", "****4521"}, {"state", 1}},
                                    {{"lineid", "78"}, {"etype", 2}, {"etype_name", ""}, {"name_mask", "Aina T*****"},
                                     {"regno_mask", "••8810"}, {"state", 1}},
                                    {{"lineid", "79"}, {"etype", 1}, {"etype_name", "Company"}, {"name_mask", "Old ****"},
                                     {"regno_mask", "****0001"}, {"state", 3}}}},
                         {"open", Json::array()}});
    // A known user without lines: the read succeeds with an empty list, unlike an unknown sn,
    // which gets entity.user_not_found.
    entities.insert(QStringLiteral("2002"), Json{{"sn", "2002"}, {"lines", Json::array()}});
    entityConfig = Json{{"name", "entity"},
                        {"value", {{"entities_per_person", 3}, {"accounts_per_entity", 1}, {"renew_before_days", 60},
                                   {"files_max", 4}, {"remind_days", {30, 7}}, {"require", {{"shop_open", {{"1", true}, {"2", false}}}}}}},
                        {"seg", ""},
                        {"stars", {"files_max"}}};
    // Against the request filed at base 5, item 1 lacks noexp here and item 2 has it; the request
    // holds the reverse.
    dicts.insert(QStringLiteral("shop_category"),
                 Json{{"name", "shop_category"}, {"version", "7"},
                      {"data", {{"items", {{{"id", 1}, {"flags", {"badge:1"}}}, {{"id", 2}, {"flags", {"noexp"}}}}}}}});
    bcasts.insert(QStringLiteral("9001"),
                  Json{{"def_lang", "zh"}, {"audience_text", "Buyers in Kuala Lumpur who ordered in the last 90 days"}, {"ver", 4},
                       {"send_at_ms", 4102444800000LL}, {"expire_at_ms", 4103049600000LL},
                       {"texts", {{"zh", {{"t", "周末特卖"}, {"b", "全场八折，仅限本周末。"}}},
                                  {"en", {{"t", "Weekend sale"}, {"b", "20% off everything, this weekend only."}}},
                                  {"ms", {{"t", "Jualan hujung minggu"}, {"b", "Diskaun 20% untuk semua."}}}}},
                       {"land", {{"kind", "store"}, {"ref", "88"}, {"label", "Aina Bakery"}}}});
    bcastMeta = Json{{"lands", {{{"kind", "store"}, {"label", "Store page"}, {"need_ref", true}}}}};
}

// The path comes without the "/api/v1" prefix. Recording comes first, then the staff check, then
// the lookup.
SealedReply FlowFormsPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    namespace d = flow_peer_forms_detail;
    // A body that is not an object is treated, and also recorded, as an empty object.
    const Json body = raw.is_object() ? raw : Json::object();
    // Recorded before the staff check, so refused calls and unknown paths show up in bodies too.
    bodies[path].append(body);
    // Only the sn is set, so the staff check has nothing but the account to go by.
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (path == QLatin1String("/admin/entity/of")) {
        const auto it = entities.constFind(d::text(body, "sn"));
        return it == entities.constEnd() ? d::notFound("entity.user_not_found") : SealedReply::success(*it);
    }
    if (path == QLatin1String("/admin/entity/config/get")) return SealedReply::success(entityConfig);
    if (path == QLatin1String("/admin/dict/detail")) {
        const auto it = dicts.constFind(d::text(body, "name"));
        return it == dicts.constEnd() ? d::notFound("dict.not_found") : SealedReply::success(*it);
    }
    if (path == QLatin1String("/admin/shop/bcast/get")) {
        const auto it = bcasts.constFind(d::text(body, "bcastid"));
        return it == bcasts.constEnd() ? d::notFound("shop.bcast_not_found") : SealedReply::success(*it);
    }
    if (path == QLatin1String("/admin/shop/bcast/meta")) return SealedReply::success(bcastMeta);
    return d::notFound("system.not_found");
}

// The handlers capture this, so the object must live as long as the api can call them. A new read
// needs its path here and a branch in answer; with the path alone, staff would get
// system.not_found.
void FlowFormsPeer::install(TestPeer& api) {
    for (const char* path : {"/admin/entity/of", "/admin/entity/config/get", "/admin/dict/detail", "/admin/shop/bcast/get",
                             "/admin/shop/bcast/meta"}) {
        // Copied into the handler, so each one keeps its own path; the prefix is added only for
        // registration.
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
}

}  // namespace zk::peer
