// The operations console's money types of FlowPeer: their definitions, the
// start checks that re-check what the client only advises, the values the
// server adds to a filed request, and what the last approval changes.
#include "core/text/big_int.h"
#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"
#include "peer/shop_order_peer.h"

namespace zk::peer {

namespace flow_peer_shop_ops_detail {

// One money type with its single form. The type is the key of the catalogue entry and of the start
// check, fill and executor registered for it.
struct OpsType {
    const char* type;
    const char* name;
    // The key under which a request's data is stored. The executors read it as a literal
    // ("adjust", "refund", "penalty", "hold"), so a rename has to be made in both places.
    const char* form;
    const char* formName;
    bool stepup;  // its start is behind a plan
};
// seedShopOps picks the behaviour by type name and handles whatever is left in its last branch as
// a settlement hold. A new row therefore needs a branch of its own before that one.
const OpsType kTypes[] = {
    {"shop_adjust", "Fund adjustment", "adjust", "Adjustment", true},
    {"shop_force_refund", "Forced refund", "refund", "Refund", true},
    {"shop_penalty", "Merchant penalty", "penalty", "Penalty", false},
    {"shop_settle_hold", "Settlement hold", "hold", "Hold", false},
};

// Missing keys, nulls and data that is not an object give an empty string; a number gives its
// digits, so 250 and "250" read alike.
QString text(const Json& data, const char* key) {
    // The conditional yields a temporary, and binding it to the const reference keeps it alive to
    // the end of the function.
    const Json& v = data.is_object() && data.contains(key) ? data.at(key) : Json();
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_null()) return {};
    return toQString(v.dump());
}

// Wants a digit first, so "-5", "+5" and " 5" give no amount. Zero does get through, which is why
// the start checks also test for amounts of 0 or less.
std::optional<BigInt> amount(const Json& data) {
    const QString t = text(data, "amount");
    if (t.isEmpty() || !t.at(0).isDigit()) return std::nullopt;
    return parseBigInt(t);
}

Json node(const char* key, const Json& names, int kind, const char* form, bool stepup) {
    return Json{{"key", key},   {"names", names},   {"roleid", AdminPeer::kStaffRole}, {"kind", kind},
                {"form", form}, {"stepup", stepup}, {"reject", 1},                     {"target", ""}};
}

// The resource a request locks while it is open.
QString resourceOf(const QString& type, const Json& data) {
    // The prefix keeps ids of different kinds apart: a debt on bill 9 locks "bill:9", an
    // adjustment of fund 8101 locks "fund:8101".
    if (type == QLatin1String("shop_adjust"))
        return text(data, "op") == QLatin1String("debt") ? QStringLiteral("bill:") + text(data, "billid")
                                                         : QStringLiteral("fund:") + text(data, "fundid");
    if (type == QLatin1String("shop_force_refund")) return QStringLiteral("order:") + text(data, "orderid");
    // A release locks the hold, as in "hold:6101". Placing one locks merchant and asset together,
    // so requests for two assets of one store can be open side by side.
    if (type == QLatin1String("shop_settle_hold"))
        return text(data, "action") == QLatin1String("release")
                   ? QStringLiteral("hold:") + text(data, "holdid")
                   : QStringLiteral("merchant:") + text(data, "merchantid") + QLatin1Char(':') + text(data, "asset");
    // A penalty locks the whole merchant, whatever its op: an open "add" also keeps out a "lift".
    return QStringLiteral("merchant:") + text(data, "merchantid");
}

// The pointer leads into the peer's own list, so what an executor writes through it changes the
// order itself. Null when there is no peer or no such order.
ShopOrderPeer::Order* orderOf(ShopOrderPeer* orders, const QString& orderid) {
    if (!orders) return nullptr;
    for (ShopOrderPeer::Order& o : orders->orders())
        if (o.orderid == orderid) return &o;
    return nullptr;
}

// What can still be refunded, added up line by line. A line refunded beyond its price counts as 0
// and does not reduce the others: 1000 paid with 200 refunded and 500 paid with 600 refunded give
// 800, not 700. An amount that does not parse counts as 0.
BigInt capOf(const ShopOrderPeer::Order& o) {
    BigInt cap = 0;
    for (const Json& line : o.lines) {
        const BigInt left = parseBigInt(text(line, "pay_amt")).value_or(0) - parseBigInt(text(line, "refunded")).value_or(0);
        if (left > 0) cap += left;
    }
    return cap;
}

// Returns the sum as decimal text and leaves the holder alone; the caller stores it. A missing
// counter starts at 0, and "250" plus 40 gives "290".
std::string plus(const Json& holder, const char* key, const BigInt& add) {
    return (parseBigInt(text(holder, key)).value_or(0) + add).str();
}

// A note of nothing but spaces does not count.
bool noted(const Json& data) { return !text(data, "note").trimmed().isEmpty(); }

}  // namespace flow_peer_shop_ops_detail

// Registers three functions per type: the start check returns an error key, or an empty string to
// let the request in; the fill adds values to its data; the executor carries it out and returns
// false if it cannot. They keep the ops and orders pointers, so both peers must outlive this one's
// use of them. Either may be null: lookups then find nothing.
void FlowPeer::seedShopOps(ShopOpsPeer* ops, ShopOrderPeer* orders) {
    namespace d = flow_peer_shop_ops_detail;
    if (bizs.isEmpty()) seedCatalogue();
    for (const d::OpsType& t : d::kTypes) {
        const QString type = QString::fromLatin1(t.type);
        // Removes an earlier entry of the type first, so a second call, or a base catalogue that
        // already lists it, does not leave duplicates.
        bizs.erase(std::remove_if(bizs.begin(), bizs.end(), [&type](const Json& b) { return d::text(b, "type") == type; }),
                   bizs.end());
        // The old definition goes too, matched by biztype; its replacement below takes a new id
        // from m_nextDef.
        defs.erase(std::remove_if(defs.begin(), defs.end(), [&type](const Json& b) { return d::text(b, "biztype") == type; }),
                   defs.end());
        bizs.append(Json{{"type", t.type}, {"name", t.name}, {"forms", {{{"code", t.form}, {"name", t.formName}}}},
                         {"zone", "shop"}, {"startform", ""}, {"origin", 1}, {"extra", false}});
        defs.append(Json{{"defid", toStd(QString::number(++m_nextDef))}, {"biztype", t.type}, {"name", t.name},
                         {"names", {{"zh", t.name}, {"en", t.name}, {"ms", t.name}}}, {"version", 1}, {"state", 1},
                         {"created", m_now()},
                         {"nodes", {d::node("apply", names("申请", "Apply", "Mohon"), 1, t.form, t.stepup),
                                    d::node("review", names("复核", "Review", "Semak"), 3, "", false)}}});
        // A pointer to a string literal, so the functions that capture it can use it long after
        // this loop.
        const char* form = t.form;
        // A second open request on one resource; for a fund, the adjustment's own key.
        auto busy = [this, type, form](const Json& data) -> QString {
            // With an open adjustment on fund 8101, a new one on 8101 meets the same "fund:8101"
            // and is refused, while one on another fund passes.
            const QString mine = d::resourceOf(type, data);
            for (const Instance& i : instances) {
                // Only open requests, those in state 1, of the same type are compared, so a forced
                // refund and an adjustment never block each other here.
                if (i.state != 1 || i.biztype != type) continue;
                // A request that has no data under the form yet is read as an empty object instead
                // of throwing.
                if (d::resourceOf(type, i.data.value(form, Json::object())) != mine) continue;
                return mine.startsWith(QLatin1String("fund:")) ? QStringLiteral("shop.adjust_conflict")
                                                               : QStringLiteral("flow.resource_busy");
            }
            return {};
        };
        if (type == QLatin1String("shop_adjust")) {
            // The busy test runs last, so a request with bad data hears about that before it hears
            // about a conflict.
            startChecks[type] = [ops, busy](const Json& data) -> QString {
                if (d::text(data, "op") == QLatin1String("debt")) {
                    // A debt names a bill and not a fund, and its amount is not checked because
                    // the fill sets it. The compensate flag has to be a JSON boolean; a missing
                    // one or the text "true" is refused.
                    if (d::text(data, "merchantid").isEmpty() || d::text(data, "billid").isEmpty() ||
                        !data.value("compensate", Json()).is_boolean())
                        return QStringLiteral("flow.bad_data");
                    return busy(data);
                }
                const Json* f = ops ? ops->fund(d::text(data, "fundid")) : nullptr;
                if (!f) return QStringLiteral("shop.not_found");
                const std::optional<BigInt> a = d::amount(data);
                // The full remainder is allowed: with 400 left, 400 passes and 401 does not. A
                // remainder that does not parse counts as 0 and refuses every amount.
                if (!a || *a <= 0 || *a > parseBigInt(ShopOpsPeer::fundRemainder(*f)).value_or(0))
                    return QStringLiteral("shop.amount_over");
                // A note is needed only with the reason "other"; the rest speak for themselves.
                if (d::text(data, "reason") == QLatin1String("other") && !d::noted(data))
                    return QStringLiteral("shop.note_required");
                return busy(data);
            };
            startFills[type] = [ops, orders](Json& data) {
                if (d::text(data, "op") == QLatin1String("debt")) {
                    // Set by the server, over anything the client sent. The return skips the fund
                    // lookup, which a debt has no use for.
                    data["amount"] = "1500";
                    data["buyer_sn"] = "100000000000000021";
                    return;
                }
                QString orderid;
                // The lookup also hands back the order the fund belongs to, through its second
                // argument.
                const Json* f = ops ? ops->fund(d::text(data, "fundid"), &orderid) : nullptr;
                if (!f) return;
                // Without a matching order only the store name and order number are left out; the
                // fund's values are still filled in.
                if (const ShopOrderPeer::Order* o = d::orderOf(orders, orderid)) {
                    data["store_name"] = toStd(o->storeName);
                    data["order_no"] = toStd(o->no);
                }
                data["asset"] = f->value("asset", std::string());
                data["decimals"] = "2";  // as some servers write it: a text, which the form does not take
                // A snapshot taken at filing. It is stored with the request and does not follow
                // later changes to the fund.
                data["r_at_submit"] = toStd(ShopOpsPeer::fundRemainder(*f));
                // No "owner_sn": the owner's account is gone.
            };
            executors[type] = [this, ops](Instance& inst) {
                const Json data = inst.data.value("adjust", Json::object());
                if (d::text(data, "op") == QLatin1String("debt")) {
                    // Compensated by the platform, else collected from the store.
                    Json* bill = ops ? ops->debt(d::text(data, "merchantid"), d::text(data, "billid")) : nullptr;
                    if (bill) (*bill)["state"] = data.value("compensate", false) ? 3 : 1;
                    return true;
                }
                QString orderid;
                Json* f = ops ? ops->fund(d::text(data, "fundid"), &orderid) : nullptr;
                const std::optional<BigInt> a = d::amount(data);
                // Tested before the first write, so a failure leaves the fund and both lists
                // untouched. It also covers a null ops, since a fund is found only through it; the
                // lines below can use ops directly.
                if (!f || !a) return false;
                (*f)["reserve"] = d::plus(*f, "reserve", *a);
                // The adjustment id is built from the request's id: request 15 gives "8215".
                ops->orderOps[orderid].adjusts.push_back(Json{{"adjustid", toStd(QStringLiteral("82") + inst.instid)},
                                                              {"fundid", data.value("fundid", std::string())},
                                                              {"amount", a->str()},
                                                              {"state", 2}});
                // The funds section lists the carried-out request among the store's adjustments:
                // the entry it has waited in while pending, else a new one.
                QList<Json>& listed = ops->fundAdjusts[d::text(data, "merchantid")];
                // A waiting entry is recognised by the instid that linkPendingAdjust wrote into
                // it. Without that link the loop finds nothing and a new entry is added.
                for (Json& entry : listed)
                    if (d::text(entry, "instid") == inst.instid) {
                        entry["state"] = 2;
                        entry["update_ms"] = m_now();
                        return true;
                    }
                // Goes to the front of the list. Both times are the moment of execution, not of
                // filing.
                listed.prepend(Json{{"instid", toStd(inst.instid)}, {"fundid", data.value("fundid", std::string())},
                                    {"orderid", toStd(orderid)}, {"asset", f->value("asset", std::string())},
                                    {"amount", a->str()}, {"state", 2}, {"create_ms", m_now()}, {"update_ms", m_now()}});
                return true;
            };
        } else if (type == QLatin1String("shop_force_refund")) {
            startChecks[type] = [orders, busy](const Json& data) -> QString {
                const ShopOrderPeer::Order* o = d::orderOf(orders, d::text(data, "orderid"));
                // An order of another store gets the same answer as an unknown order.
                if (!o || o->merchantid != d::text(data, "merchantid")) return QStringLiteral("shop.not_found");
                const std::optional<BigInt> a = d::amount(data);
                if (!a || *a <= 0 || *a > d::capOf(*o)) return QStringLiteral("shop.amount_over");
                if (!d::noted(data)) return QStringLiteral("shop.note_required");
                return busy(data);
            };
            startFills[type] = [orders](Json& data) {
                const ShopOrderPeer::Order* o = d::orderOf(orders, d::text(data, "orderid"));
                if (!o) return;
                data["store_name"] = toStd(o->storeName);
                data["order_no"] = toStd(o->no);
                data["currency"] = o->total.value("fiat", std::string());
                // The cap as it stands at filing, for display; the executor works it out again.
                data["cap"] = d::capOf(*o).str();
                data["buyer_sn"] = toStd(QStringLiteral("0") + o->sn);  // malformed: shown as gone
            };
            executors[type] = [orders, ops](Instance& inst) {
                const Json data = inst.data.value("refund", Json::object());
                ShopOrderPeer::Order* o = d::orderOf(orders, d::text(data, "orderid"));
                const std::optional<BigInt> a = d::amount(data);
                // Other refunds may have gone through since filing. If the cap was 1000 and 300
                // has been refunded meanwhile, a request for 1000 exceeds the 700 left and fails
                // before anything is written.
                if (!o || !a || *a > d::capOf(*o)) return false;
                BigInt left = *a;
                // Fills the lines in their order: 1000 over lines with room for 600 and 900 takes
                // 600 from the first and 400 from the second. The cap check above guarantees that
                // the rooms together cover the amount, so nothing is left over.
                for (Json& line : o->lines) {
                    const BigInt room = parseBigInt(d::text(line, "pay_amt")).value_or(0) -
                                        parseBigInt(d::text(line, "refunded")).value_or(0);
                    const BigInt take = room < left ? room : left;
                    // Skips full lines and those after the amount is used up. It also keeps a line
                    // with negative room from having its refunded total lowered.
                    if (take <= 0) continue;
                    line["refunded"] = d::plus(line, "refunded", take);
                    left -= take;
                }
                // Looks before indexing, so an order without operations data does not gain an
                // empty record.
                if (ops && ops->orderOps.contains(o->orderid)) {
                    ShopOpsPeer::OrderOps& orderOps = ops->orderOps[o->orderid];
                    for (Json& f : orderOps.funds) f["refunded"] = d::plus(f, "refunded", *a);
                    // A refund only, paid out by the platform.
                    orderOps.refunds.push_back(Json{{"refundid", toStd(QStringLiteral("83") + inst.instid)},
                                                    {"kind", 1},
                                                    {"state", 50},
                                                    {"amount", a->str()}});
                }
                return true;
            };
        } else if (type == QLatin1String("shop_penalty")) {
            startChecks[type] = [busy](const Json& data) -> QString {
                static const QStringList kOps = {"add", "lift", "adjust", "verdict", "ban", "unban"};
                // The op must match exactly, in lower case. Other fields, such as the delta or the
                // note, are not checked at this point.
                if (d::text(data, "merchantid").isEmpty() || !kOps.contains(d::text(data, "op")))
                    return QStringLiteral("flow.bad_data");
                return busy(data);
            };
            startFills[type] = [orders](Json& data) {
                if (!orders) return;
                // The name is taken from the store's orders, so a merchant without any gets no
                // store_name.
                for (const ShopOrderPeer::Order& o : orders->orders())
                    if (o.merchantid == d::text(data, "merchantid")) data["store_name"] = toStd(o.storeName);
            };
            executors[type] = [ops](Instance& inst) {
                // The penalty's effect is left to ops, and its result decides whether the request
                // counts as carried out; a null ops fails it.
                return ops && ops->applyPenalty(inst.data.value("penalty", Json::object()), inst.instid);
            };
        } else {
            startChecks[type] = [ops, busy](const Json& data) -> QString {
                // A missing note gives flow.bad_data here, not the shop.note_required of the
                // adjustment and refund.
                if (d::text(data, "merchantid").isEmpty() || !d::noted(data)) return QStringLiteral("flow.bad_data");
                if (d::text(data, "action") == QLatin1String("release")) {
                    const ShopOpsPeer::Hold* h = ops ? ops->hold(d::text(data, "holdid")) : nullptr;
                    // A hold that was already released is refused like an unknown one.
                    if (!h || !h->open) return QStringLiteral("shop.not_found");
                }
                return busy(data);
            };
            startFills[type] = [ops](Json& data) {
                // Only a release has an existing hold to describe; a request to place one keeps
                // the data it was filed with.
                if (d::text(data, "action") != QLatin1String("release") || !ops) return;
                const ShopOpsPeer::Hold* h = ops->hold(d::text(data, "holdid"));
                if (!h) return;
                data["hold_cause"] = h->cause;
                // An empty asset leaves the key out altogether instead of storing an empty text.
                if (!h->asset.isEmpty()) data["hold_asset"] = toStd(h->asset);
                data["ban_hold"] = false;
            };
            executors[type] = [this, ops](Instance& inst) {
                const Json data = inst.data.value("hold", Json::object());
                if (!ops) return false;
                if (d::text(data, "action") == QLatin1String("release")) {
                    // Looked up again at execution by its id, so the request keeps no pointer into
                    // the list between filing and approval.
                    ShopOpsPeer::Hold* h = ops->hold(d::text(data, "holdid"));
                    if (!h) return false;
                    h->open = false;
                    h->releaseMs = m_now();
                    return true;
                }
                // The values go by position and must follow the field order of Hold. The id is
                // "61" plus the request's id, and the reference "flow:" plus that id leads back to
                // the request.
                ops->holds.append(ShopOpsPeer::Hold{QStringLiteral("61") + inst.instid, d::text(data, "merchantid"),
                                                    d::text(data, "asset"), 1, true,
                                                    QStringLiteral("flow:") + inst.instid, d::text(data, "note"), m_now(),
                                                    0});
                return true;
            };
        }
    }
}

// Call it after seedShopOps, which registers the fills used here; without them the requests hold
// only the data below. The start checks are not run on these seeds.
void FlowPeer::seedShopOpsDesk(const QString& starter) {
    // Amounts are in minor units: the 250 of the adjustment is the 2.50 of its note.
    const struct {
        const char* type;
        const char* form;
        const char* title;
        Json data;
    } seeds[] = {
        {"shop_adjust", "adjust", "Fund adjustment",
         Json{{"op", "owner"}, {"merchantid", "3001"}, {"fundid", "8101"}, {"amount", "250"}, {"reason", "recon_fix"},
              {"note", "Reconciliation found 2.50 too much"}}},
        {"shop_force_refund", "refund", "Forced refund",
         Json{{"merchantid", "3001"}, {"orderid", "7101"}, {"amount", "1000"}, {"note", "The parcel never arrived"}}},
        {"shop_penalty", "penalty", "Merchant penalty",
         Json{{"merchantid", "3001"}, {"op", "adjust"}, {"delta", 7}, {"note", "Good handling of disputes"}}},
        {"shop_settle_hold", "hold", "Settlement hold",
         Json{{"merchantid", "3001"}, {"action", "release"}, {"holdid", "6101"}, {"note", "Identity checked"}}},
    };
    for (const auto& s : seeds) {
        const QString type = QString::fromLatin1(s.type);
        // Node 1 is the review, right after the apply node at 0, as seedShopOps lays out each
        // definition.
        const QString id = addInstance(type, QString::fromLatin1(s.title), 1, starter);
        Json data = s.data;
        // Runs on a copy, as the seed itself is const, and gives the request the same extra values
        // as one filed through the server.
        if (const auto fill = startFills.constFind(type); fill != startFills.constEnd()) (*fill)(data);
        // Stored under the form's code, where the busy check and the executors look for it.
        instance(id)->data[s.form] = data;
    }
}

// Joins an open fund adjustment to a row of the store's list, so that approving the request
// updates this row. Returns the request's id, or an empty string if there is no ops peer, no open
// request or no row in state 1.
QString FlowPeer::linkPendingAdjust(ShopOpsPeer* ops, const QString& merchantid) {
    const Instance* pending = nullptr;
    // The loop runs on to the end, but only the first open request is kept.
    for (const Instance& inst : instances)
        if (inst.biztype == QLatin1String("shop_adjust") && inst.state == 1 && !pending) pending = &inst;
    if (!ops || !pending) return {};
    for (Json& entry : ops->fundAdjusts[merchantid])
        if (entry.value("state", 0) == 1) {
            // The id the adjustment's executor compares when it looks for the waiting row.
            entry["instid"] = toStd(pending->instid);
            return pending->instid;
        }
    return {};
}

// Writes the finished request behind a hold that already exists, by setting the instance's fields
// directly; start check, fill and executor are all left out. Returns an empty string if the hold
// is not found.
QString FlowPeer::recordPlacedHold(ShopOpsPeer* ops, const QString& holdid, const QString& starter,
                                   const QString& approver) {
    ShopOpsPeer::Hold* h = ops ? ops->hold(holdid) : nullptr;
    if (!h) return {};
    const QString id = addInstance(QStringLiteral("shop_settle_hold"), QStringLiteral("Settlement hold"), 1, starter);
    Instance* inst = instance(id);
    Json data{{"merchantid", toStd(h->merchantid)}, {"action", "place"}, {"note", toStd(h->note)}};
    // A hold without an asset gives a request without the key, as in the release fill.
    if (!h->asset.isEmpty()) data["asset"] = toStd(h->asset);
    inst->data["hold"] = data;
    // Approved and carried out when the hold was placed: the executor would place it again.
    addStep(*inst, approver, 3, {});
    inst->actors.insert(approver);
    // One past the last node, 2 for this two-node definition, so no node is waiting any more.
    inst->nodeidx = int(inst->nodes.size());
    // With a state other than 1 the busy check passes over this request, and a new one for the
    // same store and asset can be filed.
    inst->state = 3;
    addStep(*inst, QStringLiteral("0"), 6, {});
    // Dated when the hold was placed, not when the peer started.
    for (Json& step : inst->steps) step["time"] = h->createMs;
    inst->updated = h->createMs;
    // The same form of reference the executor gives to a hold it places, so both kinds lead back
    // to their request alike.
    h->ref = QStringLiteral("flow:") + id;
    // Needed because the state was changed by hand after addInstance had added the request as an
    // open one.
    updateCounts();
    return id;
}

}  // namespace zk::peer
