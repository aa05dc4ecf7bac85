// The merchant's collect page ("/balance_collect"): by phase the busy logo,
// the load error, the form (payer, token, amount or the fixed amount, remark,
// a notice, the collect button), the waiting panel with its countdown and
// withdrawal, or the outcome.
//
// Object names: "balance_collect_loading", "balance_collect_error", "balance_collect_page",
// "balance_collect_token_card", "balance_collect_token", "balance_collect_token_name",
// "balance_collect_crypto_note", "balance_collect_fixed", "balance_collect_amount_input",
// "balance_collect_remark", "balance_collect_error_notice", "balance_collect_go_wallet",
// "balance_collect_go", "balance_collect_waiting", "balance_collect_cancel",
// "balance_collect_outcome_<state>", "balance_collect_summary", "balance_collect_amount",
// "balance_collect_crypto_hint", "balance_collect_view_txn", "balance_collect_finish".
#pragma once

#include "features/money/balance/code/collect_controller.h"
#include "features/money/balance/code/pay_view_parts.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zk {

struct CollectViewNav {
    std::function<void()> back;
    std::function<void(QString txnid)> openTxn;
    std::function<void()> openWallet;
};

class CollectView : public QWidget {
    Q_OBJECT
public:
    CollectView(CollectController& controller, PayViewParts parts, CollectViewNav nav, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* form();
    QWidget* summary();
    QWidget* tokenRow();
    QWidget* outcome();

    CollectController& m_c;
    PayViewParts m_parts;
    CollectViewNav m_nav;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QLabel> m_left;
    QPointer<QWidget> m_waiting;
};

}  // namespace zk
