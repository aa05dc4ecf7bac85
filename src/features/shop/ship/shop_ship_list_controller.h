// A store's shipping templates for its staff. The list comes through the
// resident cache, so a second look within its lifetime sends nothing; the page
// listens to the cache and loads again when the store's entry changes, which
// the editor's save and a delete cause by marking it stale. A load never drops
// a list already shown: a failed reload keeps it under a stale notice.
#pragma once

#include "core/controller/base_controller.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/ship/shop_ship_sim.h"
#include "models/shop/ship/shop_ship_tpl.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopShipListDeps {
    // A fresh cached list at once (unless force), else one fetch through the cache; none when it
    // failed. Throws ShopFeatureOffError when the shop is switched off.
    std::function<QCoro::Task<std::optional<ShopShipTplList>>(QString merchantid, bool force)> load;
    // What the cache holds for the store now, fresh or not.
    std::function<std::optional<ShopShipTplList>(QString merchantid)> peek;
    // Calls fn on every change of the store's entry; answers the action that stops it.
    std::function<std::function<void()>(QString merchantid, std::function<void()> fn)> listen;
    // Marks the store's cached list stale.
    std::function<void(QString merchantid)> changed;
    // The editor for a template (none: a new one); true when it saved or deleted.
    std::function<QCoro::Task<bool>(ShopManage store, std::optional<ShopShipTpl> tpl)> openEditor;
    // Asks, then deletes; true when the server deleted it.
    std::function<QCoro::Task<bool>(ShopManage store, ShopShipTpl tpl)> remove;
    // The shipping simulation of the store.
    std::function<QCoro::Task<>(ShopManage store)> openSim;
};

struct ShopShipListState {
    std::optional<ShopShipTplList> list;
    bool failed = false;      // nothing came and nothing is held
    bool featureOff = false;  // stays for the page's life
    bool stale = false;       // nothing came, an older list is shown
};

class ShopShipTplListController : public BaseController {
    Q_OBJECT
public:
    ShopShipTplListController(ShopShipListDeps deps, ShopManage store, QObject* parent = nullptr);
    ~ShopShipTplListController() override;

    const Rx<ShopShipListState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    // Not locked, and the user holds "product" store-wide.
    bool canEdit() const;
    // The store's limit is reached (a limit below 1 is none).
    bool full() const;
    // A row's secondary line: kind, calculation unless local, products using it.
    static QString summaryOf(const ShopShipTpl& tpl);

    void start();
    void reload() { launch(load(true)); }
    void add() { launch(open(std::nullopt)); }
    void openTpl(const ShopShipTpl& tpl) { launch(open(tpl)); }
    void remove(const ShopShipTpl& tpl) { launch(removeTask(tpl)); }
    void openSim();

    QCoro::Task<> load(bool force = false);
    QCoro::Task<> open(std::optional<ShopShipTpl> tpl);
    QCoro::Task<> removeTask(ShopShipTpl tpl);

private:
    void changed();

    ShopShipListDeps m_deps;
    ShopManage m_store;
    Rx<ShopShipListState> m_state;
    std::function<void()> m_unlisten;
    bool m_started = false;
};

}  // namespace zk
