/*
 * Shows where the device's key stands and runs the actions on it. load() asks the server for the
 * status, reads the local key and lets StaffKeyModel::decide() combine them. Actions go through
 * run(), which admits one at a time, reports the outcome and then loads again, so the page follows
 * the server's state and not a guess from the action's result.
 */
#include "features/staff/sys_roles/staff_key_controller.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

StaffKeyController::StaffKeyController(StaffKeyDeps deps, QObject* parent) : BaseController(parent), m_deps(std::move(deps)) {}

QCoro::Task<> StaffKeyController::load() {
    const quint64 ticket = m_generation.next();
    QPointer<StaffKeyController> self(this);
    m_loading = true;
    m_failed = false;
    bump();
    if (!m_deps.status) co_return;
    auto asked = m_deps.status();
    const Result reply = co_await std::move(asked);
    if (!self) co_return;
    // Stays empty when the reply failed or held no object, which is what marks the load as failed
    // below.
    std::optional<StaffKeyModel> model;
    if (reply.isSuccess() && reply.value() && reply.value()->is_object()) {
        try {
            AdminLocalKey local;
            if (m_deps.localKey) {
                auto read = m_deps.localKey();
                local = co_await std::move(read);
            }
            if (!self) co_return;
            model = StaffKeyModel::decide(*reply.value(), local.pub, adminKeyKindWire(local.kind), local.persisted);
        } catch (const AdminKeyUnavailable&) {
            // A key that cannot be reached is a state the page can show, not a failed load.
            if (!self) co_return;
            model = StaffKeyModel::unavailableModel();
        }
    }
    // Checked after the last await. An overtaken load leaves m_loading alone too, as the newer one
    // will settle it.
    if (!m_generation.isCurrent(ticket)) co_return;
    m_loading = false;
    m_failed = !model;
    // Set just when the reply itself failed; a successful reply without an object gives failed()
    // with no failure() to show.
    m_failure = reply.isFailure() ? std::optional<Result>(reply) : std::nullopt;
    // After a failed load the earlier model remains available.
    if (model) m_model = std::move(model);
    bump();
}

QCoro::Task<> StaffKeyController::run(std::function<QCoro::Task<Result>()> action, QString successKey) {
    if (m_busy || !action) co_return;
    QPointer<StaffKeyController> self(this);
    m_busy = true;
    bump();
    std::optional<Result> result;
    try {
        auto running = action();
        result = co_await std::move(running);
    } catch (const AdminKeyUnavailable&) {
        // An empty result stands for the unavailable key and picks its own toast below.
        result.reset();
    }
    if (!self) co_return;
    m_busy = false;
    bump();
    if (!result) {
        if (m_deps.toastFailure) m_deps.toastFailure(zk::tr(QStringLiteral("staff_key_unavailable")));
    } else if (result->isFailure()) {
        // A failure made on the device carries no server key or code; the transport told the others.
        if (result->key().isEmpty() && result->code().isEmpty() && m_deps.toastFailure) m_deps.toastFailure(result->message());
    } else if (m_deps.toastSuccess) {
        m_deps.toastSuccess(zk::tr(successKey));
    }
    // Reached after failures as well as successes.
    co_await load();
}

QCoro::Task<> StaffKeyController::regenerate() {
    // m_busy is not raised while the dialog is open, so another action may start meanwhile; run()
    // tests it again after the answer.
    if (m_busy) co_return;
    QPointer<StaffKeyController> self(this);
    ConfirmDialogArgs ask;
    ask.title = zk::tr(QStringLiteral("staff_key_regen_title"));
    ask.content = zk::tr(QStringLiteral("staff_key_regen_confirm"));
    ask.confirmText = zk::tr(QStringLiteral("staff_key_regen"));
    ask.danger = true;
    // Named locals, not "?:" around the co_await: g++ destroys such temporaries twice.
    bool yes = false;
    if (m_deps.confirm) {
        auto asked = m_deps.confirm(std::move(ask));
        yes = co_await std::move(asked);
    }
    if (!self || !yes) co_return;
    co_await run(m_deps.regenerate, QStringLiteral("staff_key_applied"));
}

}  // namespace zk
