// The sold-out board of one location: products with their SKUs and options,
// each switched sold out or back at once (the row shows the new flag while
// its request runs, one request per row at a time; a failure puts the row
// back as it was; the server's answer decides the until time). Searched by a
// submitted keyword, filtered by location and "only sold out", 30 products a
// page by cursor.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_stock_slots.h"
#include "repositories/shop/common/shop_stock_repository.h"
#include "services/shop/stock/shop_stock_scope.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopSoldoutFilter {
    QString loc;
    bool only = false;
    bool operator==(const ShopSoldoutFilter&) const = default;
};

struct ShopSoldoutDeps {
    // Throws ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopSoldoutPage>(QString merchantid, QString locationid, QString keyword, bool only,
                                               QString after)>
        soldouts;
    std::function<QCoro::Task<Result>(QString merchantid, QString locationid, QList<ShopSoldoutMark> items,
                                      QStringList productids)>
        setSoldout;
    std::function<QCoro::Task<std::optional<ShopSoldoutFilter>>(ShopSoldoutFilter current, ShopSoldoutFilter reset,
                                                                 QList<QPair<QString, QString>> locs)>
        pickFilter;
};

struct ShopSoldoutState {
    std::optional<QList<ShopSoldoutProduct>> products;
    QString next;
    bool loading = false;
    bool failed = false;
    bool off = false;
    bool loadingMore = false;
    QSet<QString> busy;  // kind ":" id
};

class ShopSoldoutController : public BaseController {
    Q_OBJECT
public:
    ShopSoldoutController(ShopSoldoutDeps deps, ShopManage store, QList<ShopLocation> locs, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopSoldoutState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    void setLocations(QList<ShopLocation> locs);
    ShopSoldoutFilter filter() const { return {m_loc, m_only}; }
    TextController& searchText() { return m_searchText; }
    QString defaultLoc() const { return m_scope.first(false); }
    int filterCount() const { return int(m_only) + int(m_loc != defaultLoc()); }
    bool switchable() const { return m_scope.allows(m_loc) && !m_store.locked(); }
    QString locText() const;
    QList<QPair<QString, QString>> locChoices() const;
    static QString rowKey(const ShopSoldoutRow& row) { return QString::number(row.kind) + QLatin1Char(':') + row.id; }

    void start();
    void reload() { launch(load()); }
    void more() { launch(loadMore()); }
    void search(const QString& text);
    void launchFilter() { launch(openFilter()); }
    void toggleRow(const QString& productid, const ShopSoldoutRow& row, bool on) { launch(toggle(productid, row, on)); }

    QCoro::Task<> load();
    QCoro::Task<> loadMore();
    QCoro::Task<> openFilter();
    QCoro::Task<> toggle(QString productid, ShopSoldoutRow row, bool on);

private:
    // Every row of that kind and id in the touched products takes the flag and time.
    void showRow(const QString& productid, qint64 kind, const QString& id, bool soldout, qint64 untilMs);

    ShopSoldoutDeps m_deps;
    ShopManage m_store;
    QList<ShopLocation> m_locs;
    ShopStockScope m_scope;
    QString m_loc;
    bool m_only = false;
    QString m_keyword;
    TextController m_searchText;
    Rx<ShopSoldoutState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
