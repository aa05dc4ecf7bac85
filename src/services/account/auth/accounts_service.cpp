/*
 * Turns the saved session rows into a list of accounts and drives the session service to switch
 * to, remove or wipe them. The listing functions read the database synchronously. Switching,
 * removal and the wipe are coroutines that suspend between steps, so they keep QPointer copies of
 * the service and the session in their own frame and stop quietly when either is gone after an
 * await. Removal lets a failing step's exception escape, while the wipe sends its teardown,
 * listing and hook steps through wipeStep, which logs and carries on. Both drop the saved rows
 * after the hooks and keys have been dealt with.
 */
#include "services/account/auth/accounts_service.h"

#include "core/snackbar_util.h"
#include "platform/db/sqlite_local_database.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

namespace zk {

namespace accounts_service_detail {

// A missing key and a JSON null both give empty text, which callers treat as no value.
QString rowText(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    return jsonText(*it);
}

// Anything but a JSON integer counts as 0, so a row whose updatedAt is the text "5" ranks as if it
// had no time.
qint64 rowInt(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer()) return 0;
    return it->get<qint64>();
}

}  // namespace accounts_service_detail

QList<AccountBrief> accountsFrom(const std::vector<Json>& rows, const QString& activeSn) {
    // Remembers the order in which each sn was first seen, because QHash iteration has no stable
    // order.
    QList<QString> order;
    QHash<QString, Json> kept;
    for (const Json& row : rows) {
        if (!row.is_object()) continue;
        const QString sn = accounts_service_detail::rowText(row, "sn");
        if (sn.isEmpty()) continue;
        const qint64 at = accounts_service_detail::rowInt(row, "updatedAt");
        auto it = kept.find(sn);
        if (it == kept.end()) {
            order.append(sn);
            kept.insert(sn, row);
        } else if (accounts_service_detail::rowInt(*it, "updatedAt") <= at) {
            *it = row;
        }
    }
    QList<AccountBrief> out;
    for (const QString& sn : order) {
        const Json& row = kept[sn];
        out.append(AccountBrief{sn, accounts_service_detail::rowText(row, "name"),
                                accounts_service_detail::rowInt(row, "updatedAt"), sn == activeSn});
    }
    // The sort must be stable so that equal times keep first-seen order: A@9 and B@9 stay A, B
    // from one call to the next.
    std::stable_sort(out.begin(), out.end(),
                     [](const AccountBrief& a, const AccountBrief& b) { return a.updatedAt > b.updatedAt; });
    return out;
}

AccountsService::AccountsService(AuthService* session, SignKeyStore* signKeys, AuthenticatorStore* authenticator,
                                 QObject* parent)
    : QObject(parent), m_session(session), m_signKeys(signKeys), m_authenticator(authenticator) {}

QList<AccountBrief> AccountsService::accounts() {
    SqliteLocalDatabase* db = m_session ? m_session->db() : nullptr;
    // An empty list can also mean that the database is not open; mayHaveSaved tells the two apart.
    if (!db) return {};
    return accountsFrom(db->listUserSafe(), m_session->sn());
}

bool AccountsService::mayHaveSaved() {
    SqliteLocalDatabase* db = m_session ? m_session->db() : nullptr;
    // Counts raw rows, including those without an sn that accountsFrom would drop.
    return !db || !db->listUserSafe().empty();
}

QStringList AccountsService::deviceSns() {
    QStringList sns;
    if (!m_session) return sns;
    if (!m_session->sn().isEmpty()) sns.append(m_session->sn());
    if (SqliteLocalDatabase* db = m_session->db()) {
        for (const Json& row : db->listUserSafe()) {
            const QString sn = accounts_service_detail::rowText(row, "sn");
            if (!sn.isEmpty() && !sns.contains(sn)) sns.append(sn);
        }
    }
    return sns;
}

QCoro::Task<bool> AccountsService::switchTo(QString sn) {
    QPointer<AccountsService> self(this);
    QPointer<AuthService> session = m_session;
    if (!session) co_return false;
    // Asking for the current account succeeds without touching the session.
    if (sn.isEmpty() || sn == session->sn()) co_return true;
    auto read = session->readSaved(sn);
    const std::optional<Json> row = co_await read;
    // Members may be read again only after this check, since the service can be destroyed while
    // the read is suspended.
    if (!self || !session || !row) co_return false;
    std::optional<Json> map;
    try {
        auto unseal = session->unsealSaved(*row);
        map = co_await unseal;
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: switch failed:" << e.what();
        co_return false;
    }
    if (!self || !session) co_return false;
    auto run = session->switchSession(std::move(*map));
    co_await run;
    co_return bool(self && session);
}

QCoro::Task<> AccountsService::removeAccount(QString sn) {
    QPointer<AccountsService> self(this);
    QPointer<AuthService> session = m_session;
    if (sn.isEmpty() || !session) co_return;
    if (sn == session->sn() && session->loggedIn().get()) {
        auto out = session->logout(std::nullopt);
        co_await out;
        if (!self || !session) co_return;
    }
    SessionHooks& hooks = session->hooks();
    for (const auto& step : hooks.clearAccount()) {
        auto run = step.run(sn);
        co_await run;
        if (!self || !session) co_return;
    }
    session->hooks().shopMedia().onAccountRemoved(sn);
    // The account's own keys go with it: its signing keys and authenticator entries.
    if (m_signKeys) {
        auto rm = m_signKeys->removeSn(sn);
        co_await rm;
        if (!self || !session) co_return;
    }
    if (m_authenticator) {
        auto rm = m_authenticator->clearAccount(sn);
        co_await rm;
        if (!self || !session) co_return;
    }
    // Removed last: if an earlier step throws, the row stays, so the account is still listed and
    // its removal can be tried again.
    if (SqliteLocalDatabase* db = session->db()) db->removeUserSafe(sn);
}

// Holds the action by value so that the closure, and the captures a lambda coroutine reads through
// it, live until the task ends. Calling it inside the try also catches what it throws before
// returning a task.
QCoro::Task<> AccountsService::wipeStep(QString label, std::function<QCoro::Task<>()> action) {
    try {
        auto run = action();
        co_await run;
    } catch (const std::exception& e) {
        qWarning().noquote() << "wipe: " + label << e.what();
    } catch (...) {
        qWarning().noquote() << "wipe: " + label;
    }
}

QCoro::Task<> AccountsService::wipeLocalData(bool keepWallets) {
    QPointer<AccountsService> self(this);
    QPointer<AuthService> session = m_session;
    if (!session) co_return;
    session->runSessionEnd(session->sn());
    if (session->loggedIn().get()) {
        std::function<QCoro::Task<>()> down = [session] { return session->teardownSession(); };
        auto step = wipeStep(QStringLiteral("teardown"), down);
        co_await step;
        if (!self || !session) co_return;
    }
    // The active account is wiped even when the saved rows cannot be read.
    QStringList sns;
    if (!session->sn().isEmpty()) sns.append(session->sn());
    // Capturing sns by reference is sound because this coroutine waits for the step to finish. If
    // deviceSns throws, sns still holds the active account added above.
    std::function<QCoro::Task<>()> list = [this, &sns]() -> QCoro::Task<> {
        for (const QString& sn : deviceSns()) {
            if (!sns.contains(sn)) sns.append(sn);
        }
        co_return;
    };
    auto listStep = wipeStep(QStringLiteral("list accounts"), list);
    co_await listStep;
    if (!self || !session) co_return;
    // Device steps run once with the whole list of accounts; the account steps below run once per
    // sn.
    for (const auto& device : session->hooks().wipeDevice()) {
        std::function<QCoro::Task<>()> run = [&device, sns, keepWallets] { return device.run(sns, keepWallets); };
        auto step = wipeStep(device.label, run);
        co_await step;
        if (!self || !session) co_return;
    }
    for (const QString& sn : std::as_const(sns)) {
        for (const auto& acc : session->hooks().wipeAccount()) {
            std::function<QCoro::Task<>()> run = [&acc, sn] { return acc.run(sn); };
            auto step = wipeStep(acc.label + QLatin1Char(' ') + sn, run);
            co_await step;
            if (!self || !session) co_return;
        }
    }
    if (AppLockService* lock = session->appLock()) {
        auto reset = lock->reset();
        co_await reset;
        if (!self || !session) co_return;
    }
    if (m_authenticator) {
        auto clear = m_authenticator->clear();
        co_await clear;
        if (!self || !session) co_return;
    }
    if (m_signKeys) {
        auto clear = m_signKeys->clear();
        co_await clear;
        if (!self || !session) co_return;
    }
    if (SqliteLocalDatabase* db = session->db()) db->clearAllUserSafe();
    auto reset = session->initData(session->unlocking().get());
    co_await reset;
}

}  // namespace zk
