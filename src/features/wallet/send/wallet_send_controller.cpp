/*
 * Runs the send page by passing each intent to the part that owns the work and keeping for itself
 * the steps that need several parts at once. onInit() sets up the title, the chrome and the
 * auto-lock, then attaches the relay and launches load(). From the form, next() either hands over
 * to the external payer or checks the merchant target and has the signer prepare a plan, which
 * confirm() later takes by its serial. The parts share m_context, which holds the phase, the payer
 * and the busy flags that gate these steps. onClose() disposes the parts and locks the vault.
 */
#include "features/wallet/send/wallet_send_controller.h"

#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "platform/wallet_signer.h"
#include "services/wallet/state/wallet_auto_lock.h"
#include "features/wallet/send/wallet_send_ext.h"

#include <QPointer>

namespace zk {

namespace wallet_send_controller_detail {

// Turns a task with a result into the plain Task<> that launch() accepts. The inner task is a
// by-value parameter, so it lives in this coroutine's frame until it has finished.
template <typename T>
QCoro::Task<> dropResult(QCoro::Task<T> task) {
    co_await task;
}

}  // namespace wallet_send_controller_detail

// Each part keeps references to parts built before it, so the member order in the header must
// match: moved earlier, a part would dereference a still empty pointer. Parts built later are
// reached through lambdas, as with m_confirm in the payer's last callback, and these must not be
// called during construction.
WalletSendController::WalletSendController(WalletSendDeps deps, std::optional<WalletSendPreset> preset, QObject* parent)
    : BaseController(parent),
      m_context(std::move(deps), std::move(preset), this, [this] { return isClosed(); },
                [this](QCoro::Task<> task) { launch(std::move(task)); }),
      m_form(std::make_unique<WalletSendForm>(m_context)),
      m_relay(std::make_unique<WalletSendRelay>(m_context)),
      m_signer(std::make_unique<WalletSendSigner>(m_context, *m_form, *m_relay)),
      m_tracker(std::make_unique<WalletSendTracker>(m_context, *m_form, *m_signer, *m_relay, [this] { return load(); })),
      m_payer(std::make_unique<WalletSendPayer>(
          m_context, *m_form, *m_signer, *m_tracker, *m_relay, [this] { return load(); }, [this] { return canNext(); },
          [this] { m_confirm->offer(); })),
      m_loader(std::make_unique<WalletSendLoader>(m_context, *m_form, *m_tracker, *m_relay, *m_payer)),
      m_confirm(std::make_unique<WalletSendConfirm>(m_context, *m_form, *m_signer, *m_tracker, *m_payer, [this](bool external) {
          return external ? m_context.deps().showExtConfirm(this) : m_context.deps().showConfirm(this);
      })) {}

WalletSendController::~WalletSendController() = default;

void WalletSendController::onInit() {
    BaseController::onInit();
    (void)net();
    updateTitle(zk::tr(QStringLiteral("wallet_send")));
    if (deps().shell) m_chrome = deps().shell->pageChrome();
    if (m_chrome) {
        m_chrome->enterPage();
        m_chrome->setTitle(zk::tr(QStringLiteral("wallet_send")));
    }
    if (deps().lifecycle) {
        // The lock callback captures the vault pointer itself, so it does not reach through the
        // controller when it fires.
        IWalletSigner* vault = deps().channel;
        m_autoLock = std::make_unique<WalletAutoLock>(*deps().lifecycle, [vault] { vault->walletLockNow(); }, deps().time.oneShot);
    }
    m_relay->attach();
    launch(load());
}

void WalletSendController::onClose() {
    if (m_autoLock) m_autoLock->dispose();
    m_payer->dispose();
    // The tracker is asked before its dispose() below, while it still holds the state that decides
    // whether a saved transfer is left behind.
    if (m_tracker->leavesSaved() && deps().say) deps().say(zk::tr(QStringLiteral("wallet_send_leave_saved")), MessageType::info);
    m_relay->detach();
    m_tracker->dispose();
    m_signer->dispose();
    // Closing locks the vault at once, whether or not an auto-lock was created.
    deps().channel->walletLockNow();
    BaseController::onClose();
}

void WalletSendController::select(const WalletSendAsset& asset) {
    // The external payer hears of the asset only if the form accepted it, so the two do not drift
    // apart.
    if (m_form->select(asset) && payerIsExternal()) ext().onSelect(asset);
}

void WalletSendController::requestFillAll() { launch(wallet_send_controller_detail::dropResult(fillAll())); }
void WalletSendController::requestNext() { launch(wallet_send_controller_detail::dropResult(next())); }
void WalletSendController::requestConfirm(int planSerial) {
    launch(wallet_send_controller_detail::dropResult(confirm(planSerial)));
}
void WalletSendController::requestScan() { launch(wallet_send_controller_detail::dropResult(scan())); }

QCoro::Task<> WalletSendController::pickAsset() {
    QPointer<WalletSendController> self(this);
    const QList<WalletSendAsset> assets = m_form->assets().get();
    // With fewer than two assets there is nothing to choose, so the sheet stays closed.
    if (preparing().get() || assets.size() < 2 || !deps().pickAsset) co_return;
    const std::optional<WalletSendAsset> current = m_form->asset().get();
    auto picking = deps().pickAsset(WalletAssetSheet{assets, current ? current->id() : QString(),
                                                     QStringLiteral("wallet_send_asset_"), net() == WalletNet::testnet});
    const std::optional<WalletSendAsset> chosen = co_await picking;
    // The page can be closed or destroyed while the sheet is open. The pointer is tested first
    // because isClosed() needs a live object.
    if (!self || isClosed() || !chosen) co_return;
    select(*chosen);
}

bool WalletSendController::canNext() const {
    if (phase().get() != WalletSendPhase::form || !m_form->asset().get() || !config().get()) return false;
    if (payerIsExternal()) {
        // Reads the external part without asking for it to be made. If it does not exist yet it
        // cannot report itself unavailable, and the connection check alone decides.
        const WalletSendExt* ext = m_payer->extIfMade();
        if (m_payer->notConnected() || (ext && ext->unavailable().get())) return false;
    }
    return m_form->valid();
}

QCoro::Task<std::optional<WalletSendPlan>> WalletSendController::next() {
    QPointer<WalletSendController> self(this);
    // A new plan must not start while another is being prepared, confirmed or broadcast, while a
    // signed transfer is still held, or while a sign request is being rejected.
    if (preparing().get() || confirming().get() || m_tracker->broadcasting() || m_tracker->holdsSigned() ||
        m_relay->rejecting().get())
        co_return std::nullopt;
    if (!canNext()) {
        m_form->showInvalid();
        co_return std::nullopt;
    }
    if (payerIsExternal()) {
        // The external path yields no plan: even on success the caller gets none, and the answer
        // waits in the payer for takeExtReady().
        auto preparing = ext().next();
        const bool ready = co_await preparing;
        if (self) m_payer->setExtReady(ready);
        co_return std::nullopt;
    }
    // Dereferenced without a test, which relies on canNext() above: a valid form must have an
    // input.
    const WalletSendInput input = *m_form->input();
    // The mismatch is tested before the expiry, so a transfer failing both shows the mismatch
    // text.
    if (merchantMismatch(input.asset, input.to, input.amount)) {
        m_form->setFormError(zk::tr(QStringLiteral("wallet_send_mismatch")));
        co_return std::nullopt;
    }
    if (merchantExpired()) {
        m_form->setFormError(zk::tr(QStringLiteral("wallet_merchant_expired")));
        co_return std::nullopt;
    }
    WalletSendTracker* tracker = m_tracker.get();
    auto preparing = m_signer->prepare(input, [tracker](WalletSendAsset asset) { return tracker->checkTombstone(asset); });
    const std::optional<WalletSendPlan> plan = co_await preparing;
    // No member is touched after the wait, so the plan can be returned without checking that the
    // page still exists.
    co_return plan;
}

QCoro::Task<> WalletSendController::rejectRelay() {
    if (m_tracker->broadcasting()) co_return;
    co_await m_relay->reject();
}

QCoro::Task<> WalletSendController::continueAndNext() {
    QPointer<WalletSendController> self(this);
    auto asking = continueDespiteTombstone();
    const bool go = co_await asking;
    // next() is a member call, so the page must have survived the question as well as the user
    // having agreed.
    if (!self || !go) co_return;
    auto preparing = next();
    co_await preparing;
}

}  // namespace zk
