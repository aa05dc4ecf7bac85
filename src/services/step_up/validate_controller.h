// The controller of the step-up dialog: turns a verification plan into steps,
// collects each step's answer, posts it to the sensitive call's own path with
// the call's body, merges the plans later replies carry, restarts once when
// the verification expired, and hands the outcome to the caller's callbacks.
// Device approvals, the captcha and the authenticator set-up are driven here
// too; the dialog's view only reads the state and calls the intents.
#pragma once

#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/step_up/sbsv_info.h"
#include "services/step_up/step_up_ports.h"
#include "services/step_up/step_up_rules.h"
#include "services/step_up/validate_type.h"
#include "services/step_up/wallet_sign_state.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class OneShotTimer;
class PeriodicTimer;

struct ValidateStep {
    QString name;  // a verify_name
    bool done = false;
    bool operator==(const ValidateStep&) const = default;
};

struct ValidateArgs {
    QString apiPath;
    Json baseParams = Json::object();
    SbsvInfo sbsv;
    ValidateType validType = ValidateType::verifyUserSafe;
    bool binding = true;
    QStringList businessKeys;
    step_up::TxGuard txGuard;

    std::function<void(const Json& value)> onFinish;
    std::function<void(const QList<QByteArray>& blobs)> onFinishBlobs;
    std::function<void(const Result& failure)> onBusinessError;
    // Further entries of the last post; none cancels. May throw StepUpAbort.
    std::function<QCoro::Task<std::optional<Json>>()> finalParams;
    std::function<void()> onBeforeSubmit;
    std::function<void()> onRestart;
    // Closes the dialog that shows the controller (before any outcome callback).
    std::function<void()> closeDialog;
    // The wallet step offers exactly these when given.
    std::optional<WalletSignSources> walletSign;
    // Loads the account's sources when none were given (tests).
    WalletSignState::Loader walletSignLoader;
};

class ValidateController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kApprovalTtlDefault = 90;
    static constexpr qint64 kKeyRecheckDelayMs = 2000;
    static constexpr int kMaxKeyRechecks = 3;
    // The least pause between two watch requests of one approval.
    static constexpr qint64 kWatchSpacingMs = 1000;

    ValidateController(ValidateArgs args, StepUpPorts ports, QObject* parent = nullptr);
    ~ValidateController() override;

    // Reads the account, builds the first steps (fetching a captcha when the
    // plan asks for one). Throws ModelTypeError for an "account" that is no text.
    void onInit() override;
    // Stops polling and timers; replies that arrive later run no callback.
    void onClose() override;

    // State the view reads.
    const Rx<QList<ValidateStep>>& stepList() const { return m_steps; }
    const Rx<int>& stepIndex() const { return m_stepIndex; }
    const Rx<int>& finishedCount() const { return m_finished; }
    const Rx<QString>& operateLabel() const { return m_operateLabel; }
    const Rx<bool>& restarting() const { return m_restarting; }
    const SbsvInfo& sbsv() const { return m_sbsv; }
    const QString& account() const { return m_account; }
    const ValidateArgs& args() const { return m_args; }
    const Json& baseParams() const { return m_args.baseParams; }
    // The plan's account sn, else the signed-in account's.
    QString planSn() const;
    // Inputs the view binds both ways.
    Rx<QString>& passwordText() { return m_passwordText; }
    Rx<QString>& tradingText() { return m_tradingText; }
    Rx<QString>& emailCodeText() { return m_emailCodeText; }
    Rx<QString>& smsCodeText() { return m_smsCodeText; }
    Rx<QString>& totpCodeText() { return m_totpCodeText; }
    QSet<QString>& unreachableChannels() { return m_unreachable; }

    // Captcha.
    const Rx<int>& captchaType() const { return m_captchaType; }
    const Rx<QList<QByteArray>>& captchaImages() const { return m_captchaImages; }
    const Rx<Json>& captchaMeta() const { return m_captchaMeta; }
    void setCaptchaResetHook(std::function<void()> hook) { m_captchaReset = std::move(hook); }
    void refreshCaptcha();
    // The answer: one offset (slider) or the tapped points.
    void sbsvCaptcha(QList<double> points);

    // Authenticator set-up.
    const Rx<TotpInfo>& totpInfo() const { return m_totpInfo; }
    void refreshOtp();
    // The user added the secret (here or to another app): on to the code step.
    void totpFinish();

    // Device step.
    const Rx<bool>& deviceTrusted() const { return m_deviceTrusted; }
    const Rx<bool>& keyUnavailable() const { return m_keyUnavailable; }
    const Rx<QString>& deviceError() const { return m_deviceError; }
    const Rx<QString>& approvalId() const { return m_approvalId; }
    const Rx<bool>& approvalWaiting() const { return m_approvalWaiting; }
    const Rx<bool>& approvalPushed() const { return m_approvalPushed; }
    const Rx<int>& approvalSeconds() const { return m_approvalSeconds; }
    bool fallbackUsed() const { return m_fallbackUsed; }
    const Rx<QString>& deviceLabel() const { return m_deviceLabel; }
    // Fills deviceLabel; any failure leaves it empty.
    void loadDeviceLabel();
    QCoro::Task<> loadDeviceLabelTask();
    // Skipping the device step is a way out while the key is unavailable.
    bool fallbackOnKeyUnavailable() const;
    void requestTrustApproval();
    void skipDeviceAuth();

    // Plan, summary and lock.
    bool txRejected() const { return step_up::txRejected(m_sbsv, m_args.txGuard); }
    std::optional<TxSummary> shownTx() const { return step_up::shownTx(m_sbsv, m_args.txGuard); }
    const Rx<qint64>& lockUntil() const { return m_lockUntil; }
    const Rx<QString>& lockMessage() const { return m_lockMessage; }
    const step_up::StepUpLock& lock() const { return m_lock; }
    bool lockNoticeFor(const QString& name) const;
    bool lockedFor(const QString& name) const;

    // Wallet step.
    const WalletSignState& walletSign() const { return m_wallet; }
    void submitWalletSign(WalletSignSourcePtr source);
    QCoro::Task<> submitWalletSignTask(WalletSignSourcePtr source);
    void retryWalletSignSources() {
        if (!gone()) m_wallet.retry(m_args.validType);
    }

    // The channels a code step offers now.
    QList<SendChannel> channelsFor(const QString& stepName) const;

    // Once shown: a sign-in by OAuth or wallet signs its device step without a
    // press when this device holds a usable key.
    void maybeAutoSign();
    QCoro::Task<> autoSignTask();
    bool autoSignTried() const { return m_autoSignTried; }

    // The main button.
    void nextOrSubmit();
    // Moves on by one tab when the shown step is done.
    void tabAnimateTo();
    void selectStep(int index);

    // Awaitable forms of the intents, for the intents and tests.
    QCoro::Task<> submitStep(QString name);
    QCoro::Task<> restartFromFirst(Result result);
    QCoro::Task<> requestApprovalTask();
    QCoro::Task<> skipDeviceTask();
    QCoro::Task<> captchaTask(QList<double> points);

    // The step-post body of a step, or none when it cannot be answered now.
    QCoro::Task<std::optional<Json>> getParams(QString name);

private:
    bool gone() const;
    QString tr(const QString& key) const;
    void toast(const QString& text, MessageType type = MessageType::fail) const;
    qint64 nowMs() const;

    // Steps.
    // Marks every step of that name done and recounts the finished ones.
    void setStepFinish(const QString& name);
    void buildInitialSteps();
    void addValidateStep(const SbsvInfo& plan);
    void rebuildStepsFrom(const SbsvInfo& plan);
    void syncOperateLabel();
    bool isFinalStep(const QString& name) const;
    void stepPassed(const QString& name);
    QString shownStepName() const;
    bool hasStep(const QString& name) const;

    // Plans and locks.
    SbsvInfo mergeSbsv(const Json& map, const QString& key, const QString& message);
    void applyLock(qint64 until, const QString& key, const QString& message = {});
    bool rejectTx(const QString& name);

    // Outcomes.
    void finish(const Result& reply, bool withBlobs);
    void abort(const Result& result);
    void closeDialog();
    void afterTrip();
    void wipeBlobs(const Result& reply) const;
    void resetForRestart();

    // Device.
    void applyTrusted(const SbsvInfo& plan);
    QCoro::Task<> verifyLocalKey();
    void markKeyUnavailable(bool force = false);
    void keyAvailableAgain();
    void scheduleWatch(qint64 delayMs);
    QCoro::Task<> watchOnce();
    void startCountdown();
    void startCooldown();
    void stopApprovalPolling();

    QCoro::Task<> fetchCaptcha();
    QCoro::Task<> fetchTotp();

    ValidateArgs m_args;
    StepUpPorts m_ports;
    SbsvInfo m_sbsv;
    QString m_account;
    bool m_outcomeGiven = false;

    Rx<QList<ValidateStep>> m_steps;
    Rx<int> m_stepIndex{0};
    Rx<int> m_finished{0};
    Rx<QString> m_operateLabel;
    Rx<bool> m_restarting{false};
    int m_restartCount = 0;
    std::optional<Json> m_finalParamsValue;
    bool m_captchaStarted = false;
    bool m_autoSignTried = false;

    Rx<QString> m_passwordText, m_tradingText, m_emailCodeText, m_smsCodeText, m_totpCodeText;
    QSet<QString> m_unreachable;

    Rx<int> m_captchaType{0};
    Rx<QList<QByteArray>> m_captchaImages;
    Rx<Json> m_captchaMeta{Json::object()};
    std::function<void()> m_captchaReset;

    Rx<TotpInfo> m_totpInfo;

    Rx<bool> m_deviceTrusted{false};
    Rx<bool> m_keyUnavailable{false};
    Rx<QString> m_deviceError;
    Rx<QString> m_deviceLabel;
    Rx<QString> m_approvalId;
    Rx<bool> m_approvalWaiting{false};
    Rx<bool> m_approvalPushed{true};
    Rx<int> m_approvalSeconds{0};
    QString m_approvalSignature;
    std::unique_ptr<PeriodicTimer> m_approvalTimer;
    std::unique_ptr<OneShotTimer> m_watchTimer;
    std::unique_ptr<OneShotTimer> m_keyRecheckTimer;
    int m_keyRechecks = 0;
    bool m_fallbackUsed = false;

    WalletSignState m_wallet;

    step_up::StepUpLock m_lock;
    Rx<qint64> m_lockUntil{0};
    Rx<QString> m_lockMessage;
};

}  // namespace zk
