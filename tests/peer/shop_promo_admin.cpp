// The platform staff's side of the promotion peer: platform coupons and their
// budget requests through the flow engine.
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_promo_peer.h"
#include "peer/shop_promo_peer_detail.h"

namespace zk::peer {

namespace shop_promo_admin_detail {

namespace d = shop_promo_peer_detail;

const QString kSave = QStringLiteral("/admin/shop/pcoupon/save");

// The snapshot keys of a budget request, in the save body's order without "name".
const char* const kSnapshot[] = {"pcouponid", "ver", "asset", "kind", "cond", "action", "per_user", "issue_max", "start_ms", "end_ms"};

}  // namespace shop_promo_admin_detail

// Builds the answer shared by staff and buyers. The state comes from stateOf, so it follows the
// clock and not the stored field, and one reading decides both "state" and whether the budget form
// goes along. "budget" is left out until a budget request has been executed, so a reader must
// treat the key as optional.
Json ShopPromoPeer::pcouponJson(const PCoupon& c, bool forStaff) const {
    namespace d = shop_promo_peer_detail;
    const qint64 state = stateOf(c);
    QStringList cats;
    // Category ids are kept as whole numbers, so dump() gives bare digits: 12 becomes "12". An id
    // kept as text would come out with its quotes.
    for (const Json& id : c.cond.value("scope", Json::object()).value("cats", Json::array())) cats << toQString(id.dump());
    Json j{{"pcouponid", toStd(c.pcouponid)},
           {"kind", c.kind},
           {"name", toStd(c.name)},
           {"rule", ruleOf(c.cond, c.action, c.asset, true)},
           {"cats", d::strings(cats)},
           {"valid_days", d::wholeAt(c.cond, "valid_days", 0).value_or(0)},
           {"per_user", c.perUser},
           {"start_ms", c.startMs},
           {"end_ms", c.endMs},
           {"state", state},
           {"ver", c.ver},
           {"used", d::asset(c.asset, c.used)},
           {"issue_max", c.issueMax},
           {"issued", c.issued}};
    if (!c.budget.isEmpty()) j["budget"] = d::asset(c.asset, c.budget.toLongLong());
    if (forStaff && (state == 1 || state == 2)) j["budget_form"] = budgetForm(c);
    return j;
}

// The coupon's terms as they are now, in the form a budget request carries. The staff's answer
// hands it out and budgetMismatch builds it again to compare, so a key added here takes part in
// that check only once kSnapshot lists it too.
Json ShopPromoPeer::budgetForm(const PCoupon& c) const {
    Json form{{"pcouponid", toStd(c.pcouponid)}, {"ver", c.ver},           {"asset", toStd(c.asset)},
              {"kind", c.kind},                  {"cond", c.cond},         {"action", c.action},
              {"per_user", c.perUser},           {"issue_max", c.issueMax}, {"start_ms", c.startMs},
              {"end_ms", c.endMs}};
    // The two "cur_" values are for display: kSnapshot does not list them, so spending from the
    // budget while a request waits does not make the request stale.
    if (!c.budget.isEmpty()) form["cur_budget_pts"] = c.budget.toLongLong();
    form["cur_used_pts"] = c.used;
    return form;
}

// Returns an empty text when the request still fits the coupon, otherwise the error code. It
// changes nothing, because it runs once when a request starts and again when it is executed.
QString ShopPromoPeer::budgetMismatch(const Json& data) const {
    namespace d = shop_promo_peer_detail;
    namespace a = shop_promo_admin_detail;
    if (!data.is_object()) return QStringLiteral("shop.bad_promo");
    const PCoupon* c = pcoupon(d::text(data, "pcouponid"));
    if (!c) return QStringLiteral("shop.not_found");
    const Json now = budgetForm(*c);
    // The test for the key comes first because operator[] on a const map needs the key to exist.
    // As "ver" is among the keys, each save in between makes the request stale: one made at
    // version 3 no longer matches version 4.
    for (const char* key : a::kSnapshot)
        if (!data.contains(key) || data[key] != now[key]) return QStringLiteral("shop.conflict");
    const qint64 state = stateOf(*c);
    if (state != 1 && state != 2) return QStringLiteral("shop.promo_locked");
    const std::optional<qint64> budget = d::minorAt(data, "budget_pts");
    // A new budget may equal what is already used but not fall below it: with 300 used, 300 passes
    // and 299 is refused.
    if (!budget || *budget <= 0 || *budget < c->used) return QStringLiteral("shop.bad_promo");
    return {};
}

// The whole check runs again, since the coupon may have been saved, stopped or deleted while the
// request waited. An empty result also proves that the coupon and "budget_pts" exist, which is why
// neither is tested below.
bool ShopPromoPeer::executeBudget(const Json& data) {
    namespace d = shop_promo_peer_detail;
    if (!budgetMismatch(data).isEmpty()) return false;
    PCoupon* c = pcouponOf(d::text(data, "pcouponid"));
    c->budget = QString::number(*d::minorAt(data, "budget_pts"));
    // Raising the version lets a request take effect once. After a request made at version 3 the
    // coupon is at 4, so running the same request again, or another one made at 3, ends in false.
    c->ver += 1;
    return true;
}

// Hooks the budget request type into the flow peer, and does nothing without one. The start check
// gets the form itself, while the executor takes it out of the instance's data under kBudgetForm.
// Both functions hold this, so the promotion peer must live as long as the flow peer may call
// them.
void ShopPromoPeer::attachFlow() {
    if (!m_flow) return;
    const QString type = QString::fromLatin1(kBudgetFlow);
    m_flow->startChecks.insert(type, [this](const Json& data) { return budgetMismatch(data); });
    m_flow->executors.insert(type, [this](FlowPeer::Instance& inst) {
        return executeBudget(inst.data.value(kBudgetForm, Json::object()));
    });
}

// Runs a staff write behind the authenticator step. Without an auth peer the write is applied at
// once; with one, authenticatorStep is given the write and its reply is what the caller gets.
SealedReply ShopPromoPeer::stepped(const QString& path, const Json& body, const QString& sn,
                                  const std::function<SealedReply()>& apply) {
    if (!m_auth) return apply();
    return m_auth->authenticatorStep(path, body, sn, apply);
}

SealedReply ShopPromoPeer::admin(const QString& path, const Json& body, const PeerSession& session) {
    namespace d = shop_promo_peer_detail;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (path.endsWith(QLatin1String("/list"))) {
        // A state outside 1 to 3, or none at all, lists every coupon. New coupons are appended, so
        // walking backwards shows the newest first, and the page is cut after filtering, so the
        // cursor counts matching coupons only.
        const qint64 state = d::wholeAt(body, "state", 0).value_or(0);
        QList<Json> all;
        for (auto it = pcoupons.crbegin(); it != pcoupons.crend(); ++it)
            if (state < 1 || state > 3 || stateOf(*it) == state) all.append(pcouponJson(*it, true));
        return SealedReply::success(d::pageOf(all, d::offsetOf(d::text(body, "cursor")), kPageSize));
    }
    if (path.endsWith(QLatin1String("/get"))) {
        const PCoupon* c = pcoupon(d::text(body, "pcouponid"));
        return c ? SealedReply::success(pcouponJson(*c, true)) : d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such coupon"));
    }
    // Recorded before the authenticator step and the checks, so writes that are refused later are
    // in the list as well.
    writeBodies << body;
    // Path and body are captured by value, so the function does not lean on the caller's
    // references. The coupon is looked up inside it, so version and state are judged when the
    // write is applied.
    return stepped(path, body, session.sn, [this, path, body]() -> SealedReply {
        if (path.endsWith(QLatin1String("/save"))) return savePCoupon(body);
        PCoupon* c = pcouponOf(d::text(body, "pcouponid"));
        if (!c) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such coupon"));
        if (d::wholeAt(body, "ver", -1).value_or(-1) != c->ver)
            return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The coupon changed meanwhile"));
        const qint64 state = stateOf(*c);
        if (path.endsWith(QLatin1String("/stop"))) {
            if (state != 2) return d::failure(QStringLiteral("shop.promo_locked"), QStringLiteral("Only a running coupon can stop"));
            // Once 3 is stored, stateOf returns it as it is and the clock no longer counts. Held
            // coupons in state 1 turn to 5, which the buyer finds under tab 3; those in other
            // states stay as they are.
            c->state = 3;
            c->ver += 1;
            for (Held& h : held)
                if (h.pcouponid == c->pcouponid && h.state == 1) h.state = 5;
            return SealedReply::success(Json{{"ver", c->ver}});
        }
        // A kind 1 coupon that was stopped early cannot be deleted until its end has passed; a
        // stopped kind 2 coupon can go at once. One not yet started can be deleted too.
        if (state == 2 || (state == 3 && c->kind == 1 && now() < c->endMs) || (state != 1 && state != 3))
            return d::failure(QStringLiteral("shop.promo_locked"), QStringLiteral("This coupon cannot be deleted now"));
        // The id is copied because c points into the list that removeIf is about to change.
        const QString id = c->pcouponid;
        for (Held& h : held)
            if (h.pcouponid == id && h.state == 1) h.state = 5;
        pcoupons.removeIf([&](const PCoupon& x) { return x.pcouponid == id; });
        return SealedReply::success(Json::object());
    });
}

// Checks the whole body first and writes to the list only at the end, so a refused save leaves the
// stored coupon as it was. Only checked keys reach the kept maps; unknown ones are dropped.
SealedReply ShopPromoPeer::savePCoupon(const Json& body) {
    namespace d = shop_promo_peer_detail;
    const QString id = d::text(body, "pcouponid");
    const bool isNew = id.isEmpty() || id == QLatin1String("0");
    PCoupon* was = isNew ? nullptr : pcouponOf(id);
    if (!isNew && !was) return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The coupon was deleted meanwhile"));
    if (was && d::wholeAt(body, "ver", -1).value_or(-1) != was->ver)
        return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The coupon changed meanwhile"));
    // Stored terms are frozen from the start time on. A budget is not read from this body at all;
    // it changes through executeBudget.
    if (was && stateOf(*was) != 1) return d::failure(QStringLiteral("shop.promo_locked"), QStringLiteral("Only a coupon not yet started changes"));
    const std::optional<qint64> kind = d::wholeAt(body, "kind", 0);
    if (!kind || (*kind != 1 && *kind != 2) || (was && *kind != was->kind)) return d::bad("kind", QStringLiteral("Kind 1 or 2, kept once saved"));
    const QString name = d::text(body, "name").trimmed();
    if (name.isEmpty() || name.size() > 64) return d::bad("name", QStringLiteral("A name of 1 to 64 characters"));
    const QString asset = d::text(body, "asset").trimmed();
    static const QRegularExpression assetRe(QStringLiteral("^[A-Z][A-Z0-9]{1,15}$"));
    if (!assetRe.match(asset).hasMatch()) return d::bad("asset", QStringLiteral("An asset code such as PTS"));
    const Json cond = body.value("cond", Json::object()), action = body.value("action", Json::object());
    if (!cond.is_object() || !action.is_object()) return d::bad("cond", QStringLiteral("Conditions and action are maps"));
    Json keptCond = Json::object(), keptAction = Json::object();
    if (*kind == 1) {
        if (d::has(cond, "min")) {
            const std::optional<qint64> min = d::minorAt(cond, "min");
            if (!min) return d::bad("min", QStringLiteral("A threshold of digits"));
            if (*min > 0) keptCond["min"] = d::str(*min);
        }
        const std::optional<qint64> days = d::wholeAt(cond, "valid_days", 0);
        if (!days || *days < 0 || *days > 365) return d::bad("valid_days", QStringLiteral("Valid days 0 to 365"));
        if (*days > 0) keptCond["valid_days"] = *days;
    }
    const Json scope = cond.value("scope", Json::object());
    Json keptScope = Json::object();
    if (!scope.is_object() || d::has(scope, "products") || d::has(scope, "sections"))
        return d::bad("scope", QStringLiteral("A platform coupon is scoped by categories only"));
    if (d::has(scope, "cats")) {
        Json cats = Json::array();
        // Something other than a list is swapped for a list holding one null, so the loop refuses
        // it with the same "scope" error as a bad id.
        for (const Json& c : scope["cats"].is_array() ? scope["cats"] : Json::array({nullptr})) {
            const std::optional<qint64> cat = d::whole(c);
            if (!cat || *cat <= 0) return d::bad("scope", QStringLiteral("A category is a decimal id"));
            cats.push_back(*cat);
        }
        // An empty list is accepted and stored like no list at all, where savePromo refuses it.
        if (!cats.empty()) keptScope["cats"] = cats;
    }
    keptCond["scope"] = keptScope;
    if (*kind == 1 && d::has(action, "off")) {
        const std::optional<qint64> off = d::minorAt(action, "off");
        if (!off || *off <= 0) return d::bad("off", QStringLiteral("An amount off above 0"));
        keptAction["off"] = d::str(*off);
    } else if (*kind == 1) {
        // The default of -1 lies outside the range, so a missing rate is refused like a wrong one.
        // "off" wins when both are sent, and the rate is then not read.
        const std::optional<qint64> bps = d::wholeAt(action, "bps", -1);
        if (!bps || *bps < 1 || *bps > 9999) return d::bad("pct", QStringLiteral("A rate of 1 to 9999 basis points"));
        keptAction["bps"] = *bps;
        if (d::has(action, "cap")) {
            const std::optional<qint64> cap = d::minorAt(action, "cap");
            if (!cap || *cap <= 0) return d::bad("cap", QStringLiteral("A cap above 0"));
            keptAction["cap"] = d::str(*cap);
        }
    } else {
        const Json tiers = action.value("tiers", Json());
        if (!tiers.is_array() || tiers.empty() || tiers.size() > 5) return d::bad("tier0", QStringLiteral("1 to 5 tiers"));
        Json kept = Json::array();
        qint64 lastMin = 0, lastOff = 0;
        for (size_t i = 0; i < tiers.size(); ++i) {
            const std::optional<qint64> tmin = d::minorAt(tiers[i], "min"), toff = d::minorAt(tiers[i], "off");
            // Both values must rise from tier to tier: 100/10 then 200/30 passes, while 100/10
            // then 200/10 fails on the second amount. The field is then renamed to the failing
            // tier, here "tier1", so the form can mark the right row.
            if (!tmin || !toff || *toff <= 0 || *toff >= *tmin || *tmin <= lastMin || *toff <= lastOff) {
                SealedReply r = d::bad("tier0", QStringLiteral("Tiers rise in threshold and amount off, each below its threshold"));
                r.map["value"]["field"] = "tier" + std::to_string(i);
                return r;
            }
            lastMin = *tmin;
            lastOff = *toff;
            kept.push_back(Json{{"min", d::str(*tmin)}, {"off", d::str(*toff)}});
        }
        keptAction["tiers"] = kept;
    }
    const std::optional<qint64> perUser = d::wholeAt(body, "per_user", 0);
    if (!perUser || *perUser < 1 || *perUser > 100) return d::bad("per_user", QStringLiteral("A per-user limit of 1 to 100"));
    const std::optional<qint64> issueMax = d::wholeAt(body, "issue_max", 0);
    if (!issueMax || *issueMax < 0 || *issueMax > 10000000 || (*kind == 2 && *issueMax != 0))
        return d::bad("issue_max", QStringLiteral("An issue limit of 0 to 10000000, 0 for kind 2"));
    const std::optional<qint64> startMs = d::wholeAt(body, "start_ms", 0), endMs = d::wholeAt(body, "end_ms", 0);
    if (!startMs || !endMs || *startMs <= 0 || *endMs <= *startMs) return d::bad("period", QStringLiteral("An end after the start"));

    // Starting from the stored coupon carries over what the body does not set: id, state, budget,
    // used and issued amounts.
    PCoupon c = was ? *was : PCoupon{};
    c.kind = *kind;
    c.name = name;
    c.asset = asset;
    c.cond = keptCond;
    c.action = keptAction;
    c.perUser = *perUser;
    c.issueMax = *issueMax;
    c.startMs = *startMs;
    c.endMs = *endMs;
    if (was) {
        c.ver = was->ver + 1;
        *was = c;
    } else {
        // A new coupon has no budget yet, so claimRefusal answers "budget" for it, even while it
        // runs, until a budget request has been executed.
        c.pcouponid = QString::number(m_nextPCoupon++);
        c.state = 1;
        c.ver = 1;
        pcoupons.append(c);
    }
    return SealedReply::success(Json{{"pcouponid", toStd(c.pcouponid)}, {"ver", c.ver}});
}

}  // namespace zk::peer
