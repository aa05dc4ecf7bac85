// One pool's stock log: entries in the server's order, 50 a page, continued
// before the last entry shown, narrowed to one reason. A first-page load (the
// first, a refresh, a new reason) overtakes every load before it; a failed
// refresh keeps the entries under a compact error, a failed next page stays
// quiet.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_stock_pool.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopStockLogDeps {
    // ShopStockApi::log: reason none for every reason, before "" for the first page.
    std::function<QCoro::Task<ShopStockLogPage>(QString merchantid, QString stockid, std::optional<qint64> reason,
                                                QString before)>
        log;
    // The reason filter sheet from the current reason (0 every reason); none when dismissed.
    std::function<QCoro::Task<std::optional<qint64>>(qint64 current)> pickReason;
};

struct ShopStockLogState {
    qint64 reason = 0;
    std::optional<QList<ShopStockLog>> items;  // none until the first answer
    bool more = false;
    bool loading = false;
    bool failed = false;
    bool loadingMore = false;
    bool featureOff = false;
};

class ShopStockLogController : public BaseController {
    Q_OBJECT
public:
    ShopStockLogController(ShopStockLogDeps deps, ShopManage store, ShopStockItem pool, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopStockLogState>& state() const { return m_state; }
    const ShopStockItem& pool() const { return m_pool; }
    // The pool's title, else "shopstk_untitled".
    QString poolTitle() const;

    void start();
    void reload() { launch(load()); }
    void loadMore();
    void filter();
    // Takes another reason over and loads again; the same reason changes nothing.
    void setReason(qint64 reason);

    QCoro::Task<> load();

    // The details line of an entry: note, actor, slot and time, joined by " · ".
    static QString details(const ShopStockLog& entry);
    static QString reasonText(const ShopStockLog& entry);

private:
    QCoro::Task<> more();
    QCoro::Task<> pick();

    ShopStockLogDeps m_deps;
    ShopManage m_store;
    ShopStockItem m_pool;
    Rx<ShopStockLogState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
