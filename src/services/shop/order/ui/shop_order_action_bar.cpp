/*
 * Builds one button for each visible action of an order and runs the clicked one as a detached
 * coroutine. The name of the running action, m_busy, is the one shared state: run() sets and
 * clears it, and showBusy() redraws every button from it. The bar may be destroyed while an action
 * is awaited, so run() checks that it still exists before it touches a member again.
 */
#include "services/shop/order/ui/shop_order_action_bar.h"

#include "core/uncaught_error.h"
#include "services/shop/order/shop_order_actions.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

ShopOrderActionBar::ShopOrderActionBar(ShopOrderActionBarArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("shop_order_bar_") + m_args.card.orderid);
    const QList<QPair<QString, const ShopOrderAction*>> shown =
        m_args.actions ? m_args.actions->visible(m_args.card, !m_args.stacked) : QList<QPair<QString, const ShopOrderAction*>>{};
    QWidget* host = this;
    QLayout* layout = nullptr;
    if (m_args.stacked) {
        auto* column = new QVBoxLayout(this);
        column->setSpacing(kStackGap);
        layout = column;
    } else {
        auto* wrap = new WrapLayout(this, kRowGap, kRowGap);
        wrap->setAlignment(Qt::AlignRight);
        layout = wrap;
    }
    // The outer spacing sits on the widget and the layout's own margins are zero, so the two don't
    // add up.
    setContentsMargins(m_args.outer, m_args.outer, m_args.outer, m_args.outer);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [name, action] : shown) {
        auto* b = new QPushButton(plainButtonText(action->label ? action->label() : name), host);
        b->setObjectName(QStringLiteral("shop_order_act_") + m_args.card.orderid + QLatin1Char('_') + name);
        b->setProperty("variant", action->primary ? QStringLiteral("filled") : QStringLiteral("outlined"));
        if (!m_args.stacked) b->setMaximumWidth(kRowButtonMax);
        layout->addWidget(b);
        m_buttons.insert(name, b);
        const QString n = name;
        connect(b, &QPushButton::clicked, this, [this, n] { runDetached(run(n), QStringLiteral("shop order action")); });
    }
    // Without buttons the spacing goes as well, and the ignored size policy keeps the hidden bar
    // from asking its parent for room.
    if (m_buttons.isEmpty()) {
        setContentsMargins(0, 0, 0, 0);
        hide();
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
}

// The name must be a key of m_buttons, as it is in showBusy(), because the spinner and its layout
// are placed inside that button.
QWidget* ShopOrderActionBar::spinner(const QString& name) {
    if (QWidget* spin = m_spinners.value(name)) return spin;
    // Made for the first run of its action: a list card seldom runs one, and each costs widgets.
    QPushButton* b = m_buttons.value(name);
    auto* spin = new AppInlineSpinner(m_args.time, b);
    spin->hide();
    auto* inner = new QHBoxLayout(b);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(spin, 0, Qt::AlignCenter);
    m_spinners.insert(name, spin);
    return spin;
}

// Reads m_busy, so it must be called after each change of it; an empty name enables all buttons
// and brings their labels back.
void ShopOrderActionBar::showBusy() {
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const bool spinning = it.key() == m_busy;
        QPushButton* b = it.value();
        b->setEnabled(m_busy.isEmpty());
        // The spinner stands in for the label of the action in flight.
        if (const ShopOrderAction* a = m_args.actions->find(it.key()))
            b->setText(spinning ? QString() : plainButtonText(a->label ? a->label() : it.key()));
        if (spinning) spinner(it.key())->show();
        else if (QWidget* spin = m_spinners.value(it.key())) spin->hide();
    }
}

QCoro::Task<> ShopOrderActionBar::run(QString name) {
    if (!m_busy.isEmpty() || !m_args.actions) co_return;
    const ShopOrderAction* action = m_args.actions->find(name);
    if (!action || !action->run) co_return;
    // Set before the action starts, so a second call made while this one waits returns at the
    // guard above.
    m_busy = name;
    showBusy();
    QPointer<ShopOrderActionBar> self(this);
    ShopOrderActionCtx ctx{this, m_args.card, m_args.api, m_args.onDone};
    try {
        auto running = action->run(std::move(ctx));
        co_await running;
    } catch (...) {
        // A failure also frees the buttons, if the bar still exists, before it goes on to the
        // caller.
        if (self) {
            self->m_busy.clear();
            self->showBusy();
        }
        throw;
    }
    if (!self) co_return;
    m_busy.clear();
    showBusy();
}

}  // namespace zk
