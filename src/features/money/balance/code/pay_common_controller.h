// What the pay home's common card shows: whether this device can sign wallet
// payments and the balance home the transfer action reads. The card owns one
// and loads it once; a load that fails leaves the card as it was.
#pragma once

#include "core/controller/base_controller.h"
#include "services/money/balance/balance_actions.h"
#include "services/money/balance/balance_api.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct PayCommonDeps {
    std::function<BalanceApi()> api;
    std::function<bool(const QString& feature)> featureOn;
    // Whether a unit of the feature is switched off (the domain panel then).
    std::function<bool(const QString& feature)> unitOff;
    // Whether this device can sign wallet payments, once that is known.
    std::function<QCoro::Task<bool>()> canSign;
    BalanceRouteOpener open;
    std::function<void(QString text)> say;
};

class PayCommonController : public BaseController {
    Q_OBJECT
public:
    explicit PayCommonController(std::shared_ptr<const PayCommonDeps> deps, QObject* parent = nullptr);
    ~PayCommonController() override;

    const PayCommonDeps& deps() const { return *m_deps; }
    const Rx<bool>& canSign() const { return m_canSign; }
    // None until the home has loaded (or when it never does).
    const Rx<std::optional<BalanceHome>>& home() const { return m_home; }
    bool on(const QString& feature) const { return m_deps->featureOn && m_deps->featureOn(feature); }

    // The signing answer first, then the home when "balance" is on.
    void reload();
    QCoro::Task<> load();

private:
    std::shared_ptr<const PayCommonDeps> m_deps;
    Rx<bool> m_canSign{false};
    Rx<std::optional<BalanceHome>> m_home;
};

}  // namespace zk
