// A store's submissions to the shared catalogue, in the server's order, with
// each one's state, the reviewer's note and the actions withdraw and resubmit.
// Reached from the console (the store, no focus), the product editor's menu
// (the store and the product's submission) and the route "/shop/catalog/mine"
// (the store id and the submission from the route's arguments, as a push opens
// it). The focused submission is scrolled into view once. Load numbers drop
// overtaken loads; a withdrawal makes every load started before it stale, so a
// late refresh never brings back the old state.
#pragma once

#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/catalog/shop_catalog.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopCatalogMineDeps {
    // after "" for the first page. Throws ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopCatalogMinePage>(QString merchantid, QString after)> mine;
    // The write's Result; failures other than "shop.conflict" are shown by the client.
    std::function<QCoro::Task<Result>(QString merchantid, QString catalogid, QString version)> withdraw;
    // The store through the console's cache; none when it did not come. Throws ShopFeatureOffError when off.
    std::function<QCoro::Task<std::optional<ShopManage>>(QString merchantid)> loadStore;
    // The submit page; true when it submitted.
    std::function<QCoro::Task<bool>(ShopManage store, QString productid, QString catalogid, QString version,
                                    bool manualReview)>
        submit;
    std::function<void(QString text, MessageType kind)> toast;
};

struct ShopCatalogMineState {
    std::optional<ShopCatalogMinePage> page;
    bool loading = true;
    bool error = false;
    bool featureOff = false;
    bool loadingMore = false;
    QSet<QString> busy;  // catalogue ids whose withdrawal runs
    int focusTries = 0;  // raised after each load that should bring the focused row into view
};

class ShopCatalogMineController : public BaseController {
    Q_OBJECT
public:
    // store: none from the route; focus: "" for none; args: the route's arguments.
    ShopCatalogMineController(ShopCatalogMineDeps deps, std::optional<ShopManage> store, QString focus,
                              Json args = Json(), QObject* parent = nullptr);

    const Rx<ShopCatalogMineState>& state() const { return m_state; }
    const QString& merchantid() const { return m_id; }
    const QString& focus() const { return m_focus; }
    const std::optional<ShopManage>& store() const { return m_store; }

    void start();
    void reload() { launch(load()); }
    void loadMore() { launch(loadMoreTask()); }
    void withdraw(const ShopCatalogMine& entry) { launch(withdrawTask(entry)); }
    void resubmit(const ShopCatalogMine& entry) { launch(resubmitTask(entry)); }
    // The view scrolled the focused row into view (once per page).
    void markFocused() { m_focused = true; }
    bool focused() const { return m_focused; }

    QCoro::Task<> load();
    QCoro::Task<> loadMoreTask();
    QCoro::Task<> withdrawTask(ShopCatalogMine entry);
    QCoro::Task<> resubmitTask(ShopCatalogMine entry);

private:
    ShopCatalogMineDeps m_deps;
    std::optional<ShopManage> m_store;
    QString m_id;
    QString m_focus;
    Rx<ShopCatalogMineState> m_state;
    quint64 m_loadNo = 0;
    quint64 m_oldestValid = 0;
    bool m_focused = false;
    bool m_started = false;
};

}  // namespace zk
