#include "features/wallet/send/wallet_send_controller.h"

#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_auto_lock.h"
#include "services/wallet/state/wallet_store.h"
#include "features/wallet/send/wallet_send_ext.h"

#include <QPointer>

namespace zk {

namespace wallet_send_controller_detail {

const QStringList& families() {
    static const QStringList list{QStringLiteral("evm"), QStringLiteral("tron"), QStringLiteral("btc"), QStringLiteral("sol")};
    return list;
}

template <typename T>
QCoro::Task<> dropResult(QCoro::Task<T> task) {
    co_await task;
}

}  // namespace wallet_send_controller_detail

WalletSendController::WalletSendController(WalletSendDeps deps, std::optional<WalletSendPreset> preset, QObject* parent)
    : BaseController(parent),
      m_context(std::move(deps), std::move(preset), this, [this] { return isClosed(); },
                [this](QCoro::Task<> task) { launch(std::move(task)); }),
      m_form(std::make_unique<WalletSendForm>(m_context)),
      m_relay(std::make_unique<WalletSendRelay>(m_context)),
      m_signer(std::make_unique<WalletSendSigner>(m_context, *m_form, *m_relay)),
      m_tracker(std::make_unique<WalletSendTracker>(m_context, *m_form, *m_signer, *m_relay, [this] { return load(); })) {
    m_signer->plan().changes(this, [this](const auto&) { offerConfirm(); });
    m_context.phase().changes(this, [this](WalletSendPhase) { offerConfirm(); });
}

WalletSendController::~WalletSendController() = default;

WalletSendExt& WalletSendController::ext() {
    if (!m_ext) {
        m_ext = std::make_unique<WalletSendExt>(WalletSendExtParts{
            m_context, *m_form, *m_tracker, *m_relay, [this] { return load(); }, [this] { return canNext(); }});
        m_ext->plan().changes(this, [this](const auto&) { offerConfirm(); });
    }
    return *m_ext;
}

bool WalletSendController::payerNotConnected() const {
    return m_ext ? m_ext->notConnected(m_context.payer().get()) : m_context.payerIsExternal();
}

QList<WalletSource> WalletSendController::payerOptions(const WalletNetwork& network) const {
    QList<WalletSource> out;
    if (m_localAvailable) out << WalletSource::local();
    if (relayRequest() || !m_ext) return out;
    for (const WalletSource& s : m_ext->sources())
        if (m_ext->canPay(s, network)) out << s;
    return out;
}

bool WalletSendController::payerSelectable() const {
    const std::optional<WalletSendAsset> asset = m_form->asset().get();
    return !relayRequest() && asset && payerOptions(asset->network).size() >= 2;
}

void WalletSendController::requestPickPayer() { launch(pickPayer()); }

QCoro::Task<> WalletSendController::pickPayer() {
    QPointer<WalletSendController> self(this);
    const std::optional<WalletSendAsset> asset = m_form->asset().get();
    if (!asset || preparing().get() || confirming().get() || !deps().pickSource) co_return;
    WalletSendExt* ext = &this->ext();
    WalletSourcePick sheet;
    sheet.current = ext->live(payer().get());
    sheet.sources = payerOptions(asset->network);
    sheet.title = zk::tr(QStringLiteral("wallet_src_payer_title"));
    QPointer<WalletSendExt> guard(ext);
    sheet.assetOf = [guard](const WalletSource& s) { return guard ? guard->walletAsset(s).value_or(QString()) : QString(); };
    auto picking = deps().pickSource(std::move(sheet));
    const std::optional<WalletSource> chosen = co_await picking;
    if (!self || isClosed() || !chosen) co_return;
    co_await selectPayer(*chosen);
}

QCoro::Task<> WalletSendController::selectPayer(WalletSource source) {
    if (isClosed() || preparing().get() || confirming().get() || phase().get() != WalletSendPhase::form) co_return;
    const QString key = source.key();
    if (key == payer().get().key()) co_return;
    ext().setUserPicked();
    m_context.setPayer(source);
    if (!sn().isEmpty()) {
        try {
            m_context.store().setViewSrc(key);
        } catch (const std::exception& e) {
            m_context.log(QStringLiteral("wallet send: storing the payer failed: ") + QString::fromUtf8(e.what()));
        }
    }
    ext().reset();
    m_form->setFormError(QString());
    m_form->setNote(QString());
    // The previous payer's balances and form do not carry over.
    m_form->clearBalances();
    m_signer->clear();
    co_await load();
}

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
        IWalletSigner* vault = deps().channel;
        m_autoLock = std::make_unique<WalletAutoLock>(*deps().lifecycle, [vault] { vault->walletLockNow(); }, deps().time.oneShot);
    }
    m_relay->attach();
    launch(load());
}

void WalletSendController::onClose() {
    if (m_autoLock) m_autoLock->dispose();
    if (m_ext) m_ext->dispose();
    if (m_tracker->leavesSaved() && deps().say) deps().say(zk::tr(QStringLiteral("wallet_send_leave_saved")), MessageType::info);
    m_relay->detach();
    m_tracker->dispose();
    m_signer->dispose();
    deps().channel->walletLockNow();
    BaseController::onClose();
}

void WalletSendController::reload() { launch(load()); }

void WalletSendController::select(const WalletSendAsset& asset) {
    if (m_form->select(asset) && payerIsExternal()) ext().onSelect(asset);
}

void WalletSendController::requestFillAll() { launch(wallet_send_controller_detail::dropResult(fillAll())); }
void WalletSendController::requestNext() { launch(wallet_send_controller_detail::dropResult(next())); }
void WalletSendController::requestTier(const QString& tier) { launch(switchFeeTier(tier)); }
void WalletSendController::requestConfirm(int planSerial) {
    launch(wallet_send_controller_detail::dropResult(confirm(planSerial)));
}
void WalletSendController::requestRetry() { launch(retrySend()); }
void WalletSendController::requestClearPending() { launch(clearPendingByUser()); }
void WalletSendController::requestRejectRelay() { launch(rejectRelay()); }
void WalletSendController::requestPickAsset() { launch(pickAsset()); }

QCoro::Task<> WalletSendController::pickAsset() {
    QPointer<WalletSendController> self(this);
    const QList<WalletSendAsset> assets = m_form->assets().get();
    if (preparing().get() || assets.size() < 2 || !deps().pickAsset) co_return;
    const std::optional<WalletSendAsset> current = m_form->asset().get();
    auto picking = deps().pickAsset(WalletAssetSheet{assets, current ? current->id() : QString(),
                                                     QStringLiteral("wallet_send_asset_"), net() == WalletNet::testnet});
    const std::optional<WalletSendAsset> chosen = co_await picking;
    if (!self || isClosed() || !chosen) co_return;
    select(*chosen);
}

void WalletSendController::offerConfirm() {
    if (isClosed() || m_confirmOpen || phase().get() != WalletSendPhase::form) return;
    if (payerIsExternal()) {
        // The prepare step publishes its plan just before it answers ready.
        if (!m_ext || !m_ext->plan().get() || !deps().showExtConfirm) return;
        takeExtReady();
        m_confirmOpen = true;
        launch(confirmSheet(true));
    } else if (plan().get() && deps().showConfirm) {
        m_confirmOpen = true;
        launch(confirmSheet(false));
    }
}

QCoro::Task<> WalletSendController::confirmSheet(bool external) {
    QPointer<WalletSendController> self(this);
    const std::optional<WalletSendPlan> shown = plan().get();
    auto showing = external ? deps().showExtConfirm(this) : deps().showConfirm(this);
    const WalletConfirmResult result = co_await showing;
    if (!self) co_return;
    m_confirmOpen = false;
    // A sheet left without a confirmation withdraws what it showed.
    if (result != WalletConfirmResult::confirmed) {
        if (external) {
            if (m_ext) m_ext->clearPlan();
        } else if (const std::optional<WalletSendPlan> now = plan().get(); now || shown) {
            cancelPlan(now ? now->serial : shown->serial);
        }
    }
    // The amount field follows the form's amount.
    if (!external && result == WalletConfirmResult::recalc && shown && !isClosed()) {
        auto recomputing = recalcAll(*shown);
        co_await recomputing;
    }
}

void WalletSendController::requestScan() { launch(wallet_send_controller_detail::dropResult(scan())); }
void WalletSendController::finish() {
    if (deps().closePage) deps().closePage();
}

QCoro::Task<> WalletSendController::load() {
    namespace d = wallet_send_controller_detail;
    QPointer<WalletSendController> self(this);
    WalletSendContext& c = m_context;
    const quint64 ticket = c.nextLoad();
    c.setPhase(WalletSendPhase::loading);
    c.setError(QString());
    m_tracker->clearUnreadable();
    c.setSn(deps().accountSn ? deps().accountSn() : QString());
    IWalletSigner* channel = deps().channel;
    auto settling = channel->walletCapabilityReady();
    co_await settling;
    if (!self || c.stale(ticket)) co_return;
    if (sn().isEmpty()) {
        c.refuse();
        co_return;
    }
    bool local = false;
    if (channel->supportsWalletSigning()) {
        try {
            auto asking = channel->walletExists(sn());
            local = co_await asking;
            if (self) local = local && channel->supportsWalletSigning();
        } catch (...) {
            local = false;
        }
    }
    if (!self || c.stale(ticket)) co_return;
    m_localAvailable = local;
    // An external payer: a reopened external payment, the preset's or stored choice.
    auto priming = ext().prime();
    co_await priming;
    if (!self || c.stale(ticket)) co_return;
    auto reopening = ext().loadRecord(ticket);
    const bool reopened = co_await reopening;
    if (!self || c.stale(ticket) || reopened) co_return;
    const std::optional<WalletSource> payer = ext().pick(local);
    if (!payer) {
        c.refuse();
        co_return;
    }
    c.setPayer(*payer);
    if (payerIsExternal()) {
        auto loading = ext().load(ticket);
        co_await loading;
        co_return;
    }
    if (!local) {
        c.refuse();
        co_return;
    }

    bool needsRepair = false;
    std::optional<wallet::WalletAddresses> vault;
    try {
        auto reading = channel->walletAddresses(sn());
        vault = co_await reading;
    } catch (const WalletException& e) {
        if (!self || c.stale(ticket)) co_return;
        if (e.error() == WalletError::needsRepair) {
            needsRepair = true;
        } else {
            c.fail(zk::tr(QStringLiteral("wallet_addr_failed")));
            co_return;
        }
    }
    if (!self || c.stale(ticket)) co_return;

    const WalletNet viewNet = net();
    auto configuring = deps().repository->config(viewNet);
    auto listing = deps().repository->list(viewNet);
    const Reply<WalletConfig> configReply = co_await configuring;
    const Reply<QList<WalletAddressInfo>> listReply = co_await listing;
    if (!self || c.stale(ticket)) co_return;
    if (!configReply.value || !configReply.value->servesNet(viewNet)) {
        c.fail(configReply.value ? zk::tr(QStringLiteral("wallet_load_failed")) : walletSendReplyText(configReply.result));
        co_return;
    }
    c.setConfig(configReply.value);
    if (m_relay->busy()) {
        c.fail(zk::tr(QStringLiteral("wallet_relay_busy")));
        co_return;
    }

    try {
        if (m_tracker->restore()) co_return;
    } catch (const std::exception& e) {
        c.log(QStringLiteral("wallet send: reading the pending transfers failed: ") + QString::fromUtf8(e.what()));
        c.fail(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    if (relayRequest() && !m_relay->gate()) co_return;

    if (!listReply.value) {
        c.fail(walletSendReplyText(listReply.result));
        co_return;
    }
    QMap<QString, QString> registered;
    for (const WalletAddressInfo& info : *listReply.value)
        if (!info.address.isEmpty()) registered.insert(info.chain, info.address);

    const WalletConfig config = *c.config().get();
    QStringList used;
    for (const WalletNetwork& n : config.networks)
        if (!used.contains(n.family)) used << n.family;
    QMap<QString, QString> own;
    QStringList unregistered;
    for (const QString& family : d::families()) {
        if (!used.contains(family)) continue;
        const QString address = registered.value(family);
        if (address.isEmpty()) {
            unregistered << family;
            continue;
        }
        if (needsRepair) {
            own.insert(family, address);
            continue;
        }
        const QString mine = vault ? vault->of(family, config.isTestnet()) : QString();
        if (!mine.isEmpty() && wallet::WalletAddressCheck::sameAddress(family, mine, address))
            own.insert(family, address);
        else
            unregistered << family;
    }
    c.setOwn(own);
    m_form->setUnregistered(unregistered);

    QList<WalletSendAsset> assets;
    for (const WalletNetwork& n : config.networks) {
        if (!own.contains(n.family)) continue;
        assets << WalletSendAsset{n, n.native};
        for (const WalletToken& t : n.tokens) assets << WalletSendAsset{n, t};
    }
    if (assets.isEmpty()) {
        c.fail(zk::tr(merchant() && merchant()->topUp ? QStringLiteral("wallet_merchant_topup_unregistered")
                                                      : QStringLiteral("wallet_send_none")));
        co_return;
    }

    if (relayRequest()) {
        auto applying = m_relay->applyRelay(ticket, assets);
        const std::optional<QList<WalletSendAsset>> kept = co_await applying;
        if (!self || c.stale(ticket) || !kept) co_return;
        assets = *kept;
    } else if (preset() && !preset()->peer.isEmpty()) {
        auto applying = m_form->applyPeer(ticket, assets);
        const std::optional<QList<WalletSendAsset>> kept = co_await applying;
        if (!self || c.stale(ticket) || !kept) co_return;
        assets = *kept;
    } else if (merchant()) {
        const std::optional<QList<WalletSendAsset>> kept = m_form->applyMerchant(assets);
        if (!kept) co_return;
        assets = *kept;
    }
    m_form->setAssets(assets);

    std::optional<WalletSendAsset> chosen;
    if (const std::optional<WalletSendAsset> current = m_form->asset().get()) {
        for (const WalletSendAsset& a : assets)
            if (a == *current) chosen = a;
    }
    if (!chosen && preset() && !preset()->network.isEmpty()) {
        WalletChainTree tree(config.networks);
        if (const std::optional<WalletNetwork> picked = tree.pick(preset()->network, config.networks)) {
            for (const WalletSendAsset& a : assets)
                if (!chosen && a.network.key == picked->key) chosen = a;
        }
    }
    if (!chosen) chosen = assets.first();
    m_form->choose(*chosen);
    c.setPhase(WalletSendPhase::form);
    co_await m_form->refreshBalances(ticket);
}

bool WalletSendController::canNext() const {
    if (phase().get() != WalletSendPhase::form || !m_form->asset().get() || !config().get()) return false;
    if (payerIsExternal() && (payerNotConnected() || (m_ext && m_ext->unavailable().get()))) return false;
    return m_form->valid();
}

QCoro::Task<std::optional<WalletSendPlan>> WalletSendController::next() {
    QPointer<WalletSendController> self(this);
    if (preparing().get() || confirming().get() || m_tracker->broadcasting() || m_tracker->holdsSigned() ||
        m_relay->rejecting().get())
        co_return std::nullopt;
    if (!canNext()) {
        m_form->showInvalid();
        co_return std::nullopt;
    }
    if (payerIsExternal()) {
        auto preparing = ext().next();
        const bool ready = co_await preparing;
        if (self) m_extReady = ready;
        co_return std::nullopt;
    }
    const WalletSendInput input = *m_form->input();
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
    co_return plan;
}

QCoro::Task<> WalletSendController::switchFeeTier(QString tier) {
    if (m_tracker->broadcasting() || m_tracker->holdsSigned()) co_return;
    co_await m_signer->switchTier(std::move(tier));
}

void WalletSendController::cancelPlan(int planSerial) {
    if (m_tracker->holdsSigned()) return;
    m_signer->cancel(planSerial);
}

QCoro::Task<bool> WalletSendController::confirm(int planSerial) {
    QPointer<WalletSendController> self(this);
    if (m_tracker->broadcasting() || m_tracker->holdsSigned()) co_return false;
    WalletSendTracker* tracker = m_tracker.get();
    auto signing = m_signer->sign(planSerial, [tracker](const WalletSignedTransfer& t) { tracker->start(t); });
    const std::optional<WalletSignedTransfer> signedTransfer = co_await signing;
    if (!self || !signedTransfer) co_return false;
    launch(m_tracker->broadcast());
    co_return true;
}

QCoro::Task<std::optional<QString>> WalletSendController::fillAll() {
    WalletSendForm::ExternalFill external;
    if (payerIsExternal()) {
        WalletSendExt* payer = &ext();
        external = [payer](WalletSendAsset asset, QString to, QString balance) {
            return payer->fillAllNative(std::move(asset), std::move(to), std::move(balance));
        };
    }
    auto filling = m_form->fillAll(std::move(external));
    const std::optional<QString> text = co_await filling;
    co_return text;
}

QCoro::Task<> WalletSendController::retrySend() { co_await m_tracker->retry(); }

QCoro::Task<> WalletSendController::checkExpired() { co_await m_tracker->checkExpired(); }

QCoro::Task<> WalletSendController::clearPendingByUser() { co_await m_tracker->clearByUser(); }

QCoro::Task<> WalletSendController::rejectRelay() {
    if (m_tracker->broadcasting()) co_return;
    co_await m_relay->reject();
}

QCoro::Task<bool> WalletSendController::continueDespiteTombstone() {
    auto asking = m_tracker->continueDespiteTombstone();
    const bool go = co_await asking;
    co_return go;
}

QCoro::Task<> WalletSendController::continueAndNext() {
    QPointer<WalletSendController> self(this);
    auto asking = continueDespiteTombstone();
    const bool go = co_await asking;
    if (!self || !go) co_return;
    auto preparing = next();
    co_await preparing;
}

QCoro::Task<> WalletSendController::clearOtherNetPending(QString key) { co_await m_tracker->clearOtherNet(std::move(key)); }

void WalletSendController::openTx() {
    if (const std::optional<QString> url = txUrl(); url && deps().openUrl) deps().openUrl(*url);
}

void WalletSendController::openTombstoneTx() {
    if (const std::optional<QString> url = tombstoneUrl(); url && deps().openUrl) deps().openUrl(*url);
}

}  // namespace zk
