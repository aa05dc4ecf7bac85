// The price lists page of one store: its lists and locations loaded together,
// the lists the user may see (staff limited to locations see only lists bound
// to exactly one of theirs), their row texts, and the editor for a list or a
// new one; the page loads again when the editor closes with true. A failed
// first load shows its error; a failed refresh keeps the lists shown;
// "feature.off" replaces the page.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_price.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopPriceListDeps {
    // Both throw: ShopFeatureOffError for "feature.off", another error for any other failure.
    std::function<QCoro::Task<QList<ShopPriceList>>(QString merchantid)> lists;
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // The editor for list (none: a new one) over the page's locations; true when it saved or deleted.
    std::function<QCoro::Task<std::optional<bool>>(ShopManage store, std::optional<ShopPriceList> list,
                                                   QList<ShopLocation> locations)>
        openEditor;
    // The interface language names are shown in ("zh" without one).
    std::function<QString()> uiLang;
};

struct ShopPriceListState {
    std::optional<QList<ShopPriceList>> lists;  // none until the first load succeeds
    QList<ShopLocation> locations;              // those not switched off, in the server's order
    bool failed = false;
    bool off = false;
    bool loading = false;
};

// One list as its row shows it.
struct ShopPriceListRow {
    QString plid;
    QString title;
    bool off = false;  // the "shopr_off" badge
    QString line;      // adjustment · rounding · binding · rows
};

class ShopPriceListController : public BaseController {
    Q_OBJECT
public:
    ShopPriceListController(ShopPriceListDeps deps, ShopManage store, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopPriceListState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }

    bool merchant() const;
    // The lists the user may see, in the server's order.
    QList<ShopPriceList> visible() const;
    ShopPriceListRow row(const ShopPriceList& list) const;
    QString locName(const QString& locationid) const;
    QString k(const QString& key) const;
    // The translation of k(key).
    QString kText(const QString& key) const;

    void start();
    void reload() { launch(load()); }
    // A list of the loaded ones, or none for a new list.
    void open(const std::optional<ShopPriceList>& list) { launch(openEditor(list)); }

    QCoro::Task<> load();
    QCoro::Task<> openEditor(std::optional<ShopPriceList> list);

private:
    ShopPriceListDeps m_deps;
    ShopManage m_store;
    Rx<ShopPriceListState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
