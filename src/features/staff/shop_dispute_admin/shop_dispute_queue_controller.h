// The platform's dispute queue: one state per tab (or all), narrowed to the
// operator's own claims on request, paged by the server's cursor as the list
// nears its end. The controller makes the one dispute client on first use and
// hands it to every dispute page it opens. A later load or the page's close
// drops the replies still under way.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/refund/shop_dispute.h"
#include "repositories/staff/shop_ops/admin_shop_dispute_api.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopDisputeQueueDeps {
    // Makes the client; asked once, by the first load.
    std::function<std::shared_ptr<AdminShopDisputeApi>()> makeApi;
    // Pushes a row's dispute page with the queue's client; done when it closes.
    std::function<QCoro::Task<>(ShopDisputeQueueItem row, std::shared_ptr<AdminShopDisputeApi> api)> open;
    // The filter sheet over the present mine flag; none when dismissed.
    std::function<QCoro::Task<std::optional<bool>>(bool mine)> filter;
};

class ShopDisputeQueueController : public BaseController {
    Q_OBJECT
public:
    // Under this many pixels left to scroll, the next page is asked for.
    static constexpr int kNearEnd = 200;

    explicit ShopDisputeQueueController(ShopDisputeQueueDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void onClose() override;
    void retranslate() override;

    // Bumped after every change of what the page shows.
    const Rx<int>& revision() const { return m_revision; }
    int tab() const { return m_tab; }
    bool mine() const { return m_mine; }
    const QList<ShopDisputeQueueItem>& rows() const { return m_rows; }
    const QString& cursor() const { return m_cursor; }
    bool busy() const { return m_busy; }
    bool loadingMore() const { return m_loadingMore; }
    // Set by a failed fresh load only.
    const std::optional<QString>& failureText() const { return m_failureText; }
    const std::optional<AdminShopDisputeError>& failure() const { return m_failure; }
    std::shared_ptr<AdminShopDisputeApi> api();

    QCoro::Task<> load(bool more = false);
    void reload() { launch(load()); }
    void setTab(int index);
    // The list's distance to its end after a scroll.
    void scrolled(int remaining);
    void filter() { launch(filterTask()); }
    void open(const ShopDisputeQueueItem& row) { launch(openTask(row)); }

private:
    void changed() { m_revision.set(m_revision.get() + 1); }
    QCoro::Task<> filterTask();
    QCoro::Task<> openTask(ShopDisputeQueueItem row);

    ShopDisputeQueueDeps m_deps;
    std::shared_ptr<AdminShopDisputeApi> m_api;
    int m_tab = 0;
    bool m_mine = false;
    QList<ShopDisputeQueueItem> m_rows;
    QString m_cursor;
    bool m_busy = true;
    bool m_loadingMore = false;
    std::optional<QString> m_failureText;
    std::optional<AdminShopDisputeError> m_failure;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
