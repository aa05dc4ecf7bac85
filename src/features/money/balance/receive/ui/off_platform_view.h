// The read-only page a payer opens for one of the payee's off-platform pay
// options: the warning that the payment happens outside the platform, the
// payee, and the bank details or the QR code to pay by hand. Copies go
// through the clipboard guard, so a card number never stays on the clipboard.
//
// Object names: "balance_off_platform_page", "balance_off_notice", "balance_off_bank_logo",
// "balance_off_bank", "balance_off_swift", "balance_off_swift_copy", "balance_off_card_no",
// "balance_off_copy", "balance_off_holder", "balance_off_verified", "balance_off_cur_<code>",
// "balance_off_qr", "balance_off_label", "balance_off_payee", "balance_off_mismatch".
#pragma once

#include "models/money/balance/balance_receive_records.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct OffPlatformDeps {
    // Copies through the clipboard guard (cleared after 60 s); false on failure.
    std::function<bool(QString text)> copy;
    std::function<void(QString text)> done;  // the success toast
    std::function<QWidget*(const BalancePeer&)> peerTile;  // the payee row
};

class OffPlatformView : public QWidget {
    Q_OBJECT
public:
    OffPlatformView(BalancePayOption option, BalancePeer payee, OffPlatformDeps deps, std::function<void()> onBack,
                    QWidget* parent = nullptr);
    ~OffPlatformView() override;

private:
    void copy(const QString& text);

    OffPlatformDeps m_deps;
};

// Pushes the page above the current one; completes when it is closed.
QCoro::Task<> openOffPlatform(BalancePayOption option, BalancePeer payee, OffPlatformDeps deps);

}  // namespace zk
