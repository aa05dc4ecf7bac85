// What the balance reading pages' views share: the bar and the swapped body,
// the loader and error bodies and their small texts.
#pragma once

#include "core/controller/base_controller.h"
#include "models/balance/balance_records.h"

#include <QLabel>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

// A page's frame: the bar (back towards "/balance") over one body at a time.
class BalancePageFrame : public QWidget {
    Q_OBJECT
public:
    // withBar false: no bar (a page embedded in a shell).
    BalancePageFrame(BaseController& controller, bool withBar, QWidget* parent = nullptr);
    // Replaces the shown body (the old one goes at the next turn).
    void setBody(QWidget* body);
    QWidget* body() const { return m_body; }

private:
    QVBoxLayout* m_column;
    QWidget* m_body = nullptr;
};

QWidget* balanceLoadingBody(const QString& captionKey);
QWidget* balanceErrorBody(const QString& message, std::function<void()> retry, const QString& key);
// A plain-text label; points 0 keeps the application's size.
QLabel* balanceText(const QString& text, double points, bool muted, bool bold, const QString& key = {});
// The asset's name: "points" for a points asset, else its code.
QString balanceAssetName(const BalanceAsset& asset);
// The asset form of an unsigned amount ("****" when masked).
QString balanceAmountShown(const BigInt& amount, const BalanceAsset& asset, bool masked);

}  // namespace zk
