// The balance business types of FlowPeer: the six forms, the staff asset list
// over the ledger and the execution of grant and revoke orders.
#include "core/text/big_int.h"
#include "peer/admin_peer.h"
#include "peer/balance_peer.h"
#include "peer/flow_peer.h"

#include <string_view>

namespace zk::peer {

namespace flow_peer_balance_detail {

// One row drives everything seedBalance registers for a type. The form code is listed in the
// type's forms and filled by the apply node, and seedBalanceDesk stores the filed data under the
// same key, so the two must stay equal. The single name serves as the zh, en and ms name of the
// definition.
struct BalanceType {
    const char* type;
    const char* name;
    const char* form;
    const char* formName;
};
// Grant and revoke share the form "order", which is why executeBalance can read both from
// data["order"].
const BalanceType kTypes[] = {
    {"balance_grant", "Balance grant", "order", "Order"},
    {"balance_revoke", "Balance revoke", "order", "Order"},
    {"balance_asset_update", "Asset update", "asset", "Asset"},
    {"balance_unfreeze", "Balance unfreeze", "unfreeze", "Unfreeze"},
    {"balance_custodian_switch", "Custodian switch", "switch", "Switch"},
    {"balance_force_refund", "Forced refund", "refund", "Refund"},
};

// Each node built here is run by the staff role and has an empty reject target; only the other
// fields vary.
Json node(const char* key, const Json& names, int kind, const char* form, int reject, bool stepup) {
    return Json{{"key", key},   {"names", names},   {"roleid", AdminPeer::kStaffRole}, {"kind", kind},
                {"form", form}, {"stepup", stepup}, {"reject", reject},                {"target", ""}};
}

// Orders that move points are approved under step-up.
bool movesPoints(const char* type) {
    // The string_view makes == compare the characters; two plain const char* would compare
    // addresses.
    return std::string_view(type) == "balance_grant" || std::string_view(type) == "balance_revoke";
}

SealedReply failure(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

// Lets callers treat numbers and strings alike: 30001 and "30001" both give the text 30001. A
// missing key, read with a null default, becomes an empty string.
QString text(const Json& v) {
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_null()) return {};
    return toQString(v.dump());
}

}  // namespace flow_peer_balance_detail

// Seeding again replaces the six types instead of duplicating them, though their definitions get
// fresh ids. The ledger is kept as a bare pointer; with null the types still exist, but there are
// no asset configurations and approvals move nothing.
void FlowPeer::seedBalance(BalancePeer* ledger) {
    namespace d = flow_peer_balance_detail;
    // The catalogue has to be there before the rows below are appended; one already seeded is left
    // as it is.
    if (bizs.isEmpty()) seedCatalogue();
    m_ledger = ledger;
    for (const d::BalanceType& t : d::kTypes) {
        const QString type = QString::fromLatin1(t.type);
        bizs.erase(std::remove_if(bizs.begin(), bizs.end(), [&type](const Json& b) { return d::text(b.value("type", Json())) == type; }),
                   bizs.end());
        defs.erase(std::remove_if(defs.begin(), defs.end(), [&type](const Json& b) { return d::text(b.value("biztype", Json())) == type; }),
                   defs.end());
        // Filed from the console: the submit node fills the form, so there is no start form.
        bizs.append(Json{{"type", t.type}, {"name", t.name}, {"forms", {{{"code", t.form}, {"name", t.formName}}}},
                         {"zone", "money"}, {"startform", ""}, {"origin", 1}, {"extra", false}});
        // The node order matters: index 0 is apply and index 1 is review, the node seedBalanceDesk
        // places its instances at. Only the review of a grant or revoke gets step-up.
        defs.append(Json{{"defid", toStd(QString::number(++m_nextDef))}, {"biztype", t.type}, {"name", t.name},
                         {"names", {{"zh", t.name}, {"en", t.name}, {"ms", t.name}}}, {"version", 1}, {"state", 1},
                         {"created", m_now()},
                         {"nodes", {d::node("apply", names("申请", "Apply", "Mohon"), 1, t.form, 0, false),
                                    d::node("review", names("复核", "Review", "Semak"), 3, "", 1, d::movesPoints(t.type))}}});
    }
    // Cleared before the null check, so configurations of an earlier ledger do not survive a call
    // without one.
    balanceAssets.clear();
    if (!ledger) return;
    int seq = 1;
    for (const QString& code : ledger->ledgerAssets()) {
        Json a = ledger->assetRow(code);
        // A row without fields cannot be configured. Skipping it here uses up no seq, so the
        // numbers stay 1, 2, 3 without gaps.
        if (!a.is_object()) continue;
        a.erase("caps");
        a.erase("min");
        if (code == QLatin1String("JPY")) a["state"] = 2;  // paused
        a["ver"] = 3;
        a["kyc_level"] = code == QLatin1String("USD") ? 2 : 0;
        a["can_transfer"] = code != QLatin1String("JPY");
        a["can_deposit"] = true;
        a["can_withdraw"] = code != QLatin1String("PTS");
        a["limits"] = {{"single_max", "1000000"}, {"hourly_amount_max", "5000000"}, {"daily_amount_max", "20000000"},
                       {"min", "100"}, {"daily_count_max", 50}};
        a["fee"] = {{"bps", 30}, {"min", "0"}, {"max", "10000"}};
        a["seq"] = seq++;
        balanceAssets.insert(code, a);
    }
}

// Any path other than the list is answered as a single configuration, so the caller must pass on
// only those two.
SealedReply FlowPeer::answerBalance(const QString& path, const Json& body) const {
    namespace d = flow_peer_balance_detail;
    if (path == QLatin1String("/admin/balance/asset/list")) {
        Json items = Json::array();
        if (m_ledger) {
            for (const QString& code : m_ledger->ledgerAssets()) {
                // The ledger decides the order, as a QHash has none. An asset without a
                // configuration is left out, and without a ledger the list is empty but still a
                // success.
                if (!balanceAssets.contains(code)) continue;
                const Json& a = balanceAssets[code];
                items.push_back(Json{{"asset", a["asset"]}, {"symbol", a["symbol"]}, {"kind", a["kind"]},
                                     {"decimals", a["decimals"]}, {"state", a["state"]}, {"ver", a["ver"]}});
            }
        }
        return SealedReply::success(Json{{"items", items}});
    }
    const QString code = d::text(body.value("asset", Json()));
    if (!balanceAssets.contains(code)) return d::failure("balance.asset_not_found", "no such asset");
    return SealedReply::success(balanceAssets.value(code));
}

// Applies the items one by one with no rollback: a refused item is recorded and the rest still
// run. The instance's state is not touched here.
void FlowPeer::executeBalance(Instance& inst) {
    namespace d = flow_peer_balance_detail;
    const bool grant = inst.biztype == QLatin1String("balance_grant");
    if ((!grant && inst.biztype != QLatin1String("balance_revoke")) || !m_ledger || !inst.data.contains("order")) return;
    // A reference, so that the result lands in the instance's own data.
    Json& order = inst.data["order"];
    const QString asset = d::text(order.value("asset", Json()));
    int ok = 0;
    Json failed = Json::array();
    for (const Json& item : order.value("items", Json::array())) {
        const QString sn = d::text(item.value("sn", Json()));
        const QString amount = d::text(item.value("amount", Json()));
        // A revoke is the same adjustment with a minus sign put before the text, "40" becoming
        // "-40", so no amount is parsed here. An empty reason means the item went through.
        const QString reason = m_ledger->adjust(sn, asset, grant ? amount : QStringLiteral("-") + amount, grant ? 1 : 2);
        if (reason.isEmpty()) {
            ++ok;
        } else {
            // The sn is copied as filed, so a number stays a number in the result.
            failed.push_back(Json{{"sn", item.value("sn", Json())}, {"reason", toStd(reason)}});
        }
    }
    // ok and fail add up to the number of items; an order without items gets 0 and 0.
    order["result"] = Json{{"ok", ok}, {"fail", failed.size()}, {"failed", failed}};
}

// Needs seedBalance first, for the definitions the instances are built from. A payee that is not a
// number is filed as sn 0.
void FlowPeer::seedBalanceDesk(const QString& starter, const QString& payee) {
    const auto add = [this, &starter](const char* type, const QString& title, const char* form, Json data) {
        const QString id = addInstance(QString::fromLatin1(type), title, 1, starter);
        instance(id)->data[form] = std::move(data);
        return id;
    };
    // The grant pays the staff account itself and a serial number nobody has.
    add("balance_grant", QStringLiteral("Grant 150 points"), "order",
        Json{{"asset", "PTS"},
             {"items", Json::array({{{"sn", payee.toLongLong()}, {"amount", "100"}}, {{"sn", 99999999}, {"amount", "50"}}})},
             {"reason", "Campaign reward"}});
    Json items = Json::array();
    // Gives sns 20001 to 20025; the item at index 7, sn 20008, carries "1.5" and the other 24
    // carry "40".
    for (int i = 0; i < 25; ++i) items.push_back(Json{{"sn", 20001 + i}, {"amount", i == 7 ? "1.5" : "40"}});
    add("balance_revoke", QStringLiteral("Revoke a campaign"), "order",
        Json{{"asset", "PTS"}, {"items", items}, {"reason", "Campaign reversed"}});
    // The result is written by hand in the shape executeBalance produces, so the ledger is not
    // changed for this order.
    const QString done = add("balance_grant", QStringLiteral("Grant executed"), "order",
                             Json{{"asset", "PTS"},
                                  {"items", Json::array({{{"sn", 30001}, {"amount", "10"}}, {{"sn", 30002}, {"amount", "10"}},
                                                         {{"sn", 30003}, {"amount", "10"}}})},
                                  {"reason", "Support credit"},
                                  {"result", {{"ok", 1},
                                              {"fail", 2},
                                              {"failed", Json::array({{{"sn", 30002}, {"reason", "sn_not_found"}},
                                                                      {{"sn", 30003}, {"reason", "user_unavailable"}}})}}}});
    // Finish with this pointer before the next add: instances sit in a QList, and inserting can
    // move them.
    Instance* executed = instance(done);
    executed->state = 3;
    // One past the last node: with two nodes the index becomes 2.
    executed->nodeidx = static_cast<int>(executed->nodes.size());
    // ver, the old fee and can_withdraw repeat what seedBalance gives MYR, so "before" agrees with
    // the configuration there.
    add("balance_asset_update", QStringLiteral("Raise the MYR fee"), "asset",
        Json{{"asset", "MYR"},
             {"ver", 3},
             {"changes", {{"state", 1}, {"can_withdraw", false}, {"fee", {{"bps", 45}, {"min", "100"}, {"max", "20000"}}}}},
             {"before", {{"state", 2}, {"can_withdraw", true}, {"fee", {{"bps", 30}, {"min", "0"}, {"max", "10000"}}}}},
             {"reason", "Card scheme cost"}});
    add("balance_unfreeze", QStringLiteral("Unfreeze a wallet"), "unfreeze",
        Json{{"sn", payee.toLongLong()}, {"asset", "MYR"}, {"reason", "Appeal accepted"}});
    add("balance_custodian_switch", QStringLiteral("Move ETH custody"), "switch",
        Json{{"asset", "ETH"}, {"to", "custodian-b"}, {"evidence", "Board minute 2026-14"}, {"reason", "Yearly rotation"}});
    // The txnid is 2^64 - 1, kept as a string because it does not fit a signed 64-bit integer.
    add("balance_force_refund", QStringLiteral("Refund a double charge"), "refund",
        Json{{"sn", payee.toLongLong()}, {"txnid", "18446744073709551615"}, {"asset", "MYR"}, {"amount", "1250"},
             {"reason", "Charged twice"}});
    // Runs last because the executed order changed state after it was added.
    updateCounts();
}

}  // namespace zk::peer
