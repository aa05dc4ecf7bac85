/*
 * Runs two staff desks on top of the flow peer, one for entity applications and one for shop
 * licences. seedDesk hangs a filing hook on the peer that owns the submissions and decision hooks
 * on the flow: a submission becomes a flow instance, and the decision on that instance goes back
 * to the owning peer. Maps from instance id to submission tie the two sides together. Reviewers
 * read through answer, which checks for staff first, then gives the details with new file tokens,
 * and later trades a token for a page image. The hooks and handlers capture this, so each desk
 * must outlive the peers' use of them.
 */
#include "peer/doc_review_peer.h"

#include "peer/admin_peer.h"
#include "peer/entity_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/kyc_peer.h"
#include "peer/kyc_review_peer.h"
#include "peer/shop_license_peer.h"

#include <QDateTime>

namespace zk::peer {

namespace doc_review_peer_detail {

// Refusals of both desks share the customError code; the key tells them apart.
SealedReply failure(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

// A missing or null field gives an empty string, and a number gives its digits, so an id may come
// as 12 or "12".
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// One staff decision ends the review; a rejection ends the instance.
void oneReviewNode(FlowPeer::Instance& inst) {
    // Only the last node stays: of three, the first two go. A list of one or none is left as it
    // is.
    if (inst.nodes.size() > 1) inst.nodes.erase(inst.nodes.begin(), inst.nodes.end() - 1);
    // The index has to restart with the shortened list, or it could point past the single node
    // left.
    inst.nodeidx = 0;
}

// A document as its reviewer sees it: an A4-ish page for licences, a card otherwise.
QByteArray page(const QString& slot) {
    // Slots auth_1 and auth_2 show the back specimen, the lic_ slots the front one.
    return KycReviewPeer::specimen(slot.startsWith(QLatin1String("auth_")) ? QStringLiteral("back") : QStringLiteral("front"));
}

}  // namespace doc_review_peer_detail

// Only kyc may be null, as detailOf tests it before use; entity and flow are used without a test.
EntityReviewPeer::EntityReviewPeer(AdminPeer* staff, EntityPeer* entity, FlowPeer* flow, KycPeer* kyc)
    : m_staff(staff), m_entity(entity), m_flow(flow), m_kyc(kyc) {}

// Turns a submission into a one-step review and returns its instance id. The submission is
// remembered under that id, which is how the decision hooks and answer find it again.
QString EntityReviewPeer::file(const QString& starter, Filed filed, const QString& title) {
    FlowFormsPeer::seedCatalogue(*m_flow);
    const QString id = m_flow->addInstance(QStringLiteral("entity_review"), title, 0, starter);
    FlowPeer::Instance* inst = m_flow->instance(id);
    inst->view = QStringLiteral("entity_detail");
    inst->rejectcodes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The seeded examples leave filed.sn empty, so the starter is named as the account for them.
    inst->data = Json{{"entity", Json{{"sn", toStd(filed.sn.isEmpty() ? starter : filed.sn)}, {"entityid", toStd(filed.entityid)}}}};
    doc_review_peer_detail::oneReviewNode(*inst);
    // filed is moved away here, so the lines that read its sn and entityid have to come before.
    m_filed.insert(id, std::move(filed));
    return id;
}

// Connects the entity peer with the flow, then files two examples: one whose registration number
// another account holds, and one that counts as changed since filing.
void EntityReviewPeer::seedDesk(const QString& starter) {
    m_entity->fileReview = [this](const QString& sn, const EntityPeer::App& app) {
        Filed f;
        f.sn = sn;
        f.entityid = app.entityid;
        // Two licence files and three authorisation files give lic_1, lic_2, auth_1 and auth_2:
        // authorisations stop at two, as auth_files_n does in detailOf.
        for (int i = 0; i < app.files.size(); ++i) f.slots << QStringLiteral("lic_%1").arg(i + 1);
        for (int i = 0; i < app.authFiles.size() && i < 2; ++i) f.slots << QStringLiteral("auth_%1").arg(i + 1);
        return file(sn, std::move(f), QStringLiteral("Entity of ") + app.name);
    };
    // Seeded reviews have no entityid, so deciding one ends it in the flow alone and the entity
    // peer is not called.
    const auto decide = [this](FlowPeer::Instance& inst, bool pass, int code) {
        const auto it = m_filed.constFind(inst.instid);
        if (it == m_filed.constEnd() || it->entityid.isEmpty()) return;
        m_entity->decide(it->sn, it->entityid, pass, code);
    };
    // The flow is told the step succeeded even where decide had nothing to pass on, so the seeded
    // reviews can be approved too.
    m_flow->executors[QStringLiteral("entity_review")] = [decide](FlowPeer::Instance& inst) {
        decide(inst, true, 0);
        return true;
    };
    m_flow->rejecters[QStringLiteral("entity_review")] = [decide](FlowPeer::Instance& inst, int code) { decide(inst, false, code); };
    // A representative acting for himself needs no authorisation: repSelf 1 gives auth_files_n 0,
    // repSelf 0 gives 1. The counts must agree with the slots each example lists below.
    const auto seeded = [](const char* name, const char* regno, int repSelf) {
        return Json{{"sn", "100000000000000051"}, {"doctype", "301"}, {"country", "MY"}, {"name", name}, {"regno", regno},
                    {"rep", "Nur Aina binti Hassan"}, {"addr", "12 Jalan Bunga, 50450 Kuala Lumpur"}, {"expire", ""},
                    {"attempts", 2}, {"etype", 3}, {"rep_self", repSelf}, {"files_n", 2}, {"auth_files_n", repSelf ? 0 : 1},
                    {"renew", false}, {"kyc", {{"realname", "Nur Aina binti Hassan"}, {"country", "MY"}, {"doctype", 1}}}};
    };
    // Another account already holds this registration number.
    const QString holder = QStringLiteral("100000000000000052");
    EntityPeer::Line held;
    held.regno = QStringLiteral("202301045521");
    held.nameMask = QStringLiteral("Ai***y Sdn Bhd");
    held.regnoMask = QStringLiteral("20******5521");
    // detailOf asks the entity peer who holds the submission's number, so this line's regno must
    // stay equal to the duplicate's, 202301045521.
    m_entity->addLine(holder, held);
    Filed dup;
    dup.detail = seeded("Aina Bakery Sdn Bhd", "202301045521", 0);
    dup.slots = {QStringLiteral("lic_1"), QStringLiteral("lic_2"), QStringLiteral("auth_1")};
    // dup is passed as a copy because the loop at the end gives it to other reviews as well.
    duplicate = file(starter, dup, QStringLiteral("Entity of Aina Bakery Sdn Bhd"));
    Filed moved;
    moved.detail = seeded("Lim Trading", "201901002233", 1);
    moved.slots = {QStringLiteral("lic_1"), QStringLiteral("lic_2")};
    changed = file(starter, moved, QStringLiteral("Entity of Lim Trading"));
    // The instance itself stays pending; this mark alone makes answer refuse its details with
    // "entity.changed".
    m_changed.insert(changed);
    // Reviews already on the desk read as the duplicate does.
    for (FlowPeer::Instance& inst : m_flow->instances) {
        // Reviews filed through this desk keep their own details; only entity reviews it does not
        // know yet take the duplicate's.
        if (inst.biztype != QLatin1String("entity_review") || m_filed.contains(inst.instid)) continue;
        inst.view = QStringLiteral("entity_detail");
        inst.rejectcodes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        m_filed.insert(inst.instid, dup);
    }
}

// Builds what the reviewer reads. A real application is read from the entity peer on each call, so
// the reviewer sees its present state, while a seeded one starts from its fixed detail. A null
// result means the application no longer exists, and answer turns that into "entity.not_pending".
Json EntityReviewPeer::detailOf(const QString& instid, const Filed& filed) {
    Json value = filed.detail;
    if (!filed.entityid.isEmpty()) {
        const std::optional<EntityPeer::App> app = m_entity->app(filed.sn, filed.entityid);
        if (!app) return Json();
        // With no KYC peer or no submission, the real name and country stay empty and the document
        // type is 0; the rest of the detail is still answered.
        const std::optional<Json> kyc = m_kyc ? m_kyc->submission(filed.sn) : std::nullopt;
        value = Json{{"sn", toStd(filed.sn)},
                     {"doctype", toStd(app->doctype)},
                     {"country", toStd(app->country)},
                     {"name", toStd(app->name)},
                     {"regno", toStd(app->regno)},
                     {"rep", toStd(app->rep)},
                     {"addr", toStd(app->addr)},
                     {"expire", toStd(app->expire)},
                     {"attempts", std::max(1, app->attempts)},
                     {"etype", app->etype},
                     {"rep_self", app->repSelf},
                     {"submit_ms", app->submitMs},
                     {"files_n", std::min<int>(8, app->files.size())},
                     {"auth_files_n", std::min<int>(2, app->authFiles.size())},
                     {"renew", app->renew},
                     {"kyc",
                      {{"realname", kyc ? kyc->value("realname", std::string()) : std::string()},
                       {"country", kyc ? kyc->value("country", std::string()) : std::string()},
                       {"doctype", kyc ? kyc->value("doctype", 0) : 0}}}};
    }
    // Taken from the value and not from filed, whose sn is empty for a seeded example.
    const QString sn = doc_review_peer_detail::text(value, "sn");
    value["instid"] = toStd(instid);
    // The submitter's own sn goes along with the number, so the peer can tell that account from
    // the other holders.
    value["dup"] = Json{{"reg_accounts", m_entity->regnoHolders(doc_review_peer_detail::text(value, "regno"), sn)},
                        {"person_lines", int(m_entity->lines(sn).size())},
                        {"attempt_no", value.value("attempts", 1)}};
    Json files = Json::object();
    // Fresh tokens on every read, as the server's are short-lived.
    for (const QString& slot : filed.slots) {
        // The running number keeps tokens distinct: slot lic_1 of instance 900 gets ent900_lic_1_3
        // if it is the third token made. Older tokens stay in the map, so a page opened from an
        // earlier read still loads.
        const QString token = QStringLiteral("ent%1_%2_%3").arg(instid, slot).arg(++m_nextToken);
        m_tokens.insert(token, slot);
        files[toStd(slot)] = toStd(token);
    }
    value["files"] = files;
    return value;
}

// The staff check comes before any lookup, so a caller it refuses gets the same answer whether or
// not the review exists.
SealedReply EntityReviewPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    namespace d = doc_review_peer_detail;
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    // A body that is no object counts as an empty one and ends in a "not found" kind of failure.
    const Json body = raw.is_object() ? raw : Json::object();
    if (path == QLatin1String("/admin/entity/file")) {
        const auto it = m_tokens.constFind(d::text(body, "token"));
        if (it == m_tokens.constEnd()) return d::failure("entity.file_gone", "no such file");
        SealedReply r = SealedReply::success(Json::object());
        // The image travels as a blob beside an empty value; the token's slot decides which
        // specimen it is.
        r.blobs = {d::page(*it)};
        return r;
    }
    const QString instid = d::text(body, "instid");
    const FlowPeer::Instance* inst = m_flow->instance(instid);
    const auto filed = m_filed.constFind(instid);
    if (!inst || filed == m_filed.constEnd()) return d::failure("entity.not_found", "no such review");
    // The order sets which reason is given: a review that is over says so even if its submission
    // also changed.
    if (inst->state != 1) return d::failure("entity.not_pending", "the review is over");
    if (m_changed.contains(instid)) return d::failure("entity.changed", "the submission changed after it was filed");
    const Json value = detailOf(instid, *filed);
    if (value.is_null()) return d::failure("entity.not_pending", "the application is gone");
    return SealedReply::success(value);
}

void EntityReviewPeer::install(TestPeer& api) {
    for (const char* path : {"/admin/entity/detail", "/admin/entity/file"}) {
        const QString p = QString::fromLatin1(path);
        // The handler is registered under the full path but passes on the short one, which is what
        // answer compares.
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
}

ShopLicenseReviewPeer::ShopLicenseReviewPeer(AdminPeer* staff, ShopLicensePeer* licenses, FlowPeer* flow)
    : m_staff(staff), m_licenses(licenses), m_flow(flow) {}

// Adds the licence business to the flow if it lacks one, sets the hooks, then files two examples.
// The hooks come first so that a filing made by the seeding finds them in place.
void ShopLicenseReviewPeer::seedDesk(const QString& staffSn, const QString& colleague, const QString& merchantid) {
    if (m_flow->bizs.isEmpty()) m_flow->seedCatalogue();
    bool known = false;
    // Looks for the type by name, so a second call does not add the business and its definition
    // again.
    for (const Json& b : m_flow->bizs) known = known || b.value("type", std::string()) == "shop_license";
    if (!known) {
        m_flow->bizs.append(Json{{"type", "shop_license"}, {"name", "Business licence"},
                                 {"forms", {{{"code", "license"}, {"name", "Licence"}}}}, {"zone", "shop"},
                                 {"startform", "license"}, {"origin", 2}, {"extra", false}});
        // The single node of the definition: one decision by the staff role settles a licence.
        const Json review{{"key", "review"},   {"names", FlowPeer::names("审核", "Review", "Semak")},
                          {"roleid", AdminPeer::kStaffRole}, {"kind", 3}, {"form", ""}, {"stepup", false},
                          {"reject", 3},       {"target", ""}};
        m_flow->defs.append(Json{{"defid", "480"}, {"biztype", "shop_license"}, {"name", "Business licence"},
                                 {"names", FlowPeer::names("营业执照", "Business licence", "Lesen perniagaan")},
                                 {"version", 1}, {"state", 1}, {"created", 0}, {"nodes", Json::array({review})}});
    }
    m_licenses->fileReview = [this](const ShopLicensePeer::License& l, const ShopLicensePeer::Filing& filing) {
        // The server files the review: no reviewer is its starter, so the owner check is the licence's own.
        const QString id = m_flow->addInstance(QStringLiteral("shop_license"), QStringLiteral("Licence ") + l.licno, 0, {});
        FlowPeer::Instance* inst = m_flow->instance(id);
        inst->view = QStringLiteral("shop_license_detail");
        inst->rejectcodes = {1, 2, 3, 4};
        inst->data = Json{{"license", Json{{"licid", toStd(l.licid)}, {"merchantid", toStd(filing.merchantid)}}}};
        // The two maps are kept together: m_instances leads from a licence to its review, m_licids
        // from a review back to its licence. The hooks below know only the instance and depend on
        // the second.
        m_instances.insert(l.licid, id);
        m_licids.insert(id, l.licid);
        return id;
    };
    // Returns the key of the refusal, or an empty string when sn may decide.
    m_flow->actChecks[QStringLiteral("shop_license")] = [this](const FlowPeer::Instance& inst, const QString& sn, const QString&) {
        const ShopLicensePeer::License* l = m_licenses->license(m_licids.value(inst.instid));
        // Comes first because the ownership test below needs an existing licence; one that was
        // withdrawn or already decided stops here.
        if (!l || l->state != 1) return QStringLiteral("shop.lic_not_pending");
        // Nobody decides a licence they handed in themselves.
        if (m_licenses->filing(l->licid).ownerSn == sn) return QStringLiteral("shop.lic_self_review");
        return QString();
    };
    // Approval reports the licence peer's own result to the flow, whereas the rejecter below drops
    // it.
    m_flow->executors[QStringLiteral("shop_license")] = [this](FlowPeer::Instance& inst) {
        return m_licenses->decide(m_licids.value(inst.instid), true);
    };
    m_flow->rejecters[QStringLiteral("shop_license")] = [this](FlowPeer::Instance& inst, int code) {
        m_licenses->decide(m_licids.value(inst.instid), false, code);
    };
    // Filed in the reviewer's own name, so the check above refuses staffSn with
    // "shop.lic_self_review" while a reviewer with another sn passes it.
    selfFiled = instanceOf(m_licenses->seedPending(merchantid, staffSn, QStringLiteral("sign"), QStringLiteral("DBKL-SB-2291")));
    const QString gone = m_licenses->seedPending(merchantid, colleague, QStringLiteral("halal"), QStringLiteral("JAKIM-90210"));
    withdrawn = instanceOf(gone);
    // The state is set straight on the licence and the flow is not told. The review keeps its
    // instance, yet both its details and a decision on it are refused with "shop.lic_not_pending".
    m_licenses->license(gone)->state = 0;
}

SealedReply ShopLicenseReviewPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    namespace d = doc_review_peer_detail;
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    const Json body = raw.is_object() ? raw : Json::object();
    if (path == QLatin1String("/admin/shop/license/file")) {
        const auto it = m_tokens.constFind(d::text(body, "token"));
        if (it == m_tokens.constEnd()) return d::failure("shop.lic_file_gone", "no such file");
        SealedReply r = SealedReply::success(Json::object());
        r.blobs = {KycReviewPeer::specimen(QStringLiteral("front"))};
        return r;
    }
    const QString instid = d::text(body, "instid");
    const FlowPeer::Instance* inst = m_flow->instance(instid);
    ShopLicensePeer::License* l = m_licenses->license(m_licids.value(instid));
    // Both halves are needed: the instance for the state of the review, the licence for its
    // content.
    if (!inst || !l) return d::failure("shop.not_found", "no such review");
    // Either side can end a review: the flow by a decision, the licence by leaving state 1, as the
    // withdrawn example does.
    if (inst->state != 1 || l->state != 1) return d::failure("shop.lic_not_pending", "the licence is not in review");
    const ShopLicensePeer::Filing filing = m_licenses->filing(l->licid);
    QString kindName;
    // A kind that is not in the list leaves the name empty; the code itself is still sent in
    // "kind".
    for (const auto& [code, name] : m_licenses->kinds)
        if (code == l->kind) kindName = name;
    Json files = Json::array();
    // Slots count from 0 here, while the entity desk names its slots from 1. File 0 of licence 12
    // gets lic12_0_5 if it is the fifth token made.
    for (int i = 0; i < l->files.size(); ++i) {
        const QString token = QStringLiteral("lic%1_%2_%3").arg(l->licid).arg(i).arg(++m_nextToken);
        m_tokens.insert(token, {l->licid, i});
        files.push_back(Json{{"slot", i}, {"token", toStd(token)}});
    }
    // The store's name is made up from its id, so merchant 7 reads "Store 7". The expiry goes out
    // as a calendar date in the machine's time zone: 0 ms reads 1970-01-01 in UTC.
    return SealedReply::success(Json{{"merchant_name", toStd(QStringLiteral("Store ") + filing.merchantid)},
                                     {"owner_sn", toStd(filing.ownerSn)},
                                     {"kind", toStd(l->kind)},
                                     {"kind_name", toStd(kindName)},
                                     {"licno", toStd(l->licno)},
                                     {"expire_date", toStd(QDateTime::fromMSecsSinceEpoch(l->expireMs).date().toString(Qt::ISODate))},
                                     {"files", files},
                                     {"file_count", int(l->files.size())},
                                     {"submit_ms", filing.submitMs}});
}

// Only the two reads are served here; decisions reach the licence through the flow's hooks set in
// seedDesk.
void ShopLicenseReviewPeer::install(TestPeer& api) {
    for (const char* path : {"/admin/shop/license/detail", "/admin/shop/license/file"}) {
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
}

}  // namespace zk::peer
