// The device step: this device signs the plan's challenge with its key, or,
// while it is not trusted, another device of the account approves (a request,
// a countdown, a watch every second); the user may skip it for the other
// steps. Sign-ins by OAuth or wallet sign it without a press when the key is
// usable.
#pragma once

#include "core/rx.h"
#include "page_parts/account/step_up/validate_step_kind.h"

#include <memory>

namespace zk {

class OneShotTimer;
class PeriodicTimer;

class DeviceStepKind : public ValidateStepKind {
public:
    static constexpr int kApprovalTtlDefault = 90;
    static constexpr qint64 kKeyRecheckDelayMs = 2000;
    static constexpr int kMaxKeyRechecks = 3;
    // The least pause between two watch requests of one approval.
    static constexpr qint64 kWatchSpacingMs = 1000;

    explicit DeviceStepKind(ValidateStepHost& host);
    ~DeviceStepKind() override;

    QStringList names() const override;
    void planRead(const SbsvInfo& plan) override;
    QCoro::Task<std::optional<QString>> value(QString name, QString passwordHash) override;
    bool showTxRejected(const QString& text) override;
    bool pressChecked(const QString& name) override;
    void refused(const QString& name, const Result& reply, bool withPlan) override;
    void reset() override;
    void close() override;

    const Rx<bool>& trusted() const { return m_trusted; }
    const Rx<bool>& keyUnavailable() const { return m_keyUnavailable; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<QString>& approvalId() const { return m_approvalId; }
    const Rx<bool>& approvalWaiting() const { return m_approvalWaiting; }
    const Rx<bool>& approvalPushed() const { return m_approvalPushed; }
    const Rx<int>& approvalSeconds() const { return m_approvalSeconds; }
    const Rx<QString>& label() const { return m_label; }
    bool fallbackUsed() const { return m_fallbackUsed; }
    bool autoSignTried() const { return m_autoSignTried; }

    void loadLabel();
    QCoro::Task<> loadLabelTask();
    bool fallbackOnKeyUnavailable() const;
    void requestApproval();
    QCoro::Task<> requestApprovalTask();
    void skip();
    QCoro::Task<> skipTask();
    void maybeAutoSign();
    QCoro::Task<> autoSignTask();

private:
    QCoro::Task<> verifyLocalKey();
    void markKeyUnavailable(bool force = false);
    void keyAvailableAgain();
    void scheduleWatch(qint64 delayMs);
    QCoro::Task<> watchOnce();
    void startCountdown();
    void startCooldown();
    void stopApprovalPolling();

    Rx<bool> m_trusted{false};
    Rx<bool> m_keyUnavailable{false};
    Rx<QString> m_error;
    Rx<QString> m_label;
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
    bool m_autoSignTried = false;
};

}  // namespace zk
