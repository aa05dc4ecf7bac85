// The console's order search: an order number, a buyer or a store, narrowed
// by state, pay method, risk and a time window, paged by cursor. It only
// reads. A first page invalidates every earlier reply (a further page's too);
// a further page's failure shows nothing and leaves the "more" row to retry.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "models/staff/shop_ops/shop_ops_records.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

struct AdminShopOrderFilter {
    qint64 state = 0;
    qint64 method = 0;
    qint64 days = 0;  // the last n days, 0 for any time
    bool riskOnly = false;

    // How many members narrow the search (the filter button's count).
    int active() const { return (riskOnly ? 1 : 0) + (state > 0 ? 1 : 0) + (method > 0 ? 1 : 0) + (days > 0 ? 1 : 0); }
    bool operator==(const AdminShopOrderFilter&) const = default;
};

struct ShopOpsOrderSearchDeps {
    std::function<QCoro::Task<ShopOpsPage<AdminShopOrderItem>>(AdminShopOrderQuery)> search;
    TimeSource time;
    // The filter sheet over the applied filter; none when it was left.
    std::function<QCoro::Task<std::optional<AdminShopOrderFilter>>(AdminShopOrderFilter)> pickFilter;
    // Pushes the order's page; done when it is closed.
    std::function<QCoro::Task<>(AdminShopOrderItem)> open;
};

class ShopOpsOrderSearchController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kDayMs = 86400000;

    static constexpr int kNoMaxLength = 40;  // an order number
    static constexpr int kIdMaxDigits = 19;  // a buyer's number or a store id

    explicit ShopOpsOrderSearchController(ShopOpsOrderSearchDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void onClose() override;
    void retranslate() override;

    // The typed text as searched: trimmed, and for the id keys an id or "".
    static QString normalise(const QString& key, const QString& text);

    // Bumped once per change of what the page shows.
    const Rx<int>& revision() const { return m_revision; }
    const QString& key() const { return m_key; }
    const AdminShopOrderFilter& filter() const { return m_filter; }
    const QList<AdminShopOrderItem>& items() const { return m_items; }
    const QString& cursor() const { return m_cursor; }
    const QString& query() const { return m_query; }
    bool busy() const { return m_busy; }
    bool loadingMore() const { return m_loadingMore; }
    bool denied() const { return m_denied; }
    bool loadedOnce() const { return m_loadedOnce; }
    bool queryNeeded() const { return m_queryNeeded; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    std::exception_ptr error() const { return m_error; }
    // The text field is emptied when the key changes: bumped then.
    const Rx<int>& clearField() const { return m_clearField; }

    void setKey(const QString& key);
    void search(const QString& text) { launch(submit(text)); }
    QCoro::Task<> submit(QString text);
    QCoro::Task<> load(bool more = false);
    void more() { launch(load(true)); }
    void retry() { launch(load()); }
    void pickFilter() { launch(filterTask()); }
    QCoro::Task<> filterTask();
    void open(const AdminShopOrderItem& item);

private:
    void changed() { m_revision.set(m_revision.get() + 1); }

    ShopOpsOrderSearchDeps m_deps;
    QString m_key = QStringLiteral("no");
    AdminShopOrderFilter m_filter;
    QList<AdminShopOrderItem> m_items;
    QString m_cursor;
    QString m_query;
    bool m_busy = false;
    bool m_loadingMore = false;
    bool m_denied = false;
    bool m_loadedOnce = false;
    bool m_queryNeeded = false;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    Rx<int> m_revision{0};
    Rx<int> m_clearField{0};
    LoadGeneration m_generation;
};

}  // namespace zk
