// The stock page's pool list: pools of the store page by page, filtered by
// location, mode and low stock and searched by a submitted keyword; the quota
// of pools; a pool or a new one opened in the editor, the list loaded again
// when it answers true. An answer of an older first-page load is dropped.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_stock_pool.h"
#include "services/shop/stock/shop_stock_scope.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopStockFilter {
    QString loc;
    bool low = false;
    qint64 mode = -1;
    bool operator==(const ShopStockFilter&) const = default;
};

struct ShopStockListDeps {
    // Throws ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopStockPage>(QString merchantid, QString keyword, QString locationid,
                                             std::optional<qint64> mode, bool low, QString after)>
        list;
    // The pool editor ("0": a new pool); true when something was saved.
    std::function<QCoro::Task<bool>(ShopManage store, QString stockid, QString locationid, QList<ShopLocation> locs)>
        openEditor;
    // The filter sheet over the location choices (value, label); none when dismissed.
    std::function<QCoro::Task<std::optional<ShopStockFilter>>(ShopStockFilter current, ShopStockFilter reset,
                                                               QList<QPair<QString, QString>> locs)>
        pickFilter;
};

struct ShopStockListState {
    std::optional<ShopStockPage> page;
    bool loading = false;
    bool failed = false;
    bool off = false;
    bool loadingMore = false;
};

// A pool's row as the list shows it.
struct ShopStockRowView {
    QString stockid;
    QString title;
    QString subtitle;
    QList<QPair<QString, QString>> badges;  // (text, tone)
    QString qty;
    bool operator==(const ShopStockRowView&) const = default;
};

class ShopStockListController : public BaseController {
    Q_OBJECT
public:
    ShopStockListController(ShopStockListDeps deps, ShopManage store, QList<ShopLocation> locs,
                            QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopStockListState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    void setLocations(QList<ShopLocation> locs);
    const QList<ShopLocation>& locations() const { return m_locs; }
    const ShopStockScope& readScope() const { return m_read; }
    const ShopStockScope& writeScope() const { return m_write; }
    ShopStockFilter filter() const { return {m_loc, m_low, m_mode}; }
    const QString& keyword() const { return m_keyword; }
    TextController& searchText() { return m_searchText; }

    int filterCount() const;
    bool mayCreate() const;
    bool quotaFull() const;
    // "shopstk_count" or "shopstk_count_max" filled in.
    QString countText() const;
    QString emptyKey() const;
    QString emptyText() const;
    ShopStockRowView poolRow(const ShopStockItem& pool) const;
    // The location choices of the filter sheet.
    QList<QPair<QString, QString>> locChoices() const;
    // The location the editor gets for a new pool.
    QString editorLocation() const;

    void start();
    void reload() { launch(load()); }
    void more() { launch(loadMore()); }
    void search(const QString& text);
    void launchFilter() { launch(openFilter()); }
    void openPool(const QString& stockid) { launch(open(stockid)); }

    QCoro::Task<> load();
    QCoro::Task<> loadMore();
    QCoro::Task<> open(QString stockid = QStringLiteral("0"));
    QCoro::Task<> openFilter();

private:
    std::optional<qint64> modeArg() const;

    ShopStockListDeps m_deps;
    ShopManage m_store;
    QList<ShopLocation> m_locs;
    ShopStockScope m_read;
    ShopStockScope m_write;
    QString m_loc;
    qint64 m_mode = -1;
    bool m_low = false;
    QString m_keyword;
    TextController m_searchText;
    Rx<ShopStockListState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
