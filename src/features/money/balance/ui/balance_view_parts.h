// What the balance reading pages' views share: the bar and the swapped body,
// the loader and error bodies and their small texts.
#pragma once

#include "core/controller/base_controller.h"
#include "models/money/balance/balance_records.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

struct BalanceAction;

// One store a payment went to, by its merchant id; leg: one of the stores of a
// split payment. The storefront shows the store's card; empty: the id as text.
using BalanceStoreRow = std::function<QWidget*(const QString& merchantid, bool leg)>;

// The shared balance rows and texts the pages show, handed in by the pages'
// registration (they live with the balance services' components).
struct BalanceRowKit {
    std::function<QWidget*(const BalanceEntry&, const BalanceAsset&, bool masked, std::function<void()> onTap)> entryTile;
    std::function<QString(const BigInt&, const BalanceAsset&, bool masked)> signedText;
    std::function<QString(qint64 seconds)> entryTime;
    std::function<QString(const std::optional<BalancePeer>&)> peerLabel;
    std::function<QWidget*(const QList<BalanceAction>&)> actionGrid;
    BalanceStoreRow storeRow;
};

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
// A plain-text label; points 0 is body text (14).
QLabel* balanceText(const QString& text, double points, bool muted, bool bold, const QString& key = {});
// The asset's name: "points" for a points asset, else its code.
QString balanceAssetName(const BalanceAsset& asset);
// The merchant id as text (a leg's in bold, keyed "balance_txn_leg_" + id).
QWidget* balanceStoreText(const QString& merchantid, bool leg);
// A shop transaction's stores: each leg's store with its amount and state, else
// the one merchant, else the word for the shop; stores drawn by storeRow.
QWidget* balanceStoreRows(const BalanceTxn& t, bool masked, const BalanceStoreRow& storeRow);

}  // namespace zk
