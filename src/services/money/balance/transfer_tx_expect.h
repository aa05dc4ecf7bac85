// What the client expects the server's transaction summary to say before the
// user approves a balance payment. The step-up refuses any plan whose summary
// differs in operation, payee, asset, amount, decimals or reference.
#pragma once

#include "models/account/approval/tx_summary.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct TransferTxExpect {
    QString payeeSn;
    QString asset;
    QString amount;  // minor units, decimal text
    QString maskedSn;
    QString payeeName;
    int decimals = 0;
    QSet<QString> references;
    QString operation;  // "transfer", "scanpay" or "paycode"

    // References are the first 8 bytes (hex) of SHA-256 over route + "|" + key
    // for every route and every non-empty key.
    static TransferTxExpect forRoute(const QString& amount, const QString& asset, int decimals,
                                     const QStringList& keys, const QString& operation, const QString& payeeName,
                                     const QString& payeeSn, const QStringList& routes);
    // A transfer keyed by its idempotency key.
    static TransferTxExpect build(const QString& amount, const QString& asset, int decimals, const QString& idem,
                                  const QString& payeeName, const QString& payeeSn);
    static QString reference(const QString& route, const QString& key);

    bool matches(const std::optional<TxSummary>& summary) const;
};

}  // namespace zk
