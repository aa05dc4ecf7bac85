// One store's console until the console area has its own page: the store read
// for its staff, and the rows the merchant areas contribute, each shown when
// the user's standing allows it.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/shop/shop_manage.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopManageDeps {
    // Throws ShopFeatureOffError or another error.
    std::function<QCoro::Task<ShopManage>(QString merchantid)> manage;
};

struct ShopManageState {
    std::optional<ShopManage> store;
    bool loading = false;
    bool failed = false;
    bool featureOff = false;
    quint64 loads = 0;  // raised by every applied answer
};

class ShopManageController : public BaseController {
    Q_OBJECT
public:
    ShopManageController(ShopManageDeps deps, QString merchantid, QObject* parent = nullptr);
    void onClose() override;

protected:
    // The page title in the present language.
    void retranslate() override;

public:
    const Rx<ShopManageState>& state() const { return m_state; }
    const QString& merchantid() const { return m_merchantid; }

    void start();
    void reload() { launch(load()); }
    // Runs a row's page and reads the store again once the page is closed.
    void openRow(std::function<QCoro::Task<>(const ShopManage& store)> open, ShopManage store);

    QCoro::Task<> load();

private:
    ShopManageDeps m_deps;
    QString m_merchantid;
    Rx<ShopManageState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
