/*
 * Runs a two-step account set-up: next() moves from the password step to the code step once the
 * passwords agree and pass the rule, and its first call also launches refreshOtp() for a secret to
 * bind. submit() hashes the password, sends the hash with the typed code and, depending on the
 * reply, finishes, records a lock, or clears the code and fetches another secret. m_busy keeps
 * submissions from overlapping, m_fetch discards answers that were overtaken or arrive after
 * close, and bump() signals the page. Coroutines that touch members after an await hold a
 * QPointer, since the controller may be gone by then.
 */
#include "features/staff/sys_roles/account_setup_controller.h"

#include "core/net/response_code.h"
#include "core/text/core_util.h"
#include "core/translator.h"
#include "models/common/json_read.h"
#include "page_parts/staff/kit/one_time_secret.h"
#include "widgets/password_controller.h"

#include <QPointer>
#include <QRegularExpression>
#include <QtNumeric>

#include <algorithm>
#include <limits>

namespace zk {

AccountSetupController::AccountSetupController(AccountSetupDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // nowMs() dereferences the clock unchecked, so a missing one is replaced here.
    if (!m_deps.time.clock) m_deps.time.clock = &Clock::system();
}

AccountSetupController::~AccountSetupController() {
    OneTimeSecret::zeroFill(m_pwd);
    OneTimeSecret::zeroFill(m_confirm);
}

void AccountSetupController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("setup_title")));
}

void AccountSetupController::onClose() {
    clearSecretCopy();
    // Makes the ticket of a fetch still in flight stale, so that its secret is not stored after
    // the close.
    ++m_fetch;
    BaseController::onClose();
}

bool AccountSetupController::pwdOk(const QString& pwd, const QString& confirm) {
    return !passwordRuleError(pwd) && pwd == confirm;
}

bool AccountSetupController::codeOk(const QString& code) {
    const QString t = code.trimmed();
    return t.size() == 6 && CoreUtil::isVerifyCode(t);
}

// A lock message locks by itself, whatever the time. Otherwise the lock ends exactly at its
// second: with lockUntilSecs 100, nowMs 99999 is locked and 100000 is not.
bool AccountSetupController::setupLocked(const QString& lockMsg, qint64 lockUntilSecs, qint64 nowMs) {
    if (!lockMsg.isEmpty()) return true;
    qint64 untilMs = 0;
    // A product too large for milliseconds counts as a lock without end, one too far below zero as
    // no lock.
    if (qMulOverflow(lockUntilSecs, qint64(1000), &untilMs)) return lockUntilSecs > 0;
    return nowMs < untilMs;
}

QString AccountSetupController::groupSecret(const QString& secret) {
    QString out;
    // The last group may be shorter: "ABCDEFGHIJ" gives "ABCD EFGH IJ ", and the trim below takes
    // off the final space.
    for (qsizetype i = 0; i < secret.size(); i += 4) out += secret.mid(i, 4) + QLatin1Char(' ');
    return out.trimmed();
}

std::optional<QDateTime> AccountSetupController::deadline() const {
    const qint64 s = m_deps.deadline ? m_deps.deadline() : 0;
    if (s <= 0) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(s * 1000).toLocalTime();
}

void AccountSetupController::toggleObscure() {
    m_obscure = !m_obscure;
    bump();
}

void AccountSetupController::setPwd(const QString& text) {
    m_pwd = text;
    bump();
}

void AccountSetupController::setConfirm(const QString& text) {
    m_confirm = text;
    bump();
}

void AccountSetupController::next() {
    if (!pwdOk()) return;
    m_step = 1;
    bump();
    // Back and forth again keeps the secret.
    if (!m_totpStarted) {
        // Set before the launch, so going back and forth while the first fetch is in flight does
        // not start a second one.
        m_totpStarted = true;
        launch(refreshOtp());
    }
}

void AccountSetupController::back() {
    if (m_step == 0) return;
    m_step = 0;
    bump();
}

QCoro::Task<> AccountSetupController::refreshOtp() {
    if (!m_deps.generateTotp) co_return;
    // A later call raises m_fetch again, so when two fetches overlap only the later one may store
    // its answer.
    const quint64 ticket = ++m_fetch;
    QPointer<AccountSetupController> self(this);
    std::optional<TotpInfo> info = co_await m_deps.generateTotp();
    if (!self || ticket != m_fetch || !info) co_return;
    // Must come before the assignment: clearSecretCopy() reads the secret to clear from m_totp.
    clearSecretCopy();  // the old secret is dropped
    m_totp = std::move(info);
    bump();
}

QCoro::Task<> AccountSetupController::submit() {
    if (!canFinish() || !m_deps.hash || !m_deps.setup) co_return;
    QPointer<AccountSetupController> self(this);
    // Raised before the first await; canFinish() is false from here on, which turns away a second
    // submit().
    m_busy = true;
    bump();
    Result result;
    try {
        QString hash = co_await m_deps.hash(m_pwd);
        if (!self) co_return;
        result = co_await m_deps.setup(std::move(hash), m_code.value().trimmed());
    } catch (...) {
        // Gives the page back its button before the exception goes on to the caller; a destroyed
        // controller is left untouched.
        if (self) {
            m_busy = false;
            bump();
        }
        throw;
    }
    if (!self) co_return;
    m_busy = false;
    bump();
    if (result.isSuccess()) {
        clearSecretCopy();
        if (m_deps.finishSetup) co_await m_deps.finishSetup();
        co_return;
    }
    if (result.key() == setupLockedKey()) {
        // Stays 0 when the reply holds no usable "lockuntil". Negative values are clamped to 0,
        // and the upper bound of max / 1000 lets setupLocked() multiply by 1000 without overflow.
        qint64 until = 0;
        if (result.value() && result.value()->is_object()) {
            const auto it = result.value()->find("lockuntil");
            // Seconds beyond what milliseconds hold are a lock for as long as the clock can tell.
            if (it != result.value()->end())
                until = std::clamp<qint64>(json_read::truncatedNumber(*it).value_or(0), 0,
                                           std::numeric_limits<qint64>::max() / 1000);
        }
        // The message is kept just when there is no end time. With a time it must be empty, or
        // setupLocked() would go on answering true after the lock ran out.
        m_lockMsg = until < 1 ? result.message() : QString();
        m_lockUntil = until;
        bump();
        co_return;
    }
    bool ok = false;
    const long long code = result.code().toLongLong(&ok);
    if (ok && response_code::parseCode(code) == ResponseCode::verifyExpired) {
        m_code.clear();
        bump();
        co_await refreshOtp();
    }
}

void AccountSetupController::copySecret() {
    if (!m_totp || m_totp->secret.isEmpty() || !m_deps.copy) return;
    m_deps.copy(m_totp->secret);
}

QCoro::Task<bool> AccountSetupController::addLocal() {
    if (!m_totp || m_totp->url.isEmpty() || !m_deps.addLocal) co_return false;
    co_return co_await m_deps.addLocal(m_totp->url);
}

void AccountSetupController::requestAddLocal() {
    // The pointer is passed as a parameter, not captured: parameters are kept in the coroutine
    // frame, while captures would die with the temporary lambda at the first suspension.
    launch([](QPointer<AccountSetupController> self) -> QCoro::Task<> {
        if (self) co_await self->addLocal();
    }(this));
}

void AccountSetupController::clearSecretCopy() {
    // However it got to the clipboard: by the copy button or by hand, cleared
    // in time or given up on by the guard.
    if (m_totp && !m_totp->secret.isEmpty() && m_deps.clearCopy) m_deps.clearCopy(m_totp->secret);
}

void AccountSetupController::logout() {
    if (m_deps.logout) m_deps.logout();
}

}  // namespace zk
