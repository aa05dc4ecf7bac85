// One order of the buyer's order list: the store, the state, how it is paid
// (with the no-escrow badge), its first lines, the total and the running
// deadline as one tap area, and the action bar of its allowed actions below.
#pragma once

#include "core/clock.h"
#include "core/text/time_format.h"
#include "models/shop/order/shop_order.h"
#include "services/shop/media/shop_media_ports.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;

namespace zk {

class ShopOrderActionBar;
class ShopOrderActions;
class ShopOrderApi;
class UrlMediaCache;

struct ShopOrderCardTileArgs {
    ShopOrderCard card;
    const ShopOrderActions* actions = nullptr;
    ShopOrderApi* api = nullptr;
    std::function<QCoro::Task<>()> onDone;  // the list's refresh
    std::function<void()> onTap;            // opens the order
    ShopMediaPorts ports;                   // the line covers and the store logo
    UrlMediaCache* icons = nullptr;         // the store's category icon without a logo
    TimeSource time;
    std::function<TimeBasis()> basis;  // the deadline's local time; the system's when not set
};

// The pay method's label key: "shoppay_kind_" and the method clamped to 1..5.
QString shopOrderPayLabelKey(int method);

class ShopOrderCardTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLogo = 24;
    static constexpr int kCover = 48;

    explicit ShopOrderCardTile(ShopOrderCardTileArgs args, QWidget* parent = nullptr);
    ShopOrderActionBar* bar() const { return m_bar; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ShopOrderCardTileArgs m_args;
    QWidget* m_tap = nullptr;
    QLabel* m_state = nullptr;
    QString m_stateText;
    ShopOrderActionBar* m_bar = nullptr;
};

}  // namespace zk
