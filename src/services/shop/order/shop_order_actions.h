// The buyer's order actions by name. The server lists on every order the
// names the buyer may use now; the action bar shows the action registered
// under each name and leaves out names nobody registered. Filled before any
// page with the seven built-ins (pay, claim a payment, confirm or extend the
// receipt, cancel, buy again, contact the store); later areas add theirs
// through register_() and addPrepare(), or fill the points of
// ShopOrderPoints, which adopt() takes over once at start-up.
#pragma once

#include "core/extension_point.h"
#include "core/snackbar_util.h"
#include "models/shop/order/shop_order.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace zk {

class ShopOrderApi;

// What a running action gets: the widget it runs from (the anchor of its
// dialogs and pages), the order, the client and the reload of the page.
struct ShopOrderActionCtx {
    QWidget* context = nullptr;
    ShopOrderCard card;
    ShopOrderApi* api = nullptr;
    std::function<QCoro::Task<>()> onDone;
};

struct ShopOrderAction {
    std::function<QString()> label;  // looked up each time a button is built
    std::function<QCoro::Task<>(ShopOrderActionCtx)> run;
    bool primary = false;  // sorts first, drawn filled
    // Where hide tests apply (the list's cards), true leaves the action out.
    std::function<bool(const ShopOrderCard&)> hideWhen;
};

// Loads what a page of orders needs besides itself and may drop orders.
using ShopOrderPrepare =
    std::function<QCoro::Task<QList<ShopOrderCard>>(std::optional<QString> tab, QList<ShopOrderCard> cards)>;

// What the built-ins need of the window; the window phase fills it.
struct ShopOrderActionPorts {
    // A confirmation dialog with its texts; true for yes.
    std::function<QCoro::Task<bool>(QWidget* anchor, QString title, QString text, QString ok, bool danger)> confirm;
    std::function<void(QString text, MessageType type)> toast;
    // Pushes a page with its query and completes once that page has closed.
    std::function<QCoro::Task<>(QWidget* anchor, RouteId route, QMap<QString, QString> query)> openPage;
    // Forgets the cached cart count so every cart badge reloads.
    std::function<void()> forgetCartCount;
    // The chat room while the IM side has one.
    ChatRoomSource chatRoom;
};

// What later areas fill: the refund module's actions and the detail page's
// after-sale header, the review module's action and its prepare step.
struct ShopOrderPoints : ExtensionBag {
    ShopOrderPoints() : ExtensionBag(QStringLiteral("shopOrders")) {}
    Ext<ShopOrderAction()> refund{this, "refund"};
    Ext<ShopOrderAction()> dispute{this, "dispute"};
    // The detail page's after-sale block above its body; null for none.
    Ext<QWidget*(QWidget* parent, const ShopOrderCard& order)> aftersaleHeader{this, "aftersaleHeader"};
    Ext<ShopOrderAction()> review{this, "review"};
    // The review step and the one tab whose list waits for it.
    Ext<QCoro::Task<QList<ShopOrderCard>>(std::optional<QString>, QList<ShopOrderCard>)> reviewPrepare{this, "reviewPrepare"};
    // The store's refund handling of one order, from its merchant order page;
    // completes when the refund pages are closed.
    Ext<QCoro::Task<>(QWidget* context, const ShopOrderDetail& detail)> merchantRefund{this, "merchantRefund"};
};

class ShopOrderActions {
public:
    ShopOrderActions();
    ShopOrderActions(const ShopOrderActions&) = delete;
    ShopOrderActions& operator=(const ShopOrderActions&) = delete;

    // The built-ins' names, in their order.
    static const QStringList& builtIns();

    void setPorts(ShopOrderActionPorts ports) { m_ports = std::move(ports); }
    const ShopOrderActionPorts& ports() const { return m_ports; }

    // Stores the action under name, replacing any (built-ins too); gives it back.
    const ShopOrderAction& register_(const QString& name, ShopOrderAction action);
    // Stores the step under name, replacing one of that name, in first-registration order.
    const ShopOrderPrepare& addPrepare(const QString& name, ShopOrderPrepare step);
    // Which tabs must wait for their prepared list; false for every tab unless replaced.
    void setFilters(std::function<bool(const QString& tab)> filters) { m_filters = std::move(filters); }
    // Registers what the filled points offer ("refund", "dispute", "review" and
    // the review step, which makes the "review" tab wait).
    void adopt(const ShopOrderPoints& points);

    const ShopOrderAction* find(const QString& name) const;
    // The card's allowed actions that are registered (and, with applyHide, not
    // hidden for it), primary ones first, each group in the server's order.
    QList<QPair<QString, const ShopOrderAction*>> visible(const ShopOrderCard& card, bool applyHide) const;
    bool hasPrepare() const { return !m_prepares.empty(); }
    bool filters(const QString& tab) const { return m_filters && m_filters(tab); }
    // Every step in registration order over the cards; a failing step is
    // skipped, an empty list ends the run.
    QCoro::Task<QList<ShopOrderCard>> prepared(std::optional<QString> tab, QList<ShopOrderCard> cards) const;

private:
    void builtIn();
    QCoro::Task<> pay(ShopOrderActionCtx ctx) const;
    QCoro::Task<> confirmThenCall(ShopOrderActionCtx ctx, int which) const;
    QCoro::Task<> rebuy(ShopOrderActionCtx ctx) const;
    QCoro::Task<> contact(ShopOrderActionCtx ctx) const;

    QHash<QString, ShopOrderAction> m_reg;
    std::vector<std::pair<QString, ShopOrderPrepare>> m_prepares;
    std::function<bool(const QString&)> m_filters;
    ShopOrderActionPorts m_ports;
};

// The reference the review module files an order's reviews under: "o:<merchantid>:<orderid>".
QString shopReviewRef(const QString& merchantid, const QString& orderid);

}  // namespace zk
