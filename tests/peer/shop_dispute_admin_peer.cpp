/*
 * Plays the staff side of shop disputes: listing, reading, claiming and judging them, fetching
 * evidence files, and reading a store's credit. Calls enter through install() and answer(), which
 * checks the session before it picks a handler, and they work on the dispute records held by
 * ShopDisputePeer. A dispute must be claimed before it can be judged. A judgement then either
 * closes the dispute at once through apply() or, for the higher penalty codes, waits as a flow
 * instance whose executor calls the same apply(). Who claimed a dispute and how its review stands
 * are kept here, by dispute id.
 */
#include "peer/shop_dispute_admin_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_dispute_peer.h"
#include "peer/shop_ops_peer.h"

namespace zk::peer {

namespace shop_dispute_admin_peer_detail {

// install() registers these paths and answer() tells them apart. The credit path has no test of
// its own there: it is what remains after the others, so a path added here needs its own branch or
// it gets the credit reply.
constexpr const char* kPaths[] = {"/admin/shop/dispute/queue", "/admin/shop/dispute/detail", "/admin/shop/dispute/claim",
                                  "/admin/shop/dispute/file",  "/admin/shop/dispute/judge",  "/admin/shop/credit/get"};
constexpr const char* kJudgeType = "shop_dispute_judge";

SealedReply failure(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

// The body must be an object for value() to work, which install() sees to by passing an empty one
// in place of anything else.
QString text(const Json& body, const char* key) { return jsonText(body.value(key, Json())); }

// Works on a copy, so the caller's body keeps the step fields; judge() still needs them there for
// the verification.
Json withoutStep(Json body) {
    body.erase("stepname");
    body.erase("stepvalue");
    return body;
}

// The judgement's part of a judge call's body, as a review's saved data keeps it.
Json judgementOf(const Json& body, const ShopDisputePeer::Dispute& d) {
    // Only the listed keys are copied, and only when sent, so that apply() can tell a missing
    // refund amount from one that was given. The ids and the currency come from the dispute
    // record, not from the caller; the executor later finds the dispute by this "disputeid".
    Json j = Json::object();
    for (const char* key : {"result", "refund_amount", "liable", "penalty_code", "buyer_abuse", "note"}) {
        if (body.contains(key)) j[key] = body[key];
    }
    j["disputeid"] = toStd(d.disputeid);
    j["merchantid"] = toStd(d.merchantid);
    if (!d.currency.isEmpty()) j["currency"] = toStd(d.currency);
    return j;
}

}  // namespace shop_dispute_admin_peer_detail

ShopDisputeAdminPeer::ShopDisputeAdminPeer(ShopDisputePeer* disputes, AdminPeer* staff, AuthPeer* auth, FlowPeer* flow)
    : m_disputes(disputes), m_staff(staff), m_auth(auth), m_flow(flow) {
    namespace d = shop_dispute_admin_peer_detail;
    // Without a flow peer no review type exists, and judge() then applies every judgement
    // directly.
    if (!m_flow) return;
    // The review family: filed by the server with the judgement, voided when rejected.
    bool known = false;
    // The type may already be registered when another object was built on the same flow peer; a
    // second entry would list it twice. The executor below is set outside this check, because it
    // must call into this object.
    for (const Json& b : m_flow->bizs) known = known || b.value("type", std::string()) == d::kJudgeType;
    if (!known) {
        // The type string joins this entry, the definition below, the executor and the instances
        // judge() files. The form code "judge" is also the key under which the judgement lies in
        // an instance's data.
        m_flow->bizs.append(Json{{"type", d::kJudgeType},
                                 {"name", "Dispute judgement"},
                                 {"forms", Json::array({Json{{"code", "judge"}, {"name", "Judgement"}}})},
                                 {"zone", "shop"},
                                 {"startform", "judge"},
                                 {"origin", 2},
                                 {"extra", false}});
        Json node{{"key", "review"}, {"names", FlowPeer::names("复核", "Review", "Semak")},
                  {"roleid", AdminPeer::kStaffRole}, {"kind", 3}, {"form", ""}, {"stepup", false}, {"reject", 3},
                  {"target", ""}};
        m_flow->defs.append(Json{{"defid", "480"},
                                 {"biztype", d::kJudgeType},
                                 {"name", "Dispute judgement"},
                                 {"names", {{"zh", "Dispute judgement"}, {"en", "Dispute judgement"}, {"ms", "Dispute judgement"}}},
                                 {"version", 1},
                                 {"state", 1},
                                 {"created", 0},
                                 {"nodes", Json::array({node})}});
    }
    // Carries out a judgement that was under review. It reports failure when the dispute cannot be
    // found; otherwise it closes the dispute and sets the review state to 3, which ends the "under
    // review" condition that detail() and judge() test as a state below 3. It captures this
    // object, which must therefore outlive the flow peer's use of it.
    m_flow->executors.insert(QString::fromLatin1(d::kJudgeType), [this](FlowPeer::Instance& inst) {
        const Json judgement = inst.data.value("judge", Json::object());
        const QString id = d::text(judgement, "disputeid");
        if (!m_disputes->dispute(id)) return false;
        apply(id, judgement);
        reviewState[id] = 3;
        return true;
    });
}

// Adds count disputes of one store and returns their ids. The ids depend only on the index, so the
// first is 770001 on each call, and seeding one peer twice would repeat them.
QStringList ShopDisputeAdminPeer::seed(int count, const QString& buyerSn) {
    QStringList ids;
    const qint64 openedFrom = nowMs() - 86400000;
    for (int i = 0; i < count; ++i) {
        ShopDisputePeer::Dispute d;
        d.disputeid = QString::number(770001 + i);
        d.merchantid = QStringLiteral("3001");
        d.orderid = QString::number(660001 + i);
        d.refundid = QString::number(550001 + i);
        d.buyerSn = buyerSn;
        d.storeName = QStringLiteral("Ann's Teas");
        d.kind = i == 1 ? 2 : 1;
        // The third dispute has neither currency nor cap, only a refund amount of 3000, so a
        // partial judgement on it takes the fallback bound in judge().
        d.currency = i == 2 ? QString() : QStringLiteral("MYR");
        d.refundCap = i == 2 ? QString() : QStringLiteral("5000");
        d.refundAmount = i == 2 ? QStringLiteral("3000") : QString();
        d.openMs = openedFrom + qint64(i) * 60000;
        // Every third dispute, from the first on, has no deadline (0). The others get one day from
        // opening: the second opened a day less one minute ago, so it falls due one minute after
        // seeding.
        d.deadlineMs = i % 3 == 0 ? 0 : d.openMs + 86400000;
        if (i == 0) {
            // Only the first dispute has evidence, from two sides an hour apart, so among the
            // seeded ones file() can serve just these three keys.
            d.evidence << ShopDisputePeer::Evidence{QStringLiteral("9900011"), 1, 1, 1,
                                                   QStringLiteral("The box came crushed and the tin was dented."),
                                                   {QStringLiteral("ev-photo-1"), QStringLiteral("ev-photo-2")}, d.openMs};
            d.evidence << ShopDisputePeer::Evidence{QStringLiteral("9900012"), 2, 1, 1,
                                                   QStringLiteral("We packed it in two layers of bubble wrap."),
                                                   {QStringLiteral("ev-photo-3")}, d.openMs + 3600000};
        }
        m_disputes->disputes() << d;
        ids << d.disputeid;
    }
    return ids;
}

// The dispute must exist, as the pointer is not checked; queue() passes ids taken from the list
// itself. "assignee" is left out while nobody has claimed the dispute.
Json ShopDisputeAdminPeer::rowOf(const QString& disputeid) const {
    const ShopDisputePeer::Dispute* d = m_disputes->dispute(disputeid);
    Json row{{"disputeid", toStd(d->disputeid)},
             {"merchantid", toStd(d->merchantid)},
             {"state", d->state},
             {"due_ms", d->deadlineMs}};
    const QString who = assignee.value(disputeid);
    if (!who.isEmpty()) row["assignee"] = toStd(who);
    return row;
}

SealedReply ShopDisputeAdminPeer::queue(const Json& body, const QString& sn) const {
    namespace d = shop_dispute_admin_peer_detail;
    // A missing or wrongly typed state counts as 0, which means no filter.
    const qint64 state = body.value("state", Json(0)).is_number() ? body.value("state", 0LL) : 0;
    const bool mine = body.value("mine", Json(false)).is_boolean() && body.value("mine", false);
    const QString cursor = d::text(body, "cursor");
    Json items = Json::array();
    bool after = cursor.isEmpty();
    for (const ShopDisputePeer::Dispute& dispute : m_disputes->disputes()) {
        // The cursor is the id of the last row the caller has. With "770002", the rows up to and
        // including 770002 are skipped and 770003 is the first one considered. This comes before
        // the filters, so a cursor row that has since changed state or assignee still marks the
        // place. An unknown cursor gives an empty page.
        if (!after) {
            after = dispute.disputeid == cursor;
            continue;
        }
        if (state > 0 && dispute.state != state) continue;
        if (mine && assignee.value(dispute.disputeid) != sn) continue;
        items.push_back(rowOf(dispute.disputeid));
        // Counted after the filters, so a page fills up with matching rows however many were
        // passed over.
        if (int(items.size()) >= kPageSize) break;
    }
    return SealedReply::success(Json{{"items", items}});
}

SealedReply ShopDisputeAdminPeer::detail(const Json& body, const QString& sn) const {
    namespace d = shop_dispute_admin_peer_detail;
    const ShopDisputePeer::Dispute* dispute = m_disputes->dispute(d::text(body, "disputeid"));
    // A wrong store gets the same answer as an unknown dispute.
    if (!dispute || dispute->merchantid != d::text(body, "merchantid"))
        return d::failure("shop.not_found", QStringLiteral("no such dispute"));
    Json ev = Json::array();
    for (const ShopDisputePeer::Evidence& e : dispute->evidence) ev.push_back(e.toJson());
    const QString who = assignee.value(dispute->disputeid);
    const QString inst = reviewInst.value(dispute->disputeid);
    // The instance id stays after the review has ended, so the state is needed too to know whether
    // one is still pending.
    const bool reviewing = !inst.isEmpty() && reviewState.value(dispute->disputeid) < 3;
    // The same conditions that claim() and judge() enforce: an unclaimed open dispute offers
    // "claim", then its claimer sees "judge", and during a review or once closed nothing is
    // offered.
    Json actions = Json::array();
    if (dispute->state != ShopDisputePeer::kClosed && who.isEmpty()) actions.push_back("claim");
    if (dispute->state != ShopDisputePeer::kClosed && who == sn && !reviewing) actions.push_back("judge");
    Json reply{{"disputeid", toStd(dispute->disputeid)},
               {"merchantid", toStd(dispute->merchantid)},
               {"orderid", toStd(dispute->orderid)},
               {"refundid", toStd(dispute->refundid)},
               {"currency", toStd(dispute->currency)},
               {"refund_cap", toStd(dispute->refundCap)},
               {"buyer_sn", toStd(dispute->buyerSn)},
               {"store_name", toStd(dispute->storeName)},
               {"kind", dispute->kind},
               {"state", dispute->state},
               {"deadline_ms", dispute->deadlineMs},
               {"evidence", std::move(ev)},
               {"actions", std::move(actions)},
               {"verdict", dispute->verdict},
               {"refund", nullptr},
               {"create_ms", dispute->openMs}};
    if (!inst.isEmpty()) {
        reply["review_inst"] = toStd(inst);
        reply["review_state"] = reviewState.value(dispute->disputeid);
    }
    return SealedReply::success(reply);
}

SealedReply ShopDisputeAdminPeer::claim(const Json& body, const QString& sn) {
    namespace d = shop_dispute_admin_peer_detail;
    const QString id = d::text(body, "disputeid");
    ShopDisputePeer::Dispute* dispute = m_disputes->dispute(id);
    if (!dispute) return d::failure("shop.not_found", QStringLiteral("no such dispute"));
    // A scripted race that works once: the other staff member gets the dispute just before the
    // check below, so this call meets the conflict. The mark is removed as it is used, but the
    // assignment stays.
    if (m_takenFirst.remove(id)) assignee[id] = QString::fromLatin1(kOtherStaff);
    const QString who = assignee.value(id);
    // A repeated claim by the same staff member passes and changes nothing further.
    if (!who.isEmpty() && who != sn)
        return d::failure("shop.conflict", QStringLiteral("Another staff member has claimed this dispute."));
    if (dispute->state == ShopDisputePeer::kClosed) return d::failure("shop.order_state", QStringLiteral("closed"));
    assignee[id] = sn;
    // Only an open dispute moves on; one already in a later state keeps it.
    if (dispute->state == ShopDisputePeer::kOpen) dispute->state = kBeingJudged;
    return SealedReply::success(Json::object());
}

SealedReply ShopDisputeAdminPeer::file(const Json& body) const {
    namespace d = shop_dispute_admin_peer_detail;
    const ShopDisputePeer::Dispute* dispute = m_disputes->dispute(d::text(body, "disputeid"));
    const QString key = d::text(body, "key");
    bool named = false;
    // The key has to belong to this dispute's own evidence. An unknown dispute leaves named false
    // and so gets the same refusal as an unknown key.
    if (dispute)
        for (const ShopDisputePeer::Evidence& e : dispute->evidence) named = named || e.files.contains(key);
    if (!named) return d::failure("shop.not_found", QStringLiteral("no such file"));
    SealedReply reply = SealedReply::success(Json::object());
    // Each file is answered with the same picture, whichever key was asked for; it travels as a
    // blob beside an empty JSON body.
    reply.blobs << ShopOpsPeer::screenshot();
    return reply;
}

// The one place where a verdict is written, used by both the direct and the reviewed way. "at" is
// the time of applying, so for a reviewed judgement it is when the executor ran, not when it was
// filed.
void ShopDisputeAdminPeer::apply(const QString& disputeid, const Json& judgement) {
    ShopDisputePeer::Dispute* dispute = m_disputes->dispute(disputeid);
    if (!dispute) return;
    Json verdict{{"result", judgement.value("result", Json(""))},
                 {"liable", judgement.value("liable", Json(""))},
                 {"note", judgement.value("note", Json(""))},
                 {"penalty_code", judgement.value("penalty_code", Json(0))},
                 {"at", nowMs()}};
    if (judgement.contains("refund_amount")) verdict["refund_amount"] = judgement["refund_amount"];
    dispute->verdict = std::move(verdict);
    dispute->state = ShopDisputePeer::kClosed;
}

SealedReply ShopDisputeAdminPeer::judge(const QString& path, const Json& raw, const QString& sn) {
    namespace d = shop_dispute_admin_peer_detail;
    const Json body = d::withoutStep(raw);
    const QString id = d::text(body, "disputeid");
    ShopDisputePeer::Dispute* dispute = m_disputes->dispute(id);
    // Refusals before the verification, the judgement itself after it.
    if (!dispute || dispute->merchantid != d::text(body, "merchantid"))
        return d::failure("shop.not_found", QStringLiteral("no such dispute"));
    if (dispute->state == ShopDisputePeer::kClosed) return d::failure("shop.order_state", QStringLiteral("closed"));
    // Being staff is not enough: only the one who claimed the dispute may judge it, and an
    // unclaimed one is refused as well.
    if (assignee.value(id) != sn) return d::failure("shop.forbidden", QStringLiteral("claim the dispute first"));
    // Until the executor has run, the dispute is not closed, so this test is what stops a second
    // judgement from being filed beside the first.
    if (!reviewInst.value(id).isEmpty() && reviewState.value(id) < 3)
        return d::failure("shop.dispute_reviewing", QStringLiteral("a judgement is under review"));
    const QString result = d::text(body, "result");
    if (result.isEmpty() || d::text(body, "liable").isEmpty())
        return d::failure("shop.bad_param", QStringLiteral("result and liable party required"));
    if (result == QLatin1String("partial")) {
        // Without a cap the refund's own amount bounds a partial judgement.
        const QString cap = !dispute->refundCap.isEmpty() ? dispute->refundCap : dispute->refundAmount;
        // Text that is not a number parses as 0 and is refused with the amounts below 1. For the
        // seeded third dispute the bound is 3000, so 3000 passes and 3001 does not; with neither
        // cap nor refund amount only the lower bound holds.
        const qint64 amount = d::text(body, "refund_amount").toLongLong();
        if (amount <= 0 || (!cap.isEmpty() && amount > cap.toLongLong()))
            return d::failure("shop.bad_param", QStringLiteral("refund amount out of range"));
    }
    // The judgement itself, to be run once the verification allows it. It captures copies and
    // looks the dispute up again by id, so it does not depend on judge()'s local variables.
    auto run = [this, id, body, sn]() -> SealedReply {
        ShopDisputePeer::Dispute* target = m_disputes->dispute(id);
        const Json judgement = shop_dispute_admin_peer_detail::judgementOf(body, *target);
        const qint64 penalty = body.value("penalty_code", Json(0)).is_number() ? body.value("penalty_code", 0LL) : 0;
        // Code 3 is applied at once, code 4 goes to review. A code that is missing or not a number
        // counts as 0.
        if (penalty >= 4 && m_flow) {
            const QString inst = m_flow->addInstance(QString::fromLatin1(shop_dispute_admin_peer_detail::kJudgeType),
                                                     QStringLiteral("Judgement of dispute ") + id, 0, sn);
            // Stored under "judge", where the executor reads it. The dispute itself is left
            // untouched until then.
            if (FlowPeer::Instance* i = m_flow->instance(inst)) i->data = Json{{"judge", judgement}};
            reviewInst[id] = inst;
            reviewState[id] = 1;
            return SealedReply::success(Json{{"review_inst", toStd(inst)}});
        }
        apply(id, judgement);
        // The id "0" tells the caller that no review was filed and the judgement already holds.
        return SealedReply::success(Json{{"review_inst", "0"}});
    };
    if (!m_auth) return run();
    // The verification gets the raw body, because the step fields were taken out of the other
    // copy. Without an auth peer the judgement runs with no such step.
    return m_auth->authenticatorStep(path, raw, sn, run);
}

SealedReply ShopDisputeAdminPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = shop_dispute_admin_peer_detail;
    // Recorded before any check, so a test also finds the bodies of calls that were refused.
    bodies[path] << raw;
    if (session.guest())
        return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("not signed in"));
    // With no admin peer set, nobody counts as staff and each call is refused.
    if (!m_staff || !m_staff->isStaff(session.sn)) return d::failure("system.permission_denied", QStringLiteral("staff only"));
    if (path == QLatin1String("/admin/shop/dispute/queue")) return queue(raw, session.sn);
    if (path == QLatin1String("/admin/shop/dispute/detail")) return detail(raw, session.sn);
    if (path == QLatin1String("/admin/shop/dispute/claim")) return claim(raw, session.sn);
    if (path == QLatin1String("/admin/shop/dispute/file")) return file(raw);
    if (path == QLatin1String("/admin/shop/dispute/judge")) return judge(path, raw, session.sn);
    const QString merchantid = d::text(raw, "merchantid");
    // Credit is looked up in order: the shared credit records if set, which also demand a grant to
    // read, then a reply scripted in credits, then the fixed sample below. A store the records do
    // not hold falls through to the next source.
    if (creditRecords && !creditRecords->readsCredit(session.sn))
        return d::failure("system.permission_denied", QStringLiteral("no credit grant"));
    if (creditRecords && creditRecords->holdsCredit(merchantid))
        return SealedReply::success(creditRecords->creditReply(merchantid));
    if (credits.contains(merchantid)) return SealedReply::success(credits.value(merchantid));
    return SealedReply::success(Json{{"score", 92},
                                     {"tier", 1},
                                     {"penalties", Json::array({Json{{"kind", 2}, {"end_ms", 1769904000000}, {"penaltyid", "41"}}})},
                                     {"log", Json::array({Json{{"delta", -5}, {"code", 3}, {"create_ms", 1767139200000}}})}});
}

void ShopDisputeAdminPeer::install(TestPeer& api) {
    for (const char* p : shop_dispute_admin_peer_detail::kPaths) {
        const QString path = QString::fromLatin1(p);
        // The path is captured by value, since the loop variable is gone when a call arrives. The
        // handlers also hold this object, so it must outlive their use by the peer.
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
}

}  // namespace zk::peer
