/*
 * Fixes what a payment must look like, then holds the server's summary against it. forRoute fills
 * the expectation and turns the routes and keys into a set of references; build is the same with
 * one key and the transfer route. matches compares field by field and ends with the reference
 * found in the summary's text.
 */
#include "services/money/balance/transfer_tx_expect.h"

#include <QCryptographicHash>

namespace zk {

QString TransferTxExpect::reference(const QString& route, const QString& key) {
    const QByteArray digest = QCryptographicHash::hash((route + QLatin1Char('|') + key).toUtf8(),
                                                       QCryptographicHash::Sha256);
    // Eight bytes become 16 lower-case hex digits; matches compares case-sensitively, so the
    // summary must carry this exact form.
    return QString::fromLatin1(digest.left(8).toHex());
}

TransferTxExpect TransferTxExpect::forRoute(const QString& amount, const QString& asset, int decimals,
                                            const QStringList& keys, const QString& operation,
                                            const QString& payeeName, const QString& payeeSn,
                                            const QStringList& routes) {
    TransferTxExpect e;
    // Two routes with two non-empty keys give four references, any of which will do; with no
    // usable key the set stays empty and matches returns false.
    for (const QString& route : routes)
        for (const QString& key : keys)
            if (!key.isEmpty()) e.references.insert(reference(route, key));
    e.payeeSn = payeeSn;
    e.asset = asset;
    e.amount = amount;
    e.maskedSn = TxSummary::maskSn(payeeSn);
    e.payeeName = payeeName;
    e.decimals = decimals;
    e.operation = operation;
    return e;
}

TransferTxExpect TransferTxExpect::build(const QString& amount, const QString& asset, int decimals,
                                         const QString& idem, const QString& payeeName, const QString& payeeSn) {
    return forRoute(amount, asset, decimals, {idem}, QStringLiteral("transfer"), payeeName, payeeSn,
                    {QStringLiteral("/api/v1/balance/transfer")});
}

bool TransferTxExpect::matches(const std::optional<TxSummary>& summary) const {
    if (!summary || !summary->valid()) return false;
    const TxSummary& s = *summary;
    if (s.op != operation) return false;
    if (s.payeeSn != payeeSn) return false;
    if (s.signedAsset() != asset) return false;
    if (s.signedAmount() != amount) return false;
    if (s.signedPayee() != maskedSn) return false;
    if (s.decimals != decimals) return false;
    if (s.payeeName != payeeName) return false;
    // split keeps empty parts, so even an empty text yields one field and last() is valid.
    const QStringList fields = s.text.split(QLatin1Char('|'));
    return references.contains(fields.last());
}

}  // namespace zk
