// The wallet-signature step: the user picks one of the offered sources, which
// signs the plan's wallet challenge. A passed wallet step of a wallet sign-in
// brings the rest of the sign-in's plan.
#pragma once

#include "page_parts/account/step_up/validate_step_kind.h"
#include "page_parts/account/step_up/wallet_sign_state.h"

namespace zk {

class WalletStepKind : public ValidateStepKind {
public:
    // Offers the caller's sources when it gave some, else the account's
    // (the caller's loader first, then the ports').
    explicit WalletStepKind(ValidateStepHost& host);

    QStringList names() const override;
    void added(const QString& name) override;
    bool keptOnRebuild(const QString& name, bool done) const override;
    QCoro::Task<std::optional<QString>> value(QString name, QString passwordHash) override;
    bool pressUnchecked(const QString& name, bool done) override;
    QCoro::Task<bool> passed(QString name, SbsvInfo plan) override;
    void refused(const QString& name, const Result& reply, bool withPlan) override;
    void reset() override;
    void close() override;

    const WalletSignState& state() const { return m_state; }
    void submit(WalletSignSourcePtr source);
    QCoro::Task<> submitTask(WalletSignSourcePtr source);
    void retry();

private:
    WalletSignState m_state;
};

}  // namespace zk
