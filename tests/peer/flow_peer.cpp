/*
 * Plays the approval-flow part of a test server: business types, versioned definitions made of
 * nodes, and running instances that move from node to node. A request enters through answer, which
 * checks the caller and hands it to the branch for its path; start, act, retry and terminate then
 * change an instance, and execute runs it once its last node is passed. The peer works with the
 * state numbers 1 for running, 2 for executing, 3 for done, 4 for failed and 5 for ended early.
 * Code that changes an instance must record its step before moving the node or state, since
 * addStep notes the node it stands on, and must call updateCounts afterwards so that the staff
 * badges agree. Calls that need verification go through stepped, which wraps the change itself.
 */
#include "peer/flow_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"

#include <algorithm>

namespace zk::peer {

namespace flow_peer_detail {

// Paths without their "/api/v1" prefix. install registers what is listed here and answer compares
// against the same strings, so a new path needs both an entry and a branch.
const QStringList kPaths = {
    QStringLiteral("/admin/flow/zones"),        QStringLiteral("/admin/flow/todo"),
    QStringLiteral("/admin/flow/mine"),         QStringLiteral("/admin/flow/done"),
    QStringLiteral("/admin/flow/detail"),       QStringLiteral("/admin/flow/start"),
    QStringLiteral("/admin/flow/start/stepup"), QStringLiteral("/admin/flow/startable"),
    QStringLiteral("/admin/flow/act"),          QStringLiteral("/admin/flow/act/stepup"),
    QStringLiteral("/admin/flow/retry"),        QStringLiteral("/admin/flow/terminate/stepup"),
    QStringLiteral("/admin/flow/def/list"),     QStringLiteral("/admin/flow/biz/list"),
    QStringLiteral("/admin/flow/def/save"),     QStringLiteral("/admin/flow/def/state"),
    QStringLiteral("/admin/role/list"),         QStringLiteral("/user/flow/mine"),
    QStringLiteral("/admin/balance/asset/list"), QStringLiteral("/admin/balance/asset/get"),
};

// Values that are not strings are given as their JSON text, so an id sent as 301 and one sent as
// "301" compare equal. Missing and null give an empty string.
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// Strings are not parsed: "ver": "3" counts as 0, the same as a missing field.
qint64 number(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || !it->is_number()) return 0;
    return it->get<qint64>();
}

SealedReply failure(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

// Removes the two verification fields, so the handlers see the same body whether or not it came
// through a step-up call. It works on a copy; the caller's body keeps them for authenticatorStep.
Json withoutStep(Json body) {
    body.erase("stepname");
    body.erase("stepvalue");
    return body;
}

// Kind 1 is the filing node, 2 a form filled in along the way and 3 a review. For reviews, reject
// 1 sends the instance back one node, 2 sends it to the node whose key is target, and 3 ends it.
Json node(const char* key, const Json& names, int kind, int role, const char* form = "", int reject = 0,
          const char* target = "", bool stepup = false) {
    return Json{{"key", key},   {"names", names},     {"roleid", role},   {"kind", kind},
                {"form", form}, {"stepup", stepup}, {"reject", reject}, {"target", target}};
}

// The names of a node kind the seeds use, in every language of the app.
Json apply() { return FlowPeer::names("申请", "Apply", "Mohon"); }
Json review() { return FlowPeer::names("审核", "Review", "Semak"); }
Json compliance() { return FlowPeer::names("合规", "Compliance", "Pematuhan"); }

// Nodes as the server answers them: each one's single name in the client's language.
Json localNodes(Json nodes, const QString& lang) {
    // The nodes come by value, so the single name is added to the reply and the instance keeps its
    // own copy unchanged.
    for (Json& n : nodes) n["name"] = FlowPeer::nameIn(n.value("names", Json::object()), lang);
    return nodes;
}

// Steps likewise: the name of the node each was taken on.
Json localSteps(Json steps, const QString& lang) {
    for (Json& step : steps) {
        // Steps taken while no node was active, such as an execution or a retry, carry no names
        // and pass through as they are.
        if (!step.contains("nodenames")) continue;
        step["nodename"] = FlowPeer::nameIn(step["nodenames"], lang);
        step.erase("nodenames");
    }
    return steps;
}

}  // namespace flow_peer_detail

Json FlowPeer::names(const char* zh, const char* en, const char* ms) { return Json{{"zh", zh}, {"en", en}, {"ms", ms}}; }

// Tries the full code, then its base, then Chinese, and skips empty names. For "ms-MY" it looks up
// "ms-MY", "ms" and "zh"; a code without a separator is its own base.
std::string FlowPeer::nameIn(const Json& names, const QString& lang) {
    if (!names.is_object()) return {};
    const std::string code = toStd(lang);
    const std::string base = code.substr(0, code.find_first_of("_-"));
    for (const std::string& key : {code, base, std::string("zh")}) {
        const auto it = names.find(key);
        if (!key.empty() && it != names.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    }
    // As a last resort any filled name will do; an empty string means that there is none at all.
    for (const Json& v : names) {
        if (v.is_string() && !v.get<std::string>().empty()) return v.get<std::string>();
    }
    return {};
}

// The two peers may be absent: without staff nobody has a role and no counts are written, and
// without auth a stepped call is applied straight away. The clock is passed in, so tests control
// the times.
FlowPeer::FlowPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs)
    : m_staff(staff), m_auth(auth), m_now(std::move(nowMs)) {}

// Replaces the zones, business types, definitions and roles as a whole; instances are left alone.
void FlowPeer::seedCatalogue() {
    namespace d = flow_peer_detail;
    zones = {Json{{"zone", "money"}, {"name", "Money"}}, Json{{"zone", "identity"}, {"name", "Identity"}},
             Json{{"zone", "shop"}, {"name", "Shops"}}};
    // Origin 1 marks what staff can start from the console, and 2 what the server files itself;
    // startable offers just the first. The startform names the form under which start keeps the
    // data when the first node has none.
    bizs = {
        Json{{"type", "balance_grant"}, {"name", "Balance grant"},
             {"forms", {{{"code", "grant"}, {"name", "Grant"}}, {{"code", "check"}, {"name", "Check"}}}},
             {"zone", "money"}, {"startform", ""}, {"origin", 1}, {"extra", false}},
        Json{{"type", "kyc_review"}, {"name", "KYC review"}, {"forms", {{{"code", "kyc"}, {"name", "KYC"}}}},
             {"zone", "identity"}, {"startform", "kyc"}, {"origin", 2}, {"extra", true}},
        // No client registers a form for this one.
        Json{{"type", "shop_unfreeze"}, {"name", "Shop unfreeze"}, {"forms", {{{"code", "ask"}, {"name", "Request"}}}},
             {"zone", "shop"}, {"startform", ""}, {"origin", 1}, {"extra", false}},
    };
    const int staff = AdminPeer::kStaffRole;
    // Newest first within a business type, as saveDef also keeps them. Version 1 of balance_grant
    // is in state 3, retired, so currentDef passes over it. In version 2 a rejection at n3 goes
    // back one node to n2, and one at compliance goes to n2 by its target.
    defs = {
        Json{{"defid", "301"}, {"biztype", "balance_grant"}, {"name", "发放"}, {"names", names("发放", "Grant", "Pemberian")},
             {"version", 2}, {"state", 1}, {"created", m_now()},
             {"nodes",
              {d::node("n1", d::apply(), 1, staff, "grant", 0, "", true),
               d::node("n2", names("核对", "Check", "Periksa"), 2, staff, "check"),
               d::node("n3", names("复核", "Review", "Semak semula"), 3, staff, "", 1, "", true),
               d::node("compliance", d::compliance(), 3, kComplianceRole, "", 2, "n2")}}},
        Json{{"defid", "300"}, {"biztype", "balance_grant"}, {"name", "发放"}, {"names", names("发放", "Grant", "Pemberian")},
             {"version", 1}, {"state", 3}, {"created", m_now() - 86400000},
             {"nodes", {d::node("n1", d::apply(), 1, staff, "grant"), d::node("n2", names("核对", "Check", "Periksa"), 2, staff, "check"),
                        d::node("r", d::review(), 3, staff, "", 3)}}},
        Json{{"defid", "302"}, {"biztype", "kyc_review"}, {"name", "实名"}, {"names", names("实名", "KYC", "KYC")},
             {"version", 1}, {"state", 1}, {"created", m_now()},
             {"nodes", {d::node("r1", names("初审", "First review", "Semakan pertama"), 3, staff, "", 3),
                        d::node("compliance", d::compliance(), 3, kComplianceRole, "", 1)}}},
        Json{{"defid", "303"}, {"biztype", "shop_unfreeze"}, {"name", "解冻"}, {"names", names("解冻", "Unfreeze", "Nyahbeku")},
             {"version", 1}, {"state", 1}, {"created", m_now()},
             {"nodes", {d::node("s", d::apply(), 1, staff, "ask"), d::node("r", d::review(), 3, staff, "", 3)}}},
    };
    // addInstance looks up the role names for its nodes here, so the roles have to be filled
    // before instances are added.
    roles = {Json{{"id", 1}, {"code", "super"}, {"name", "Super admin"}, {"state", 1}},
             Json{{"id", 9}, {"code", "root"}, {"name", "Root"}, {"state", 1}},
             Json{{"id", staff}, {"code", "staff"}, {"name", "Staff"}, {"label", "Operations staff"}, {"state", 1}},
             Json{{"id", 11}, {"code", "audit"}, {"name", "Auditor"}, {"state", 2}},
             Json{{"id", 50}, {"code", "system"}, {"name", "System"}, {"state", 1}}};
}

void FlowPeer::seedDesk(const QString& starter, const QString& user) {
    // A catalogue the test has already filled is kept, and the instances below are then built from
    // it.
    if (bizs.isEmpty()) seedCatalogue();
    // With the seeded definition, index 2 is the review n3 and index 1 the form node n2, so the
    // desk has one request of each kind waiting.
    addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant 500 MYR to 100000000000000042"), 2, starter);
    addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant 20 MYR to 100000000000000043"), 1, starter);
    const QString kyc = addInstance(QStringLiteral("kyc_review"), QStringLiteral("KYC of Aina"), 0, user);
    instance(kyc)->origin = 2;
    const QString done = addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Unfreeze store 88"), 1, starter);
    const QString failed = addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Unfreeze store 89"), 1, starter);
    // Set before the instance advances, because passing the last node executes it at once.
    instance(failed)->exec = Exec::fail;
    for (const QString& id : {done, failed}) {
        // Looked up by id after all the instances were added, since addInstance changes the list
        // these pointers point into.
        Instance* inst = instance(id);
        // The step and the advance are made directly: act would refuse, as a starter may not
        // review their own request. With two seeded nodes, going from index 1 to 2 passes the end
        // and executes.
        addStep(*inst, starter, 3, {});
        inst->actors.insert(starter);
        advance(*inst, starter);
    }
    const qint64 now = m_now();
    // Replaces what this user had. The times are in milliseconds, so the second application was
    // filed one day ago and updated one hour ago.
    userApps[user] = {Json{{"bizname", "KYC review"}, {"status", "pending"}, {"created", now}, {"updated", now},
                           {"page", "identity_verify"}},
                      Json{{"bizname", "Entity verification"}, {"status", "rejected"}, {"created", now - 86400000},
                           {"updated", now - 3600000}, {"page", "entity_verify"}}};
    // The counts written by addInstance are stale for the last two instances, as advance does not
    // refresh them.
    updateCounts();
}

// Creates a running instance and returns its id. An unknown business type still gives an instance,
// with no nodes and no zone, on which nobody can act.
QString FlowPeer::addInstance(const QString& biztype, const QString& title, int nodeidx, const QString& starter) {
    const Json* b = biz(biztype);
    const Json* def = currentDef(biztype);
    Instance inst;
    inst.instid = QString::number(++m_nextInst);
    inst.biztype = biztype;
    inst.title = title;
    inst.zone = b ? flow_peer_detail::text(*b, "zone") : QString();
    inst.origin = b ? static_cast<int>(flow_peer_detail::number(*b, "origin")) : 1;
    inst.starter = starter;
    // Stays at 0 until the filing step is recorded, so that the step names the first node; the
    // wanted index is set after that.
    inst.nodeidx = 0;
    inst.updated = m_now();
    if (biztype == QLatin1String("kyc_review")) inst.rejectcodes = {1, 2, 3, 4, 5, 6};
    if (def) {
        // The nodes are copied into the instance, so a definition saved or retired later does not
        // change the requests already under way.
        for (Json n : def->at("nodes")) {
            n["name"] = n["names"].value("zh", std::string());
            for (const Json& r : roles) {
                if (r.value("id", 0) == n.value("roleid", 0)) n["rolename"] = r.value("name", std::string());
            }
            inst.nodes.push_back(n);
        }
    }
    // The submission was taken on the first node.
    if (nodeidx > 0 && !starter.isEmpty()) addStep(inst, starter, 1, {});
    inst.nodeidx = nodeidx;
    // The front holds the newest, which is the order the lists answer in. Pointers taken from
    // instance before this call must not be used after it.
    instances.prepend(inst);
    updateCounts();
    return inst.instid;
}

// Null for an unknown id. The pointer leads into the list itself, so changes through it last.
FlowPeer::Instance* FlowPeer::instance(const QString& instid) {
    for (Instance& i : instances) {
        if (i.instid == instid) return &i;
    }
    return nullptr;
}

const Json* FlowPeer::biz(const QString& type) const {
    for (const Json& b : bizs) {
        if (flow_peer_detail::text(b, "type") == type) return &b;
    }
    return nullptr;
}

// The first definition that is not retired (state 3). One switched to state 2 still counts as
// current, so a caller that needs it switched on must check for state 1, as startable does.
const Json* FlowPeer::currentDef(const QString& type) const {
    for (const Json& d : defs) {
        if (flow_peer_detail::text(d, "biztype") == type && d.value("state", 0) != 3) return &d;
    }
    return nullptr;
}

QList<int> FlowPeer::rolesOf(const QString& sn) const { return m_staff ? m_staff->rolesOf(sn) : QList<int>(); }

// The actions open to this account right now, and the one place where roles, node kind and state
// are weighed together. It is empty when nothing is allowed, which isTodo and the action checks
// rely on.
QStringList FlowPeer::can(const Instance& inst, const QString& sn) const {
    const QList<int> mine = rolesOf(sn);
    if (inst.state == 1 && inst.nodeidx >= 0 && inst.nodeidx < static_cast<int>(inst.nodes.size())) {
        const Json& n = inst.nodes.at(inst.nodeidx);
        // While an instance runs, just the role of its current node counts; the roles of earlier
        // and later nodes give nothing.
        if (!mine.contains(n.value("roleid", 0))) return {};
        // Nobody reviews a request they filed themselves, whatever roles they hold.
        if (n.value("kind", 0) == 3) {
            if (!inst.starter.isEmpty() && inst.starter == sn) return {};
            return {QStringLiteral("approve"), QStringLiteral("reject")};
        }
        return {QStringLiteral("submit")};
    }
    if (inst.state == 4) {
        // A failed instance has passed its last node, so there is no current one to ask: holding
        // the role of any of its nodes is enough to retry.
        for (const Json& n : inst.nodes) {
            if (mine.contains(n.value("roleid", 0))) return {QStringLiteral("retry")};
        }
    }
    return {};
}

// The state check matters: a failed instance offers "retry", but it is not counted as work waiting
// at a node.
bool FlowPeer::isTodo(const Instance& inst, const QString& sn) const {
    return inst.state == 1 && !can(inst, sn).isEmpty();
}

Json FlowPeer::itemJson(const Instance& inst, const QString& lang) const {
    const Json* b = biz(inst.biztype);
    // Once finished, the index equals the number of nodes, so the node may be read only while this
    // is true; the name is empty otherwise.
    const bool at = inst.state == 1 && inst.nodeidx < static_cast<int>(inst.nodes.size());
    return Json{{"instid", toStd(inst.instid)},
                {"bizname", b ? b->value("name", std::string()) : std::string()},
                {"title", toStd(inst.title)},
                {"nodename", at ? nameIn(inst.nodes.at(inst.nodeidx).value("names", Json()), lang) : std::string()},
                {"state", inst.state},
                {"updated", inst.updated}};
}

// The full view for one reader: "can" depends on the account and the names on the language, so the
// result cannot be shared between callers.
Json FlowPeer::detailJson(const Instance& inst, const QString& sn, const QString& lang) const {
    const Json* b = biz(inst.biztype);
    const bool at = inst.state == 1 && inst.nodeidx < static_cast<int>(inst.nodes.size());
    Json can = Json::array();
    // The local array hides the method of the same name, hence the explicit this.
    for (const QString& a : this->can(inst, sn)) can.push_back(toStd(a));
    Json codes = Json::array();
    for (int c : inst.rejectcodes) codes.push_back(c);
    return Json{{"instid", toStd(inst.instid)},
                {"biztype", toStd(inst.biztype)},
                {"bizname", b ? b->value("name", std::string()) : std::string()},
                {"title", toStd(inst.title)},
                {"zone", toStd(inst.zone)},
                {"origin", inst.origin},
                {"view", toStd(inst.view)},
                {"rejectcodes", codes},
                {"forms", b ? b->value("forms", Json::array()) : Json::array()},
                {"state", inst.state},
                {"nodeidx", inst.nodeidx},
                {"ver", inst.ver},
                {"nodes", flow_peer_detail::localNodes(inst.nodes, lang)},
                {"data", inst.data},
                {"steps", flow_peer_detail::localSteps(inst.steps, lang)},
                {"can", can},
                {"stepup", at && inst.nodes.at(inst.nodeidx).value("stepup", false)}};
}

// Call this before changing nodeidx or state, or the step is filed under the wrong node. The
// action numbers used here are 1 filed, 2 form submitted, 3 approved, 4 sent back, 5 ended, 6
// executed, 7 execution failed and 8 retried.
void FlowPeer::addStep(Instance& inst, const QString& sn, int action, const QString& comment) {
    Json step{{"sn", sn.isEmpty() ? qint64(0) : sn.toLongLong()},
              {"action", action},
              {"name", sn.isEmpty() ? std::string() : "Staff " + toStd(sn.right(4))},
              {"comment", toStd(comment)},
              {"time", m_now()}};
    // Outside state 1 no node is active, so the role and node names are left out.
    if (inst.state == 1 && inst.nodeidx < static_cast<int>(inst.nodes.size())) {
        const Json& n = inst.nodes.at(inst.nodeidx);
        step["roleid"] = n.value("roleid", 0);
        step["rolename"] = n.value("rolename", std::string());
        step["nodenames"] = n.value("names", Json::object());
    }
    inst.steps.push_back(step);
    inst.updated = m_now();
}

// Moves to the next node, and past the last one starts the execution: with two nodes, index 0
// becomes 1 and waits, while index 1 becomes 2 and runs.
void FlowPeer::advance(Instance& inst, const QString& sn) {
    ++inst.nodeidx;
    if (inst.nodeidx < static_cast<int>(inst.nodes.size())) return;
    // Set before execute, which returns early when held and leaves the instance in this state; it
    // also keeps the result step from being tied to a node.
    inst.state = 2;
    execute(inst);
}

// Carries out an approved instance and ends it in state 3 or 4. The caller has to have set state 2
// and to refresh the counts afterwards.
void FlowPeer::execute(Instance& inst) {
    // A held instance stays in state 2 with no result step, which lets a test look at it while it
    // is executing.
    if (inst.exec == Exec::hold) return;
    bool ok = inst.exec == Exec::ok;
    if (ok) executeBalance(inst);
    // A scripted failure skips the registered executor, so it leaves no effects; otherwise the
    // executor's return value decides the outcome.
    if (const auto run = executors.constFind(inst.biztype); ok && run != executors.constEnd()) ok = (*run)(inst);
    // Execution is recorded under account "0", which stands for the system rather than a person.
    addStep(inst, QStringLiteral("0"), ok ? 6 : 7, ok ? QString() : QStringLiteral("execution error"));
    inst.state = ok ? 3 : 4;
}

// Recounts from scratch for each staff member, as one change can move work from one role to
// another. Needed after each change to the instances, their node or their state.
void FlowPeer::updateCounts() {
    if (!m_staff) return;
    for (const QString& sn : m_staff->staffIds()) {
        int n = 0;
        for (const Instance& i : instances) n += isTodo(i, sn) ? 1 : 0;
        m_staff->setCount(sn, QStringLiteral("flow_todo"), n);
    }
}

// The cursor is the offset of the first item, sent as text; an empty or unreadable one starts at
// 0. If kPageSize were 20, 45 matches would give "next" as "20", then "40", and the last page of
// five would have no "next".
SealedReply FlowPeer::page(const QList<const Instance*>& matching, const Json& body, const QString& lang) const {
    const int from = std::max(0, flow_peer_detail::text(body, "cursor").toInt());
    Json items = Json::array();
    for (int i = from; i < matching.size() && i < from + kPageSize; ++i) items.push_back(itemJson(*matching[i], lang));
    Json value{{"items", items}};
    if (from + kPageSize < matching.size()) value["next"] = toStd(QString::number(from + kPageSize));
    return SealedReply::success(value);
}

// Runs apply through the authenticator step, or at once when there is no auth peer. The change
// belongs inside apply, so that it is not made before the verification allows it.
SealedReply FlowPeer::stepped(const QString& path, const Json& body, const QString& sn,
                              const std::function<SealedReply()>& apply) {
    if (!m_auth) return apply();
    return m_auth->authenticatorStep(path, body, sn, apply);
}

// Decides the current node: approve, submit or reject. The refusals come first and leave the
// instance as it was; a successful action raises ver, notes the actor and refreshes the counts.
SealedReply FlowPeer::act(const Json& raw, const QString& sn, bool stepUp) {
    namespace d = flow_peer_detail;
    const Json body = d::withoutStep(raw);
    Instance* inst = instance(d::text(body, "instid"));
    if (!inst) return d::failure("flow.not_found", "no such instance");
    // Guards against acting on an outdated view. If two reviewers both read ver 3, the first
    // action makes it 4 and the second is refused. A missing ver counts as 0.
    if (d::number(body, "ver") != inst->ver) return d::failure("flow.version_changed", "the instance changed meanwhile");
    const QString action = d::text(body, "action");
    const QStringList kinds = {QStringLiteral("approve"), QStringLiteral("reject"), QStringLiteral("submit")};
    // The list of kinds keeps "retry" out: can offers it on a failed instance, whose index is past
    // the nodes, and the node lookup below would then fail.
    if (!kinds.contains(action) || !can(*inst, sn).contains(action)) return d::failure("flow.not_allowed", "not allowed now");
    // A copy, so the rules of the node acted on stay at hand after the index has moved.
    const Json node = inst->nodes.at(inst->nodeidx);
    // The plain call passes stepUp as false and is turned away here; the stepup path passes true.
    if (node.value("stepup", false) && !stepUp) return d::failure("flow.stepup_required", "verification required");
    if (const auto check = actChecks.constFind(inst->biztype); check != actChecks.constEnd())
        if (const QString why = (*check)(*inst, sn, action); !why.isEmpty())
            return SealedReply::failure(ResponseCode::customError, why, QStringLiteral("The review cannot be decided"));
    const QString comment = d::text(body, "comment");
    if (action == QLatin1String("approve")) {
        addStep(*inst, sn, 3, comment);
        advance(*inst, sn);
    } else if (action == QLatin1String("submit")) {
        const Json data = body.value("data", Json());
        // Checked before the data is stored, so a refused submission leaves the earlier form in
        // place.
        if (!data.is_object()) return d::failure("flow.bad_data", "form data required");
        // A request sent back is checked again as it is filed anew.
        if (const auto check = startChecks.constFind(inst->biztype); check != startChecks.constEnd())
            if (const QString why = (*check)(data); !why.isEmpty())
                return SealedReply::failure(ResponseCode::customError, why, QStringLiteral("The request no longer fits its record"));
        // Kept under the form's name, so filing again after being sent back replaces the earlier
        // data. The step is action 1 on the filing node and 2 on a later form node.
        inst->data[node.value("form", std::string())] = data;
        addStep(*inst, sn, node.value("kind", 0) == 1 ? 1 : 2, comment);
        advance(*inst, sn);
    } else {
        const int code = static_cast<int>(d::number(body, "rejectcode"));
        // Code 0, or none, means that no code was given; any other positive code has to be one the
        // instance lists.
        if (code > 0 && !inst->rejectcodes.contains(code)) return d::failure("flow.bad_reject_code", "no such code");
        // A comment wins over the code. With code 3 and no comment, the step says "code:3".
        const QString said = comment.isEmpty() && code > 0 ? QStringLiteral("code:%1").arg(code) : comment;
        const int mode = node.value("reject", 0);
        // The hook runs before the step is added and the index moves, so it still sees the
        // instance at the node that rejects it.
        if (const auto hook = rejecters.constFind(inst->biztype); hook != rejecters.constEnd()) (*hook)(*inst, code);
        if (mode == 3) {
            addStep(*inst, sn, 5, said);
            inst->state = 5;
        } else {
            addStep(*inst, sn, 4, said);
            // One node back, but not before the first: a rejection at index 2 returns to 1, and
            // one at index 0 stays there.
            int back = std::max(0, inst->nodeidx - 1);
            if (mode == 2) {
                // Only nodes before the current one are searched, so a rejection cannot jump
                // ahead. When the target is not found, the instance goes back one node as in mode
                // 1.
                for (int i = 0; i < inst->nodeidx; ++i) {
                    if (inst->nodes.at(i).value("key", std::string()) == node.value("target", std::string())) back = i;
                }
            }
            inst->nodeidx = back;
        }
    }
    // Makes the views handed out earlier outdated, so a repeated request is refused by the version
    // check.
    ++inst->ver;
    ++acts;
    inst->actors.insert(sn);
    updateCounts();
    return SealedReply::success(Json::object());
}

// Files a new request and passes its first node in the same call. Both start paths end here, so
// the role and data checks are made here even where answer has already looked at the role.
SealedReply FlowPeer::start(const Json& raw, const QString& sn) {
    namespace d = flow_peer_detail;
    const Json body = d::withoutStep(raw);
    const QString type = d::text(body, "biztype");
    const Json* b = biz(type);
    const Json* def = currentDef(type);
    // A definition without nodes is treated as no flow at all, which keeps the reads of the first
    // node below within bounds.
    if (!b || !def || def->at("nodes").empty()) return d::failure("flow.not_found", "no such flow");
    if (!rolesOf(sn).contains(def->at("nodes").at(0).value("roleid", 0)))
        return d::failure("flow.not_allowed", "the first node is not run by your role");
    const Json data = body.value("data", Json());
    if (!data.is_object()) return d::failure("flow.bad_data", "form data required");
    if (const auto check = startChecks.constFind(type); check != startChecks.constEnd())
        if (const QString why = (*check)(data); !why.isEmpty())
            return SealedReply::failure(ResponseCode::customError, why, QStringLiteral("The request no longer fits its record"));
    // The title comes from the form data, and the business type's name stands in when the data has
    // none.
    const QString id = addInstance(type, d::text(data, "title").isEmpty() ? d::text(*b, "name") : d::text(data, "title"),
                                   0, sn);
    // addInstance returns an id, so the new instance is looked up to be changed in place.
    Instance* inst = instance(id);
    // A console flow starts at its submit node; one the server files keeps its start form.
    std::string form = def->at("nodes").at(0).value("form", std::string());
    // In the seeded kyc_review the first node has no form, so the data is kept under "kyc", its
    // startform.
    if (form.empty()) form = b->value("startform", std::string());
    Json kept = data;
    // Fills a copy after the checks have seen what was sent. It has to happen before advance,
    // since a flow with a single node executes right there and may read the data.
    if (const auto fill = startFills.constFind(type); fill != startFills.constEnd()) (*fill)(kept);
    inst->data[form] = kept;
    // Recorded while the index is still 0, so the step carries the filing node's name and role.
    addStep(*inst, sn, 1, {});
    inst->actors.insert(sn);
    advance(*inst, sn);
    updateCounts();
    return SealedReply::success(Json{{"instid", toStd(id)}});
}

// Saves a new version of a business type's definition and retires the former one. Instances
// already running keep the nodes they were started with.
SealedReply FlowPeer::saveDef(const Json& raw) {
    namespace d = flow_peer_detail;
    const Json body = d::withoutStep(raw);
    const QString type = d::text(body, "biztype");
    if (!biz(type)) return d::failure("flow.not_found", "no such business type");
    const Json* current = currentDef(type);
    // A type without a current definition has base 0, so its first save must send baseversion 0 or
    // leave it out.
    const qint64 base = current ? current->value("version", qint64(0)) : 0;
    if (d::number(body, "baseversion") != base) return d::failure("flow.def_conflict", "the definition changed meanwhile");
    qint64 top = 0;
    for (Json& def : defs) {
        if (d::text(def, "biztype") != type) continue;
        // The new number follows the highest version of the type, retired ones included. With
        // versions 1 and 2 stored and baseversion 2, the saved one becomes 3.
        top = std::max(top, def.value("version", qint64(0)));
        // Retires what was current, so that one definition per type is left in use.
        if (def.value("state", 0) != 3) def["state"] = 3;
    }
    const Json names = body.value("names", Json::object());
    Json saved{{"defid", toStd(QString::number(++m_nextDef))},
               {"biztype", toStd(type)},
               {"name", names.is_object() ? names.value("zh", std::string()) : std::string()},
               {"names", names},
               {"version", top + 1},
               {"state", 1},
               {"created", m_now()},
               {"nodes", body.value("nodes", Json::array())}};
    // Put in front, so currentDef and the definition list meet the newest version first.
    defs.prepend(saved);
    return SealedReply::success(saved);
}

// Switches a definition between 1 and 2. State 3 can be neither set nor left here; retiring is the
// work of saveDef.
SealedReply FlowPeer::setDefState(const Json& raw) {
    namespace d = flow_peer_detail;
    const Json body = d::withoutStep(raw);
    const int state = static_cast<int>(d::number(body, "state"));
    if (state != 1 && state != 2) return d::failure("flow.bad_state", "state 1 or 2");
    for (Json& def : defs) {
        if (d::text(def, "defid") == d::text(body, "defid") && def.value("state", 0) != 3) {
            def["state"] = state;
            return SealedReply::success(Json::object());
        }
    }
    return d::failure("flow.not_found", "no such definition");
}

// Handles one call: it logs the body, refuses callers who may not be here, then goes to the branch
// for the path. The order of the early checks matters, because the branches below rely on a
// signed-in account.
SealedReply FlowPeer::answer(const QString& path, const Json& body, const PeerSession& session, const QString& lang) {
    namespace d = flow_peer_detail;
    // Logged before any check, so tests also see the bodies of calls that are refused.
    bodies[path] << body;
    const bool userPath = path == QLatin1String("/user/flow/mine");
    // The one user path skips the staff check, but the guest check below still applies to it.
    if (!userPath)
        if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (session.guest())
        return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("not signed in"));
    const QString sn = session.sn;
    if (userPath) {
        // Pages count from 1, and a missing size becomes 1. With two applications and size 1, page
        // 1 returns the first with "more" true, and page 2 the second with "more" false.
        const int pageNo = std::max<qint64>(1, d::number(body, "page"));
        const int size = std::clamp<qint64>(d::number(body, "size"), 1, 100);
        const QList<Json> all = userApps.value(sn);
        Json items = Json::array();
        for (int i = (pageNo - 1) * size; i < all.size() && i < pageNo * size; ++i) items.push_back(all.at(i));
        return SealedReply::success(Json{{"items", items}, {"more", pageNo * size < all.size()}});
    }
    if (path.startsWith(QLatin1String("/admin/balance/asset/"))) return answerBalance(path, body);
    const QString zone = d::text(body, "zone");
    // An empty zone means all zones.
    const auto inZone = [&zone](const Instance& i) { return zone.isEmpty() || i.zone == zone; };
    if (path == QLatin1String("/admin/role/list")) {
        Json list = Json::array();
        for (const Json& r : roles) list.push_back(r);
        return SealedReply::success(Json{{"roles", list}});
    }
    if (path == QLatin1String("/admin/flow/zones")) {
        Json items = Json::array();
        for (const Json& z : zones) {
            int todo = 0;
            for (const Instance& i : instances) todo += i.zone == d::text(z, "zone") && isTodo(i, sn) ? 1 : 0;
            Json item = z;
            item["todo"] = todo;
            items.push_back(item);
        }
        return SealedReply::success(Json{{"items", items}});
    }
    if (path == QLatin1String("/admin/flow/todo") || path == QLatin1String("/admin/flow/mine") ||
        path == QLatin1String("/admin/flow/done")) {
        QList<const Instance*> matching;
        for (const Instance& i : instances) {
            if (!inZone(i)) continue;
            const bool todo = isTodo(i, sn);
            if (path.endsWith(QLatin1String("/todo")) ? todo
                : path.endsWith(QLatin1String("/mine")) ? i.starter == sn
                                                         : (i.actors.contains(sn) && !todo))
                matching << &i;
        }
        return page(matching, body, lang);
    }
    if (path == QLatin1String("/admin/flow/detail")) {
        const Instance* inst = instance(d::text(body, "instid"));
        if (!inst) return d::failure("flow.not_found", "no such instance");
        return SealedReply::success(detailJson(*inst, sn, lang));
    }
    if (path == QLatin1String("/admin/flow/startable")) {
        Json items = Json::array();
        const QList<int> mine = rolesOf(sn);
        for (const Json& b : bizs) {
            const Json* def = currentDef(d::text(b, "type"));
            // Offers just console flows whose current definition is switched on. The next check
            // also wants a filing node first, run by one of the caller's roles. The seeded
            // kyc_review drops out by its origin 2.
            if (b.value("origin", 1) != 1 || !def || def->value("state", 0) != 1 || def->at("nodes").empty()) continue;
            const Json& first = def->at("nodes").at(0);
            if (first.value("kind", 0) != 1 || !mine.contains(first.value("roleid", 0))) continue;
            const QString form = d::text(first, "form");
            // The code itself is shown when the business type lists no form of that code.
            QString formName = form;
            for (const Json& f : b.value("forms", Json::array())) {
                if (d::text(f, "code") == form) formName = d::text(f, "name");
            }
            items.push_back(Json{{"biztype", b.value("type", std::string())},
                                 {"bizname", b.value("name", std::string())},
                                 {"nodename", nameIn(first.value("names", Json()), lang)},
                                 {"form", toStd(form)},
                                 {"formname", toStd(formName)},
                                 {"stepup", first.value("stepup", false)}});
        }
        return SealedReply::success(Json{{"items", items}});
    }
    if (path == QLatin1String("/admin/flow/start")) {
        const Json* def = currentDef(d::text(body, "biztype"));
        // The role is checked before the step-up flag, so that a caller who may not start the flow
        // is not asked to verify first. An unknown type passes both tests and is refused in start.
        if (def && !def->at("nodes").empty() && !rolesOf(sn).contains(def->at("nodes").at(0).value("roleid", 0)))
            return d::failure("flow.not_allowed", "the first node is not run by your role");
        if (def && !def->at("nodes").empty() && def->at("nodes").at(0).value("stepup", false))
            return d::failure("flow.stepup_required", "verification required");
        return start(body, sn);
    }
    if (path == QLatin1String("/admin/flow/start/stepup")) {
        // Refused before any plan: verifying would not make the caller's role fit.
        const Json* def = currentDef(d::text(d::withoutStep(body), "biztype"));
        if (def && !def->at("nodes").empty() && !rolesOf(sn).contains(def->at("nodes").at(0).value("roleid", 0)))
            return d::failure("flow.not_allowed", "the first node is not run by your role");
        // The body and account are captured by value, so the callback does not depend on this
        // call's arguments; start then checks everything again against the state at that moment.
        return stepped(path, body, sn, [this, body, sn] { return start(body, sn); });
    }
    if (path == QLatin1String("/admin/flow/act")) return act(body, sn, false);
    if (path == QLatin1String("/admin/flow/act/stepup")) {
        // Refusals that need no verification come at once, as the server checks them first.
        const Instance* inst = instance(d::text(d::withoutStep(body), "instid"));
        if (!inst) return d::failure("flow.not_found", "no such instance");
        if (d::number(body, "ver") != inst->ver) return d::failure("flow.version_changed", "the instance changed meanwhile");
        if (!can(*inst, sn).contains(d::text(body, "action"))) return d::failure("flow.not_allowed", "not allowed now");
        return stepped(path, body, sn, [this, body, sn] {
            // Asked inside the callback, so a scripted refusal comes at the point where the action
            // would be applied. act repeats the version and permission checks, as the instance may
            // have changed since.
            if (std::optional<SealedReply> refused = scriptedRefusal(body)) return *refused;
            return act(body, sn, true);
        });
    }
    if (path == QLatin1String("/admin/flow/retry")) {
        Instance* inst = instance(d::text(body, "instid"));
        if (!inst) return d::failure("flow.not_found", "no such instance");
        if (!can(*inst, sn).contains(QStringLiteral("retry"))) return d::failure("flow.not_allowed", "not allowed now");
        // Recorded while still in state 4, so the retry is not tied to a node.
        addStep(*inst, sn, 8, {});
        // Clears a scripted failure or hold, so the retry really runs; a registered executor can
        // still fail it, which puts it back in state 4.
        inst->exec = Exec::ok;
        inst->state = 2;
        execute(*inst);
        ++inst->ver;
        updateCounts();
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/admin/flow/terminate/stepup")) {
        Instance* inst = instance(d::text(d::withoutStep(body), "instid"));
        if (!inst) return d::failure("flow.not_found", "no such instance");
        // Running, executing and failed instances can still be terminated; those in state 3 or 5
        // are finished.
        if (inst->state != 1 && inst->state != 2 && inst->state != 4)
            return d::failure("flow.not_allowed", "already finished");
        const QList<int> mine = rolesOf(sn);
        // Holding the role of any node is enough, not just of the current one, since an executing
        // or failed instance has none.
        const bool runsANode = std::any_of(inst->nodes.begin(), inst->nodes.end(),
                                           [&mine](const Json& n) { return mine.contains(n.value("roleid", 0)); });
        if (!runsANode) return d::failure("flow.not_allowed", "none of its nodes is run by your role");
        return stepped(path, body, sn, [this, inst, body, sn] {
            // Recorded before the state changes, so a running instance's step still names the node
            // where it was stopped. Action 5 is the same one an outright rejection writes.
            addStep(*inst, sn, 5, flow_peer_detail::text(body, "comment"));
            inst->state = 5;
            ++inst->ver;
            inst->actors.insert(sn);
            updateCounts();
            return SealedReply::success(Json::object());
        });
    }
    if (path == QLatin1String("/admin/flow/def/list")) {
        Json items = Json::array();
        const QString type = d::text(body, "biztype");
        for (const Json& def : defs) {
            // Without a type, the definitions of all types are listed; retired versions are
            // included either way.
            if (!type.isEmpty() && d::text(def, "biztype") != type) continue;
            Json shown = def;
            shown["name"] = nameIn(def.value("names", Json()), lang);
            shown["nodes"] = d::localNodes(def.value("nodes", Json::array()), lang);
            items.push_back(shown);
        }
        return SealedReply::success(Json{{"items", items}, {"langs", {"zh", "en", "ms"}}});
    }
    if (path == QLatin1String("/admin/flow/biz/list")) {
        Json items = Json::array();
        for (const Json& b : bizs) items.push_back(b);
        return SealedReply::success(Json{{"items", items}});
    }
    // One guard ahead of both write branches, so neither the conflict answer nor the verification
    // is reached without the role.
    if ((path == QLatin1String("/admin/flow/def/save") || path == QLatin1String("/admin/flow/def/state")) &&
        !rolesOf(sn).contains(kDefsRole))
        return d::failure("system.permission_denied", "definitions are written by system administrators");
    if (path == QLatin1String("/admin/flow/def/save")) {
        // The version check comes first, so a conflict needs no verification.
        const Json* current = currentDef(d::text(body, "biztype"));
        const qint64 base = current ? current->value("version", qint64(0)) : 0;
        // An unknown business type is let through here, because saveDef has its own answer for it.
        if (biz(d::text(body, "biztype")) && d::number(body, "baseversion") != base)
            return d::failure("flow.def_conflict", "the definition changed meanwhile");
        // With planWrites off, definitions are written without verification; saveDef repeats the
        // version check in both cases.
        if (!planWrites) return saveDef(body);
        return stepped(path, body, sn, [this, body] { return saveDef(body); });
    }
    if (path == QLatin1String("/admin/flow/def/state")) {
        if (!planWrites) return setDefState(body);
        return stepped(path, body, sn, [this, body] { return setDefState(body); });
    }
    // Reached by a listed path that has no branch above.
    return d::failure("system.not_found", "no such path");
}

// Registers a handler for each listed path. The handlers hold this peer by pointer, so it has to
// live as long as the api can call them.
void FlowPeer::install(TestPeer& api) {
    for (const QString& path : flow_peer_detail::kPaths) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            // A body that is not an object becomes an empty one, so the code behind answer can
            // read and erase fields without checking for that.
            SealedReply r = answer(path, call.body.is_object() ? call.body : Json::object(), call.session,
                                   QString::fromUtf8(call.request.header("lang")));
            // Delays are keyed by the path without its prefix and read on each call, so a test can
            // change them between calls.
            r.holdMs = delays.value(path, 0);
            return r;
        });
    }
}

}  // namespace zk::peer
