// The blocks the collect and pay-to pages both draw: section headings, an
// amount in its asset, the card that sums a payment up, the amount and remark
// inputs (each loses its error once edited; the error line follows the page's
// value in place, so the page need not rebuild them) and the full-width filled button.
#pragma once

#include "core/rx.h"
#include "features/money/balance/code/pay_view_parts.h"
#include "models/money/balance/balance_records.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace zk {

class TextController;

namespace pay_form {

// A 13-point secondary heading named key.
QLabel* sectionLabel(const QString& text, const QString& key);
// value in the asset, bold, at size points.
QWidget* amount(const BalanceAsset& asset, const BigInt& value, const QString& key, int size);
// The rows of a payment's summary on a card named key.
QWidget* summaryCard(const QList<QWidget*>& rows, const QString& key);

struct Inputs {
    TextController* input = nullptr;
    const Rx<std::optional<QString>>* error = nullptr;  // shown under the field
    bool enabled = true;
    QString key;
    std::function<void()> edited{};  // an edit while the error shows: the page clears it
};
// The amount field the parts build ("balance_transfer_amount"); none without the part.
QWidget* amountField(const PayViewParts& parts, const Inputs& in, int decimals);
// The remark field ("balance_remark") of at most maxLength characters.
QWidget* remarkField(const Inputs& in, int maxLength);
// A 46-point filled button with the text of textKey.
QPushButton* payFilledButton(const QString& textKey, const QString& key);

}  // namespace pay_form

}  // namespace zk
