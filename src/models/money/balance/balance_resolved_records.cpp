/*
 * Turns the JSON answers about scanned codes, collect requests and crypto confirmations into
 * records. A reader checks that the answer is a map, fills a local record field by field and
 * returns it at the end, so a throw leaves the caller with no half-read record. For scanned codes,
 * balanceResolvedFromJson picks the reader by "kind" and passes it the whole answer, not a nested
 * part.
 */
#include "models/money/balance/balance_resolved_records.h"

namespace zk {

namespace balance_resolved_records_detail {

QString name(const char* n) { return QString::fromLatin1(n); }

}  // namespace balance_resolved_records_detail

BalanceResolvedReceive BalanceResolvedReceive::fromJson(const Json& value) {
    using namespace balance_read;
    using balance_resolved_records_detail::name;
    const Json& m = map(value, name("resolve"));
    BalanceResolvedReceive r;
    r.rh = str(at(m, "rh"));
    // str turns a missing or null value into "", so this check is what makes the field required.
    if (r.rh.isEmpty()) balanceFail(name("rh"));
    r.payee = BalancePeer::fromJson(at(m, "payee"));
    // A "fixed" that is not a map, even a text or a list, counts as absent; once it is a map, a
    // bad asset or amount fails the whole answer.
    if (const auto fixed = optMap(at(m, "fixed"))) {
        BalanceFixed f;
        f.asset = str(at(*fixed, "asset"));
        if (f.asset.isEmpty()) balanceFail(name("fixed.asset"));
        f.amount = balanceAmount(at(*fixed, "amount"), name("fixed.amount"));
        f.remark = str(at(*fixed, "remark"));
        r.fixed = f;
    }
    const Json& groups = at(m, "groups");
    if (!groups.is_null()) r.groups = listOf<BalancePayGroup>(groups, name("groups"), &BalancePayGroup::fromJson);
    const Json& crypto = at(m, "crypto");
    if (!crypto.is_null()) {
        r.crypto = listOf<BalanceChainAddr>(crypto, name("crypto"), [](const Json& item) {
            const Json& c = map(item, name("crypto"));
            return BalanceChainAddr{str(at(c, "chain")), str(at(c, "address"))};
        });
    }
    const Json& first = at(m, "first");
    // Absent or null means false, but any other non-boolean, such as 1, raises.
    r.first = first.is_null() ? false : boolean(first, name("first"));
    return r;
}

BalanceResolvedPaycode BalanceResolvedPaycode::fromJson(const Json& value) {
    using namespace balance_read;
    using balance_resolved_records_detail::name;
    const Json& m = map(value, name("resolve"));
    BalanceResolvedPaycode p;
    p.payer = BalancePeer::fromJson(at(m, "payer"));
    p.sourceKind = str(at(m, "source"));
    p.asset = str(at(m, "asset"));
    p.chain = str(at(m, "chain"));
    p.amount = balanceOptAmount(at(m, "amount"));
    p.ch = str(at(m, "ch"));
    if (p.ch.isEmpty()) balanceFail(name("ch"));
    // Absent, null, "" and "0" all become "", the mark for no open request.
    p.pendid = balanceOptId(at(m, "pendid"), name("pendid"));
    p.deadline = optInteger(at(m, "deadline"), name("deadline"));
    // The token is read from the same map as the other fields, not from a key of its own.
    p.token = BalanceCryptoToken::fromMap(m);
    return p;
}

BalanceResolved balanceResolvedFromJson(const Json& value) {
    using namespace balance_read;
    using balance_resolved_records_detail::name;
    const QString kind = str(at(map(value, name("resolve")), "kind"));
    if (kind == QLatin1String("receive")) return BalanceResolvedReceive::fromJson(value);
    if (kind == QLatin1String("paycode")) return BalanceResolvedPaycode::fromJson(value);
    // balanceFail never returns, so this path needs no return value.
    balanceFail(name("resolve.kind"));
}

BalanceCollect BalanceCollect::fromJson(const Json& value) {
    using namespace balance_read;
    using balance_resolved_records_detail::name;
    const Json& m = map(value, name("collect"));
    BalanceCollect c;
    c.pendid = balanceId(at(m, "pendid"), name("pendid"));
    // balanceId accepts "0", which balanceOptId treats as no id; a collect answer must name a real
    // request.
    if (c.pendid == QLatin1String("0")) balanceFail(name("pendid"));
    c.deadline = integer(at(m, "deadline"), name("deadline"));
    return c;
}

BalanceCryptoConfirm BalanceCryptoConfirm::fromJson(const Json& value) {
    using namespace balance_read;
    using balance_resolved_records_detail::name;
    const Json& m = map(value, name("crypto_confirm"));
    BalanceCryptoConfirm c;
    // These three texts are not checked: a missing one becomes "", and the amount stays text
    // instead of going through balanceAmount.
    c.chain = str(at(m, "chain"));
    c.address = str(at(m, "address"));
    c.amount = str(at(m, "amount"));
    c.token = BalanceCryptoToken::fromMap(m);
    return c;
}

}  // namespace zk
