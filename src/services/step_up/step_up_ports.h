// What the step-up controller reaches outside itself, as function hooks: each
// one left empty is filled from the registered services when the controller
// starts (fromRegistry), so tests hand in fakes.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/reply.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "models/account/totp_info.h"
#include "models/step_up/step_up_records.h"
#include "services/sign_keys/sign_key_store.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {

struct StepUpPorts {
    // Posts a body to a sensitive call's own path (not silent).
    std::function<QCoro::Task<Result>(QString path, Json body)> post;
    std::function<QCoro::Task<Reply<ApprovalTicket>>(QString account)> requestApproval;
    std::function<QCoro::Task<Reply<ApprovalWatch>>(QString id, QString account)> approveWatch;
    std::function<QCoro::Task<Reply<CaptchaChallenge>>(Json request)> generateCaptcha;
    std::function<QCoro::Task<Reply<TotpInfo>>(QString account)> generateTotp;
    std::function<QCoro::Task<SignKeyState>(QString account, QString sn)> keyState;
    std::function<QCoro::Task<SignOutcome>(QString account, QString sn, QString text)> sign;
    // The account's password hash of a trimmed text under a salt.
    std::function<QCoro::Task<QString>(QString text, QString salt)> hashPassword;
    // The signed-in account's sn; "" when nobody is signed in.
    std::function<QString()> signedInSn;
    // The signed-in account has an authenticator or a wallet login bound, so
    // a plan can be answered without this device's key.
    std::function<bool()> signedInHasOtherFactor;
    // The text form of this device's description (start-up hands in the host's).
    std::function<QCoro::Task<QString>()> deviceInfo;
    // What the device step names this device by: its name, OS version and
    // model, the blank ones left out, joined by " · ".
    std::function<QCoro::Task<QString>()> deviceLabel;
    // Re-establishes this device's trust after a dialog that skipped the device step.
    std::function<QCoro::Task<>()> fallbackTrust;
    std::function<void(const QString& text, MessageType type)> toast;
    TimeSource time;

    // This with every empty hook filled from the registry (the account and
    // device repositories, the sign keys, the session, the trust service).
    StepUpPorts withDefaults() const;
};

// Thrown by a caller's final-entries hook to end the dialog with its result.
class StepUpAbort : public std::runtime_error {
public:
    explicit StepUpAbort(Result result) : std::runtime_error("step-up aborted"), m_result(std::move(result)) {}
    const Result& result() const { return m_result; }

private:
    Result m_result;
};

}  // namespace zk
