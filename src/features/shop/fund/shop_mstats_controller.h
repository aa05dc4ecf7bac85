// A store's sales statistics over the last 7, 30 or 90 calendar days of the
// device, today included. Each span change starts a load; only the reply of
// the last one is kept.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_stats.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopMStatsDeps {
    // from and to as "YYYY-MM-DD"; throws ShopFeatureOffError or ShopFundFailure.
    std::function<QCoro::Task<ShopStats>(QString merchantid, QString from, QString to)> stats;
    // The device's present local date.
    std::function<QDate()> today;
};

struct ShopMStatsState {
    int span = 0;  // into spans()
    std::optional<ShopStats> stats;
    bool loading = true;
    std::optional<QString> error;
};

class ShopMStatsController : public BaseController {
    Q_OBJECT
public:
    ShopMStatsController(ShopMStatsDeps deps, QString merchantid, QObject* parent = nullptr);
    ~ShopMStatsController() override;
    void onClose() override;

    static QList<int> spans() { return {7, 30, 90}; }
    const Rx<ShopMStatsState>& state() const { return m_state; }

    void start();
    void reload() { launch(load()); }
    void setSpan(int index);
    QCoro::Task<> load();

private:
    ShopMStatsDeps m_deps;
    QString m_merchantid;
    Rx<ShopMStatsState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
