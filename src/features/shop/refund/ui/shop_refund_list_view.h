// The refund list pages: the buyer's requests, or one store's by tab, as
// refund tiles; a further page loads when less than 200 points remain below
// the visible part. The tiles stay across pages and loads: a page appended
// builds only its own tiles, a refund that changed gets its tile built again.
#pragma once

#include "features/shop/refund/ui/shop_refund_detail_view.h"
#include "models/shop/refund/shop_refund.h"

#include <QList>
#include <QPointer>

namespace zk {

class AppRowColumn;
class ShopRefundListController;

class ShopRefundListView : public ShopRefundPageFrame {
    Q_OBJECT
public:
    static constexpr int kNearEnd = 200;
    ShopRefundListView(ShopRefundListController& controller, ShopRefundPageParts parts, QWidget* parent = nullptr);

protected:
    QWidget* body() override;

private:
    QWidget* pager(const QString& keyPrefix);
    QWidget* tile(const ShopRefund& refund);
    // The tiles drawn kept when the list only grew or some of its refunds changed; false: the body is drawn again.
    bool keepRows();
    // The spinner below the tiles while a further page loads.
    QWidget* moreSpinner() const;
    void syncMore();

    ShopRefundListController& m_controller;
    ShopRefundPageParts m_parts;
    // The tiles (placed by the column, so a page appended lays out only its tiles),
    // the refunds they show, and the spinner of a further page.
    // m_seen holds copies of its own: a share of the state's list would make
    // the controller copy every refund listed when it appends a page.
    QPointer<AppRowColumn> m_list;
    QList<ShopRefund> m_seen;
    quint64 m_seenSerial = 0;
    QPointer<QWidget> m_more;
    QString m_prefix;
    int m_drawnTab = -1;
};

}  // namespace zk
