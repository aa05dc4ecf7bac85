/*
 * Builds the page's model with a callback that passes its error texts to the toast port, runs
 * loads and sheets detached under one label, and gives each rule sheet state that same model plus
 * the success and confirm ports.
 */
#include "features/staff/sys_ops/sys_features_controller.h"

#include "core/uncaught_error.h"

namespace zk {

SysFeaturesController::SysFeaturesController(SysFeaturesPorts ports, QObject* parent) : QObject(parent), m_ports(std::move(ports)) {
    // The toast is copied out so the callback holds no pointer to the controller. An empty port
    // drops the text.
    std::function<void(QString)> toast = m_ports.errorToast;
    m_model = new SysFeatureModel(m_ports.api, [toast](QString text) {
        if (toast) toast(std::move(text));
    }, this);
}

SysFeaturesController::~SysFeaturesController() { m_model->dispose(); }

void SysFeaturesController::reload() { runDetached(m_model->load(), QStringLiteral("sys feature")); }

std::shared_ptr<FeatureRuleSheetState> SysFeaturesController::ruleState(const QString& fkey, const QString& platform) {
    auto state = std::make_shared<FeatureRuleSheetState>(m_model, fkey, platform);
    state->successToast = m_ports.successToast;
    state->confirm = m_ports.confirm;
    return state;
}

void SysFeaturesController::open(const QString& fkey, const QString& platform) {
    if (m_ports.ruleSheet) runDetached(m_ports.ruleSheet(ruleState(fkey, platform)), QStringLiteral("sys feature"));
}

}  // namespace zk
