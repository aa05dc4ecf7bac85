// The account's stores, the way into each store's console until the console
// area has its own page: one read of the stores the user runs, newest answer
// applied, a retry after a failure.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/shop/shop_manage.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopMineDeps {
    // Throws ShopFeatureOffError or another error.
    std::function<QCoro::Task<ShopMine>()> mine;
    std::function<void(QString merchantid)> open;  // the store's console
};

struct ShopMineRow {
    QString merchantid;
    QString name;
    qint64 state = 1;
    bool owner = true;
    bool operator==(const ShopMineRow&) const = default;
};

struct ShopMineState {
    QList<ShopMineRow> stores;
    bool loaded = false;
    bool loading = false;
    bool failed = false;
    bool featureOff = false;
    bool operator==(const ShopMineState&) const = default;
};

class ShopMineController : public BaseController {
    Q_OBJECT
public:
    explicit ShopMineController(ShopMineDeps deps, QObject* parent = nullptr);
    void onClose() override;

protected:
    // The page title in the present language.
    void retranslate() override;

public:
    const Rx<ShopMineState>& state() const { return m_state; }

    void start();
    void reload() { launch(load()); }
    void open(const QString& merchantid);

    QCoro::Task<> load();

private:
    ShopMineDeps m_deps;
    Rx<ShopMineState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
