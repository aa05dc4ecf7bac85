/*
 * Reads the records of face-to-face payments out of JSON maps. Each reader first makes sure it has
 * a map, then takes the fields one by one, and larger records call the readers of the smaller
 * ones: a group reads its options, a pending request its two peers and its token, a confirmation
 * its pending request and its result. Fields that may be null get a stated fallback, and some
 * fields are read just to be checked and are then dropped.
 */
#include "models/money/balance/balance_pay_records.h"

namespace zk {

namespace balance_pay_records_detail {

using namespace balance_read;

QString name(const char* n) { return QString::fromLatin1(n); }

// Null counts as false; any other value goes through the boolean check under the field's name.
bool flag(const Json& value, const char* field) { return value.is_null() ? false : boolean(value, name(field)); }

}  // namespace balance_pay_records_detail

BalanceCryptoToken BalanceCryptoToken::fromMap(const Json& m) {
    using namespace balance_read;
    using balance_pay_records_detail::name;
    BalanceCryptoToken t;
    t.network = str(at(m, "network"));
    const Json& id = at(m, "tokenid");
    // Null becomes 0, the value by which pasted() recognises a token that has a contract but no
    // id.
    t.tokenId = id.is_null() ? 0 : integer(id, name("tokenid"));
    t.contract = str(at(m, "contract"));
    t.symbol = str(at(m, "symbol"));
    const Json& dec = at(m, "decimals");
    // Null becomes -1 and not 0, since 0 is a valid number of decimals. complete() turns down a
    // negative one.
    t.decimals = dec.is_null() ? -1 : integer(dec, name("decimals"));
    return t;
}

// Looking at the first contract is enough: if just the second begins with "0x", the two differ
// under either comparison. "0xAB" and "0xab" match, while "Ab" and "ab" do not.
bool BalanceCryptoToken::sameContract(const QString& a, const QString& b) {
    if (a.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) return a.compare(b, Qt::CaseInsensitive) == 0;
    return a == b;
}

// Differs from operator== in the contract alone: two tokens whose "0x" contracts are written in
// different case are the same here but not equal there.
bool BalanceCryptoToken::same(const BalanceCryptoToken& o) const {
    return network == o.network && tokenId == o.tokenId && symbol == o.symbol && decimals == o.decimals &&
           sameContract(contract, o.contract);
}

// The type text picks which keys are read, and the fields of the other kinds keep their defaults.
// A caller must look at kind before it uses a field, because an empty text or a zero may just mean
// that the field belongs to another kind.
BalancePayOption BalancePayOption::fromJson(const Json& value) {
    using namespace balance_read;
    using balance_pay_records_detail::name;
    const Json& m = map(value, name("option"));
    BalancePayOption o;
    const QString type = str(at(m, "type"));
    if (type == QLatin1String("balance")) {
        o.kind = BalancePayOptionKind::balance;
        o.asset = str(at(m, "asset"));
        o.avail = balanceAmount(at(m, "avail"), name("avail"));
        o.ok = boolean(at(m, "ok"), name("ok"));
        o.reason = str(at(m, "reason"));
    } else if (type == QLatin1String("bank")) {
        o.kind = BalancePayOptionKind::bank;
        o.pmid = balanceId(at(m, "pmid"), name("pmid"));
        o.country = str(at(m, "country"));
        o.bankName = str(at(m, "bank_name"));
        o.bankLogo = str(at(m, "banklogo"));
        o.bankCode = str(at(m, "bankcode"));
        o.cardNo = str(at(m, "card_no"));
        o.currencies = strList(at(m, "currencies"));
        o.holder = str(at(m, "holder"));
        o.verified = optInteger(at(m, "verified"), name("verified"));
    } else if (type == QLatin1String("qr")) {
        o.kind = BalancePayOptionKind::qr;
        o.pmid = balanceId(at(m, "pmid"), name("pmid"));
        o.qrKind = integer(at(m, "qr_kind"), name("qr_kind"));
        o.label = str(at(m, "label"));
        o.payee = str(at(m, "payee"));
        o.currencies = strList(at(m, "currencies"));
        o.nameMismatch = onlyTrue(at(m, "name_mismatch"));
        o.qrContent = str(at(m, "qr_content"));
    } else {
        // Throwing matters here because an untouched option has the kind balance and would pass
        // for a real one.
        throw BalanceFormatError(name("balance.option.type"));
    }
    return o;
}

BalancePayGroup BalancePayGroup::fromJson(const Json& value) {
    using namespace balance_read;
    using balance_pay_records_detail::name;
    const Json& m = map(value, name("group"));
    BalancePayGroup g;
    g.currency = str(at(m, "currency"));
    g.options = listOf<BalancePayOption>(at(m, "options"), name("options"), &BalancePayOption::fromJson);
    return g;
}

BalancePending BalancePending::fromJson(const Json& value) {
    using namespace balance_read;
    using namespace balance_pay_records_detail;
    const Json& m = map(value, name("pending"));
    BalancePending p;
    p.pendid = balanceId(at(m, "pendid"), name("pendid"));
    p.state = integer(at(m, "state"), name("state"));
    p.payer = BalancePeer::fromJson(at(m, "payer"));
    p.payee = BalancePeer::fromJson(at(m, "payee"));
    // Read for the check alone; the value is not kept in the record.
    optInteger(at(m, "src"), name("src"));
    p.asset = str(at(m, "asset"));
    p.chain = str(at(m, "chain"));
    // The amount is optional, so a request that names none stays apart from one for zero.
    p.amount = balanceOptAmount(at(m, "amount"));
    p.remark = str(at(m, "remark"));
    p.deadline = optInteger(at(m, "deadline"), name("deadline"));
    p.txnid = balanceOptId(at(m, "txnid"), name("txnid"));
    p.first = flag(at(m, "first"), "first");
    p.codeHash = str(at(m, "code_hash"));
    // The token's keys lie beside the request's own, hence the whole map is passed. It is read for
    // requests of either sort; whether one is crypto is told by chain and not by the token.
    p.token = BalanceCryptoToken::fromMap(m);
    return p;
}

// Just null means none. A value that is present but malformed still throws, so it is not mistaken
// for an absent request.
std::optional<BalancePending> BalancePending::optional(const Json& value) {
    if (value.is_null()) return std::nullopt;
    return fromJson(value);
}

BalancePendingConfirm BalancePendingConfirm::fromJson(const Json& value) {
    using namespace balance_read;
    using balance_pay_records_detail::name;
    const Json& m = map(value, name("confirm"));
    // The request is read for its checks and then dropped: a confirmation with a malformed one is
    // rejected although the caller gets the result alone.
    BalancePending::fromJson(at(m, "pending"));
    return {BalanceSendResult::fromJson(at(m, "result"))};
}

BalanceCode BalanceCode::fromJson(const Json& value) {
    using namespace balance_read;
    using balance_pay_records_detail::name;
    const Json& m = map(value, name("code"));
    BalanceCode c;
    // A code without its text or its hash can be neither shown nor withdrawn.
    c.content = str(at(m, "content"));
    if (c.content.isEmpty()) balanceFail(name("content"));
    c.codeHash = str(at(m, "code_hash"));
    if (c.codeHash.isEmpty()) balanceFail(name("code_hash"));
    // Read as a required integer, unlike the deadline of a pending request, which goes through the
    // optional reader.
    c.exp = integer(at(m, "exp"), name("exp"));
    return c;
}

}  // namespace zk
