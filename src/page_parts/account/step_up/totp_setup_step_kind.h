// The authenticator set-up step: a fresh secret each time a plan adds it; the
// user adds it here or in another app and moves on to the code step.
#pragma once

#include "core/rx.h"
#include "models/account/common/totp_info.h"
#include "page_parts/account/step_up/validate_step_kind.h"

namespace zk {

class TotpSetupStepKind : public ValidateStepKind {
public:
    using ValidateStepKind::ValidateStepKind;

    QStringList names() const override;
    void added(const QString& name) override;
    bool pressChecked(const QString& name) override;

    const Rx<TotpInfo>& info() const { return m_info; }
    void refresh();
    // The user added the secret: on to the code step.
    void finish();

private:
    QCoro::Task<> fetch();

    Rx<TotpInfo> m_info;
};

}  // namespace zk
