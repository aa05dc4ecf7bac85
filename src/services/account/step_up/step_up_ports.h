// What the step-up controller reaches outside itself, as function hooks. Start-up
// makes them over the session's services (stepUpPortsOver); tests hand in fakes.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/reply.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "models/account/common/totp_info.h"
#include "models/account/step_up/step_up_records.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "services/account/step_up/wallet_sign_source.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {

class AccountRepository;
class AuthService;
class DeviceRepository;
class SessionPassHasher;
class TrustDeviceService;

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
    // The signed-in account's wallet sources for the wallet step; throws
    // WalletSignSourcesUnavailable when they cannot be worked out.
    std::function<QCoro::Task<WalletSignSources>()> walletSources;
    std::function<void(const QString& text, MessageType type)> toast;
    TimeSource time;

    // This with every empty hook made harmless: the readings answer nothing
    // (no account, no other factor, no description), the trust step and the
    // wallet sources do nothing or fail, toasts go to the snackbar, and the
    // server and key hooks fail when called.
    StepUpPorts completed() const;
};

// The services the controller's ports are made over; one left null makes its
// hooks fail when called.
struct StepUpServices {
    AccountRepository* accounts = nullptr;  // step posts, captchas, authenticator secrets
    DeviceRepository* devices = nullptr;    // approvals by another device
    SignKeyStore* keys = nullptr;
    SessionPassHasher* hasher = nullptr;
    AuthService* auth = nullptr;          // the signed-in account and its other factors
    TrustDeviceService* trust = nullptr;  // this device's trust after a skipped device step
};

// The ports over services: the hooks given already has are kept, the rest are
// made over the services, then completed.
StepUpPorts stepUpPortsOver(const StepUpServices& services, StepUpPorts given = {});

// Thrown by a caller's final-entries hook to end the dialog with its result.
class StepUpAbort : public std::runtime_error {
public:
    explicit StepUpAbort(Result result) : std::runtime_error("step-up aborted"), m_result(std::move(result)) {}
    const Result& result() const { return m_result; }

private:
    Result m_result;
};

}  // namespace zk
