// The checkout's pricing step of the promotion peer, and the demo it seeds.
#include "peer/shop_peer.h"
#include "peer/shop_promo_peer.h"
#include "peer/shop_promo_peer_detail.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace zk::peer {

namespace shop_promo_pricing_detail {

namespace d = shop_promo_peer_detail;

// The store menu's sections are its categories; the own store's coffee and tea
// also sit in its "Coffee" section of the console.
constexpr const char* kCoffeeSection = "501";

// What a rule of kind 1 (or a platform kind 1) takes off base.
qint64 couponOff(const Json& action, qint64 base) {
    // A readable "off" wins over the rate and is cut to base, so the coupon cannot take more than
    // the goods cost: off 200 on a base of 150 gives 150.
    if (const auto off = d::minorAt(action, "off")) return std::min(*off, base);
    // Without a fixed amount the rate counts in ten-thousandths of base, rounded down: bps 500 on
    // a base of 1250 gives 62. A missing or unreadable rate counts as 0.
    qint64 cut = d::share(base, d::wholeAt(action, "bps", 0).value_or(0), 10000);
    if (const auto cap = d::minorAt(action, "cap")) cut = std::min(cut, *cap);
    // wholeAt lets a negative rate through; the floor at 0 keeps a discount from turning into a
    // surcharge.
    return std::max<qint64>(0, cut);
}

// The amount off of the highest tier base reaches; 0 below the first.
qint64 tierOff(const Json& action, qint64 base) {
    // The last tier with min <= base wins, so the tiers must be listed by rising min. With tiers
    // 3000/300 and 8000/1000, a base of 5000 gives 300, 8000 gives 1000 and 2999 gives 0. A tier
    // without a readable min counts as reached from 0.
    qint64 off = 0;
    for (const Json& t : action.value("tiers", Json::array()))
        if (d::minorAt(t, "min").value_or(0) <= base) off = d::minorAt(t, "off").value_or(0);
    return std::min(off, base);
}

// Splits amount over the lines picked, in proportion to what is left of each;
// the last takes the rounding. Answers the share of each line (by index).
QHash<int, qint64> split(qint64 amount, const QList<int>& picked, QList<qint64>& left) {
    // Works on left in place, so a later split over the same lines starts from the reduced
    // amounts. With nothing to give or nothing left to take from, the answer is empty and left
    // stays as it was.
    QHash<int, qint64> out;
    qint64 total = 0;
    QList<int> open;
    // Lines already down to 0 are dropped before the shares are worked out; otherwise such a line
    // could stand last and be handed the rounding remainder.
    for (int i : picked)
        if (left[i] > 0) {
            total += left[i];
            open << i;
        }
    if (total <= 0 || amount <= 0) return out;
    // Not more than the picked lines have left together is handed out, whatever the caller asks
    // for.
    amount = std::min(amount, total);
    qint64 given = 0;
    for (qsizetype k = 0; k < open.size(); ++k) {
        const int i = open[k];
        // The weights are read before each line is reduced, while total stays fixed, so the shares
        // do not depend on one another. 100 over lines of 333, 333 and 334 gives 33, 33 and, as
        // the remainder, 34; the parts add up to amount exactly.
        const qint64 part = k + 1 == open.size() ? amount - given : d::share(amount, left[i], total);
        out[i] = part;
        left[i] -= part;
        given += part;
    }
    return out;
}

// Several promotions can hit the same line, so the amount is added to what the key already holds:
// 200 and then 50 leave "250". The whole money object is rebuilt with the unit given, so one key
// must stay with one unit.
void addTo(Json& line, const char* key, const QString& unit, qint64 amount) {
    const qint64 before = line.contains(key) ? toQString(line[key].value("amount", std::string("0"))).toLongLong() : 0;
    line[key] = d::money(unit, before + amount);
}

}  // namespace shop_promo_pricing_detail

// Collects what covers() needs to test a line against a scope, so that the product is looked up
// once for each line and not again for each promotion. None when the store has no such product.
std::optional<Json> ShopPromoPeer::lineFacts(const QString& merchantid, const QString& productid) const {
    namespace d = shop_promo_peer_detail;
    const ShopPeer::Product* p = m_shop->product(merchantid, productid);
    if (!p) return std::nullopt;
    QStringList cats;
    // Climbs from the product's own category to its ancestors, so a scope naming a parent category
    // also covers goods below it. The limit of 8 ends the walk if parents form a loop; an unknown
    // category leaves parent empty, which ends it too.
    for (QString at = p->category; !at.isEmpty() && cats.size() < 8;) {
        cats << at;
        QString parent;
        for (const ShopPeer::Category& c : m_shop->categories())
            if (c.id == at) parent = c.parent;
        at = parent;
    }
    QStringList sections{p->category};
    // cats holds the ancestors as well, so goods anywhere under category 11 within the walk join
    // the console's section, not just those filed directly in it.
    if (cats.contains(QStringLiteral("11"))) sections << QString::fromLatin1(shop_promo_pricing_detail::kCoffeeSection);
    return Json{{"productid", toStd(productid)}, {"cats", d::strings(cats)}, {"sections", d::strings(sections)}};
}

// The scope's lists are ranked, not combined: products decide alone if there are any, then
// sections, then cats. A scope with all three empty covers any line, even one whose facts are an
// empty object.
bool ShopPromoPeer::covers(const Json& scope, const Json& line) const {
    namespace d = shop_promo_peer_detail;
    // ids() turns numbers into text, so a scope written as cats [11] matches the fact "11".
    const QStringList products = d::ids(scope.value("products", Json())), sections = d::ids(scope.value("sections", Json())),
                      cats = d::ids(scope.value("cats", Json()));
    if (!products.isEmpty()) return products.contains(d::text(line, "productid"));
    // The line's facts must come from the same kind of list as the scope's ids, as a section and a
    // category can carry the same id.
    const QStringList mine = d::ids(line.value(sections.isEmpty() ? "cats" : "sections", Json()));
    const QStringList& wanted = sections.isEmpty() ? cats : sections;
    return wanted.isEmpty() || std::any_of(mine.begin(), mine.end(), [&](const QString& id) { return wanted.contains(id); });
}

// Prices in two passes: each store by itself, its own promotions before one coupon, and then one
// platform offer over what those discounts left. The order matters, because minimums and rates are
// measured on the remaining amounts. Nothing is booked here; settle does that from the applied
// list and couponid of each Priced and from the "applied" entry of platformOut.
QList<ShopPromoPeer::Priced> ShopPromoPeer::price(const QString& sn, const QList<StoreAsk>& stores,
                                                  const std::optional<QString>& platform, Json& platformOut) const {
    namespace d = shop_promo_peer_detail;
    namespace x = shop_promo_pricing_detail;
    QList<Priced> out;
    // left, facts and out all follow the order of stores, and their inner lists the order of the
    // store's lines. The platform pass relies on this when it addresses a line by the pair k, i.
    QList<QList<qint64>> left;      // per store, what each line still costs
    QList<QList<Json>> facts;       // per store, each line's scope facts
    for (const StoreAsk& s : stores) {
        Priced pr;
        QList<qint64> rem;
        QList<Json> fx;
        for (const Json& l : s.lines) {
            const qint64 amount = l.value("amount", qint64(0));
            pr.goods += amount;
            rem << amount;
            // An unknown product gets an empty object, not a skipped entry, so that fx keeps the
            // same indexes as s.lines.
            fx << lineFacts(s.merchantid, d::text(l, "productid")).value_or(Json::object());
            // The reply's copy of the line loses the raw amount and currency; the calculation goes
            // on reading them from s.lines.
            Json shown = l;
            shown.erase("amount");
            shown.erase("currency");
            pr.lines.push_back(shown);
        }
        // Lines in another currency than the store's are left out, since their amounts are summed
        // into one base and cannot be mixed.
        const auto inScope = [&](const Json& scope) {
            QList<int> picked;
            for (int i = 0; i < s.lines.size(); ++i)
                if (d::text(s.lines[i], "currency") == s.currency && covers(scope, fx[i])) picked << i;
            return picked;
        };
        // Reads rem, not the original amounts, so each promotion sees what earlier ones left:
        // after 300 off goods of 5000, the next minimum is tested against 4700.
        const auto baseOf = [&](const QList<int>& picked) {
            qint64 b = 0;
            for (int i : picked) b += rem[i];
            return b;
        };
        // Writes the parts onto the shown lines and adds them to the store's discount. It does not
        // touch rem; the caller must have reduced that already, through split or by hand, or the
        // next promotion would count the same money again.
        const auto give = [&](const QHash<int, qint64>& parts) {
            qint64 sum = 0;
            for (auto it = parts.begin(); it != parts.end(); ++it) {
                x::addTo(pr.lines[it.key()], "alloc_disc", s.currency, it.value());
                sum += it.value();
            }
            pr.discount += sum;
            return sum;
        };
        // A buyer who holds the "promo" permission for this store gets neither its promotions nor
        // its coupons. The warning is added just when some promotion of the store is running, so
        // there is something to explain.
        const bool self = m_shop->morders.may(s.merchantid, sn, QStringLiteral("promo"));
        bool anyRunning = false;
        for (const Promo& p : promos) anyRunning = anyRunning || (p.merchantid == s.merchantid && running(p));
        if (self && anyRunning) pr.warnings.push_back(Json{{"key", "shop.promo_self_store"}, {"args", Json::object()}});

        // The store's own promotions, in the order they were made.
        for (const Promo& p : promos) {
            // Kind 1 is skipped because coupons need a copy held by the buyer; they are handled
            // further down, after this loop.
            if (self || p.merchantid != s.merchantid || p.kind == 1 || !running(p)) continue;
            // The key is the buyer and the promotion joined by "|". settle and release build the
            // same key, so its form must change in all of them together. A perUser of 0 means no
            // limit.
            if (p.perUser > 0 && m_uses.value(sn + QLatin1Char('|') + p.promoid) >= p.perUser) continue;
            const QList<int> picked = inScope(p.cond.value("scope", Json::object()));
            const qint64 base = baseOf(picked);
            const qint64 min = d::minorAt(p.cond, "min").value_or(0);
            // An empty budget means no limit, so base stands in as the ceiling. A budget that is
            // used up gives 0 here, never a negative room.
            const qint64 budgetLeft = p.budget.isEmpty() ? base : std::max<qint64>(0, p.budget.toLongLong() - p.used);
            if (base <= 0 || base < min) continue;
            // Gifts take nothing off the lines, so this branch adds its own entries and leaves
            // before the discount steps below.
            if (p.kind == 5) {
                bool gone = false;
                for (const Json& g : p.action.value("gifts", Json::array())) {
                    const ShopPeer::Product* product = m_shop->product(s.merchantid, d::text(g, "productid"));
                    const QString skuid = d::text(g, "skuid");
                    // The skuid "0" stands for no particular choice and takes the product's first
                    // sku; any other id must match exactly.
                    const ShopPeer::Sku* sku = nullptr;
                    if (product)
                        for (const ShopPeer::Sku& k : product->skus)
                            if (!sku && (skuid == QLatin1String("0") || k.skuid == skuid)) sku = &k;
                    // A gift that cannot be given is passed over while the remaining ones are
                    // still tried; gone makes one warning for the promotion, however many gifts
                    // are missing.
                    if (!sku || sku->stock == QLatin1String("out")) {
                        gone = true;
                        continue;
                    }
                    // Gift lines are appended behind the bought ones, so the indexes shared by
                    // pr.lines and s.lines stay valid for later discounts.
                    pr.lines.push_back(Json{{"itemid", ""}, {"productid", toStd(product->productid)}, {"title", toStd(product->title.en)},
                                            {"qty", toStd(d::text(g, "qty"))}, {"line", d::money(product->currency, 0)},
                                            {"gift", true}});
                }
                if (gone) pr.warnings.push_back(Json{{"key", "shop.promo_gift_gone"}, {"args", Json{{"name", toStd(p.name)}}}});
                pr.promos.push_back(Json{{"kind", 5}, {"payer", 1}, {"name", toStd(p.name)}, {"ref", toStd(p.promoid)}});
                // The amount 0 lets settle count a use of the promotion without spending any of
                // its budget.
                pr.applied.append({p.promoid, 0});
                continue;
            }
            qint64 off = 0;
            QHash<int, qint64> parts;
            if (p.kind == 2) {
                off = x::tierOff(p.action, base);
            } else if (p.kind == 3) {
                off = x::couponOff(p.action, base);
            } else {
                // The rate comes off every second piece of a line.
                const qint64 bps = d::wholeAt(p.action, "bps", 0).value_or(0);
                for (int i : picked) {
                    const qint64 qty = std::max<qint64>(1, d::text(s.lines[i], "qty").toLongLong());
                    // Takes the value of the second pieces first and then the rate. Three pieces
                    // for 3000 at bps 5000: one of three is 1000, half of that is 500. A single
                    // piece gives 1 / 2 = 0 and therefore no cut.
                    const qint64 cut = d::share(d::share(rem[i], qty / 2, qty), bps, 10000);
                    if (cut > 0) parts[i] = cut;
                }
            }
            off = std::min(off, budgetLeft);
            if (p.kind == 4) {
                // These cuts are already fixed line by line, so the budget is used up line by line
                // and rem is reduced here instead of in split. With 700 of room, cuts of 500 and
                // 400 become 500 and 200.
                qint64 room = budgetLeft;
                for (auto it = parts.begin(); it != parts.end(); ++it) {
                    it.value() = std::min(it.value(), room);
                    room -= it.value();
                    rem[it.key()] -= it.value();
                }
            } else {
                parts = x::split(off, picked, rem);
            }
            const qint64 taken = give(parts);
            // A promotion that took nothing is neither shown nor recorded, so it does not use up
            // one of the buyer's turns.
            if (taken <= 0) continue;
            pr.promos.push_back(Json{{"kind", p.kind}, {"payer", 1}, {"name", toStd(p.name)}, {"amount", d::money(s.currency, taken)},
                                     {"ref", toStd(p.promoid)}});
            pr.applied.append({p.promoid, taken});
        }

        // The buyer's coupons of this store, the chosen one or the best.
        struct Offer {
            // The pointers lead into held and promos, so neither list may change while the offers
            // are in use.
            const Held* h;
            const Promo* p;
            QList<int> picked;
            qint64 off = 0;
            // Empty means the coupon can be used; otherwise it is the reason sent to the app.
            QString why;
        };
        QList<Offer> offers;
        for (const Held& h : held) {
            // State 1 is a coupon ready for use; settle moves it to 3 and release back to 1.
            if (self || h.sn != sn || h.kind != 1 || h.merchantid != s.merchantid || h.state != 1) continue;
            // An expireMs of 0 means no expiry; otherwise the coupon is already invalid at that
            // very millisecond.
            if (h.expireMs > 0 && now() >= h.expireMs) continue;
            const Promo* p = promo(h.promoid);
            if (!p || !running(*p)) continue;
            Offer o{&h, p, inScope(p->cond.value("scope", Json::object())), 0, {}};
            // rem has been through the store's promotions by now, so the coupon's minimum is
            // tested on the reduced price.
            const qint64 base = baseOf(o.picked);
            const qint64 min = d::minorAt(p->cond, "min").value_or(0);
            const qint64 budgetLeft = p->budget.isEmpty() ? base : std::max<qint64>(0, p->budget.toLongLong() - p->used);
            o.off = std::min(x::couponOff(p->action, base), budgetLeft);
            // The first reason that applies is reported: no goods in scope, then too little spent,
            // then no budget.
            o.why = base <= 0 ? QStringLiteral("scope") : base < min ? QStringLiteral("min_spend") : budgetLeft <= 0 ? QStringLiteral("budget") : QString();
            if (!o.why.isEmpty() || o.off <= 0) o.off = 0;
            // A discount that rounds down to nothing would look usable yet do nothing, so it is
            // reported as too little spent: bps 500 on a base of 10 gives 0.
            if (o.why.isEmpty() && o.off <= 0) o.why = QStringLiteral("min_spend");
            offers << o;
        }
        // Points into offers, so it may be set only once the list is complete; a later append
        // could move the elements.
        const Offer* chosen = nullptr;
        // Three cases: no list given picks the largest discount, with the lower expireMs winning a
        // tie; an empty list means the buyer wants no coupon; otherwise the first id in the list
        // is the one tried.
        if (!s.coupons) {
            for (const Offer& o : offers)
                if (o.why.isEmpty() && (!chosen || o.off > chosen->off || (o.off == chosen->off && o.h->expireMs < chosen->h->expireMs)))
                    chosen = &o;
        } else if (!s.coupons->isEmpty()) {
            for (const Offer& o : offers) {
                if (o.h->couponid != s.coupons->first()) continue;
                if (o.why.isEmpty()) chosen = &o;
                else pr.warnings.push_back(Json{{"key", "shop.coupon_unavailable"}, {"args", Json{{"why", toStd(o.why)}}}});
            }
        }
        if (chosen) {
            const qint64 taken = give(x::split(chosen->off, chosen->picked, rem));
            pr.couponid = chosen->h->couponid;
            pr.promos.push_back(Json{{"kind", 1}, {"payer", 1}, {"name", toStd(chosen->p->name)}, {"amount", d::money(s.currency, taken)},
                                     {"couponid", toStd(pr.couponid)}, {"ref", toStd(chosen->p->promoid)}});
            // Coupons are recorded under their promotion too, so settle charges the budget of the
            // promotion behind the coupon.
            pr.applied.append({chosen->p->promoid, taken});
        }
        for (const Offer& o : offers)
            pr.coupons.push_back(Json{{"couponid", toStd(o.h->couponid)}, {"promoid", toStd(o.p->promoid)}, {"name", toStd(o.p->name)},
                                      {"rule", ruleOf(o.p->cond, o.p->action, s.currency, false)}, {"expire_ms", o.h->expireMs},
                                      {"usable", o.why.isEmpty()}, {"reason", toStd(o.why)}, {"selected", &o == chosen}});
        out << pr;
        left << rem;
        facts << fx;
    }

    // The platform's offers over the whole checkout: goods priced in the coupon's asset.
    struct PlatOffer {
        // The held coupon's id, or the platform coupon's own id for an automatic offer. The
        // buyer's choice in platform is matched against it.
        QString id;
        const PCoupon* c;
        const Held* h = nullptr;
        qint64 amount = 0;
        QString why;
    };
    QList<PlatOffer> plat;
    if (!platformOff) {
        for (const PCoupon& c : pcoupons) {
            // A platform coupon without a budget is not offered at all, unlike a store promotion,
            // where an empty budget means no limit.
            if (!running(c) || c.budget.isEmpty()) continue;
            QList<PlatOffer> of;
            // Kind 2 joins by itself, so the buyer's use count is checked here. For the others
            // there is one offer for each valid coupon the buyer holds.
            if (c.kind == 2) {
                if (c.perUser > 0 && m_uses.value(sn + QLatin1Char('|') + c.pcouponid) >= c.perUser) continue;
                of << PlatOffer{c.pcouponid, &c, nullptr, 0, {}};
            } else {
                for (const Held& h : held)
                    if (h.sn == sn && h.kind == 2 && h.pcouponid == c.pcouponid && h.state == 1 && (h.expireMs == 0 || now() < h.expireMs))
                        of << PlatOffer{h.couponid, &c, &h, 0, {}};
            }
            // The base runs over all stores and uses what their own discounts left. anyPoints is
            // set before the scope test, so that "no goods in this asset" and "such goods, but
            // outside the scope" give different reasons.
            qint64 base = 0;
            bool anyPoints = false;
            for (int k = 0; k < stores.size(); ++k)
                for (int i = 0; i < stores[k].lines.size(); ++i) {
                    if (d::text(stores[k].lines[i], "currency") != c.asset) continue;
                    anyPoints = true;
                    if (covers(c.cond.value("scope", Json::object()), facts[k][i])) base += left[k][i];
                }
            const qint64 min = d::minorAt(c.cond, "min").value_or(0);
            const qint64 budgetLeft = std::max<qint64>(0, c.budget.toLongLong() - c.used);
            for (PlatOffer& o : of) {
                // Tiers carry their own minimums, so min is tested just for the other kinds. With
                // bps 1000, cap 200 and min 100, a base of 2500 gives 250, cut to 200, while a
                // base of 90 gives 0 and the reason min_spend.
                o.amount = std::min(c.kind == 2 ? x::tierOff(c.action, base) : base >= min ? x::couponOff(c.action, base) : 0, budgetLeft);
                o.why = !anyPoints ? QStringLiteral("points_only") : base <= 0 ? QStringLiteral("scope")
                        : budgetLeft <= 0 ? QStringLiteral("budget") : o.amount <= 0 ? QStringLiteral("min_spend") : QString();
                if (!o.why.isEmpty()) o.amount = 0;
                plat << o;
            }
        }
    }
    const PlatOffer* applied = nullptr;
    QString platWarn;
    Json platArgs = Json::object();
    // No choice takes the largest usable offer, the earlier one on a tie; "0" declines the
    // platform's offers; anything else must be the id of an offer.
    if (!platform) {
        for (const PlatOffer& o : plat)
            if (o.why.isEmpty() && (!applied || o.amount > applied->amount)) applied = &o;
    } else if (*platform != QLatin1String("0")) {
        // With the platform's offers off, plat is empty, so the loop below cannot replace this
        // warning.
        if (platformOff) platWarn = QStringLiteral("shop.platform_promo_off");
        for (const PlatOffer& o : plat) {
            if (o.id != *platform) continue;
            if (o.why.isEmpty()) {
                applied = &o;
            } else if (o.why == QLatin1String("points_only")) {
                platWarn = QStringLiteral("shop.promo_points_only");
            } else {
                platWarn = QStringLiteral("shop.coupon_unavailable");
                platArgs = Json{{"why", toStd(o.why)}};
            }
        }
    }
    // The warning concerns the whole checkout, but warnings belong to stores, so the first store
    // carries it.
    if (!platWarn.isEmpty() && !out.isEmpty()) out.first().warnings.push_back(Json{{"key", toStd(platWarn)}, {"args", platArgs}});
    // Compares addresses with applied to mark the selected offer, so it must be called after the
    // choice is made and with elements of plat itself, not copies.
    const auto offerJson = [&](const PlatOffer& o) {
        Json j{{"id", toStd(o.id)},        {"pcouponid", toStd(o.c->pcouponid)}, {"kind", o.c->kind},
               {"name", toStd(o.c->name)}, {"rule", ruleOf(o.c->cond, o.c->action, o.c->asset, true)},
               {"expire_ms", o.h ? o.h->expireMs : o.c->endMs}, {"usable", o.why.isEmpty()}, {"reason", toStd(o.why)},
               {"selected", &o == applied}};
        if (o.why.isEmpty()) j["amount"] = d::asset(o.c->asset, o.amount);
        return j;
    };
    Json offersJson = Json::array();
    for (const PlatOffer& o : plat) offersJson.push_back(offerJson(o));
    platformOut = Json{{"enabled", !platformOff}, {"offers", offersJson}};
    if (applied) {
        // The platform pays its share of each store's points goods.
        Json shown = offerJson(*applied);
        // total is summed with the same asset and scope tests that formed the offer's base, so the
        // amount falls on the goods it was worked out from.
        qint64 total = 0;
        QList<std::pair<int, int>> at;
        for (int k = 0; k < stores.size(); ++k)
            for (int i = 0; i < stores[k].lines.size(); ++i)
                if (d::text(stores[k].lines[i], "currency") == applied->c->asset &&
                    covers(applied->c->cond.value("scope", Json::object()), facts[k][i]) && left[k][i] > 0) {
                    total += left[k][i];
                    at.append({k, i});
                }
        qint64 given = 0;
        for (qsizetype n = 0; n < at.size(); ++n) {
            const auto [k, i] = at[n];
            // Shares are rounded down and the last line takes the rest: 20 over three lines of 100
            // gives 6, 6 and 8.
            const qint64 part = n + 1 == at.size() ? applied->amount - given : d::share(applied->amount, left[k][i], total);
            given += part;
            left[k][i] -= part;
            // The platform's part goes under its own key and into subsidy, apart from the store's
            // alloc_disc and discount, because another payer bears it.
            x::addTo(out[k].lines[i], "alloc_sub", applied->c->asset, part);
            out[k].subsidy += part;
        }
        for (int k = 0; k < out.size(); ++k)
            if (out[k].subsidy > 0)
                out[k].promos.push_back(Json{{"kind", applied->c->kind}, {"payer", 2}, {"name", toStd(applied->c->name)},
                                             {"amount", d::asset(applied->c->asset, out[k].subsidy)}, {"couponid", toStd(applied->h ? applied->h->couponid : QString())},
                                             {"ref", toStd(applied->c->pcouponid)}});
        // settle looks for this entry; without it no platform offer is booked.
        platformOut["applied"] = shown;
    }
    return out;
}

// Books what price() worked out: budgets, use counts and coupons. orderids must be in the order of
// priced, as the two are matched by position.
void ShopPromoPeer::settle(const QString& sn, const QList<StoreAsk>& stores, const QList<Priced>& priced,
                           const Json& platformOut, const QStringList& orderids) {
    namespace d = shop_promo_peer_detail;
    Q_UNUSED(stores);
    for (qsizetype k = 0; k < priced.size(); ++k) {
        const QString orderid = orderids.value(k);
        for (const auto& [promoid, amount] : priced[k].applied) {
            for (Promo& p : promos)
                if (p.promoid == promoid) p.used += amount;
            m_uses[sn + QLatin1Char('|') + promoid] += 1;
            // Each booking is noted under its order, which is what release later reads to undo it.
            m_spent[orderid].append({sn, promoid, {}, amount});
        }
        for (Held& h : held)
            if (!priced[k].couponid.isEmpty() && h.couponid == priced[k].couponid) {
                h.state = 3;
                h.orderid = orderid;
            }
    }
    if (!platformOut.contains("applied")) return;
    const Json& a = platformOut["applied"];
    PCoupon* c = pcouponOf(d::text(a, "pcouponid"));
    if (!c) return;
    const qint64 amount = d::minorAt(a.value("amount", Json::object()), "amount").value_or(0);
    c->used += amount;
    m_uses[sn + QLatin1Char('|') + c->pcouponid] += 1;
    // The platform's amount is booked whole under the first order, even if several stores shared
    // it, so releasing that order is what gives it back.
    m_spent[orderids.value(0)].append({sn, {}, c->pcouponid, amount});
    const QString id = d::text(a, "id");
    bool isHeld = false;
    for (Held& h : held)
        if (h.couponid == id && h.kind == 2) {
            h.state = 3;
            h.orderid = orderids.value(0);
            isHeld = true;
        }
    if (!isHeld) {
        // An offer joined automatically is listed among the buyer's used coupons.
        const QString made = newCoupon(sn, 3, {}, {}, c->pcouponid, 0, c->endMs);
        held.last().state = 3;
        held.last().orderid = orderids.value(0);
        Q_UNUSED(made);
    }
}

void ShopPromoPeer::release(const QString& orderid) {
    // settle files bookings under an empty id when orderids is too short; this keeps an empty id
    // from undoing them.
    if (orderid.isEmpty()) return;
    // take removes the notes as it reads them, so releasing the same order twice gives the amounts
    // and uses back once.
    for (const Spent& s : m_spent.take(orderid)) {
        const QString id = s.promoid.isEmpty() ? s.pcouponid : s.promoid;
        for (Promo& p : promos)
            if (p.promoid == s.promoid) p.used = std::max<qint64>(0, p.used - s.amount);
        if (PCoupon* c = s.pcouponid.isEmpty() ? nullptr : pcouponOf(s.pcouponid)) c->used = std::max<qint64>(0, c->used - s.amount);
        qint64& uses = m_uses[s.sn + QLatin1Char('|') + id];
        // Floored at 0, like the used amounts above, so a count cannot go negative and grant extra
        // turns.
        uses = std::max<qint64>(0, uses - 1);
    }
    // Coupons the buyer held go back; one joined automatically for the order is gone with it.
    for (Held& h : held)
        if (h.orderid == orderid && h.state == 3 && h.kind != 3) {
            h.state = 1;
            h.orderid.clear();
        }
    held.removeIf([&](const Held& h) { return h.orderid == orderid && h.kind == 3; });
}

QStringList ShopPromoPeer::seedDemo() {
    namespace d = shop_promo_peer_detail;
    const QString store = QStringLiteral("1001");
    const QString cur = currencyOf(store);
    const qint64 at = now();
    const QTimeZone zone(zoneOf(store).toLatin1());
    const auto local = [&](qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms, zone).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    // A week behind and a month ahead, to the minute.
    const qint64 from = (at - 7 * 86400000LL) / 60000 * 60000, to = (at + 30 * 86400000LL) / 60000 * 60000;
    // The cheapest goods of the store priced in its currency: the demo cart's line reaches the coupon.
    qint64 cheapest = 0;
    QString cheapProduct, gift;
    for (const ShopPeer::Product& p : m_shop->products()) {
        if (p.merchantid != store || p.currency != cur) continue;
        const qint64 price = p.price.toLongLong();
        if (cheapest == 0 || price < cheapest) {
            cheapest = price;
            cheapProduct = p.productid;
        }
        // The gift needs a single sku in stock, because the promotion below names it with skuid
        // "0".
        if (gift.isEmpty() && p.skus.size() == 1 && p.skus.first().stock == QLatin1String("in")) gift = p.productid;
    }
    const auto add = [&](qint64 kind, const char* name, Json cond, Json action, qint64 state, qint64 perUser = 0,
                         qint64 issueMax = 0, const QString& budget = {}) {
        Promo p;
        p.merchantid = store;
        p.promoid = QString::number(m_nextPromo++);
        p.kind = kind;
        p.name = QString::fromUtf8(name);
        // An empty scope covers any line, so a promotion that names none applies to the whole
        // store.
        if (!cond.contains("scope")) cond["scope"] = Json::object();
        p.cond = std::move(cond);
        p.action = std::move(action);
        p.perUser = perUser;
        p.startMs = from;
        p.endMs = to;
        p.start = local(from);
        p.end = local(to);
        p.state = state;
        p.issueMax = issueMax;
        p.budget = budget;
        promos.append(p);
        return p.promoid;
    };
    // RM 2.00 off from RM 5.00 (never above the cheapest goods), two per buyer, valid 14 days.
    const qint64 min = std::min<qint64>(500, std::max<qint64>(cheapest, 1));
    // Both values follow the cheapest goods: at 350 the coupon is 200 off from 350, at 150 it is
    // 150 off from 150. With no goods found both become 1.
    const qint64 off = std::min<qint64>(200, min);
    demoCoupon = add(1, "RM 2 off", Json{{"min", d::str(min)}, {"valid_days", 14}}, Json{{"off", d::str(off)}}, 2, 2, 500);
    // A coupon for a basket no demo cart reaches.
    demoFarCoupon = add(1, "Big basket 15% off", Json{{"min", "50000000"}}, Json{{"bps", 1500}, {"cap", "3000"}}, 2, 1);
    demoTiers = add(2, "Spend more, save more", Json::object(),
                    Json{{"tiers", Json::array({Json{{"min", "3000"}, {"off", "300"}}, Json{{"min", "8000"}, {"off", "1000"}}})}}, 2);
    // The cap of 1500 is reached at a base of 30000; above that the discount no longer grows.
    demoRate = add(3, "Coffee & tea 5% off", Json{{"scope", Json{{"cats", Json::array({11})}}}}, Json{{"bps", 500}, {"cap", "1500"}}, 2);
    // Without a fitting product the promotion is left out and demoGift is not set here.
    if (!gift.isEmpty())
        demoGift = add(5, "A gift from RM 60", Json{{"min", "6000"}},
                       Json{{"gifts", Json::array({Json{{"productid", toStd(gift)}, {"skuid", "0"}, {"qty", "1"}}})}}, 2);
    // State 1 where the others have 2, and its id is not kept.
    add(4, "Second cup half price (draft)", Json::object(), Json{{"bps", 5000}}, 1);

    const auto pc = [&](qint64 kind, const char* name, Json cond, Json action, qint64 budget) {
        PCoupon c;
        c.pcouponid = QString::number(m_nextPCoupon++);
        c.kind = kind;
        c.name = QString::fromUtf8(name);
        if (!cond.contains("scope")) cond["scope"] = Json::object();
        c.cond = std::move(cond);
        c.action = std::move(action);
        c.perUser = kind == 1 ? 2 : 5;
        c.issueMax = kind == 1 ? 1000 : 0;
        c.startMs = from;
        c.endMs = to;
        // A budget of 0 is stored as an empty text, which price() takes as a reason to skip the
        // coupon.
        c.budget = budget > 0 ? QString::number(budget) : QString();
        pcoupons.append(c);
        return c.pcouponid;
    };
    // A base of 1500 gives 150 points off; from 2000 on, the cap holds it at 200.
    demoPlatformClaim = pc(1, "Points goods 10% off", Json{{"min", "100"}, {"valid_days", 7}}, Json{{"bps", 1000}, {"cap", "200"}}, 50000);
    // The lower tier starts at 200 points with 20 off, the upper at 500 with 60 off.
    demoPlatformAuto = pc(2, "Points goods tiers", Json::object(),
                          Json{{"tiers", Json::array({Json{{"min", "200"}, {"off", "20"}}, Json{{"min", "500"}, {"off", "60"}}})}}, 20000);
    // One waiting for its budget, for the approval flow.
    pc(1, "Year-end points coupon", Json::object(), Json{{"off", "50"}}, 0);
    Q_UNUSED(cheapProduct);
    return {QStringLiteral("shop promotions: store %1 runs \"RM 2 off\" (claim it on the store page, then /shop/coupons and the "
                           "checkout), a coupon no cart reaches, spend tiers, 5 percent off coffee and tea and a gift from RM 60")
                .arg(store),
            QStringLiteral("  platform coupons: a claimed and an automatic one for goods priced in points, one waiting for its budget"
                           " (staff: /admin/shop_pcoupon, authenticator code for saves; budgets through the approval flow)")};
}

}  // namespace zk::peer
