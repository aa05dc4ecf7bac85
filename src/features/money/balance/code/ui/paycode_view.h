// The pay code page: by state the result, the crypto hand-over, the code body
// (the code card with its countdown ring and the amount entries over the pay
// source bar), the error state or the busy logo. It opens the confirm sheet
// (through the controller) when a request is presented.
//
// Object names: "balance_paycode_result", "balance_paycode_handed",
// "balance_paycode_handed_done", "balance_paycode_page", "balance_paycode_error",
// "balance_paycode_loading", "balance_paycode_card", "balance_paycode_qr",
// "balance_paycode_amount_shown", "balance_paycode_ring", "balance_paycode_left",
// "balance_paycode_hint", "balance_paycode_code_error", "balance_paycode_retry",
// "balance_paycode_crypto_note", "balance_paycode_set", "balance_paycode_clear",
// "balance_paycode_apply", "balance_paycode_no_source".
#pragma once

#include "features/money/balance/balance_page_parts.h"
#include "features/money/balance/code/paycode_controller.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zk {

class PaycodeRing;

// What the page draws with, handed in by its registration.
struct PaycodeViewParts {
    BalancePageParts balance;
    // The pay source bar: the chosen source, whether any can be chosen, the tap.
    std::function<QWidget*(const std::optional<PaySource>&, bool hasChoices, std::function<void()> onTap)> sourceBar;
};

class PaycodeView : public QWidget {
    Q_OBJECT
public:
    PaycodeView(PaycodeController& controller, PaycodeViewParts parts, QWidget* parent = nullptr);
    ~PaycodeView() override;

private:
    void rebuild();
    void updateRing();
    QWidget* codeCard();
    QWidget* codeBody();
    PaycodeController& m_c;
    PaycodeViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QLabel> m_left;
    QPointer<PaycodeRing> m_ring;
};

}  // namespace zk
