// The first-login set-up of a staff account ("/account_setup"): a password of its own, then
// an authenticator bound with a fresh secret, sent in one call before the deadline.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/account/common/totp_info.h"
#include "widgets/text_controller.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct AccountSetupDeps {
    QString sn;                       // the signed-in account
    std::function<qint64()> deadline;  // seconds since the epoch; 0: none
    TimeSource time;
    std::function<QCoro::Task<QString>(QString plain)> hash;  // the session's password hasher
    std::function<QCoro::Task<Result>(QString hash, QString code)> setup;
    // A new secret and link from the server; none when the call failed (the transport said why).
    std::function<QCoro::Task<std::optional<TotpInfo>>()> generateTotp;
    std::function<QCoro::Task<>()> finishSetup;
    std::function<void()> logout;
    // Adds the link to the app's own authenticator; none when there is none here.
    std::function<QCoro::Task<bool>(QString url)> addLocal;
    // Copies the secret so that it does not stay on the clipboard; clearCopy
    // empties the clipboard at once when it still holds the secret.
    std::function<void(QString text)> copy;
    std::function<void(QString secret)> clearCopy;
};

class AccountSetupController : public BaseController {
    Q_OBJECT
public:
    static QString setupLockedKey() { return QStringLiteral("account.setup_locked"); }

    explicit AccountSetupController(AccountSetupDeps deps, QObject* parent = nullptr);
    ~AccountSetupController() override;

    void onInit() override;
    void onClose() override;

    // Rules.
    static bool pwdOk(const QString& pwd, const QString& confirm);
    static bool codeOk(const QString& code);
    static bool setupLocked(const QString& lockMsg, qint64 lockUntilSecs, qint64 nowMs);
    // Groups of four joined by single spaces.
    static QString groupSecret(const QString& secret);

    int step() const { return m_step; }
    bool busy() const { return m_busy; }
    bool obscure() const { return m_obscure; }
    void toggleObscure();
    const QString& pwd() const { return m_pwd; }
    const QString& confirm() const { return m_confirm; }
    void setPwd(const QString& text);
    void setConfirm(const QString& text);
    TextController& codeText() { return m_code; }
    qint64 lockUntil() const { return m_lockUntil; }
    const QString& lockMsg() const { return m_lockMsg; }
    std::optional<QDateTime> deadline() const;
    qint64 nowMs() const { return m_deps.time.clock->nowMs(); }
    bool pwdOk() const { return pwdOk(m_pwd, m_confirm); }
    bool codeOk() const { return codeOk(m_code.value()); }
    bool setupLocked() const { return setupLocked(m_lockMsg, m_lockUntil, nowMs()); }
    bool canFinish() const { return pwdOk() && codeOk() && !m_busy && !setupLocked(); }
    // The secret being bound; none before the first fetch answered.
    const std::optional<TotpInfo>& totp() const { return m_totp; }
    bool totpStarted() const { return m_totpStarted; }
    const QString& sn() const { return m_deps.sn; }
    // Bumped on every change the page shows.
    const Rx<quint64>& revision() const { return m_revision; }

    void next();
    void back();
    QCoro::Task<> submit();
    void requestSubmit() { launch(submit()); }
    QCoro::Task<> refreshOtp();
    void copySecret();
    QCoro::Task<bool> addLocal();
    void requestAddLocal();
    void logout();

private:
    void bump() { m_revision.set(m_revision.get() + 1); }
    // The clipboard loses the secret when it still holds it.
    void clearSecretCopy();

    AccountSetupDeps m_deps;
    int m_step = 0;
    bool m_busy = false;
    bool m_obscure = true;
    QString m_pwd;
    QString m_confirm;
    TextController m_code;
    qint64 m_lockUntil = 0;
    QString m_lockMsg;
    std::optional<TotpInfo> m_totp;
    bool m_totpStarted = false;
    quint64 m_fetch = 0;
    Rx<quint64> m_revision{0};
};

}  // namespace zk
