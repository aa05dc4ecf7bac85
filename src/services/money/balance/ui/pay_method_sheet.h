// The pay source chooser and the bar that shows the choice on a payment page,
// the rows of a payee's off-platform options and their warning.
//
// Chooser object names: "pay_method_sheet"; "pay_method_<id>" per first-layer
// tile, "pay_method_off_<id>" on the badge of one that cannot pay;
// "pay_method_crypto" and "pay_method_off_crypto" for the crypto row; in the
// coin layer "pay_method_coin_sheet", "pay_method_back", "pay_method_tabs_<network>",
// "pay_method_qty_hint" and "pay_method_coin_<id>".
#pragma once

#include "services/money/balance/pay_source.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;

namespace zk {

class OverlayHost;

struct PayMethodSheetArgs {
    // Shown on the crypto row when no coin can pay.
    QString cryptoOffKey;
    std::optional<PaySource> current;
    QList<PaySource> sources;
    std::optional<PayeeNetworks> payee;
    // The "wallet" feature: without it there is no crypto row.
    bool walletOn = false;
};

class PayMethodSheet {
public:
    // The chosen source, or none when the sheet was dismissed. host: the
    // window's overlay (the app's when null).
    static QCoro::Task<std::optional<PaySource>> show(PayMethodSheetArgs args, OverlayHost* host = nullptr);
};

struct PayMethodBarArgs {
    std::optional<PaySource> source;
    bool useSource = true;
    QString keyPrefix;
    std::optional<PayMethodKind> icon;
    std::optional<QString> label;
    std::optional<QString> name;
    std::optional<WalletToken> token;
    bool hasChoices = false;
    std::function<void()> onTap;
    bool framed = false;
};

// A card row: the method's icon, a small label and the method's name; a
// chevron only when it can be tapped. Object names: <keyPrefix>_bar (the
// card), <keyPrefix> (the row), <keyPrefix>_name, <keyPrefix>_unreviewed.
class PayMethodBar : public QWidget {
    Q_OBJECT
public:
    explicit PayMethodBar(PayMethodBarArgs args, QWidget* parent = nullptr);
    QString shownName() const;

private:
    PayMethodBarArgs m_args;
    QLabel* m_name = nullptr;
};

// A payee's off-platform option: "balance_pay_bank_<pmid>",
// "balance_pay_qr_<pmid>" (with "balance_pay_mismatch_<pmid>"), or a dimmed
// "balance_pay_balance_<asset>" with "balance_pay_off_<asset>".
QWidget* makeBalancePayOptionTile(const BalancePayOption& option, std::function<void()> onTap, QWidget* parent = nullptr);

// The warning above every group of off-platform options.
QWidget* makeOffPlatformNotice(QWidget* parent = nullptr);

}  // namespace zk
