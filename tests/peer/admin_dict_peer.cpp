/*
 * Keeps the dictionaries in memory and plays the server side of editing them. A sealed call
 * reaches answer, which logs the body, checks the caller and hands over to detail or save. A save
 * that passes its checks replaces tree and names, moves the version and, for a dictionary marked
 * so, publishes the users' copy in three languages. Saves by another administrator and approved
 * flow requests change the same entries and move the same version, which is how an outdated save
 * is noticed. The handlers wrapped by install have to be in place before it runs.
 */
#include "peer/admin_dict_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/data_peer.h"
#include "peer/flow_peer.h"

#include <QHash>
#include <QUrlQuery>

#include <algorithm>

#include <utility>

namespace zk::peer {

namespace admin_dict_peer_detail {

constexpr const char* kPaths[] = {"/admin/dict/list", "/admin/dict/detail", "/admin/dict/save", "/admin/dict/save_stepup"};

SealedReply failure(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

// Missing and null read as an empty string and other non-string values as their JSON text, so a
// version sent as the number 3 equals one sent as the text "3".
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// Node id → its flags without "badge:0", depth first.
void flagsById(const Json& items, QHash<qint64, QStringList>& out) {
    if (!items.is_array()) return;
    for (const Json& n : items) {
        if (!n.is_object()) continue;
        if (n.contains("id") && n.at("id").is_number()) {
            QStringList flags;
            // With "badge:0" dropped, adding or removing that flag never counts as a change. The
            // order of the remaining flags is kept and matters when two lists are compared.
            for (const Json& f : n.value("flags", Json::array()))
                if (f.is_string() && f.get<std::string>() != "badge:0") flags << toQString(f.get<std::string>());
            // A node without flags gets an empty entry as well, so flagsChanged can tell a node
            // that is still there from a removed one.
            out.insert(n.at("id").get<qint64>(), flags);
        }
        flagsById(n.value("children", Json::array()), out);
    }
}

Json names(const char* zh, const char* en, const char* ms) { return Json{{"zh", zh}, {"en", en}, {"ms", ms}}; }

// Items and names from rows of {id, parent, flags, zh, en, ms}.
struct Row {
    qint64 id;
    qint64 parent;
    Json flags;
    const char* zh;
    const char* en;
    const char* ms;
};

// Builds the nested tree from flat rows by looking up the children of each id, starting at parent
// 0. No row may have the id 0, because the recursion would then come back to the root without end.
// Siblings keep the order of the rows.
void fill(AdminDictPeer::Dict& d, const QList<Row>& rows) {
    // Held in a std::function because the lambda calls itself through the captured name.
    std::function<Json(qint64)> childrenOf = [&](qint64 parent) {
        Json items = Json::array();
        for (const Row& r : rows) {
            if (r.parent != parent) continue;
            Json n{{"id", r.id}};
            if (!r.flags.empty()) n["flags"] = r.flags;
            Json kids = childrenOf(r.id);
            if (!kids.empty()) n["children"] = std::move(kids);
            items.push_back(std::move(n));
        }
        return items;
    };
    qint64 next = 1;
    Json byLang = Json::object();
    for (const Row& r : rows) {
        // Ends one above the highest id, whatever the row order: entity_doc goes up to 31, so its
        // nextid is 32.
        next = std::max(next, r.id + 1);
        const std::string id = std::to_string(r.id);
        byLang["zh"][id] = r.zh;
        byLang["en"][id] = r.en;
        byLang["ms"][id] = r.ms;
    }
    d.data = Json{{"nextid", next}, {"items", childrenOf(0)}};
    d.names = std::move(byLang);
}

// The users' tree in one language: enabled nodes only, ids as text.
Json publicItems(const Json& items, const Json& names, const std::string& lang) {
    Json out = Json::array();
    if (!items.is_array()) return out;
    for (const Json& n : items) {
        if (!n.is_object() || !n.contains("id") || !n.at("id").is_number()) continue;
        const Json state = n.value("state", Json());
        // A node without a state counts as enabled. A disabled one is skipped before the recursion
        // below, so its whole subtree disappears with it.
        if (state.is_number() && state.get<double>() != 1.0) continue;
        const std::string id = std::to_string(n.at("id").get<qint64>());
        std::string name;
        // The asked language comes first, then "zh"; an empty name counts as missing. Node 7 with
        // neither name is shown as "#7".
        for (const std::string& l : {lang, std::string("zh")}) {
            const Json byId = names.value(l, Json::object());
            if (byId.is_object() && byId.contains(id) && byId.at(id).is_string() && !byId.at(id).get<std::string>().empty()) {
                name = byId.at(id).get<std::string>();
                break;
            }
        }
        if (name.empty()) name = "#" + id;
        // Children are written even when there are none, as an empty array, unlike in the stored
        // tree, where fill leaves the key out.
        Json node{{"id", id}, {"name", name}, {"children", publicItems(n.value("children", Json::array()), names, lang)}};
        if (n.contains("flags")) node["flags"] = n.at("flags");
        out.push_back(std::move(node));
    }
    return out;
}

}  // namespace admin_dict_peer_detail

AdminDictPeer::AdminDictPeer(AdminPeer* staff, AuthPeer* plans, DataPeer* data)
    : m_staff(staff), m_plans(plans), m_data(data) {}

void AdminDictPeer::seed() {
    namespace d = admin_dict_peer_detail;
    // Starts over with fresh entries at version 1, so pointers obtained from dict earlier are no
    // longer valid. The logged bodies and the saves counter stay as they are.
    dicts.clear();
    Dict apps;
    apps.name = QStringLiteral("apps_category");
    apps.remarks = QStringLiteral("Mini-app categories");
    apps.publish = true;
    d::fill(apps, {{1, 0, {}, "工具", "Tools", "Alatan"}, {2, 0, {}, "生活", "Life", "Kehidupan"}, {3, 0, {}, "游戏", "Games", "Permainan"}});
    dicts.append(apps);

    Dict carriers;
    carriers.name = QStringLiteral("shop_carrier");
    carriers.remarks = QStringLiteral("Express carriers");
    // The stepup field stays false, so the detail does not announce the verification; a client
    // learns of it from the refusal of its plain save.
    carriers.askStepUp = true;
    carriers.publish = true;
    d::fill(carriers, {{1, 0, {}, "Pos Laju", "Pos Laju", "Pos Laju"},
                       {2, 0, {}, "J&T Express", "J&T Express", "J&T Express"},
                       {3, 0, {}, "Ninja Van", "Ninja Van", "Ninja Van"},
                       {4, 0, {}, "GDEX", "GDEX", "GDEX"},
                       {5, 0, {}, "DHL eCommerce", "DHL eCommerce", "DHL eCommerce"}});
    dicts.append(carriers);

    Dict entity;
    entity.name = QStringLiteral("entity_doc");
    entity.remarks = QStringLiteral("Entity kinds and documents");
    entity.maxdepth = 2;
    // The rule being non-null is what makes save compare flags for this dictionary; the other two
    // take flag changes in a plain save.
    entity.flagRule = Json{{"1", {"type:", "proof:", "badge:"}}, {"2", {"noexp", "country:", "registry:"}}};
    entity.proofs = Json{"kyc", "doc"};
    d::fill(entity, {{1, 0, {"type:2", "proof:kyc"}, "个体户", "Sole proprietor", "Pemilik tunggal"},
                     {11, 1, {}, "营业登记", "Business registration", "Pendaftaran perniagaan"},
                     {2, 0, {"type:3", "proof:doc", "badge:1"}, "公司", "Company", "Syarikat"},
                     {21, 2, {"noexp"}, "注册证书", "Certificate of incorporation", "Sijil pemerbadanan"},
                     {22, 2, {"registry:ssm"}, "营业执照", "Business licence", "Lesen perniagaan"},
                     {3, 0, {"type:4", "proof:doc"}, "协会", "Association", "Persatuan"},
                     {31, 3, {}, "登记证书", "Registration certificate", "Sijil pendaftaran"}});
    // Companies are verified against these flags now: they wait until no review runs.
    entity.inUse = {2, 21};
    dicts.append(entity);
    for (const Dict& x : std::as_const(dicts))
        if (x.publish) publish(x);
}

// The pointer leads into the list itself, so edits through it are kept, but it must not be held
// across a change to dicts. Null means the name is unknown.
AdminDictPeer::Dict* AdminDictPeer::dict(const QString& name) {
    for (Dict& d : dicts)
        if (d.name == name) return &d;
    return nullptr;
}

bool AdminDictPeer::otherAdminSaves(const QString& name, const std::function<void(Json& data, Json& names)>& change) {
    Dict* d = dict(name);
    if (!d) return false;
    if (change) change(d->data, d->names);
    // The version moves even when change is empty: an app that read version 1 and then saves on it
    // meets version 2 and gets "dict.conflict". Neither the flag rule nor step-up is asked here,
    // and saves is not counted.
    ++d->version;
    if (d->publish) publish(*d);
    return true;
}

void AdminDictPeer::publish(const Dict& d) {
    namespace dd = admin_dict_peer_detail;
    if (!m_data) return;
    // The languages are fixed here and do not follow the langs of the dictionary. The users' side
    // names them by locale, while the stored names use the short key.
    for (const auto& [dictLang, lang] : {std::pair{"en_US", "en"}, {"zh_CN", "zh"}, {"ms_MY", "ms"}}) {
        m_data->putDict(d.name, QString::fromLatin1(dictLang),
                        Json{{"name", toStd(d.name)},
                             {"version", "admin-" + std::to_string(d.version)},
                             {"maxdepth", d.maxdepth},
                             {"items", dd::publicItems(d.data.value("items", Json::array()), d.names, lang)}});
    }
}

Json AdminDictPeer::detail(const Dict& d) const {
    Json langs = Json::array();
    for (const QString& l : d.langs) langs.push_back(toStd(l));
    Json out{{"name", toStd(d.name)},
             {"remarks", toStd(d.remarks)},
             {"version", std::to_string(d.version)},
             {"stepup", d.stepup},
             {"maxdepth", d.maxdepth},
             {"data", d.data},
             {"flags_editable", !d.flagRule.is_null()},
             {"langs", langs},
             {"names", d.names}};
    // Without a rule both keys are left out, in step with flags_editable being false.
    if (!d.flagRule.is_null()) {
        out["flag_rule"] = d.flagRule;
        out["proofs"] = d.proofs;
    }
    return out;
}

// Compares by node id, so moving a node or renaming it is no flag change. In entity_doc, removing
// node 31, which has no flags, gives an empty set, while removing 21 with its "noexp" gives 21.
QSet<qint64> AdminDictPeer::flagsChanged(const Dict& d, const Json& items) const {
    namespace dd = admin_dict_peer_detail;
    QHash<qint64, QStringList> before, after;
    dd::flagsById(d.data.value("items", Json::array()), before);
    dd::flagsById(items, after);
    QSet<qint64> out;
    // A new node has no earlier entry and compares against an empty list, so it counts only if it
    // brings flags along.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value()) out.insert(it.key());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()) && !it.value().isEmpty()) out.insert(it.key());
    return out;
}

// Runs all checks before the first write, so a refused save leaves the dictionary, its version and
// the users' copy untouched. The body has to be an object by now, which answer sees to.
SealedReply AdminDictPeer::save(const Json& body, const QString& sn, bool stepped) {
    namespace dd = admin_dict_peer_detail;
    Q_UNUSED(sn);
    Dict* d = dict(dd::text(body, "name"));
    if (!d) return dd::failure("dict.not_found", "no such dictionary");
    // Comes before the version check: an outdated plain save of shop_carrier is first asked for
    // verification and meets the conflict only on the step-up path.
    if (!stepped && (d->askStepUp || d->stepup)) return dd::failure("dict.stepup_required", "verification required");
    if (dd::text(body, "version") != QString::number(d->version))
        return dd::failure("dict.conflict", "the dictionary was changed meanwhile");
    const Json data = body.value("data", Json());
    if (!data.is_object() || !data.value("items", Json()).is_array() || !data.value("nextid", Json()).is_number())
        return dd::failure("dict.bad_data", "data needs nextid and items");
    if (!d->flagRule.is_null() && !flagsChanged(*d, data.at("items")).isEmpty())
        return dd::failure("dict.flags_need_flow", "flag changes need approval");
    d->data = data;
    // Names are replaced as a whole and not merged, so a client has to send back the languages it
    // did not edit as well.
    d->names = body.value("names", Json::object());
    ++d->version;
    ++saves;
    if (d->publish) publish(*d);
    // The reply carries the new version, with which the client can save again without reading the
    // detail first.
    return SealedReply::success(Json{{"version", std::to_string(d->version)}});
}

SealedReply AdminDictPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    namespace dd = admin_dict_peer_detail;
    const Json body = raw.is_object() ? raw : Json::object();
    // Logged ahead of the staff check, so calls that are refused are recorded as well.
    bodies[path].append(body);
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (path == QLatin1String("/admin/dict/list")) {
        Json items = Json::array();
        for (const Dict& d : std::as_const(dicts))
            items.push_back(Json{{"name", toStd(d.name)}, {"remarks", toStd(d.remarks)}, {"maxdepth", d.maxdepth}});
        return SealedReply::success(items);
    }
    if (path == QLatin1String("/admin/dict/detail")) {
        const Dict* d = dict(dd::text(body, "name"));
        return d ? SealedReply::success(detail(*d)) : dd::failure("dict.not_found", "no such dictionary");
    }
    if (path == QLatin1String("/admin/dict/save")) return save(body, sn, false);
    if (path == QLatin1String("/admin/dict/save_stepup")) {
        if (!m_plans) return save(body, sn, true);
        // The save is passed on as a callback with its own copies of body and sn, so it does not
        // depend on locals of answer. The version is compared when the callback runs, not when the
        // code is asked for.
        return m_plans->authenticatorStep(path, body, sn, [this, body, sn] { return save(body, sn, true); });
    }
    return dd::failure("system.not_found", "not served");
}

void AdminDictPeer::install(TestPeer& api, FlowPeer* flow) {
    namespace dd = admin_dict_peer_detail;
    // Has to be fetched before the loop puts this peer's own handler on the path. For the same
    // reason install may run only once per TestPeer: a second run would fetch that own handler,
    // and a detail of an unknown name would call itself without end.
    m_otherDetail = api.sealedHandlerOf(QStringLiteral("/api/v1/admin/dict/detail"));
    for (const char* raw : dd::kPaths) {
        const QString path = QString::fromLatin1(raw);
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            // Dictionaries held elsewhere (the flow forms' reads) keep their answers.
            if (path == QLatin1String("/admin/dict/detail") && m_otherDetail && !dict(dd::text(call.body, "name")))
                return m_otherDetail(call);
            return answer(path, call.body, call.session.sn);
        });
    }
    if (!flow) return;
    const QString start = QStringLiteral("/api/v1/admin/flow/start");
    // Fetched before being replaced below, so a filing that is not refused here still runs through
    // the flow's own handler.
    SealedCallHandler filed = api.sealedHandlerOf(start);
    api.onSealedCall(start, [this, filed](const SealedCall& call) {
        const Json data = call.body.is_object() ? call.body.value("data", Json()) : Json();
        if (dd::text(call.body, "biztype") == QLatin1String("dict_flags") && data.is_object()) {
            bodies[QStringLiteral("/admin/flow/start")].append(call.body);
            if (const Dict* d = dict(dd::text(data, "dict"))) {
                const QSet<qint64> changed = flagsChanged(*d, data.value("data", Json::object()).value("items", Json::array()));
                Json ids = Json::array();
                // A QSet has no fixed order; sorting makes the ids in the reply come out the same
                // each time.
                QList<qint64> sorted(changed.cbegin(), changed.cend());
                std::sort(sorted.begin(), sorted.end());
                // Only changed nodes that are in use block the filing. With 2 and 21 in use,
                // changing the flags of 11 and 21 names just 21, and changing 11 alone passes.
                for (const qint64 id : sorted)
                    if (d->inUse.contains(id)) ids.push_back(id);
                if (!ids.empty()) {
                    SealedReply r = dd::failure("dict.flags_in_use", "these flags are in use");
                    r.map["value"] = Json{{"args", {{"ids", ids}}}};
                    return r;
                }
            }
        }
        return filed ? filed(call) : dd::failure("system.not_found", "not served");
    });
    // The last approval saves the filed tree.
    flow->executors.insert(QStringLiteral("dict_flags"), [this](FlowPeer::Instance& inst) {
        // The filed values are searched for the first object that names a dictionary held here;
        // further ones are not looked at.
        for (auto it = inst.data.begin(); it != inst.data.end(); ++it) {
            Dict* d = it->is_object() ? dict(dd::text(*it, "dict")) : nullptr;
            if (!d) continue;
            // A part the request does not carry keeps its stored value. The version moves below,
            // so a detail opened before the approval can no longer be saved.
            d->data = it->value("data", d->data);
            d->names = it->value("names", d->names);
            ++d->version;
            if (d->publish) publish(*d);
            return true;
        }
        return false;
    });
}

void installAdminDictDevPage(TestPeer& peer, AdminDictPeer& dicts) {
    // The handler keeps a reference to dicts, which therefore has to outlive the peer.
    peer.on(QStringLiteral("/dev/dict"), [&dicts](const PeerRequest& r) {
        const QUrlQuery q(r.query);
        const QString name = q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded).trimmed();
        QString result;
        if (!name.isEmpty()) {
            // Opening the page without a name only shows the form; with a known name, each load
            // moves the version by one.
            const AdminDictPeer::Dict* d = dicts.otherAdminSaves(name) ? dicts.dict(name) : nullptr;
            result = d ? QStringLiteral("saved by another administrator; version now %1").arg(d->version)
                       : QStringLiteral("no dictionary %1").arg(name);
        }
        QString html = QStringLiteral("<html><body><h3>Another administrator</h3>");
        // The name comes from the query and is echoed in the result, so it is escaped to appear as
        // plain text.
        if (!result.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(result.toHtmlEscaped());
        html += QStringLiteral("<form action='/dev/dict'>dictionary <input name=name value='apps_category'> "
                               "<input type=submit value='Save it unchanged'></form></body></html>");
        return PeerReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
    });
}

}  // namespace zk::peer
