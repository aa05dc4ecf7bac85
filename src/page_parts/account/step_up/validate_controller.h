// The controller of the step-up dialog: turns a verification plan into steps,
// collects each step's answer, posts it to the sensitive call's own path with
// the call's body, merges the plans later replies carry, restarts once when
// the verification expired, and hands the outcome to the caller's callbacks.
// Each kind of step (captcha, device, typed inputs, authenticator set-up,
// wallet) is a ValidateStepKind of its own that the controller hands its steps
// to; the dialog's view only reads the state and calls the intents.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/account/step_up/sbsv_info.h"
#include "page_parts/account/step_up/captcha_step_kind.h"
#include "page_parts/account/step_up/device_step_kind.h"
#include "page_parts/account/step_up/text_step_kind.h"
#include "page_parts/account/step_up/totp_setup_step_kind.h"
#include "page_parts/account/step_up/validate_step_kind.h"
#include "page_parts/account/step_up/wallet_step_kind.h"
#include "services/account/step_up/step_up_ports.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/account/step_up/validate_type.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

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
    // An answer that may have carried out the call went out and got no answer
    // (StepUpRequest::onUnknown).
    std::function<void(const Result& reply)> onUnknown;
    // Further entries of the last post; none cancels. May throw StepUpAbort.
    std::function<QCoro::Task<std::optional<Json>>()> finalParams;
    std::function<void()> onBeforeSubmit;
    std::function<void()> onRestart;
    // Closes the dialog that shows the controller (before any outcome callback).
    std::function<void()> closeDialog;
    // The wallet step offers exactly these when given.
    std::optional<WalletSignSources> walletSign;
    // Loads the account's sources when none were given (none: the ports' walletSources).
    WalletSignState::Loader walletSignLoader;
};

class AvatarController;

class ValidateController : public BaseController, private ValidateStepHost {
    Q_OBJECT
public:
    static constexpr int kApprovalTtlDefault = DeviceStepKind::kApprovalTtlDefault;
    static constexpr qint64 kKeyRecheckDelayMs = DeviceStepKind::kKeyRecheckDelayMs;
    static constexpr int kMaxKeyRechecks = DeviceStepKind::kMaxKeyRechecks;
    // The least pause between two watch requests of one approval.
    static constexpr qint64 kWatchSpacingMs = DeviceStepKind::kWatchSpacingMs;

    // ports: completed (StepUpPorts::completed) here.
    ValidateController(ValidateArgs args, StepUpPorts ports, QObject* parent = nullptr);
    ~ValidateController() override;

    // Reads the account, builds the first steps (fetching a captcha when the
    // plan asks for one). Throws ModelTypeError for an "account" that is no text.
    void onInit() override;
    // Stops polling and timers; replies that arrive later run no callback.
    void onClose() override;
    // The dialog went away without an outcome. With no answer out the
    // controller closes. With one out it waits: that answer still settles the
    // outcome (accepted, refused, or unknown when none comes back) and reaches
    // the callbacks, then the controller closes and answerBack fires.
    void dismiss();
    bool dismissed() const { return m_dismissed; }
    // True while an answer is out to the server: the dialog holds still.
    const Rx<bool>& posting() const { return m_posting; }
    // Fires when the last answer out has come back (shared: it outlives the controller).
    std::shared_ptr<FlightSignal> answerBack() const { return m_answerBack; }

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
    bool hasStep(const QString& name) const;
    // The plan's account sn, else the signed-in account's.
    QString planSn() const;
    // The kind of step K this dialog runs (for the views of kinds added later).
    template <typename K>
    K* stepKind() const {
        for (const auto& k : m_kinds)
            if (auto* found = dynamic_cast<K*>(k.get())) return found;
        return nullptr;
    }

    // Inputs the view binds both ways.
    Rx<QString>& passwordText() { return m_texts->passwordText(); }
    Rx<QString>& tradingText() { return m_texts->tradingText(); }
    Rx<QString>& emailCodeText() { return m_texts->emailCodeText(); }
    Rx<QString>& smsCodeText() { return m_texts->smsCodeText(); }
    Rx<QString>& totpCodeText() { return m_texts->totpCodeText(); }
    QSet<QString>& unreachableChannels() { return m_texts->unreachableChannels(); }

    // The signed-in account's avatar beside the plan's steps, held while the
    // dialog is open (null once it closed).
    AvatarController* avatar() const { return m_avatar.get(); }

    // Captcha.
    const Rx<int>& captchaType() const { return m_captcha->type(); }
    const Rx<QList<QByteArray>>& captchaImages() const { return m_captcha->images(); }
    const Rx<Json>& captchaMeta() const { return m_captcha->meta(); }
    void setCaptchaResetHook(std::function<void()> hook) { m_captcha->setResetHook(std::move(hook)); }
    void refreshCaptcha() { m_captcha->refresh(); }
    // The answer: one offset (slider) or the tapped points.
    void sbsvCaptcha(QList<double> points) { m_captcha->answer(std::move(points)); }

    // Authenticator set-up.
    const Rx<TotpInfo>& totpInfo() const { return m_totp->info(); }
    void refreshOtp() { m_totp->refresh(); }
    // The user added the secret (here or to another app): on to the code step.
    void totpFinish() { m_totp->finish(); }

    // Device step.
    const Rx<bool>& deviceTrusted() const { return m_device->trusted(); }
    const Rx<bool>& keyUnavailable() const { return m_device->keyUnavailable(); }
    const Rx<QString>& deviceError() const { return m_device->error(); }
    const Rx<QString>& approvalId() const { return m_device->approvalId(); }
    const Rx<bool>& approvalWaiting() const { return m_device->approvalWaiting(); }
    const Rx<bool>& approvalPushed() const { return m_device->approvalPushed(); }
    const Rx<int>& approvalSeconds() const { return m_device->approvalSeconds(); }
    bool fallbackUsed() const { return m_device->fallbackUsed(); }
    const Rx<QString>& deviceLabel() const { return m_device->label(); }
    // Fills deviceLabel; any failure leaves it empty.
    void loadDeviceLabel() { m_device->loadLabel(); }
    QCoro::Task<> loadDeviceLabelTask() { return m_device->loadLabelTask(); }
    // Skipping the device step is a way out while the key is unavailable.
    bool fallbackOnKeyUnavailable() const { return m_device->fallbackOnKeyUnavailable(); }
    void requestTrustApproval() { m_device->requestApproval(); }
    void skipDeviceAuth() { m_device->skip(); }

    // Plan, summary and lock.
    bool txRejected() const { return step_up::txRejected(m_sbsv, m_args.txGuard); }
    std::optional<TxSummary> shownTx() const { return step_up::shownTx(m_sbsv, m_args.txGuard); }
    const Rx<qint64>& lockUntil() const { return m_lockUntil; }
    const Rx<QString>& lockMessage() const { return m_lockMessage; }
    const step_up::StepUpLock& lock() const { return m_lock; }
    bool lockNoticeFor(const QString& name) const;
    bool lockedFor(const QString& name) const;
    // The lock's end as the notice shows it ("yyyy-MM-dd HH:mm", local time).
    QString lockUntilText() const;

    // Wallet step.
    const WalletSignState& walletSign() const { return m_wallet->state(); }
    void submitWalletSign(WalletSignSourcePtr source) { m_wallet->submit(std::move(source)); }
    QCoro::Task<> submitWalletSignTask(WalletSignSourcePtr source) { return m_wallet->submitTask(std::move(source)); }
    void retryWalletSignSources() { m_wallet->retry(); }

    // The channels a code step offers now.
    QList<SendChannel> channelsFor(const QString& stepName) const;

    // Once shown: a sign-in by OAuth or wallet signs its device step without a
    // press when this device holds a usable key.
    void maybeAutoSign() { m_device->maybeAutoSign(); }
    QCoro::Task<> autoSignTask() { return m_device->autoSignTask(); }
    bool autoSignTried() const { return m_device->autoSignTried(); }

    // The main button.
    void nextOrSubmit();
    // Moves on by one tab when the shown step is done.
    void tabAnimateTo();
    void selectStep(int index);

    // Awaitable forms of the intents, for the intents and tests.
    QCoro::Task<> submitStep(QString name);
    QCoro::Task<> restartFromFirst(Result result);
    QCoro::Task<> requestApprovalTask() { return m_device->requestApprovalTask(); }
    QCoro::Task<> skipDeviceTask() { return m_device->skipTask(); }
    QCoro::Task<> captchaTask(QList<double> points) { return m_captcha->answerTask(std::move(points)); }

    // The step-post body of a step, or none when it cannot be answered now.
    QCoro::Task<std::optional<Json>> getParams(QString name);

private:
    // What the kinds it makes reach beyond the public state and intents.
    ValidateController& dialog() override { return *this; }
    const StepUpPorts& ports() const override { return m_ports; }
    bool gone() const override;
    void replacePlan(const SbsvInfo& plan) override { m_sbsv = plan; }

    void toast(const QString& text, MessageType type = MessageType::fail) const;
    qint64 nowMs() const;
    // The kind that answers the step; null for one without a kind ("skipdevice").
    ValidateStepKind* kindOf(const QString& name) const;

    // Steps.
    // Marks every step of that name done and recounts the finished ones.
    void setStepFinish(const QString& name) override;
    void buildInitialSteps();
    void addValidateStep(const SbsvInfo& plan) override;
    void rebuildStepsFrom(const SbsvInfo& plan) override;
    void syncOperateLabel() override;
    bool isFinalStep(const QString& name) const override;
    void stepPassed(const QString& name) override;
    QString shownStepName() const;

    // Plans and locks.
    SbsvInfo mergePlan(const Json& map, const QString& key, const QString& message) override;
    void planRead(const SbsvInfo& plan);
    void applyLock(qint64 until, const QString& key, const QString& message = {}) override;
    bool rejectTx(const QString& name);

    // Posts one answer to the call's path and gives its reply, while the
    // dialog is up. mayComplete: the server may carry the call out on this
    // answer (the last step, a restart, the captcha or device skip that may end
    // it), so a reply without an outcome is said as unknown. None when the
    // controller closed meanwhile, when the dialog was dismissed meanwhile (the
    // reply then settled the outcome here), or when the outcome is unknown.
    QCoro::Task<std::optional<Result>> postAnswer(Json body, bool mayComplete, bool withBlobs) override;
    void settleDismissed(const Result& reply, bool mayComplete, bool withBlobs);

    // Outcomes.
    void finish(const Result& reply, bool withBlobs) override;
    void unknown(const Result& reply);
    void abort(const Result& result) override;
    void closeDialog();
    void afterTrip();
    void resetForRestart();

    ValidateArgs m_args;
    StepUpPorts m_ports;
    SbsvInfo m_sbsv;
    QString m_account;
    bool m_outcomeGiven = false;
    bool m_dismissed = false;
    int m_postsOut = 0;
    Rx<bool> m_posting{false};
    std::shared_ptr<FlightSignal> m_answerBack = std::make_shared<FlightSignal>();

    Rx<QList<ValidateStep>> m_steps;
    Rx<int> m_stepIndex{0};
    Rx<int> m_finished{0};
    Rx<QString> m_operateLabel;
    Rx<bool> m_restarting{false};
    int m_restartCount = 0;
    std::optional<Json> m_finalParamsValue;

    step_up::StepUpLock m_lock;
    Rx<qint64> m_lockUntil{0};
    Rx<QString> m_lockMessage;

    // Every kind, in the order they hear of plans, resets and the close.
    std::vector<std::unique_ptr<ValidateStepKind>> m_kinds;
    std::unique_ptr<AvatarController> m_avatar;
    CaptchaStepKind* m_captcha = nullptr;
    DeviceStepKind* m_device = nullptr;
    TextStepKind* m_texts = nullptr;
    TotpSetupStepKind* m_totp = nullptr;
    WalletStepKind* m_wallet = nullptr;
};

}  // namespace zk
