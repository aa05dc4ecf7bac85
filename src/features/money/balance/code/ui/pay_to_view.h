// The pay-to page ("/balance_pay_to"): the payee, a fixed amount, the payee's
// off-platform methods by currency, then the amount and remark of a balance
// payment or the note of a crypto one, over the pay method bar; the result
// panel after a definite outcome.
//
// Object names: "balance_pay_result", "balance_pay_page", "balance_pay_error",
// "balance_pay_loading", "balance_pay_payee", "balance_pay_fixed",
// "balance_pay_fixed_amount", "balance_pay_fixed_remark", "balance_pay_fixed_error",
// "balance_pay_off_notice_<currency>", "balance_pay_offcard_<currency>",
// "balance_pay_no_option", "balance_pay_amount", "balance_pay_remark", "balance_pay_go",
// "balance_pay_crypto_note", "balance_pay_crypto_go", "balance_pay_method_bar".
#pragma once

#include "features/money/balance/code/pay_to_controller.h"
#include "features/money/balance/code/pay_view_parts.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

struct PayToViewNav {
    std::function<void()> back;
};

class PayToView : public QWidget {
    Q_OBJECT
public:
    PayToView(PayToController& controller, PayViewParts parts, PayToViewNav nav, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* form();
    void next();
    void pickMethod();

    PayToController& m_c;
    PayViewParts m_parts;
    PayToViewNav m_nav;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

}  // namespace zk
