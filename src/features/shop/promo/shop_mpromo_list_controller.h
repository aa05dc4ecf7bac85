// A store's promotions for its staff ("/shop/m/promo/list"), tab by tab (all,
// not started, running, over), paged by the server's cursor. Only the newest
// first-page load and the next pages started since it change the rows, so a
// tab left behind or a refresh drops what was still on its way. The editor
// opens from here; whatever it answers, the first page loads again.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/promo/shop_promo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopMPromoListDeps {
    // state 0 for all; cursor "" for the first page. Throws ShopPromoFailure or ShopFeatureOffError.
    std::function<QCoro::Task<ShopPromoPage>(QString merchantid, qint64 state, QString cursor)> list;
    // The editor for a promotion (none: a new one); ends when it closes.
    std::function<QCoro::Task<>(ShopManage store, std::optional<ShopPromo> promo)> openEditor;
};

struct ShopMPromoListState {
    int tab = 0;
    QList<ShopPromo> rows;
    QString cursor;
    bool loading = true;
    bool loadingMore = false;
    bool featureOff = false;
    std::optional<QString> error;  // translated or the server's
};

// What one card shows.
struct ShopMPromoCard {
    QString key;  // "shop_promo_item_" + promoid
    QString name;
    QString kindLabel;
    QString stateLabel;
    QString stateTone;  // "success", "primary" or "neutral"
    QString rule;
    QString period;
    QString issued;  // kind 1 only; else empty
    bool budgetLine = false;  // with usedText and budgetText
    QString usedText;
    QString budgetText;
};

class ShopMPromoListController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMoreDistance = 200;

    ShopMPromoListController(ShopMPromoListDeps deps, ShopManage store, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopMPromoListState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    // The four tab labels: all, then the labels of states 1, 2 and 3.
    static QStringList tabLabels();
    static ShopMPromoCard cardOf(const ShopPromo& promo);

    void start();
    void reload() { launch(load(false)); }
    void setTab(int index);
    // The list scrolled: distance is what is left to its end.
    void scrolled(int distance);
    void add() { launch(openTask(std::nullopt)); }
    void open(const ShopPromo& promo) { launch(openTask(promo)); }

    QCoro::Task<> load(bool more);
    QCoro::Task<> openTask(std::optional<ShopPromo> promo);

private:
    ShopMPromoListDeps m_deps;
    ShopManage m_store;
    Rx<ShopMPromoListState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
