/*
 * Plays the server for store promotions, platform coupons and the coupons users hold, all in
 * memory. install routes each path to answer, which counts the call and passes it on to the staff,
 * merchant or buyer side. Both kinds of offer share one pattern: stateOf works out the state from
 * the clock, claimRefusal says why a user may not claim, and the grant methods add an entry to the
 * held list. Held entries point back to their offer by id, so names, rules and expiry are looked
 * up when they are shown. Each change of an offer's terms or state raises its version, and writes
 * that carry an older one are refused. attach must run before budget requests can reach the flow
 * engine.
 */
#include "peer/shop_promo_peer.h"

#include "peer/shop_peer.h"
#include "peer/shop_promo_peer_detail.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace zk::peer {

namespace d = shop_promo_peer_detail;

namespace shop_promo_buyer_detail {

// install registers each of these paths, and answer tells them apart by exact text. A path added
// here without its own branch in answer would end up in pcClaim, the last case.
const QStringList kBuyerPaths = {QStringLiteral("/shop/promo/store"), QStringLiteral("/shop/coupon/claim"),
                                 QStringLiteral("/shop/coupon/mine"), QStringLiteral("/shop/pcoupon/list"),
                                 QStringLiteral("/shop/pcoupon/claim")};
const QStringList kMerchantPaths = {QStringLiteral("/shop/m/promo/list"),  QStringLiteral("/shop/m/promo/get"),
                                    QStringLiteral("/shop/m/promo/save"),  QStringLiteral("/shop/m/promo/start"),
                                    QStringLiteral("/shop/m/promo/stop"),  QStringLiteral("/shop/m/promo/delete")};
// admin tells these apart by their ending, with "/delete" as what remains after the others.
const QStringList kAdminPaths = {QStringLiteral("/admin/shop/pcoupon/list"), QStringLiteral("/admin/shop/pcoupon/get"),
                                 QStringLiteral("/admin/shop/pcoupon/save"), QStringLiteral("/admin/shop/pcoupon/stop"),
                                 QStringLiteral("/admin/shop/pcoupon/delete")};

constexpr qint64 kDayMs = 86400000;

// Terms are equal by value: the keys of a kept map keep the order they were written in.
bool sameTerms(const Json& a, const Json& b) {
    // Converting to nlohmann::json sorts the keys, which takes their order out of the comparison.
    // Lists still compare in order, so categories [1, 2] and [2, 1] count as different terms.
    return nlohmann::json(a) == nlohmann::json(b);
}

// The server's message for a refused claim.
SealedReply refusal(const QString& reason) {
    // Turns a claimRefusal code into an error. "sold_out" and "budget" have no line of their own
    // and share the last answer, so a claimer is not told that the money ran out; the store view
    // does show the bare code.
    if (reason == QLatin1String("self_store")) return d::failure(QStringLiteral("shop.promo_self_store"), QStringLiteral("This is your own store's coupon"));
    if (reason == QLatin1String("limit")) return d::failure(QStringLiteral("shop.coupon_limit"), QStringLiteral("You hold as many of these coupons as allowed"));
    if (reason == QLatin1String("login")) return d::failure(QStringLiteral("shop.login_required"), QStringLiteral("Sign in first"));
    return d::failure(QStringLiteral("shop.coupon_sold_out"), QStringLiteral("No coupons are left"));
}

}  // namespace shop_promo_buyer_detail

// The pointers are kept, not owned. Without auth, staff writes skip the authenticator step, and
// without flow no budget request is hooked in. attachFlow reads m_flow, so it has to come last.
void ShopPromoPeer::attach(AdminPeer* staff, AuthPeer* auth, FlowPeer* flow) {
    m_staff = staff;
    m_auth = auth;
    m_flow = flow;
    attachFlow();
}

// A test can set nowMs to move the clock; states, expiry and running checks all ask here, so they
// move together.
qint64 ShopPromoPeer::now() const { return nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch(); }

// The pointer leads into the list itself and holds only until a promotion is added or removed.
const ShopPromoPeer::Promo* ShopPromoPeer::promo(const QString& promoid) const {
    for (const Promo& p : promos)
        if (p.promoid == promoid) return &p;
    return nullptr;
}

const ShopPromoPeer::PCoupon* ShopPromoPeer::pcoupon(const QString& pcouponid) const {
    for (const PCoupon& c : pcoupons)
        if (c.pcouponid == pcouponid) return &c;
    return nullptr;
}

// Matching the store as well keeps one store's staff from reaching another store's promotion by
// its id.
ShopPromoPeer::Promo* ShopPromoPeer::promoOf(const QString& merchantid, const QString& promoid) {
    for (Promo& p : promos)
        if (p.promoid == promoid && p.merchantid == merchantid) return &p;
    return nullptr;
}

ShopPromoPeer::PCoupon* ShopPromoPeer::pcouponOf(const QString& pcouponid) {
    for (PCoupon& c : pcoupons)
        if (c.pcouponid == pcouponid) return &c;
    return nullptr;
}

// A started promotion reads as ended from endMs on, though the stored state stays 2. With an end
// of 1000 it is 2 at 999 and 3 at 1000; an end of 0 never comes. One that was never started stays
// 1 even past its end.
qint64 ShopPromoPeer::stateOf(const Promo& p) const { return p.state == 2 && p.endMs > 0 && now() >= p.endMs ? 3 : p.state; }
// A platform coupon starts and ends by its clock; staff only stop it.
qint64 ShopPromoPeer::stateOf(const PCoupon& c) const {
    // Stored 1 and 2 mean the same here, as the clock replaces both: with start 100 and end 200
    // the state is 1 at 99, 2 at 100 and 3 at 200.
    if (c.state != 1 && c.state != 2) return c.state;
    return now() < c.startMs ? 1 : now() < c.endMs ? 2 : 3;
}
// A merchant may start a promotion ahead of its period. It then has state 2, but is neither shown
// nor claimable before startMs.
bool ShopPromoPeer::running(const Promo& p) const { return stateOf(p) == 2 && now() >= p.startMs; }
bool ShopPromoPeer::running(const PCoupon& c) const { return stateOf(c) == 2; }

// Counts held coupons in every state, so used and cancelled ones still take up the per-user limit.
// An empty id leaves that condition out.
qint64 ShopPromoPeer::claims(const QString& sn, const QString& promoid, const QString& pcouponid) const {
    return std::count_if(held.begin(), held.end(), [&](const Held& h) {
        return h.sn == sn && (promoid.isEmpty() || h.promoid == promoid) && (pcouponid.isEmpty() || h.pcouponid == pcouponid);
    });
}

// An empty answer doubles as "no such store" for storeView and merchant.
QString ShopPromoPeer::currencyOf(const QString& merchantid) const {
    for (const ShopPeer::Store& s : m_shop->stores())
        if (s.merchantid == merchantid) return s.currency;
    return {};
}

QString ShopPromoPeer::zoneOf(const QString& merchantid) const {
    for (const ShopPeer::Store& s : m_shop->stores())
        if (s.merchantid == merchantid) return s.tz;
    return QStringLiteral("UTC");
}

// Reads a wall-clock time in the store's own zone. The pattern fixes the shape, and isValid then
// catches values such as month 13.
std::optional<qint64> ShopPromoPeer::msOf(const QString& merchantid, const QString& local) const {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"));
    if (!re.match(local.trimmed()).hasMatch()) return std::nullopt;
    QDateTime t = QDateTime::fromString(local.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!t.isValid()) return std::nullopt;
    // setTimeZone keeps the clock reading and changes the moment it stands for: 09:00 in a store
    // at UTC+8 becomes 01:00 UTC.
    t.setTimeZone(QTimeZone(zoneOf(merchantid).toLatin1()));
    return t.toMSecsSinceEpoch();
}

// Turns stored terms into the rule shown to users. The unit is a currency for store promotions and
// an asset code for platform coupons, and isAsset picks the matching format. Parts the terms lack
// are left out, so the keys present tell what kind of grant it is.
Json ShopPromoPeer::ruleOf(const Json& cond, const Json& action, const QString& unit, bool isAsset) const {
    Json rule = Json::object();
    auto amount = [&](qint64 v) { return isAsset ? d::asset(unit, v) : d::money(unit, v); };
    if (const auto min = d::minorAt(cond, "min"); min && *min > 0) rule["min"] = amount(*min);
    if (const auto off = d::minorAt(action, "off")) rule["off"] = amount(*off);
    if (d::has(action, "bps")) rule["bps"] = d::wholeAt(action, "bps", 0).value_or(0);
    if (const auto cap = d::minorAt(action, "cap")) rule["cap"] = amount(*cap);
    if (d::has(action, "tiers")) {
        Json tiers = Json::array();
        for (const Json& t : action["tiers"])
            tiers.push_back(Json{{"min", amount(d::minorAt(t, "min").value_or(0))}, {"off", amount(d::minorAt(t, "off").value_or(0))}});
        rule["tiers"] = tiers;
    }
    if (d::has(action, "gifts")) rule["gifts"] = action["gifts"];
    return rule;
}

Json ShopPromoPeer::promoJson(const Promo& p) const {
    const QString cur = currencyOf(p.merchantid);
    const Json scope = p.cond.value("scope", Json::object());
    Json j{{"promoid", toStd(p.promoid)},
           {"kind", p.kind},
           {"name", toStd(p.name)},
           {"rule", ruleOf(p.cond, p.action, cur, false)},
           {"scope", scope.is_object() ? scope : Json::object()},
           {"valid_days", d::wholeAt(p.cond, "valid_days", 0).value_or(0)},
           {"per_user", p.perUser},
           {"start_ms", p.startMs},
           {"end_ms", p.endMs},
           {"start", toStd(p.start)},
           {"end", toStd(p.end)},
           {"state", stateOf(p)},
           {"ver", p.ver},
           {"used", d::money(cur, p.used)},
           {"issue_max", p.issueMax},
           {"issued", p.issued}};
    if (!p.budget.isEmpty()) j["budget"] = d::money(cur, p.budget.toLongLong());
    return j;
}

// An empty budget means no limit. Claims ask with more = 1, that is, whether the smallest unit is
// still left: with a budget of 500, 499 used passes and 500 used does not.
bool ShopPromoPeer::budgetLeft(const QString& budget, qint64 used, qint64 more) const {
    return budget.isEmpty() || used + more <= budget.toLongLong();
}

// The first reason that applies wins, so the order matters: a guest is asked to sign in before any
// limit is looked at. Staff who may manage the store's promotions cannot claim from it. Limits of
// 0 mean none.
QString ShopPromoPeer::claimRefusal(const QString& sn, const Promo& p) const {
    if (sn.isEmpty()) return QStringLiteral("login");
    if (m_shop->morders.may(p.merchantid, sn, QStringLiteral("promo"))) return QStringLiteral("self_store");
    if (p.perUser > 0 && claims(sn, p.promoid, {}) >= p.perUser) return QStringLiteral("limit");
    if (p.issueMax > 0 && p.issued >= p.issueMax) return QStringLiteral("sold_out");
    if (!budgetLeft(p.budget, p.used, 1)) return QStringLiteral("budget");
    return {};
}

QString ShopPromoPeer::claimRefusal(const QString& sn, const PCoupon& c) const {
    if (sn.isEmpty()) return QStringLiteral("login");
    if (c.perUser > 0 && claims(sn, {}, c.pcouponid) >= c.perUser) return QStringLiteral("limit");
    if (c.issueMax > 0 && c.issued >= c.issueMax) return QStringLiteral("sold_out");
    // Unlike a store promotion, a platform coupon without a budget gives nothing out.
    if (c.budget.isEmpty() || !budgetLeft(c.budget, c.used, 1)) return QStringLiteral("budget");
    return {};
}

// Adds a held coupon without checking limits or counting it as issued; both are the caller's part.
QString ShopPromoPeer::newCoupon(const QString& sn, qint64 kind, const QString& merchantid, const QString& promoid,
                                 const QString& pcouponid, qint64 validDays, qint64 endMs) {
    Held h;
    h.couponid = QString::number(m_nextCoupon++);
    h.sn = sn;
    h.kind = kind;
    h.merchantid = merchantid;
    h.promoid = promoid;
    h.pcouponid = pcouponid;
    h.expireMs = endMs;
    // The earlier of the two ends counts. With the promotion ending in 3 days, 7 valid days give 3
    // and 2 valid days give 2. Without valid days the promotion's end is taken as it is, and 0
    // then means no expiry.
    if (validDays > 0) {
        const qint64 until = now() + validDays * shop_promo_buyer_detail::kDayMs;
        h.expireMs = endMs > 0 ? std::min(endMs, until) : until;
    }
    held.append(h);
    return h.couponid;
}

// Repeats the checks made in claim, so a direct call obeys the same limits, and returns an empty
// id when one fails. Claiming raises the issued count but takes nothing from the budget.
QString ShopPromoPeer::grant(const QString& sn, const QString& merchantid, const QString& promoid) {
    Promo* p = promoOf(merchantid, promoid);
    if (!p || p->kind != 1 || !running(*p) || !claimRefusal(sn, *p).isEmpty()) return {};
    p->issued += 1;
    return newCoupon(sn, 1, merchantid, promoid, {}, d::wholeAt(p->cond, "valid_days", 0).value_or(0), p->endMs);
}

// The entry is held as kind 2 with no store or promotion id, which is how heldJson comes to look
// up the platform coupon instead.
QString ShopPromoPeer::grantPlatform(const QString& sn, const QString& pcouponid) {
    PCoupon* c = pcouponOf(pcouponid);
    if (!c || c->kind != 1 || !running(*c) || !claimRefusal(sn, *c).isEmpty()) return {};
    c->issued += 1;
    return newCoupon(sn, 2, {}, {}, pcouponid, d::wholeAt(c->cond, "valid_days", 0).value_or(0), c->endMs);
}

// Stops a running promotion and cancels its unused coupons, for the merchant's "/stop" as well. It
// looks at the effective state, so one that has already run out gives false and keeps its version.
bool ShopPromoPeer::stopMeanwhile(const QString& promoid) {
    for (Promo& p : promos) {
        if (p.promoid != promoid || stateOf(p) != 2) continue;
        p.state = 3;
        p.ver += 1;
        for (Held& h : held)
            if (h.promoid == promoid && h.state == 1) h.state = 5;
        return true;
    }
    return false;
}

// Even an empty edit raises the version, which is enough to make the next save that carries the
// old one answer "shop.conflict".
bool ShopPromoPeer::editMeanwhile(const QString& promoid, const std::function<void(Promo&)>& edit) {
    for (Promo& p : promos) {
        if (p.promoid != promoid) continue;
        if (edit) edit(p);
        p.ver += 1;
        return true;
    }
    return false;
}

bool ShopPromoPeer::editPCouponMeanwhile(const QString& pcouponid, const std::function<void(PCoupon&)>& edit) {
    PCoupon* c = pcouponOf(pcouponid);
    if (!c) return false;
    if (edit) edit(*c);
    c->ver += 1;
    return true;
}

// Without an amount the whole budget is used up. The sum is capped: a budget of 500 with 200 used
// and 400 more ends at 500. The version stays, so a pending budget request is not made stale by
// it.
bool ShopPromoPeer::spendBudget(const QString& pcouponid, std::optional<qint64> amount) {
    PCoupon* c = pcouponOf(pcouponid);
    if (!c || c->budget.isEmpty()) return false;
    const qint64 total = c->budget.toLongLong();
    c->used = std::min(total, c->used + amount.value_or(total));
    return true;
}

Json ShopPromoPeer::heldJson(const Held& h, const QString& lang) const {
    Q_UNUSED(lang);
    Json j{{"couponid", toStd(h.couponid)}, {"kind", h.kind},          {"merchantid", toStd(h.merchantid)},
           {"promoid", toStd(h.promoid)},   {"pcouponid", toStd(h.pcouponid)}, {"expire_ms", h.expireMs},
           {"orderid", toStd(h.orderid)}};
    qint64 state = h.state;
    // State 4 is worked out for the answer and not written back. A coupon reaches it by its own
    // expiry or, below, when its promotion has ended or been stopped.
    if (state == 1 && h.expireMs > 0 && now() >= h.expireMs) state = 4;
    // Once the promotion is deleted the lookup finds nothing, and the entry is sent without name,
    // rule and store.
    if (const Promo* p = h.promoid.isEmpty() ? nullptr : promo(h.promoid)) {
        j["name"] = toStd(p->name);
        j["rule"] = ruleOf(p->cond, p->action, currencyOf(p->merchantid), false);
        if (state == 1 && stateOf(*p) == 3) state = 4;
        for (const ShopPeer::Store& s : m_shop->stores())
            if (s.merchantid == h.merchantid) j["store"] = Json{{"name", toStd(s.name)}};
    } else if (const PCoupon* c = h.pcouponid.isEmpty() ? nullptr : pcoupon(h.pcouponid)) {
        j["name"] = toStd(c->name);
        j["rule"] = ruleOf(c->cond, c->action, c->asset, true);
        if (state == 1 && stateOf(*c) == 3) state = 4;
    }
    j["state"] = state;
    return j;
}

SealedReply ShopPromoPeer::storeView(const Json& body, const QString& sn) const {
    const QString merchantid = d::text(body, "merchantid"), productid = d::text(body, "productid");
    if (currencyOf(merchantid).isEmpty()) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such store"));
    std::optional<Json> line;
    // With a product given, only promotions whose scope covers it are kept. Without one, all
    // running promotions of the store are shown.
    if (!productid.isEmpty()) {
        line = lineFacts(merchantid, productid);
        if (!line) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such product"));
    }
    Json shown = Json::array(), coupons = Json::array();
    for (const Promo& p : promos) {
        if (p.merchantid != merchantid || !running(p)) continue;
        if (line && !covers(p.cond.value("scope", Json::object()), *line)) continue;
        if (p.kind != 1) {
            shown.push_back(promoJson(p));
            continue;
        }
        // Guests see the coupons too, with nothing claimed and "login" as the reason they cannot
        // claim.
        Json offer = promoJson(p);
        const QString why = claimRefusal(sn, p);
        offer["claimed"] = sn.isEmpty() ? 0 : claims(sn, p.promoid, {});
        offer["can_claim"] = why.isEmpty();
        offer["reason"] = toStd(why);
        coupons.push_back(offer);
    }
    return SealedReply::success(Json{{"promos", shown}, {"coupons", coupons}});
}

// Checks step by step to give each refusal its own error, then lets grant issue the coupon. A new
// coupon goes to the end of the list, so held.last() is the one just issued.
SealedReply ShopPromoPeer::claim(const Json& body, const QString& sn) {
    Promo* p = promoOf(d::text(body, "merchantid"), d::text(body, "promoid"));
    if (!p || p->kind != 1) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such coupon"));
    if (!running(*p)) return d::failure(QStringLiteral("shop.promo_not_running"), QStringLiteral("This coupon is not offered now"));
    if (const QString why = claimRefusal(sn, *p); !why.isEmpty()) return shop_promo_buyer_detail::refusal(why);
    const QString id = grant(sn, p->merchantid, p->promoid);
    return SealedReply::success(Json{{"couponid", toStd(id)}, {"expire_ms", held.last().expireMs}});
}

SealedReply ShopPromoPeer::mine(const Json& body, const QString& sn, const QString& lang) {
    const qint64 tab = d::wholeAt(body, "tab", 1).value_or(1);
    QList<Json> all;
    for (auto it = held.crbegin(); it != held.crend(); ++it) {
        if (it->sn != sn) continue;
        Json j = heldJson(*it, lang);
        const qint64 state = j["state"].get<qint64>();
        // The tab follows the state as shown, not as stored: 1 and 2 go to tab 1, 3 to tab 2, and
        // 4 and 5 to tab 3. A coupon that ran out thus moves to tab 3 without anything being
        // written.
        const qint64 in = state <= 2 ? 1 : state == 3 ? 2 : 3;
        if (in == tab) all.append(std::move(j));
    }
    return SealedReply::success(d::pageOf(all, d::offsetOf(d::text(body, "cursor")), kPageSize));
}

// Lists coupons not yet started as well as running ones. With the platform switch off the list is
// still sent and only "enabled" changes.
SealedReply ShopPromoPeer::pcList() const {
    Json items = Json::array();
    for (const PCoupon& c : pcoupons) {
        const qint64 state = stateOf(c);
        if (state == 1 || state == 2) items.push_back(pcouponJson(c, false));
    }
    return SealedReply::success(Json{{"enabled", !platformOff}, {"items", items}});
}

SealedReply ShopPromoPeer::pcClaim(const Json& body, const QString& sn) {
    PCoupon* c = pcouponOf(d::text(body, "pcouponid"));
    if (!c || c->kind != 1) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such coupon"));
    if (!running(*c) || platformOff) return d::failure(QStringLiteral("shop.promo_not_running"), QStringLiteral("This coupon is not offered now"));
    if (const QString why = claimRefusal(sn, *c); !why.isEmpty()) return shop_promo_buyer_detail::refusal(why);
    const QString id = grantPlatform(sn, c->pcouponid);
    return SealedReply::success(Json{{"couponid", toStd(id)}, {"expire_ms", held.last().expireMs}});
}

// The order decides who gets through: staff calls come before the feature switch and work while it
// is off, and the store view and the platform list come before the sign-in check, so guests can
// read them.
SealedReply ShopPromoPeer::answer(const QString& path, const SealedCall& call) {
    namespace b = shop_promo_buyer_detail;
    m_posts[path] += 1;
    const Json body = call.body.is_object() ? call.body : Json::object();
    if (b::kAdminPaths.contains(path)) return admin(path, body, call.session);
    if (m_shop->featureOff) return d::failure(QStringLiteral("feature.off"));
    const QString sn = call.session.sn;
    if (b::kMerchantPaths.contains(path)) return merchant(path, body, sn);
    if (path == QLatin1String("/shop/promo/store")) return storeView(body, sn);
    if (path == QLatin1String("/shop/pcoupon/list")) return pcList();
    if (sn.isEmpty()) return d::failure(QStringLiteral("shop.login_required"), QStringLiteral("Sign in first"));
    if (path == QLatin1String("/shop/coupon/claim")) return claim(body, sn);
    if (path == QLatin1String("/shop/coupon/mine")) return mine(body, sn, d::langOf(call));
    return pcClaim(body, sn);
}

void ShopPromoPeer::install(TestPeer& api) {
    namespace b = shop_promo_buyer_detail;
    // The path is captured by value, since the function is called long after the loop has ended.
    // It also holds this, so the peer must live as long as the API may call it.
    for (const QStringList* list : {&b::kBuyerPaths, &b::kMerchantPaths, &b::kAdminPaths})
        for (const QString& path : *list)
            api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
                SealedReply reply = answer(path, call);
                reply.holdMs = m_shop->latencyMs;
                return reply;
            });
}

// Merchant calls.

SealedReply ShopPromoPeer::merchant(const QString& path, const Json& body, const QString& sn) {
    const QString merchantid = d::text(body, "merchantid");
    if (sn.isEmpty()) return d::failure(QStringLiteral("shop.login_required"), QStringLiteral("Sign in first"));
    if (currencyOf(merchantid).isEmpty()) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such store"));
    const bool write = !path.endsWith(QLatin1String("/list")) && !path.endsWith(QLatin1String("/get"));
    // Recorded after the sign-in and store checks but before the permission check, so a write
    // refused for lack of permission is still in the list.
    if (write) writeBodies << body;
    if (!m_shop->morders.may(merchantid, sn, QStringLiteral("promo")))
        return d::failure(QStringLiteral("shop.no_permission"), QStringLiteral("You may not manage this store's promotions"));
    if (path.endsWith(QLatin1String("/list"))) {
        const qint64 state = d::wholeAt(body, "state", 0).value_or(0);
        QList<Json> all;
        for (auto it = promos.crbegin(); it != promos.crend(); ++it)
            if (it->merchantid == merchantid && (state < 1 || state > 3 || stateOf(*it) == state)) all.append(promoJson(*it));
        return SealedReply::success(d::pageOf(all, d::offsetOf(d::text(body, "cursor")), kPageSize));
    }
    if (path.endsWith(QLatin1String("/save"))) return savePromo(merchantid, body);
    Promo* p = promoOf(merchantid, d::text(body, "promoid"));
    if (!p) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such promotion"));
    if (path.endsWith(QLatin1String("/get"))) return SealedReply::success(promoJson(*p));
    if (d::wholeAt(body, "ver", -1).value_or(-1) != p->ver)
        return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The promotion changed meanwhile"));
    const qint64 state = stateOf(*p);
    if (path.endsWith(QLatin1String("/start"))) {
        if (state != 1) return d::failure(QStringLiteral("shop.promo_locked"), QStringLiteral("Only a promotion not yet started can start"));
        if (now() >= p->endMs) return d::failure(QStringLiteral("shop.promo_locked"), QStringLiteral("Its period is over"));
        // Only the end of the period is checked above, so starting early is allowed; running holds
        // the promotion back until its start.
        p->state = 2;
        p->ver += 1;
        return SealedReply::success(Json{{"ver", p->ver}});
    }
    if (path.endsWith(QLatin1String("/stop"))) {
        if (state != 2) return d::failure(QStringLiteral("shop.promo_locked"), QStringLiteral("Only a running promotion can stop"));
        // This changes the entry in place without moving the list, so p still points to it and
        // reads the raised version for the reply.
        stopMeanwhile(p->promoid);
        return SealedReply::success(Json{{"ver", p->ver}});
    }
    // "/delete": not while it runs, and a coupon promotion only once its coupons have run out.
    if (state == 2 || (state == 3 && p->kind == 1 && now() < p->endMs) || (state != 1 && state != 3))
        return d::failure(QStringLiteral("shop.promo_locked"), QStringLiteral("This promotion cannot be deleted now"));
    // Copied first, because p points into the list that removeIf changes.
    const QString promoid = p->promoid;
    for (Held& h : held)
        if (h.promoid == promoid && h.state == 1) h.state = 5;
    promos.removeIf([&](const Promo& x) { return x.promoid == promoid; });
    return SealedReply::success(Json::object());
}

// Creates a promotion or changes one. Everything is checked into kept copies before the list is
// touched, so a refusal changes nothing. The body cannot set the state: a new promotion gets 1,
// and an edited one keeps its own.
SealedReply ShopPromoPeer::savePromo(const QString& merchantid, const Json& body) {
    const QString promoid = d::text(body, "promoid");
    const bool isNew = promoid.isEmpty() || promoid == QLatin1String("0");
    Promo* was = isNew ? nullptr : promoOf(merchantid, promoid);
    if (!isNew && !was) return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The promotion was deleted meanwhile"));
    if (was && d::wholeAt(body, "ver", -1).value_or(-1) != was->ver)
        return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("The promotion changed meanwhile"));
    const qint64 state = was ? stateOf(*was) : 1;
    if (state != 1 && state != 2) return d::failure(QStringLiteral("shop.promo_locked"), QStringLiteral("This promotion can no longer change"));

    Promo p = was ? *was : Promo{};
    const std::optional<qint64> kind = d::wholeAt(body, "kind", 0);
    if (!kind || *kind < 1 || *kind > 5 || (was && *kind != was->kind)) return d::bad("kind", QStringLiteral("A kind of 1 to 5, kept once saved"));
    const QString name = d::text(body, "name").trimmed();
    if (name.isEmpty() || name.size() > 64) return d::bad("name", QStringLiteral("A name of 1 to 64 characters"));
    const Json cond = body.value("cond", Json::object()), action = body.value("action", Json::object());
    if (!cond.is_object() || !action.is_object()) return d::bad("cond", QStringLiteral("Conditions and action are maps"));
    // Conditions.
    Json keptCond = Json::object();
    // A missing minimum counts as 0, but one that cannot be read is refused. A 0 is not stored, so
    // "no minimum" has one form and sameTerms can compare it.
    const std::optional<qint64> min = d::has(cond, "min") ? d::minor(cond["min"]) : std::optional<qint64>(0);
    if (!min) return d::bad("min", QStringLiteral("A minimum spend in minor units"));
    if (*min > 0) keptCond["min"] = d::str(*min);
    const Json scope = cond.value("scope", Json::object());
    if (!scope.is_object()) return d::bad("scope", QStringLiteral("The scope is a map"));
    Json keptScope = Json::object();
    int lists = 0;
    for (const char* key : {"products", "sections"}) {
        if (!d::has(scope, key)) continue;
        const QStringList list = d::ids(scope[key]);
        // The sizes are compared so that a list is refused when d::ids gives back fewer ids than
        // were sent, instead of being saved with a narrower scope.
        if (!scope[key].is_array() || list.size() != qsizetype(scope[key].size()) || list.isEmpty())
            return d::bad("scope", QStringLiteral("Scope ids are non-empty texts"));
        keptScope[key] = d::strings(list);
        ++lists;
    }
    if (d::has(scope, "cats")) {
        Json cats = Json::array();
        for (const Json& c : scope["cats"].is_array() ? scope["cats"] : Json::array({nullptr})) {
            const std::optional<qint64> id = d::whole(c);
            if (!id || *id <= 0) return d::bad("scope", QStringLiteral("A category is a decimal id"));
            cats.push_back(*id);
        }
        if (cats.empty()) return d::bad("scope", QStringLiteral("Scope ids are non-empty"));
        keptScope["cats"] = cats;
        ++lists;
    }
    if (lists > 1) return d::bad("scope", QStringLiteral("One scope list at most"));
    keptCond["scope"] = keptScope;
    if (*kind == 1) {
        const std::optional<qint64> days = d::wholeAt(cond, "valid_days", 0);
        if (!days || *days < 0 || *days > 365) return d::bad("valid_days", QStringLiteral("Valid days 0 to 365"));
        if (*days > 0) keptCond["valid_days"] = *days;
    }
    // The grant.
    Json keptAction = Json::object();
    // The lower bound depends on the kind: kind 4 accepts a rate of 0, kinds 1 and 3 need at least
    // 1. A missing rate reads as -1 and fails for all of them.
    const auto bps = [&](qint64 lo) -> std::optional<qint64> {
        const std::optional<qint64> v = d::wholeAt(action, "bps", -1);
        return v && *v >= lo && *v <= 9999 ? v : std::nullopt;
    };
    if (*kind == 1 && d::has(action, "off")) {
        const std::optional<qint64> off = d::minorAt(action, "off");
        // The amount off may reach the minimum but not pass it: with a minimum of 1000, 1000 is
        // accepted and 1001 refused. Without a minimum there is nothing to compare it with.
        if (!off || *off <= 0 || (*min > 0 && *off > *min)) return d::bad("off", QStringLiteral("An amount off above 0, not above the minimum"));
        keptAction["off"] = d::str(*off);
    } else if (*kind == 1 || *kind == 3) {
        const std::optional<qint64> rate = bps(1);
        if (!rate) return d::bad("pct", QStringLiteral("A rate of 1 to 9999 basis points"));
        keptAction["bps"] = *rate;
        if (d::has(action, "cap")) {
            const std::optional<qint64> cap = d::minorAt(action, "cap");
            if (!cap || *cap <= 0) return d::bad("cap", QStringLiteral("A cap above 0"));
            keptAction["cap"] = d::str(*cap);
        }
    } else if (*kind == 2) {
        const Json tiers = action.value("tiers", Json());
        if (!tiers.is_array() || tiers.empty() || tiers.size() > 5) return d::bad("tier0", QStringLiteral("1 to 5 tiers"));
        Json kept = Json::array();
        qint64 lastMin = 0, lastOff = 0;
        for (size_t i = 0; i < tiers.size(); ++i) {
            const std::optional<qint64> tmin = d::minorAt(tiers[i], "min"), toff = d::minorAt(tiers[i], "off");
            const std::string field = "tier" + std::to_string(i);
            // Starting both last values at 0 lets the first tier use the same test. As the amount
            // off must be above 0 and below the threshold, no threshold can be 0 either.
            if (!tmin || !toff || *toff <= 0 || *toff >= *tmin || *tmin <= lastMin || *toff <= lastOff) {
                SealedReply r = d::bad("tier0", QStringLiteral("Tiers rise in minimum and amount off, each below its minimum"));
                r.map["value"]["field"] = field;
                return r;
            }
            lastMin = *tmin;
            lastOff = *toff;
            kept.push_back(Json{{"min", d::str(*tmin)}, {"off", d::str(*toff)}});
        }
        keptAction["tiers"] = kept;
    } else if (*kind == 4) {
        const std::optional<qint64> rate = bps(0);
        if (!rate) return d::bad("pct", QStringLiteral("A rate of 0 to 9999 basis points"));
        keptAction["bps"] = *rate;
    } else {
        const Json gifts = action.value("gifts", Json());
        if (*min <= 0) return d::bad("min", QStringLiteral("Gifts need a minimum spend"));
        if (!gifts.is_array() || gifts.empty() || gifts.size() > 3) return d::bad("gifts", QStringLiteral("1 to 3 gifts"));
        Json kept = Json::array();
        for (const Json& g : gifts) {
            const QString productid = d::text(g, "productid");
            QString skuid = d::text(g, "skuid");
            // "0" stands for the product without a chosen variant and is accepted for each product
            // of the store; another id must be one of the product's own.
            if (skuid.isEmpty()) skuid = QStringLiteral("0");
            const std::optional<qint64> qty = d::wholeAt(g, "qty", 0);
            const ShopPeer::Product* product = m_shop->product(merchantid, productid);
            const bool skuOk = product && (skuid == QLatin1String("0") || std::any_of(product->skus.begin(), product->skus.end(),
                                                                                        [&](const ShopPeer::Sku& k) { return k.skuid == skuid; }));
            if (!skuOk || !qty || *qty < 1 || *qty > 99) return d::bad("gifts", QStringLiteral("A gift is a product of the store and 1 to 99 pieces"));
            kept.push_back(Json{{"productid", toStd(productid)}, {"skuid", toStd(skuid)}, {"qty", d::str(*qty)}});
        }
        keptAction["gifts"] = kept;
    }
    const std::optional<qint64> perUser = d::wholeAt(body, "per_user", 0);
    if (!perUser || *perUser < 0 || *perUser > 100) return d::bad("per_user", QStringLiteral("A per-user limit of 0 to 100"));
    const QString start = d::text(body, "start").trimmed(), end = d::text(body, "end").trimmed();
    const std::optional<qint64> startMs = msOf(merchantid, start), endMs = msOf(merchantid, end);
    if (!startMs || !endMs || *endMs <= *startMs) return d::bad("period", QStringLiteral("An end after the start, as yyyy-MM-dd HH:mm"));
    const QString budgetText = d::text(body, "budget").trimmed();
    const std::optional<qint64> budget = budgetText.isEmpty() ? std::optional<qint64>(0) : d::minor(Json(toStd(budgetText)));
    if (!budget) return d::bad("budget", QStringLiteral("A budget in minor units"));
    // Kinds other than 1 are not claimed, so an issue limit sent for them is ignored and stored as
    // 0.
    const std::optional<qint64> issueMax = *kind == 1 ? d::wholeAt(body, "issue_max", 0) : std::optional<qint64>(0);
    if (!issueMax || *issueMax < 0 || *issueMax > 10000000) return d::bad("issue_max", QStringLiteral("An issue limit of 0 to 10000000"));

    if (state == 2) {
        // A running promotion keeps its terms; its budget and issue limit only grow and its end only moves later.
        namespace b = shop_promo_buyer_detail;
        const bool same = name == was->name && b::sameTerms(keptCond, was->cond) &&
                          b::sameTerms(keptAction, was->action) && *perUser == was->perUser && *startMs == was->startMs;
        if (!same) return d::failure(QStringLiteral("shop.promo_locked"), QStringLiteral("A running promotion keeps its terms"));
        // 0 means unlimited, so it counts as the largest value. 100 to 200 and 100 to 0 pass, 100
        // to 50 fails, and 0 to 500 fails because it would bring in a limit. An empty stored
        // budget reads as 0 and follows the same rule.
        const auto grows = [](qint64 before, qint64 after) { return before == 0 ? after == 0 : after == 0 || after >= before; };
        if (!grows(was->issueMax, *issueMax)) return d::bad("issue_max", QStringLiteral("The issue limit only grows"));
        if (!grows(was->budget.toLongLong(), *budget)) return d::bad("budget", QStringLiteral("The budget only grows"));
        if (*endMs < was->endMs) return d::bad("period", QStringLiteral("The end only moves later"));
    }
    p.merchantid = merchantid;
    p.kind = *kind;
    p.name = name;
    p.cond = keptCond;
    p.action = keptAction;
    p.perUser = *perUser;
    p.start = start;
    p.end = end;
    p.startMs = *startMs;
    p.endMs = *endMs;
    // No budget is stored as an empty text, the form that budgetLeft and promoJson test for; "0"
    // from the body ends up the same way.
    p.budget = *budget > 0 ? QString::number(*budget) : QString();
    p.issueMax = *issueMax;
    if (was) {
        p.ver = was->ver + 1;
        *was = p;
    } else {
        // A new promotion waits in state 1 until the merchant calls "/start"; the arrival of its
        // start time alone does not make it run.
        p.promoid = QString::number(m_nextPromo++);
        p.state = 1;
        p.ver = 1;
        promos.append(p);
    }
    return SealedReply::success(Json{{"promoid", toStd(p.promoid)}, {"ver", p.ver}});
}

}  // namespace zk::peer
