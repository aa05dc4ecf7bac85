// A store's credit for its owner: the score, tier, active penalties and the
// latest changes, read-only. A reload keeps the card until the reply; a failed
// one shows the error with its retry.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/refund/shop_dispute.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopCreditDeps {
    std::function<QCoro::Task<ShopCredit>(QString merchantid)> credit;
};

struct ShopCreditState {
    std::optional<ShopCredit> credit;
    bool failed = false;
};

class ShopCreditController : public BaseController {
    Q_OBJECT
public:
    ShopCreditController(ShopCreditDeps deps, QString merchantId, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopCreditState>& state() const { return m_state; }

    void start();
    void reload() { launch(load()); }
    QCoro::Task<> load();

private:
    ShopCreditDeps m_deps;
    QString m_merchantId;
    Rx<ShopCreditState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
