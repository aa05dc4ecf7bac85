// The merchant order detail page: status, the paid claim, the buyer, lines,
// amounts, payments, fulfilments with parcels, the timeline and the buttons of
// the actions the server lists.
#pragma once

#include "core/clock.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopMOrderDetailController;
struct ShopAmount;
struct ShopMClaim;
struct ShopOrderCard;
struct ShopOrderLine;
struct ShopPayRow;

struct ShopMClaimPart {
    const ShopOrderCard* order = nullptr;
    const ShopPayRow* row = nullptr;
    bool canConfirm = false;
    bool canDeny = false;
    bool busy = false;
    std::function<void()> onConfirm;
    std::function<void()> onDeny;
};

struct ShopMOrderDetailViewParts {
    std::function<QWidget*(const ShopOrderLine&, const QString& merchantid, QWidget* parent)> cover;
    std::function<QWidget*(const ShopMClaimPart&, QWidget* parent)> claimCard;
    std::function<QWidget*(const QString& carrier, QWidget* parent)> carrierName;
    std::function<QWidget*(const ShopPayRow&, QWidget* parent)> payIcon;
    // An amount, right-aligned at 14 points, bold or in a colour when given.
    std::function<QWidget*(const ShopAmount&, bool bold, QColor color, QWidget* parent)> amount;
    TimeSource time;
};

class ShopMOrderDetailView : public QWidget {
    Q_OBJECT
public:
    ShopMOrderDetailView(ShopMOrderDetailController& controller, ShopMOrderDetailViewParts parts,
                         QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* body();
    void addStatus(QList<QWidget*>& out);
    void addClaim(QList<QWidget*>& out);
    void addBuyer(QList<QWidget*>& out);
    void addLines(QList<QWidget*>& out);
    void addAmounts(QList<QWidget*>& out);
    void addPays(QList<QWidget*>& out);
    void addFulfils(QList<QWidget*>& out);
    void addTimeline(QList<QWidget*>& out);
    void addActions(QList<QWidget*>& out);

    ShopMOrderDetailController& m_controller;
    ShopMOrderDetailViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    int m_scrollAt = 0;
};

}  // namespace zk
