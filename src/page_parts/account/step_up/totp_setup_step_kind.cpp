/*
 * Fetches a new authenticator secret when the step is added or refreshed, and marks the step done
 * without a post of its own.
 */
#include "page_parts/account/step_up/totp_setup_step_kind.h"

#include "page_parts/account/step_up/validate_controller.h"

namespace zk {

QStringList TotpSetupStepKind::names() const { return {verify_name::authenticator}; }

// Every build of the step shows a fresh secret.
void TotpSetupStepKind::added(const QString&) { refresh(); }

// True tells nextOrSubmit that the press is dealt with, so submitStep is not launched.
bool TotpSetupStepKind::pressChecked(const QString& name) {
    host().setStepFinish(name);
    dialog().tabAnimateTo();
    return true;
}

void TotpSetupStepKind::refresh() {
    dialog().launch(fetch());
}

QCoro::Task<> TotpSetupStepKind::fetch() {
    if (host().gone()) co_return;
    const QPointer<ValidateController> self(&dialog());
    auto fetching = host().ports().generateTotp(dialog().account());
    const Reply<TotpInfo> reply = co_await fetching;
    // A reply without a value leaves the info already shown in place.
    if (!self || host().gone() || !reply.value) co_return;
    m_info.set(*reply.value);
}

void TotpSetupStepKind::finish() {
    if (host().gone()) return;
    host().setStepFinish(verify_name::authenticator);
    dialog().tabAnimateTo();
}

}  // namespace zk
