// The buttons of an order's allowed actions, from the action registry: a
// compact row at the end of a list card, or a column of full-width buttons on
// the detail page (where hide tests do not apply). One action runs at a time;
// its button spins and every button waits until it is over.
#pragma once

#include "core/clock.h"
#include "models/shop/order/shop_order.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QPushButton;

namespace zk {

class ShopOrderActions;
class ShopOrderApi;

struct ShopOrderActionBarArgs {
    ShopOrderCard card;
    const ShopOrderActions* actions = nullptr;
    ShopOrderApi* api = nullptr;
    std::function<QCoro::Task<>()> onDone;  // reloads the page showing the order
    bool stacked = false;
    int outer = 0;  // spacing around the bar
    TimeSource time;  // the spinner's
};

class ShopOrderActionBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStackGap = 12;
    static constexpr int kRowGap = 8;
    static constexpr int kRowButtonMax = 200;

    explicit ShopOrderActionBar(ShopOrderActionBarArgs args, QWidget* parent = nullptr);

    // The action in flight, "" when none.
    const QString& busyAction() const { return m_busy; }
    // Runs the named action of the bar unless one runs; a failure of the action propagates.
    QCoro::Task<> run(QString name);
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    // No action to show: the bar takes no space.
    bool empty() const { return m_buttons.isEmpty(); }

private:
    void showBusy();
    QWidget* spinner(const QString& name);

    ShopOrderActionBarArgs m_args;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QWidget*> m_spinners;  // made when their action first runs
    QString m_busy;
};

}  // namespace zk
