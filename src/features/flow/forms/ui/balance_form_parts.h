// Pieces the balance editors and views share: an amount in its asset's
// units, the asset choice, the one-line error under a choice, and the
// reason and serial number inputs.
#pragma once

#include "core/text/big_int.h"
#include "features/flow/forms/balance_assets_load.h"
#include "features/flow/forms/ui/flow_form_frame.h"

#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace zk {

// Until the shared asset list is in, a spinner; then the amount in the units
// of its asset (the minor units with the code when the list lacks it).
//
// Object names: the key given ("bal_view_total"), its text "app_amount_text".
class BalanceFlowAmount : public QWidget {
    Q_OBJECT
public:
    BalanceFlowAmount(const BalanceFormDeps& deps, QString code, BigInt amount, Qt::Alignment align = {},
                      QWidget* parent = nullptr);
    // The text shown, "" while waiting.
    QString text() const;

private:
    void show(const std::optional<QList<BalanceFlowAsset>>& assets);

    QString m_code;
    BigInt m_amount;
    Qt::Alignment m_align;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_shown = nullptr;
};

// The one-line error under a choice: the translated key, danger-coloured,
// 12 points, with 6 points above.
QWidget* releaseChoiceError(const QString& errorKey);

// The asset choice over the list: a select field, or while it has no
// options a section with the spinner, the failure (with its retry) or the
// empty state. error is a translation key; onChanged none while busy.
QWidget* balanceAssetField(BalanceAssetsLoad& load, std::optional<QString> error,
                           std::function<void(const QString&)> onChanged, const QString& chosen,
                           bool keepWait = false);

// The reason input of every balance form ("reason", "bal_reason").
FlowTextInput balanceReasonInput();
// The serial number input ("sn", "bal_sn").
FlowTextInput balanceSnInput(const QString& labelKey = QStringLiteral("flow_bal_sn"));

}  // namespace zk
