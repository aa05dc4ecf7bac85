// A store's settlements, page by page (10 a page, by the server's cursor). A
// fresh load (opening, pull-to-refresh, retry) drops every reply of an earlier
// one, a next page included; a failure keeps what is shown and says so above it.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_fund.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopMSettleListDeps {
    // Throws ShopFeatureOffError or ShopFundFailure.
    std::function<QCoro::Task<ShopFundPage<ShopFundSettle>>(QString merchantid, QString cursor)> settles;
};

struct ShopMSettleListState {
    QList<ShopFundSettle> items;
    QString cursor;
    bool loading = true;
    std::optional<QString> error;
};

class ShopMSettleListController : public BaseController {
    Q_OBJECT
public:
    ShopMSettleListController(ShopMSettleListDeps deps, QString merchantid, QObject* parent = nullptr);
    ~ShopMSettleListController() override;
    void onClose() override;

    const Rx<ShopMSettleListState>& state() const { return m_state; }

    void start();
    void reload() { launch(load(false)); }
    void more();

    QCoro::Task<> load(bool more);

private:
    ShopMSettleListDeps m_deps;
    QString m_merchantid;
    Rx<ShopMSettleListState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
