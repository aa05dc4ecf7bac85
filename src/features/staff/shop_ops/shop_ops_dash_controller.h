// The console's statistics dashboard: the marketplace's figures over the last
// 7, 30 or 90 local calendar days, today included. Each load (opening, a span
// change, pull-to-refresh, retry) moves the generation on, so only the reply
// of the last one is applied; closing the page drops a reply still on its
// way. A permission refusal turns the page into the access-denied state for
// the rest of its life.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_stats.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace zk {

struct ShopOpsDashDeps {
    // "/admin/shop/dashboard"; throws AdminShopOpsError for a refusal.
    std::function<QCoro::Task<ShopStats>(QString from, QString to)> dashboard;
    // The device's present local date and time.
    std::function<QDateTime()> now;
};

struct ShopOpsDashState {
    int span = 0;  // into spans()
    std::optional<ShopStats> stats;
    bool loading = true;
    bool denied = false;
    std::optional<QString> errorText;
    std::exception_ptr error;
};

class ShopOpsDashController : public BaseController {
    Q_OBJECT
public:
    ShopOpsDashController(ShopOpsDashDeps deps, QObject* parent = nullptr);
    ~ShopOpsDashController() override;
    void onClose() override;

    static QList<int> spans() { return {7, 30, 90}; }
    // The first and last local day of a span ending on now's day, both yyyy-mm-dd.
    static std::pair<QString, QString> range(const QDateTime& localNow, int days);

    const Rx<ShopOpsDashState>& state() const { return m_state; }

    void start();
    void reload() { launch(load()); }
    // Another span reloads; the present one does nothing.
    void setSpan(int index);
    QCoro::Task<> load();

private:
    ShopOpsDashDeps m_deps;
    Rx<ShopOpsDashState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
