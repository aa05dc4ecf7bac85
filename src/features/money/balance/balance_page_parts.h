// The shared balance rows the pages draw with, handed in by the pages'
// registration (they live beside the balance client, out of a view's reach).
#pragma once

#include "models/money/balance/balance_records.h"
#include "models/chat/im/contact_records.h"
#include "services/money/balance/balance_actions.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

class TextController;

struct BalanceAmountFieldArgs {
    TextController* controller = nullptr;
    int decimals = 0;
    QString label;
    QString error;
    bool enabled = true;
    std::function<void(const QString&)> onChanged;
    QString key;
};

struct BalancePageParts {
    std::function<QWidget*(const BalanceAsset&, const std::optional<BalanceAccount>&, bool masked,
                           std::function<void()> onTap)>
        assetTile;
    std::function<QWidget*(const QList<BalanceAction>&)> actionGrid;
    std::function<QWidget*(const BalanceEntry&, const std::optional<BalanceAsset>&, bool masked,
                           std::function<void()> onTap)>
        entryTile;
    std::function<QWidget*(const BalancePeer&, QWidget* trailing)> peerTile;
    std::function<QWidget*(const Friend&)> friendAvatar;
    std::function<QWidget*(BalanceAmountFieldArgs)> amountField;
    std::function<QWidget*(const BalanceSendResult&, const std::optional<BalancePeer>&,
                           const std::optional<BalanceAsset>&, std::function<void()> onFinish)>
        resultPanel;
    std::function<QString(const BalanceAsset&)> assetTitle;
    // A remark the payee set, marked as theirs: the remark and its label's key.
    std::function<QWidget*(const QString& remark, const QString& valueKey)> payeeRemark;
};

}  // namespace zk
