// The risk cases (filtered by state and kind, 0 for all) and the orders the
// server flags, each tab paged by cursor. A first page supersedes every load
// in flight; a next page appends, and its failure changes nothing but the
// spinner. The access summary and whether the penalty flow can start are
// asked once per page; closing needs "risk_close" and goes through the close
// sheet, after which the list reloads whatever the sheet answered.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "features/staff/shop_ops/shop_ops_claim_deps.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

class ShopOpsRiskCloseController;

struct AdminShopRiskFilter {
    qint64 state = 0;
    qint64 kind = 0;
    bool operator==(const AdminShopRiskFilter&) const = default;
    // 1 for a state, plus 1 for a kind.
    int active() const { return (state >= 1 ? 1 : 0) + (kind > 0 ? 1 : 0); }
};

// A figure's label key, "" for a key without one (not shown).
QString adminShopRiskDetailLabelKey(const QString& key);
// The labelled figures whose values are numbers or texts, in the reply's order: (figure key, value).
QList<QPair<QString, QString>> adminShopRiskDetailLines(const Json& detail);
// The order ids of "orderids" that are ids.
QStringList adminShopRiskOrderIds(const Json& detail);

class ShopOpsRiskController : public BaseController {
    Q_OBJECT
public:
    struct Ports {
        // The filter sheet: the confirmed filter, none when dismissed.
        std::function<QCoro::Task<std::optional<AdminShopRiskFilter>>(AdminShopRiskFilter current)> filter;
        // Shows the close sheet over the controller (which the sheet then owns); done when it closes.
        std::function<QCoro::Task<>(ShopOpsRiskCloseController* sheet)> closeSheet;
        // Pushes an order's page; done when it is closed.
        std::function<QCoro::Task<>(AdminShopOrderItem order)> openOrder;
        // Pushes a store's payment-code history; done when it is closed.
        std::function<QCoro::Task<>(QString merchantid)> openHistory;
    };

    ShopOpsRiskController(ShopOpsClaimDeps deps, Ports ports, QObject* parent = nullptr);
    ~ShopOpsRiskController() override;

    void start();
    void onClose() override;

    const Rx<int>& revision() const { return m_revision; }
    int tab() const { return m_tab; }
    const AdminShopRiskFilter& filter() const { return m_filter; }
    const QList<AdminShopRiskCase>& cases() const { return m_cases; }
    const QList<AdminShopOrderItem>& orders() const { return m_orders; }
    const QString& cursor() const { return m_cursor; }
    const std::optional<AdminShopOpsHome>& home() const { return m_home; }
    const std::optional<bool>& mayPenalise() const { return m_mayPenalise; }
    bool busy() const { return m_busy; }
    bool busyMore() const { return m_busyMore; }
    bool denied() const { return m_denied; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::exception_ptr& error() const { return m_error; }
    // Whether the current tab's list is empty.
    bool empty() const { return m_tab == 1 ? m_orders.isEmpty() : m_cases.isEmpty(); }
    bool mayClose(const AdminShopRiskCase& c) const;
    bool opensOrders() const { return static_cast<bool>(m_ports.openOrder); }
    bool opensHistory() const { return static_cast<bool>(m_ports.openHistory); }

    void selectTab(int tab);
    // Also offers the penalty again after one whose start got no answer.
    void reload() {
        m_penaltyUnsure = false;
        launch(load(false));
    }
    void more();
    void pickFilter() { launch(filterTask()); }
    void close(const AdminShopRiskCase& c) { launch(closeTask(c)); }
    void openOrder(const AdminShopOrderItem& order);
    void openHistory(const QString& merchantid);

    QCoro::Task<> load(bool more);
    QCoro::Task<> access();
    QCoro::Task<> filterTask();
    QCoro::Task<> closeTask(AdminShopRiskCase c);

private:
    void bump() { m_revision.set(m_revision.get() + 1); }

    ShopOpsClaimDeps m_deps;
    Ports m_ports;
    int m_tab = 0;
    AdminShopRiskFilter m_filter;
    QList<AdminShopRiskCase> m_cases;
    QList<AdminShopOrderItem> m_orders;
    QString m_cursor;
    std::optional<AdminShopOpsHome> m_home;
    std::optional<bool> m_mayPenalise;
    bool m_busy = true;
    bool m_busyMore = false;
    bool m_denied = false;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    bool m_started = false;
    // A penalty start went out without an answer: the list shows no penalties
    // to read it back from, so none is offered until the page is reloaded.
    bool m_penaltyUnsure = false;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
