// The sheet in which a buyer picks a store coupon or a platform offer at
// checkout: the automatic row, the "none" row, then the caller's rows, the
// current one ticked. Rows that cannot be used show why at half strength and
// do not answer taps. The rows carry only what the preview sent.
//
// Object names: the list keyPrefix + "list"; each tile keyPrefix + value
// ("auto", "none" or a row's value); a tile's reason badge keyPrefix + value +
// "_reason"; its tick keyPrefix + value + "_check"; the close "app_sheet_close".
#pragma once

#include "core/text/time_format.h"
#include "models/shop/cart/shop_coupon_choice.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

// One tile: title, rule text, expiry, amount and reason; its texts are painted
// from layouts kept per width, since a sheet of fifty coupons lays out each
// tile several times on its way to the screen.
class ShopCouponPickTile : public QWidget {
    Q_OBJECT
public:
    // The expiry is told in basis's zone (one basis for a whole list).
    ShopCouponPickTile(const ShopCouponPickRow& row, bool selected, const QString& keyPrefix, QWidget* parent = nullptr,
                       const TimeBasis& basis = TimeBasis::system());
    const ShopCouponPickRow& row() const { return m_row; }
    bool selected() const { return m_selected; }
    // 1 for a usable tile, 0.5 for one that is not.
    qreal opacity() const { return m_row.usable ? 1.0 : 0.5; }

Q_SIGNALS:
    void tapped(const QString& value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ShopCouponPickRow m_row;
    bool m_selected = false;
};

// The list of tiles; picked() carries the tapped tile's value.
class ShopCouponPickList : public QWidget {
    Q_OBJECT
public:
    ShopCouponPickList(const QString& current, const QString& keyPrefix, const QString& noneLabel,
                       const QList<ShopCouponPickRow>& rows, QWidget* parent = nullptr);

Q_SIGNALS:
    void picked(const QString& value);
};

// Shows the sheet over context's window; the tapped value, none when dismissed.
QCoro::Task<std::optional<QString>> showShopCouponPickSheet(QWidget* context, QString current, QString keyPrefix,
                                                            QString noneLabel, QList<ShopCouponPickRow> rows,
                                                            QString title);

}  // namespace zk
