// The store console's clone card: whether others may clone the store (only
// its owner switches it, after a question when turning it on), and the ways
// to clone the store into a new one or import another source into it. A
// save, or a conflict with a change made meanwhile, drops the console's and
// the storefront's cached copies of the store and reloads the console, whose
// new record then shows the server's switch.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "page_parts/shop/clone/shop_clone_pages.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ResidentCache;

// The console shows the card for a store that is not locked, to its owner and staff holding "settings".
bool shopCloneCardVisible(const ShopManage& store);
// Every location variant of a store's public page loads again (zone "shop_store", keys "<merchantid>:").
void shopStoreResidentChanged(ResidentCache* cache, const QString& merchantid);

struct ShopCloneCardDeps {
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    // The console's save: a failure other than "shop.conflict" is shown there.
    std::function<QCoro::Task<Result>(Json body)> saveManage;
    // The console's and the storefront's cached copies of the store are stale.
    std::function<void(const QString& merchantid)> consoleChanged;
    std::function<void(const QString& merchantid)> storeChanged;
    // Completes when the wizard closes.
    std::function<QCoro::Task<>(ShopCloneSetup setup)> openWizard;
    // The console reads the store again, past its cache.
    std::function<QCoro::Task<>()> reload;
};

class ShopCloneCardController : public BaseController {
    Q_OBJECT
public:
    ShopCloneCardController(ShopCloneCardDeps deps, ShopManage store, QObject* parent = nullptr);

    const ShopManage& store() const { return m_store; }
    const Rx<bool>& busy() const { return m_busy; }
    bool switchOn() const;
    bool switchEnabled() const;
    QString subtitle() const;

    void toggle(bool on) { launch(toggleTask(on)); }
    void cloneThis() { launch(openTask(ShopCloneSetup{1, m_store.merchantid, std::nullopt, 1, QString()})); }
    void importHere() { launch(openTask(ShopCloneSetup{1, QString(), std::nullopt, 2, m_store.merchantid})); }

    QCoro::Task<> toggleTask(bool on);
    QCoro::Task<> openTask(ShopCloneSetup setup);

private:
    ShopCloneCardDeps m_deps;
    ShopManage m_store;
    Rx<bool> m_busy{false};
};

}  // namespace zk
