// The platform's fee rules of the test server: ShopOpsPeer's versions around
// the clock, and FlowPeer's "shop_fee_rule" type whose start re-checks what
// the form only advises and whose last approval adds the version.
#include "core/text/big_int.h"
#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace zk::peer {

namespace shop_ops_peer_fee_detail {

constexpr qint64 kDayMs = 86'400'000;

// Numbers and texts come out alike, so a rule id stored as 4101 matches one stored as "4101".
QString text(const Json& data, const char* key) {
    const Json& v = data.is_object() && data.contains(key) ? data.at(key) : Json();
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_null()) return {};
    return toQString(v.dump());
}

// An integer value (a number, not a text), else none.
std::optional<qint64> whole(const Json& data, const char* key) {
    const Json& v = data.is_object() && data.contains(key) ? data.at(key) : Json();
    if (!v.is_number_integer()) return std::nullopt;
    // An unsigned value past the signed range would turn negative in the conversion below, so
    // 9223372036854775808 counts as no value.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return v.get<qint64>();
}

// A missing key, a text or a fraction fails even when the range includes 0, so required numbers
// have to be sent explicitly.
bool within(const Json& data, const char* key, qint64 lo, qint64 hi) {
    const std::optional<qint64> v = whole(data, key);
    return v && *v >= lo && *v <= hi;
}

// Both fee maps: asset codes to plain amounts without leading zeros, the maximum not below the minimum.
bool feesFit(const Json& data) {
    // Codes have 2 to 16 characters and start with a capital: "MYR" and "USDT" fit, "myr" does
    // not.
    static const QRegularExpression asset(QStringLiteral("^[A-Z][A-Z0-9]{1,15}$"));
    // One to twenty digits; "0" and "050" are refused, so a fee without a limit is expressed by
    // leaving the asset out.
    static const QRegularExpression amount(QStringLiteral("^[1-9][0-9]{0,19}$"));
    const Json min = data.value("min_fee", Json());
    const Json max = data.value("max_fee", Json());
    // Both maps must be present, though either may be empty.
    if (!min.is_object() || !max.is_object()) return false;
    for (const Json* map : {&min, &max}) {
        for (auto it = map->begin(); it != map->end(); ++it) {
            if (!asset.match(toQString(it.key())).hasMatch() || !it.value().is_string()) return false;
            if (!amount.match(toQString(it.value().get<std::string>())).hasMatch()) return false;
        }
    }
    // An asset named in just one map has no opposite limit to compare with. The values are
    // compared as big integers, since twenty digits can pass 64 bits and a text comparison would
    // put "5000" below "60". The pattern above has already ensured that both texts are digits,
    // which the dereferences rely on.
    for (auto it = min.begin(); it != min.end(); ++it) {
        if (!max.contains(it.key())) continue;
        if (*parseBigInt(toQString(max.at(it.key()).get<std::string>())) <
            *parseBigInt(toQString(it.value().get<std::string>())))
            return false;
    }
    return true;
}

// Builds one stored version. A to of 0 leaves it open-ended, and the defaults of 0 and an empty
// instance spare the seeds from naming each condition.
Json version(const char* ruleid, int ver, qint64 from, qint64 to, int rate, Json min, Json max, int cat = 0,
             int kind = 0, int tier = 0, int method = 0, const char* instid = "") {
    return Json{{"ruleid", ruleid},  {"instid", instid},   {"ver", ver},       {"catid", cat},
                {"store_kind", kind}, {"credit_tier", tier}, {"method", method}, {"rate_bps", rate},
                {"effective_from_ms", from}, {"effective_to_ms", to}, {"min_fee", std::move(min)},
                {"max_fee", std::move(max)}, {"state", 1}};
}

}  // namespace shop_ops_peer_fee_detail

void ShopOpsPeer::seedFeeRules() {
    namespace d = shop_ops_peer_fee_detail;
    const qint64 now = m_now();
    // The three points split time into a finished, a running and a coming version: now lies 20
    // days after live and 20 days before next. Neighbouring versions share a point, the earlier
    // one ending where the later one starts.
    const qint64 past = now - 60 * d::kDayMs, live = now - 20 * d::kDayMs, next = now + 20 * d::kDayMs;
    feeRules.clear();
    // Every category, every store: 2.00% then 2.50%, 2.75% from next month.
    feeRules << d::version(kFeeRule, 1, past, live, 200, Json{{"MYR", "50"}}, Json{{"MYR", "5000"}});
    // The running version, and the one seed that names an approval instance.
    feeRules << d::version(kFeeRule, 2, live, next, 250, Json{{"MYR", "50"}, {"USDT", "100000"}},
                           Json{{"MYR", "5000"}, {"USDT", "50000000"}}, 0, 0, 0, 0, "7001");
    // A lower-case asset and an amount that is no number are left out by the console.
    feeRules << d::version(kFeeRule, 3, next, 0, 275, Json{{"MYR", "50"}, {"myr", "10"}}, Json{{"MYR", "12a"}});
    // Payment-code stores of tier 2: a 19-digit id that fits 64 bits.
    feeRules << d::version(kFeeRule19, 1, past, live, 150, Json::object(), Json::object(), 0, 2, 2, 5);
    // The minimum has no matching maximum, so this version shows a rule with a limit on one side.
    feeRules << d::version(kFeeRule19, 2, live, next, 120, Json{{"MYR", "20"}}, Json::object(), 0, 2, 2, 5);
    feeRules << d::version(kFeeRule19, 3, next, 0, 100, Json{{"MYR", "20"}}, Json{{"MYR", "800"}}, 0, 2, 2, 5);
    // An id past 64 bits: shown, never edited.
    feeRules << d::version(kFeeRuleHuge, 1, past - d::kDayMs, live - d::kDayMs, 300, Json::object(), Json::object(), 0, 3);
    // This rule's first change comes a day earlier than in the others. Its second version stops at
    // next and the third starts a day later, which leaves one day between them without a version.
    feeRules << d::version(kFeeRuleHuge, 2, live - d::kDayMs, next, 320, Json::object(), Json{{"PTS", "900"}}, 0, 3);
    feeRules << d::version(kFeeRuleHuge, 3, next + d::kDayMs, 0, 350, Json::object(), Json{{"PTS", "900"}}, 0, 3);
}

// Returns copies in stored order. An empty list means that the rule does not exist, which is how
// the start check uses it.
QList<Json> ShopOpsPeer::feeRuleVersions(const QString& ruleid) const {
    namespace d = shop_ops_peer_fee_detail;
    QList<Json> out;
    for (const Json& v : feeRules)
        if (d::text(v, "ruleid") == ruleid) out << v;
    return out;
}

// Versions are not rewritten: the change closes those it meets and appends a new one with the next
// number, while a deletion just closes them.
void ShopOpsPeer::applyFeeRule(const Json& data, const QString& instid) {
    namespace d = shop_ops_peer_fee_detail;
    const qint64 now = m_now();
    QString ruleid = d::text(data, "ruleid");
    // Id 0 asks for a new rule, whose id is built from the approval instance: instance 7001 gives
    // 417001.
    if (ruleid == QLatin1String("0")) ruleid = QStringLiteral("41") + instid;
    const bool del = data.value("delete", false) == true;
    // A missing start or 0 means the moment of approval; a positive one is taken as given.
    const qint64 from = d::whole(data, "effective_from_ms").value_or(0) > 0 ? *d::whole(data, "effective_from_ms") : now;
    int top = 0;
    for (Json& v : feeRules) {
        if (d::text(v, "ruleid") != ruleid) continue;
        // The highest number is taken over all versions of the rule, closed ones included, so a
        // number is not used twice. A new rule has none and starts at 1.
        top = std::max(top, v.value("ver", 0));
        // What runs at the new start ends there; a deletion ends it now.
        const qint64 vFrom = v.value("effective_from_ms", qint64(0)), vTo = v.value("effective_to_ms", qint64(0));
        // A version is cut when it starts at or before the new start and is open or ends later.
        // With 2.50% running and a new start of now, that version ends now, while the finished one
        // keeps its end.
        if (vFrom <= from && (vTo == 0 || vTo > from)) v["effective_to_ms"] = from;
        // A coming version gets an end equal to its start, so it covers no time. The entry stays
        // in the list, and feeRuleVersions still finds the rule.
        if (del && vFrom > now) v["effective_to_ms"] = vFrom;
    }
    if (del) return;
    // The append comes after the loop because it may move the list's elements, which the loop
    // holds by reference.
    feeRules << Json{{"ruleid", toStd(ruleid)},
                     {"instid", toStd(instid)},
                     {"ver", top + 1},
                     {"catid", data.value("catid", 0)},
                     {"store_kind", data.value("store_kind", 0)},
                     {"credit_tier", data.value("credit_tier", 0)},
                     {"method", data.value("method", 0)},
                     {"rate_bps", data.value("rate_bps", 0)},
                     {"effective_from_ms", from},
                     {"effective_to_ms", data.value("effective_to_ms", qint64(0))},
                     {"min_fee", data.value("min_fee", Json::object())},
                     {"max_fee", data.value("max_fee", Json::object())},
                     {"state", 1}};
}

// Registers the fee rule type with its start check and executor and, when a starter is named, also
// fills the rules and files one request. The ops pointer may be null; otherwise it must outlive
// both callbacks.
void FlowPeer::seedShopFeeRule(ShopOpsPeer* ops, const QString& deskStarter) {
    namespace d = shop_ops_peer_fee_detail;
    if (bizs.isEmpty()) seedCatalogue();
    const QString type = QStringLiteral("shop_fee_rule");
    // Old entries of this type go first, so a repeated call leaves one type and one definition.
    bizs.erase(std::remove_if(bizs.begin(), bizs.end(), [&type](const Json& b) { return d::text(b, "type") == type; }),
               bizs.end());
    defs.erase(std::remove_if(defs.begin(), defs.end(), [&type](const Json& b) { return d::text(b, "biztype") == type; }),
               defs.end());
    bizs.append(Json{{"type", "shop_fee_rule"}, {"name", "Fee rule"}, {"forms", {{{"code", "rule"}, {"name", "Rule"}}}},
                     {"zone", "shop"}, {"startform", ""}, {"origin", 1}, {"extra", false}});
    auto node = [](const char* key, const Json& names, int kind, const char* form) {
        return Json{{"key", key},   {"names", names}, {"roleid", AdminPeer::kStaffRole}, {"kind", kind},
                    {"form", form}, {"stepup", false}, {"reject", 1},                    {"target", ""}};
    };
    // The definition's first node fills the form "rule", the key under which the check and the
    // executor look up the data; the review node has no form of its own.
    defs.append(Json{{"defid", toStd(QString::number(++m_nextDef))}, {"biztype", "shop_fee_rule"}, {"name", "Fee rule"},
                     {"names", {{"zh", "费率规则"}, {"en", "Fee rule"}, {"ms", "Peraturan fi"}}}, {"version", 1}, {"state", 1},
                     {"created", m_now()},
                     {"nodes", {node("apply", names("申请", "Apply", "Mohon"), 1, "rule"),
                                node("review", names("复核", "Review", "Semak"), 3, "")}}});
    startChecks[type] = [this, ops](const Json& data) -> QString {
        const std::optional<qint64> id = d::whole(data, "ruleid");
        const bool del = data.value("delete", Json()) == true;
        // Id and delete flag must both be sent, with the id as a number and not a text. The rate
        // stops at 3000 basis points, which is 30.00%.
        if (!id || *id < 0 || !data.value("delete", Json()).is_boolean() || !d::within(data, "store_kind", 0, 3) ||
            !d::within(data, "credit_tier", 0, 5) || !d::within(data, "method", 0, 5) ||
            !d::within(data, "rate_bps", 0, 3000) || !d::within(data, "catid", 0, std::numeric_limits<qint64>::max()) ||
            !d::feesFit(data))
            return QStringLiteral("flow.bad_data");
        // A missing time becomes -1 and is refused, so both have to be sent even when they are 0.
        const qint64 from = d::whole(data, "effective_from_ms").value_or(-1), to = d::whole(data, "effective_to_ms").value_or(-1);
        // A start of 0 means at approval and an end of 0 means open. The order of the two is
        // tested only when there is an end: 500 to 0 passes, 500 to 500 does not.
        if (from < 0 || to < 0 || (to > 0 && from >= to)) return QStringLiteral("flow.bad_data");
        // Id 0 stands for a rule yet to be made, so there is nothing to delete.
        if (*id == 0 && del) return QStringLiteral("flow.bad_data");
        const QString rule = QString::number(*id);
        // Changing or deleting needs a rule that exists, so without ops every positive id is
        // answered as not found.
        if (*id > 0 && (!ops || ops->feeRuleVersions(rule).isEmpty())) return QStringLiteral("shop.not_found");
        // One request in state 1 per rule at a time, so that two approvals do not both build on
        // the same versions. New rules share id 0 without being the same rule, so they are exempt.
        for (const Instance& i : instances)
            if (i.state == 1 && i.biztype == QLatin1String("shop_fee_rule") && *id > 0 &&
                d::text(i.data.value("rule", Json::object()), "ruleid") == rule)
                return QStringLiteral("flow.resource_busy");
        return {};
    };
    // Without ops there is nowhere to put the rule, and the approval's action reports failure.
    executors[type] = [ops](Instance& inst) {
        if (!ops) return false;
        ops->applyFeeRule(inst.data.value("rule", Json::object()), inst.instid);
        return true;
    };
    // Without a starter the type is ready for use, but neither rules nor a request are seeded.
    if (deskStarter.isEmpty()) return;
    // This clears and refills the rules, so changes made to them before this call are lost.
    if (ops) ops->seedFeeRules();
    const QString id = addInstance(type, QStringLiteral("Fee rule"), 1, deskStarter);
    // A new version of the first rule, filed by a colleague: the desk approves it.
    instance(id)->data["rule"] = Json{{"ruleid", 4101},
                                      {"delete", false},
                                      {"catid", 0},
                                      {"store_kind", 1},
                                      {"credit_tier", 0},
                                      {"method", 5},
                                      {"rate_bps", 180},
                                      {"min_fee", {{"MYR", "30"}}},
                                      {"max_fee", {{"MYR", "3000"}, {"USDT", "2000000"}}},
                                      {"effective_from_ms", 0},
                                      {"effective_to_ms", 0}};
}

}  // namespace zk::peer
