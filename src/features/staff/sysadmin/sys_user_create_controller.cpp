/*
 * Collects the input for a new account and runs its creation: hash the password, post the account,
 * hand the password over, then call onDone. The page may close at any wait, so submit() checks a
 * QPointer before touching members. Before the post a closed page stops the creation; after it,
 * the handover goes on from local copies.
 */
#include "features/staff/sysadmin/sys_user_create_controller.h"

#include "core/uncaught_error.h"
#include "models/staff/admin/staff_rules.h"
#include "models/staff/admin/sys_user.h"
#include "page_parts/staff/kit/one_time_secret.h"
#include "repositories/staff/admin/sysadmin_repository.h"

#include <QPointer>

namespace zk {

// m_password takes its generator from m_deps, so m_deps must stay declared before it.
SysUserCreateController::SysUserCreateController(SysUserCreateDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_password(m_deps.generate), m_secret(std::make_shared<OneTimeSecret>()) {
    connect(&m_password, &InitialPassword::changed, this, &SysUserCreateController::changed);
}

SysUserCreateController::~SysUserCreateController() { onDone = {}; }

void SysUserCreateController::setUname(const QString& text) {
    m_uname = text;
    Q_EMIT changed();
}

void SysUserCreateController::toggleRole(qint64 id) {
    if (m_roles.contains(id)) {
        m_roles.removeAll(id);
    } else {
        m_roles.append(id);
    }
    Q_EMIT changed();
}

bool SysUserCreateController::copyPassword() { return m_secret->copy(m_deps.clipboard, m_password.value()); }

bool SysUserCreateController::unameOk() const { return staffUserNameValid(m_uname); }

bool SysUserCreateController::ok() const {
    return unameOk() && !m_roles.isEmpty() && m_password.valid() && !m_busy.get() && !m_unknown;
}

void SysUserCreateController::create() { runDetached(submit(), QStringLiteral("SysUserCreateController")); }

QCoro::Task<> SysUserCreateController::submit() {
    // ok() is false while busy, so a second call during a running creation returns here.
    if (!ok()) co_return;
    QPointer<SysUserCreateController> guard = this;
    m_busy.set(true);
    Q_EMIT changed();
    // The page's copy, zero-filled with the handover sheet.
    std::shared_ptr<OneTimeSecret> secret = m_secret;
    // A deep copy: a shared buffer would be blanked when either side is zero-filled.
    secret->set(QString(m_password.value().constData(), m_password.value().size()));
    // Once posted, the account exists with this password: its handover outlives the page.
    const auto handOver = m_deps.handover;
    ClipboardGuard* const clipboard = m_deps.clipboard;
    std::optional<Json> reply;
    WriteEnd end = WriteEnd::left;
    try {
        const QString verifier = co_await m_deps.hash(secret->text());
        // Nothing has been posted yet, so a closed page simply ends the creation.
        if (!guard) co_return;
        auto writing = m_deps.write(SysadminRepository::createPath(),
                                    SysadminRepository::createBody(m_uname, m_name, verifier, m_roles));
        WriteOutcome<Json> outcome = co_await writing;
        end = outcome.end();
        if (outcome.isDone()) reply = std::move(outcome.value());
    } catch (...) {
        if (guard) {
            m_busy.set(false);
            Q_EMIT changed();
        }
        // Busy is released first so the form can be used again; the error then goes on to the
        // caller, which for create() is runDetached.
        throw;
    }
    if (guard) {
        // Once set, this stays set and keeps ok() false for the controller's life.
        m_unknown = m_unknown || end == WriteEnd::unknown;
        m_busy.set(false);
        Q_EMIT changed();
    }
    // Not known: the page says the account may exist; there is nothing to hand over.
    if (end != WriteEnd::done) co_return;
    // A reply without a record still hands the password over.
    const SysUser user = SysUser::fromMap(reply->is_object() ? *reply : Json::object()).value_or(SysUser{});
    SysHandover handover{user.sn, user.uname, secret, user.deadline, false, clipboard};
    if (handOver) co_await handOver(std::move(handover));
    if (!guard) co_return;
    if (onDone) onDone(true);
}

}  // namespace zk
