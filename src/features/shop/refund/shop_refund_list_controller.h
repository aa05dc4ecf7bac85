// The refund lists: the buyer's requests across all stores, or one store's by
// tab ("pending", "return", "owe", "dispute", "all"). Pages come by the
// server's opaque cursor; a further page appends the refunds not yet shown, a
// first-page load (a pull, a tab switch, coming back from a refund) overtakes
// every load before it, and closing the page drops every reply in flight.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/refund/shop_refund.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopRefundListArgs {
    bool store = false;
    QString merchantId;  // the store's, for the store's list
    bool canEditAddr = false;
    QString initialTab = QStringLiteral("pending");
};

struct ShopRefundListDeps {
    // The buyer's list or the store's tab; throw ShopFeatureOffError or any other error.
    std::function<QCoro::Task<ShopRefundPage>(QString cursor)> list;
    std::function<QCoro::Task<ShopRefundPage>(QString merchantid, QString cursor, QString tab)> mList;
    // The refund's page; ends when it closes.
    std::function<QCoro::Task<>(QString merchantid, QString refundid, bool store)> open;
    std::function<QCoro::Task<>(QString merchantid)> openReturnAddr;
};

struct ShopRefundListState {
    QList<ShopRefund> items;
    QString cursor;  // "" at the end
    bool loading = true;
    bool loadingMore = false;
    bool featureOff = false;
    std::optional<QString> error;  // of the last first-page load
    int tab = 0;
    quint64 serial = 0;  // goes up whenever items change
};

class ShopRefundListController : public BaseController {
    Q_OBJECT
public:
    ShopRefundListController(ShopRefundListDeps deps, ShopRefundListArgs args, QObject* parent = nullptr);
    void onClose() override;

    // The store's tabs, in their order.
    static const QStringList& tabs();
    // The label of a tab name; "shopmr_tab_all" for a name not among them.
    static QString tabLabel(const QString& name);
    // The index of a tab name; the first tab for any other name.
    static int tabIndex(const QString& name);

    const Rx<ShopRefundListState>& state() const { return m_state; }
    const ShopRefundListArgs& args() const { return m_args; }

    void start();
    void reload() { launch(load(false)); }
    // Near the end of the list: the next page, unless one is loading or the list ended.
    void more();
    void setTab(int index);
    void open(const ShopRefund& refund);
    void openReturnAddr();

    QCoro::Task<> load(bool more);

private:
    QCoro::Task<> openTask(ShopRefund refund);

    ShopRefundListDeps m_deps;
    ShopRefundListArgs m_args;
    Rx<ShopRefundListState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
