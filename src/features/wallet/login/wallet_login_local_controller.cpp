/*
 * Runs a local wallet login from a button press to its end: it reserves a staging entry, lets the
 * setup page fill a session, then passes that session to the login flow. The page may vanish at
 * any await, so what is needed afterwards is copied to locals first. A staging entry that never
 * reaches the flow is discarded here.
 */
#include "features/wallet/login/wallet_login_local_controller.h"

#include "core/translator.h"

#include <QDebug>
#include <QPointer>

#include <typeinfo>

namespace zk {

WalletLoginLocalController::WalletLoginLocalController(WalletLoginLocalDeps deps)
    : GuideLayoutController({}, deps.loginGate, deps.shell), m_deps(std::move(deps)) {}

WalletLoginLocalController::~WalletLoginLocalController() = default;

void WalletLoginLocalController::onInit() {
    GuideLayoutController::onInit();
    if (!m_deps.openSetup)
        m_deps.openSetup = [](QString, WalletPreloginHandoffPtr) -> QCoro::Task<WalletPreloginSessionPtr> {
            co_return WalletPreloginSessionPtr{};
        };
    if (!m_deps.say) m_deps.say = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    updateTitle(zk::tr(QStringLiteral("wallet_login_local_title")));
}

// Created on first use and then kept. The page's stash is used only when the hooks bring none of
// their own.
WalletLoginFlow& WalletLoginLocalController::flow() {
    if (!m_flow) {
        WalletLoginHooks hooks = m_deps.flow;
        if (!hooks.stash) hooks.stash = m_deps.stash;
        m_flow = std::make_unique<WalletLoginFlow>(hooks);
    }
    return *m_flow;
}

void WalletLoginLocalController::start(const QString& mode) { launch(startTask(mode)); }

QCoro::Task<> WalletLoginLocalController::startTask(QString mode) {
    if (m_busy.get() || isClosed()) co_return;
    m_busy.set(true);
    QPointer<WalletLoginLocalController> self(this);
    // Taken now: the page may go away while the setup page or the login runs.
    WalletPreloginStash* stash = m_deps.stash;
    const auto say = m_deps.say;
    const auto openSetup = m_deps.openSetup;
    QString staging;
    bool handedOver = false;
    bool failed = false;
    try {
        if (!stash) throw WalletException(WalletError::unsupported);
        auto reserving = stash->newStagingSn();
        staging = co_await reserving;
        auto handoff = std::make_shared<WalletPreloginHandoff>();
        handoff->stagingSn = staging;
        auto opening = openSetup(mode, handoff);
        WalletPreloginSessionPtr session = co_await opening;
        // Only the very session the setup page left in the handoff's slot goes on, and only while
        // this controller lives. A different one is wiped along with the slot's.
        if (!session || session != handoff->slot || !self) {
            // Left, or handed back something else: nothing of it may linger.
            if (handoff->slot) handoff->slot->wipe();
            if (session && session != handoff->slot) session->wipe();
            auto discarding = stash->discard(staging);
            co_await discarding;
        } else {
            // Set before the flow starts, so that an exception from it does not make the cleanup
            // below discard an entry already handed over.
            handedOver = true;
            auto running = self->flow().runLocal(session);
            co_await running;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "walletlogin: local start failed" << typeid(e).name();
        // Only noted here, because co_await is not allowed inside a catch handler.
        failed = true;
    }
    if (failed) {
        if (!staging.isEmpty() && !handedOver && stash) {
            // A failing discard is swallowed so that the message still appears and busy is still
            // cleared.
            try {
                auto discarding = stash->discard(staging);
                co_await discarding;
            } catch (...) {
            }
        }
        say(zk::tr(QStringLiteral("wallet_login_failed")), MessageType::fail);
    }
    if (self && !self->isClosed()) self->m_busy.set(false);
}

}  // namespace zk
