/*
 * Turns JSON replies about receiving money into typed records, from single codes up to a list of
 * pay methods and the pay options, whose fields depend on a type tag. Each reader first takes its
 * value as a map, then fills a fresh record in source order, so that order decides which of
 * several bad fields is reported. Helpers that are passed a field name can report it; str, strList
 * and onlyTrue get none, so a text that must be present is tested for emptiness here and refused
 * through balanceFail.
 */
#include "models/balance/balance_receive_records.h"

#include "models/balance/balance_values.h"

namespace zk {

BalanceCode BalanceCode::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("code"));
    BalanceCode c;
    c.content = str(at(m, "content"));
    c.codeHash = str(at(m, "code_hash"));
    // Read ahead of the two emptiness tests, so a reply with both a bad exp and an empty content
    // is reported for exp.
    c.exp = integer(at(m, "exp"), QStringLiteral("exp"));
    if (c.content.isEmpty()) balanceFail(QStringLiteral("content"));
    if (c.codeHash.isEmpty()) balanceFail(QStringLiteral("code_hash"));
    return c;
}

BalanceStaticCode BalanceStaticCode::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("static"));
    BalanceStaticCode c;
    c.content = str(at(m, "content"));
    if (c.content.isEmpty()) balanceFail(QStringLiteral("content"));
    return c;
}

BalancePayMethod BalancePayMethod::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("items"));
    BalancePayMethod p;
    p.pmid = balanceId(at(m, "pmid"), QStringLiteral("pmid"));
    p.kind = int(integer(at(m, "kind"), QStringLiteral("kind")));
    p.currencies = strList(at(m, "currencies"));
    // The bank and the QR fields are both read whatever the kind; isBank() tells callers which
    // group applies.
    p.bankid = str(at(m, "bankid"));
    p.bankName = str(at(m, "bank_name"));
    p.banklogo = str(at(m, "banklogo"));
    p.bankcode = str(at(m, "bankcode"));
    p.cardLast4 = str(at(m, "card_last4"));
    p.qrKind = int(optInteger(at(m, "qr_kind"), QStringLiteral("qr_kind")));
    p.label = str(at(m, "label"));
    p.payee = str(at(m, "payee"));
    p.nameMismatch = onlyTrue(at(m, "name_mismatch"));
    p.isDefault = onlyTrue(at(m, "is_default"));
    p.invalid = onlyTrue(at(m, "invalid"));
    p.seq = optInteger(at(m, "seq"), QStringLiteral("seq"));
    p.coolUntil = optInteger(at(m, "cool_until"), QStringLiteral("cool_until"));
    return p;
}

BalancePayMethodList BalancePayMethodList::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("paymethod"));
    BalancePayMethodList l;
    l.kyc = boolean(at(m, "kyc"), QStringLiteral("kyc"));
    l.holder = str(at(m, "holder"));
    l.max = integer(at(m, "max"), QStringLiteral("max"));
    l.defaultEffectiveAt = optInteger(at(m, "default_effective_at"), QStringLiteral("default_effective_at"));
    // Read last, so a bad kyc or max is raised before any entry is looked at.
    l.items = listOf<BalancePayMethod>(at(m, "items"), QStringLiteral("items"), &BalancePayMethod::fromJson);
    return l;
}

BalancePmQr BalancePmQr::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("pm_qr"));
    BalancePmQr q;
    q.url = str(at(m, "url"));
    if (q.url.isEmpty()) balanceFail(QStringLiteral("pm_qr.url"));
    // The test below is on the decoded bytes, so a text that is present but decodes to nothing is
    // refused like an absent one.
    q.contentKey = QByteArray::fromBase64(str(at(m, "contentkey")).toLatin1());
    if (q.contentKey.isEmpty()) balanceFail(QStringLiteral("pm_qr.contentkey"));
    q.qrContent = str(at(m, "qr_content"));
    return q;
}

// The type text picks which group of fields is filled, and the other groups keep their defaults: a
// "qr" option leaves country empty and verified at 0.
BalancePayOption BalancePayOption::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("option"));
    const QString type = str(at(m, "type"));
    BalancePayOption o;
    if (type == QLatin1String("balance")) {
        o.kind = Kind::balance;
        o.asset = str(at(m, "asset"));
        o.avail = str(at(m, "avail"));
        o.ok = onlyTrue(at(m, "ok"));
        o.reason = str(at(m, "reason"));
        // Leaves before pmid is read, because a balance option has none.
        return o;
    }
    // Unknown types stop here, before the fields that bank and QR share. A new type must be added
    // to this test as well as given its own branch, or it never gets that far.
    if (type != QLatin1String("bank") && type != QLatin1String("qr")) balanceFail(QStringLiteral("option.type"));
    o.pmid = balanceId(at(m, "pmid"), QStringLiteral("pmid"));
    o.currencies = strList(at(m, "currencies"));
    if (type == QLatin1String("bank")) {
        o.kind = Kind::bank;
        o.country = str(at(m, "country"));
        o.bankName = str(at(m, "bank_name"));
        o.banklogo = str(at(m, "banklogo"));
        o.bankcode = str(at(m, "bankcode"));
        o.cardNo = str(at(m, "card_no"));
        o.holder = str(at(m, "holder"));
        o.verified = int(optInteger(at(m, "verified"), QStringLiteral("verified")));
        return o;
    }
    // Only "qr" can reach this point, so it needs no test of its own.
    o.kind = Kind::qr;
    o.qrKind = int(optInteger(at(m, "qr_kind"), QStringLiteral("qr_kind")));
    o.label = str(at(m, "label"));
    o.payee = str(at(m, "payee"));
    o.qrContent = str(at(m, "qr_content"));
    o.nameMismatch = onlyTrue(at(m, "name_mismatch"));
    return o;
}

}  // namespace zk
