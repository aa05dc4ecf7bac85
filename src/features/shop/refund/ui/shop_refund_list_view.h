// The refund list pages: the buyer's requests, or one store's by tab, as
// refund tiles; a further page loads when less than 200 points remain below
// the visible part. Each refund has a light place in the list that makes its
// tile only near the view (tiles of like refunds share one measured height),
// so a long list holds a screenful of tiles. The places stay across pages and
// loads: a page appended adds only its own, a refund that changed gets its
// place and tile made again.
#pragma once

#include "features/shop/refund/ui/shop_refund_detail_view.h"
#include "models/shop/refund/shop_refund.h"

#include <QList>
#include <QPointer>

#include <memory>

namespace zk {

class AppLazyRow;
class AppLazyRows;
class AppRowColumn;
struct AppLazyHeights;
class ShopRefundListController;
class ShopRefundTileStamps;

// What a tile shows of its refund, and what opening it names.
struct ShopRefundTileKey {
    QString refundid, merchantid, amount, currency;
    int state = 0, kind = 0, reason = 0;
    qint64 deadlineMs = 0;
    static ShopRefundTileKey of(const ShopRefund& r) {
        return {r.refundid, r.merchantid, r.amount, r.currency, r.state, r.kind, r.reason, r.deadlineMs};
    }
    bool shows(const ShopRefund& r) const {
        return state == r.state && kind == r.kind && reason == r.reason && deadlineMs == r.deadlineMs && refundid == r.refundid &&
               amount == r.amount && currency == r.currency && merchantid == r.merchantid;
    }
};

class ShopRefundListView : public ShopRefundPageFrame {
    Q_OBJECT
public:
    static constexpr int kNearEnd = 200;
    ShopRefundListView(ShopRefundListController& controller, ShopRefundPageParts parts, QWidget* parent = nullptr);

protected:
    QWidget* body() override;

private:
    QWidget* pager(const QString& keyPrefix);
    // The refund's place in the list; its tile is made when it comes near the view.
    AppLazyRow* place(const ShopRefund& refund);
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
    // m_seen holds what the tiles show, not a share of the state's list (the
    // controller would then copy every refund listed when it appends a page)
    // nor whole refunds (a long list's were copied again as it grew).
    QPointer<AppRowColumn> m_list;
    QPointer<AppLazyRows> m_lazy;
    std::shared_ptr<AppLazyHeights> m_heights;
    QList<ShopRefundTileKey> m_seen;
    quint64 m_seenSerial = 0;
    QPointer<QWidget> m_more;
    // What the tiles are measured and drawn as, kept across bodies.
    QPointer<ShopRefundTileStamps> m_stamps;
    QString m_prefix;
    int m_drawnTab = -1;
};

}  // namespace zk
