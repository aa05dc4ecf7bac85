/*
 * Sets the page title, asks in the background for an answer that only feeds a hint, and keeps the
 * way on shut until the risks are acknowledged.
 */
#include "features/wallet/setup/wallet_soft_intro_controller.h"

#include "core/translator.h"
#include "layout/page_chrome.h"

#include <QPointer>

namespace zk {

WalletSoftIntroController::WalletSoftIntroController(WalletSetupDeps deps, QObject* parent)
    : WalletFlowController(WalletPageKind::softIntro, std::move(deps), {}, parent) {}

void WalletSoftIntroController::onInit() {
    WalletFlowController::onInit();
    if (PageChrome* chrome = this->chrome()) {
        chrome->enterPage();
        chrome->setTitle(zk::tr(QStringLiteral("wallet_soft_enable")));
    }
}

void WalletSoftIntroController::start() { launch(loadRegistered()); }

QCoro::Task<> WalletSoftIntroController::loadRegistered() {
    if (!deps().hasRegistered) co_return;
    QPointer<WalletSoftIntroController> self(this);
    std::optional<bool> registered;
    try {
        auto asking = deps().hasRegistered(sn());
        registered = co_await asking;
    } catch (...) {
        co_return;  // the hint stays hidden
    }
    // The controller may be destroyed or closed during the await, so self is tested before any
    // member is touched.
    if (!self || closed() || !registered) co_return;
    m_hasRegistered.set(*registered);
}

void WalletSoftIntroController::open(RouteId id) {
    // Without the acknowledgement the call does nothing; with it, riskAccepted travels along in
    // the route's arguments.
    if (!m_riskAck.get() || !deps().go) return;
    deps().go(id, QVariantMap{{QStringLiteral("riskAccepted"), true}});
}

}  // namespace zk
