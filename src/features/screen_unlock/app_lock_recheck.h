// The server re-check that a biometric fallback requires before the lock
// screen lets the user in: the account must pass an off-device verification
// ("/user/applock-recheck", answered directly or through the step-up dialog).
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/result.h"
#include "services/authenticator/authenticator_account.h"
#include "services/step_up/step_up_request.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

enum class RecheckResult { ok, failed, cancelled, noAccount, noOffDeviceFactor, failLimit, totpOnDevice };

class AppLockRecheckRepository : public BaseRepository {
public:
    static constexpr const char* kPath = "/user/applock-recheck";
    using BaseRepository::BaseRepository;
    // Posts the path with an empty object body.
    QCoro::Task<Result> begin();
};

// The composition root registers one; the lock screen finds it.
class AppLockRecheck {
public:
    static constexpr ValidateType kValidateType = ValidateType::verifyAppLock;
    static constexpr const char* kFailLimitKey = "verify.applock_fail_limit";
    static constexpr const char* kNoFactorKey = "verify.applock_no_offdevice_factor";

    using Begin = std::function<QCoro::Task<Result>()>;
    // One step-up dialog for the plan: re-posts path with data until the server
    // accepts (the completion) or refuses with one of businessKeys
    // (onBusinessError); completes when the dialog closes.
    using StepUp = std::function<QCoro::Task<>(StepUpRequest, StepUpCompletion)>;

    // begin posts the re-check; stepUp shows the step-up dialog. Without one
    // the registered StepUpVerifier answers a plan (failed only when there is none).
    explicit AppLockRecheck(Begin begin, StepUp stepUp = {});
    // Installs the step-up dialog (the composition root, once the window is up).
    void setStepUp(StepUp stepUp) { m_stepUp = std::move(stepUp); }
    // The post over a transport.
    static Begin beginOver(HttpProvider* provider);

    // coldStart: the lock screen was opened at start-up (the saved session is
    // peeked at rather than the signed-in flag read). Throws only what the
    // session or transport throw.
    QCoro::Task<RecheckResult> run(bool coldStart);
    // True when the account's TOTP may live on this device (also when that
    // cannot be told).
    static QCoro::Task<bool> localTotp();
    // Confirms, then deletes the app lock together with the local data; true
    // when confirmed.
    static QCoro::Task<bool> wipe();

    // A failure's key as a final answer: the two business keys, else failed.
    static RecheckResult resultOfKey(const QString& key);
    // A plan still asks for an authenticator code ("totpcode" to do). A plan
    // without steps stands for the wallet signature alone.
    static bool planHasTotpStep(const Json& plan);

private:
    Begin m_begin;
    StepUp m_stepUp;
};

// Lower case with every white space, punctuation and symbol character removed.
QString normalizeIssuerText(const QString& text);
// Whether an authenticator on this device holds the TOTP of account sn.
bool authenticatorHoldsAccountTotp(const QList<AuthenticatorAccount>& accounts, const QString& sn);

}  // namespace zk
