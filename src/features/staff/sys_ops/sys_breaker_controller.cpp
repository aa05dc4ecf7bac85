/*
 * Wires the breaker model to the page's ports and turns page requests into detached tasks. A
 * request for a sheet builds a shared state around the one model, copies the ports it needs into
 * that state and hands it to the sheet's port. The constructor calls no load itself; reload()
 * does.
 */
#include "features/staff/sys_ops/sys_breaker_controller.h"

#include "core/uncaught_error.h"

#include <QDateTime>

namespace zk {

SysBreakerController::SysBreakerController(SysBreakerPorts ports, QObject* parent)
    : QObject(parent), m_ports(std::move(ports)) {
    // The callback holds its own copy of the toast function, so it needs neither the controller
    // nor m_ports when the model reports an error.
    std::function<void(QString)> toast = m_ports.errorToast;
    m_model = new SysBreakerModel(m_ports.api, [toast](QString text) {
        if (toast) toast(std::move(text));
    }, this);
}

SysBreakerController::~SysBreakerController() { m_model->dispose(); }

qint64 SysBreakerController::now() const {
    return m_ports.nowSeconds ? m_ports.nowSeconds() : QDateTime::currentSecsSinceEpoch();
}

void SysBreakerController::reload() { runDetached(m_model->load(), QStringLiteral("sys breaker")); }

std::shared_ptr<BreakerActionState> SysBreakerController::actionState(const QString& scope, const QString& action,
                                                                      BreakerResumeUi resume) {
    auto state = std::make_shared<BreakerActionState>(m_model, scope, action, resume, m_ports.assets);
    state->confirm = m_ports.confirm;
    state->toast = m_ports.successToast;
    // Only a pick needs the list; each sheet asks for it anew.
    if (state->picks()) state->reloadAssets();
    return state;
}

std::shared_ptr<BreakerBackfillState> SysBreakerController::backfillState() {
    // The sheet may outlive the page: it keeps a clock of its own.
    std::function<qint64()> clock = m_ports.nowSeconds;
    // A fallback through now() would capture this; this one captures nothing, so the sheet can
    // call it after the controller is gone.
    if (!clock) clock = [] { return QDateTime::currentSecsSinceEpoch(); };
    auto state = std::make_shared<BreakerBackfillState>(m_model, m_ports.assets, std::move(clock));
    state->toast = m_ports.successToast;
    state->pickTimePort = m_ports.pickTime;
    state->reloadAssets();
    return state;
}

void SysBreakerController::act(const QString& scope, const QString& action, BreakerResumeUi resume) {
    // Without a sheet port no state is built, so no asset list is requested either.
    if (m_ports.actionSheet) runDetached(m_ports.actionSheet(actionState(scope, action, resume)), QStringLiteral("sys breaker"));
}

void SysBreakerController::backfill() {
    if (m_ports.backfillSheet) runDetached(m_ports.backfillSheet(backfillState()), QStringLiteral("sys breaker"));
}

}  // namespace zk
