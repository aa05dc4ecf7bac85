// The summary of a payment that waits for a decision: the operation, the payee
// and the amount, all read from the summary's signed text (the text the
// approval signature covers) except the payee's names, the decimals and the
// symbol. An invalid summary shows only the title and a danger notice.
//
// Object names: "tx_summary_card", "tx_summary_op", "tx_summary_identity",
// "tx_summary_payee", "tx_summary_sn", "tx_summary_realname",
// "tx_summary_amount", "tx_summary_invalid".
#pragma once

#include "models/account/approval/tx_summary.h"

#include <QFrame>

namespace zk {

class TxSummaryCard : public QFrame {
    Q_OBJECT
public:
    // embedded: a bare column at its host's width; otherwise a form card.
    explicit TxSummaryCard(const TxSummary& summary, bool embedded = false, QWidget* parent = nullptr);

    // The label of a signed operation; anything unknown reads as invalid.
    static QString opLabel(const QString& operation);
    // The amount as shown: minor units with the summary's decimals, points
    // for "PTS", else the symbol (or the asset and a blank) in front.
    static QString amountText(const TxSummary& summary);
};

}  // namespace zk
