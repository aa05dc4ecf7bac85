// The server re-check that a biometric fallback requires before the lock
// screen lets the user in: the account must pass an off-device verification
// ("/user/applock-recheck", answered directly or through the step-up dialog).
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/result.h"
#include "services/account/authenticator/authenticator_account.h"
#include "services/account/step_up/step_up_request.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class AuthenticatorStore;
class Dialogs;
class ScreenUnlockSession;

enum class RecheckResult { ok, failed, cancelled, noAccount, noOffDeviceFactor, failLimit, totpOnDevice };

class AppLockRecheckRepository : public BaseRepository {
public:
    static constexpr const char* kPath = "/user/applock-recheck";
    using BaseRepository::BaseRepository;
    // Posts the path with an empty object body.
    QCoro::Task<Result> begin();
};

// One step-up dialog for the plan: re-posts path with data until the server
// accepts (the completion) or refuses with one of businessKeys
// (onBusinessError); completes when the dialog closes.
using RecheckStepUp = std::function<QCoro::Task<>(StepUpRequest, StepUpCompletion)>;

// What the re-check is built with; none of the pointers is owned.
struct AppLockRecheckDeps {
    // Posts the re-check.
    std::function<QCoro::Task<Result>()> begin;
    // Shows the step-up dialog; without one a plan cannot be answered (failed).
    RecheckStepUp stepUp;
    // The account the lock screen opens for; none: no account.
    ScreenUnlockSession* session = nullptr;
    // Whether the account's authenticator lives on this device; none: it may.
    AuthenticatorStore* authenticator = nullptr;
    // The wipe's confirmation; none: no wipe.
    Dialogs* dialogs = nullptr;
};

// The composition root makes one and hands it to the lock screen.
class AppLockRecheck {
public:
    static constexpr ValidateType kValidateType = ValidateType::verifyAppLock;
    static constexpr const char* kFailLimitKey = "verify.applock_fail_limit";
    static constexpr const char* kNoFactorKey = "verify.applock_no_offdevice_factor";

    using Begin = std::function<QCoro::Task<Result>()>;
    using StepUp = RecheckStepUp;

    explicit AppLockRecheck(AppLockRecheckDeps deps);
    // begin posts the re-check; stepUp shows the step-up dialog.
    explicit AppLockRecheck(Begin begin, StepUp stepUp = {});
    // The parts built after the re-check: the step-up dialog and the dialogs
    // (the window phase), the session and the authenticator (the same step).
    void setStepUp(StepUp stepUp) { m_deps.stepUp = std::move(stepUp); }
    void setSession(ScreenUnlockSession* session) { m_deps.session = session; }
    void setAuthenticator(AuthenticatorStore* store) { m_deps.authenticator = store; }
    void setDialogs(Dialogs* dialogs) { m_deps.dialogs = dialogs; }
    const AppLockRecheckDeps& deps() const { return m_deps; }
    // The post over a transport.
    static Begin beginOver(HttpProvider* provider);

    // coldStart: the lock screen was opened at start-up (the saved session is
    // peeked at rather than the signed-in flag read). Throws only what the
    // session or transport throw.
    QCoro::Task<RecheckResult> run(bool coldStart);
    // True when the account's TOTP may live on this device (also when that
    // cannot be told).
    QCoro::Task<bool> holdsLocalTotp() const;
    // Confirms, then deletes the app lock together with the local data; true
    // when confirmed.
    QCoro::Task<bool> wipe() const;

    // A failure's key as a final answer: the two business keys, else failed.
    static RecheckResult resultOfKey(const QString& key);
    // A plan still asks for an authenticator code ("totpcode" to do). A plan
    // without steps stands for the wallet signature alone.
    static bool planHasTotpStep(const Json& plan);

private:
    AppLockRecheckDeps m_deps;
};

// Lower case with every white space, punctuation and symbol character removed.
QString normalizeIssuerText(const QString& text);
// Whether an authenticator on this device holds the TOTP of account sn.
bool authenticatorHoldsAccountTotp(const QList<AuthenticatorAccount>& accounts, const QString& sn);

}  // namespace zk
