// The list of a store's locations: the ones the user may see, by the store's
// order. Store-wide "settings" holders reorder them (the move shows at once;
// the full order goes out through a ShopSortQueue, and only a refused last
// order reads the list again) and add new ones; "settings" at a location lets
// the user delete it after a confirmation. Every row opens the editor; an
// editor that saved reads the list again.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "page_parts/shop/manage/shop_sort_queue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopLocListDeps {
    // Throws on failure.
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // The transport shows a refusal.
    std::function<QCoro::Task<Result>(QString merchantid, QStringList ids)> sort;
    std::function<QCoro::Task<Result>(QString merchantid, QString locationid, QString version)> remove;
    // The destructive question; true when confirmed.
    std::function<QCoro::Task<bool>(QString title, QString content)> confirmDelete;
    // The editor (none: a new location); true when it saved.
    std::function<QCoro::Task<bool>(ShopManage store, std::optional<ShopLocation> location)> openEditor;
    QString uiLang = QStringLiteral("zh");
};

struct ShopLocListState {
    std::optional<QList<ShopLocation>> locations;  // as shown
    bool failed = false;
};

class ShopLocListController : public BaseController {
    Q_OBJECT
public:
    ShopLocListController(ShopLocListDeps deps, ShopManage store, QObject* parent = nullptr);

    const Rx<ShopLocListState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    bool personal() const { return m_store.kind == 1; }
    // Store-wide "settings": handles and the add row.
    bool canArrange() const;
    bool canAdd() const { return canArrange() && !m_store.locked(); }
    bool canDelete(const ShopLocation& location) const;
    QString name(const ShopLocation& location) const;

    void start();
    void retry() { launch(load()); }
    void reorder(int from, int to) { launch(reorderTask(from, to)); }
    void open(const ShopLocation& location) { launch(openTask(location)); }
    void add() { launch(openTask(std::nullopt)); }
    void remove(const ShopLocation& location) { launch(removeTask(location)); }

    QCoro::Task<> load();
    QCoro::Task<> reorderTask(int from, int to);
    QCoro::Task<> openTask(std::optional<ShopLocation> location);
    QCoro::Task<> removeTask(ShopLocation location);

private:
    ShopLocListDeps m_deps;
    ShopManage m_store;
    Rx<ShopLocListState> m_state;
    ShopSortQueue m_sorts;
    bool m_started = false;
};

}  // namespace zk
