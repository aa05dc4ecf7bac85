/*
 * Loads the active sessions into an observable list and logs out the device type the user picks. A
 * logout runs through a single flight keyed by device type, then a confirmation, then the
 * repository call. Success goes straight to onLogoutFinish; any other result is handed to the
 * context's step-up, with onLogoutFinish as the completion. Both paths therefore end in the same
 * message and a fresh load.
 */
#include "features/account/device_security/device_sessions_controller.h"

#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "features/account/device_security/device_page_context.h"
#include "repositories/account/device/device_repository.h"

#include <QPointer>

namespace zk {

DeviceSessionsController::DeviceSessionsController(std::shared_ptr<DevicePageContext> context, QObject* parent)
    : BaseController(parent), m_ctx(std::move(context)) {}

void DeviceSessionsController::reload() { launch(load()); }

QCoro::Task<> DeviceSessionsController::load() {
    QPointer<DeviceSessionsController> self = this;
    const quint64 ticket = m_generation.next();
    BusyScope busy(this, m_loading);
    Reply<QList<DeviceSession>> r = co_await m_ctx->repo().sessions();
    if (!self || !m_generation.isCurrent(ticket)) co_return;
    if (!r.value) co_return;
    m_items.set(std::move(*r.value));
}

void DeviceSessionsController::logoutDevice(const DeviceSession& session) {
    // The current session is turned away here, before a flight or a dialog starts; logout() itself
    // does not test for it.
    if (session.iscurrent) return;
    QPointer<DeviceSessionsController> self = this;
    std::function<QCoro::Task<bool>()> start = [self, session] {
        return self ? self->logout(session) : doneTask(false);
    };
    launch(forEffect(m_logouts.run(session.devicetype, std::move(start))));
}

QCoro::Task<bool> DeviceSessionsController::logout(DeviceSession session) {
    QPointer<DeviceSessionsController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("device_logout"));
    args.content = zk::tr(QStringLiteral("device_logout_confirm"));
    args.confirmText = zk::tr(QStringLiteral("device_logout"));
    args.danger = true;
    const bool confirmed = co_await m_ctx->confirm(std::move(args));
    if (!self || !confirmed) co_return false;
    const Result r = co_await m_ctx->repo().logout(session.devicetype);
    if (!self) co_return false;
    if (r.isSuccess()) {
        co_await onLogoutFinish();
        co_return true;
    }
    // The completion holds only a guarded pointer, so if the controller has gone by then it yields
    // a finished task.
    StepUpVerifier::Completion done = [self](Json) { return self ? self->onLogoutFinish() : doneTask(); };
    auto request = StepUpRequest::of(QStringLiteral("/device/logout"), Json{{"devicetype", session.devicetype}},
                                     ValidateType::verifyUserSafe);
    // The local shared pointer keeps the context alive through the step-up, even if the controller
    // and its m_ctx go first.
    auto ctx = m_ctx;
    co_await ctx->stepUp(r, std::move(request), std::move(done), false);
    // Here true means the step-up has returned, not that the session was ended.
    co_return true;
}

QCoro::Task<> DeviceSessionsController::onLogoutFinish() {
    DevicePageContext::succeed(zk::tr(QStringLiteral("device_logout_done")));
    co_await load();
}

}  // namespace zk
