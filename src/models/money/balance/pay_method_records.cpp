/*
 * Turns decoded JSON into pay method, list, QR kind and bank records, and answers which logo a
 * method shows and whether a bank fits a search text. Each reader takes its value as a map and
 * fills a fresh record through the balance_read helpers, handing the id and number helpers the
 * wire key as well. The list reader passes its elements to the method reader.
 */
#include "models/money/balance/pay_method_records.h"

namespace zk {

BalancePayMethod BalancePayMethod::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("pm"));
    BalancePayMethod p;
    p.pmid = balanceId(at(m, "pmid"), QStringLiteral("pmid"));
    p.kind = integer(at(m, "kind"), QStringLiteral("kind"));
    p.currencies = strList(at(m, "currencies"));
    // Read with the optional-id helper, unlike pmid; logo() later takes an empty bankid to mean no
    // catalogue bank.
    p.bankid = balanceOptId(at(m, "bankid"), QStringLiteral("bankid"));
    p.bankName = str(at(m, "bank_name"));
    p.banklogo = str(at(m, "banklogo"));
    p.bankcode = str(at(m, "bankcode"));
    p.cardLast4 = str(at(m, "card_last4"));
    p.qrKind = optInteger(at(m, "qr_kind"), QStringLiteral("qr_kind"));
    p.label = str(at(m, "label"));
    p.payee = str(at(m, "payee"));
    p.nameMismatch = onlyTrue(at(m, "name_mismatch"));
    p.isDefault = onlyTrue(at(m, "is_default"));
    p.invalid = onlyTrue(at(m, "invalid"));
    p.seq = optInteger(at(m, "seq"), QStringLiteral("seq"));
    p.coolUntil = optInteger(at(m, "cool_until"), QStringLiteral("cool_until"));
    return p;
}

// Both conditions must hold. A QR method, or a bank without an id, gives an empty text even when
// banklogo was filled from the JSON, so the field alone doesn't tell what to show.
QString BalancePayMethod::logo() const { return bank() && !bankid.isEmpty() ? banklogo : QString(); }

BalancePayMethodList BalancePayMethodList::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("pm_list"));
    BalancePayMethodList l;
    l.kyc = boolean(at(m, "kyc"), QStringLiteral("kyc"));
    l.holder = str(at(m, "holder"));
    l.max = integer(at(m, "max"), QStringLiteral("max"));
    l.defaultEffectiveAt = optInteger(at(m, "default_effective_at"), QStringLiteral("default_effective_at"));
    // A null value skips the list reader and leaves the list empty, so no items is not an error.
    if (!at(m, "items").is_null())
        l.items = listOf<BalancePayMethod>(at(m, "items"), QStringLiteral("items"), &BalancePayMethod::fromJson);
    return l;
}

BalanceQrKind BalanceQrKind::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("qr_kind"));
    BalanceQrKind k;
    k.itemid = integer(at(m, "itemid"), QStringLiteral("itemid"));
    k.currencies = strList(at(m, "currencies"));
    k.prefixes = strList(at(m, "prefixes"));
    k.pattern = str(at(m, "pattern"));
    return k;
}

BalanceBank BalanceBank::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("bank"));
    BalanceBank b;
    b.bankid = balanceId(at(m, "bankid"), QStringLiteral("bankid"));
    b.name = str(at(m, "name"));
    b.nameEn = str(at(m, "name_en"));
    b.code = str(at(m, "code"));
    b.logo = str(at(m, "logo"));
    return b;
}

bool BalanceBank::matches(const QString& text) const {
    // Only the searched text is trimmed; both sides are lowercased, so " ab " finds the code
    // "XAB1".
    const QString t = text.trimmed().toLower();
    return t.isEmpty() || name.toLower().contains(t) || nameEn.toLower().contains(t) || code.toLower().contains(t);
}

}  // namespace zk
