#include "page_parts/account/step_up/totp_setup_step_kind.h"

#include "page_parts/account/step_up/validate_controller.h"

namespace zk {

QStringList TotpSetupStepKind::names() const { return {verify_name::authenticator}; }

// Every build of the step shows a fresh secret.
void TotpSetupStepKind::added(const QString&) { refresh(); }

bool TotpSetupStepKind::pressChecked(const QString& name) {
    setStepFinish(name);
    tabAnimateTo();
    return true;
}

void TotpSetupStepKind::refresh() { launch(fetch()); }

QCoro::Task<> TotpSetupStepKind::fetch() {
    if (gone()) co_return;
    const QPointer<ValidateController> self = guard();
    auto fetching = ports().generateTotp(account());
    const Reply<TotpInfo> reply = co_await fetching;
    if (!self || gone() || !reply.value) co_return;
    m_info.set(*reply.value);
}

void TotpSetupStepKind::finish() {
    if (gone()) return;
    setStepFinish(verify_name::authenticator);
    tabAnimateTo();
}

}  // namespace zk
