// The send page's controller ("/main/wallet_send"): one transfer of a coin or
// token from the local wallet or an external payer. It owns the page's parts
// and sequences them: the load (WalletSendLoader), the form (WalletSendForm),
// who pays (WalletSendPayer, with the external payer WalletSendExt), the
// prepare-and-sign step (WalletSendSigner), the confirm sheet and the step from
// a plan to the broadcast (WalletSendConfirm), the pending transfer it saves,
// forces to disk and only then broadcasts (WalletSendTracker; a transfer saved
// before a restart is broadcast again with the same bytes, never signed anew)
// and the sign requests of another device (WalletSendRelay). The controller
// keeps the chrome, the vault's auto-lock and the intents that span parts.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/wallet/send/wallet_send_confirm.h"
#include "features/wallet/send/wallet_send_context.h"
#include "features/wallet/send/wallet_send_form.h"
#include "features/wallet/send/wallet_send_loader.h"
#include "features/wallet/send/wallet_send_payer.h"
#include "features/wallet/send/wallet_send_relay.h"
#include "features/wallet/send/wallet_send_signer.h"
#include "features/wallet/send/wallet_send_tracker.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace zk {

class PageChrome;
class WalletAutoLock;
class WalletSendExt;

class WalletSendController : public BaseController {
    Q_OBJECT
public:
    WalletSendController(WalletSendDeps deps, std::optional<WalletSendPreset> preset = std::nullopt,
                         QObject* parent = nullptr);
    ~WalletSendController() override;

    void onInit() override;
    void onClose() override;

    // --- intents
    void reload() { launch(load()); }
    void select(const WalletSendAsset& asset);
    void setAmount(const QString& text) { m_form->setAmount(text); }
    void setAddress(const QString& text) { m_form->setAddress(text); }
    // Fills the recipient (and amount) from a scanned payment code; answers the recipient text.
    QString applyScanned(const QString& text) { return m_form->applyScanned(text); }
    void toggleSendMax(bool on) { m_form->toggleSendMax(on); }
    void requestFillAll();
    void requestNext();
    void requestTier(const QString& tier) { launch(switchFeeTier(tier)); }
    void requestConfirm(int planSerial);
    void requestRetry() { launch(retrySend()); }
    void requestClearPending() { launch(clearPendingByUser()); }
    void finish() {
        if (deps().closePage) deps().closePage();
    }
    void requestRejectRelay() { launch(rejectRelay()); }
    void requestPickPayer() { launch(pickPayer()); }
    // The asset sheet (pickAsset()), with two or more assets offered and not while preparing.
    void requestPickAsset() { launch(pickAsset()); }
    // Opens the scanner (scan()); the form's fields follow what it fills.
    void requestScan();
    // After a confirmation, passes the shown tombstone and prepares again.
    void requestContinueDespiteTombstone() { launch(continueAndNext()); }
    void requestClearOtherNet(const QString& key) { launch(clearOtherNetPending(key)); }

    // --- steps (the intents launch them; tests await them)
    QCoro::Task<> load() { return m_loader->load(); }
    QCoro::Task<std::optional<WalletSendPlan>> next();
    // Send-all: the amount set to the most the selected asset can send after the
    // fee (a token: its whole balance); the amount text, or none (see note()).
    QCoro::Task<std::optional<QString>> fillAll() { return m_form->fillAll(m_payer->externalFill()); }
    // True when the signed transaction passed its checks and the broadcast started.
    QCoro::Task<bool> confirm(int planSerial) { return m_confirm->confirm(planSerial); }
    QCoro::Task<> switchFeeTier(QString tier) { return m_confirm->switchTier(std::move(tier)); }
    QCoro::Task<> retrySend() { return m_tracker->retry(); }
    QCoro::Task<> checkExpired() { return m_tracker->checkExpired(); }
    void cancelPlan(int planSerial) { m_confirm->cancel(planSerial); }
    // After the confirm sheet asked for it: the plan dropped and the amount set to
    // what the native balance leaves after the fee; the amount text, or none.
    QCoro::Task<std::optional<QString>> recalcAll(WalletSendPlan plan) { return m_confirm->recalcAll(std::move(plan)); }
    QCoro::Task<> clearPendingByUser() { return m_tracker->clearByUser(); }
    QCoro::Task<> rejectRelay();
    QCoro::Task<> pickPayer() { return m_payer->pick(); }
    QCoro::Task<> selectPayer(WalletSource source) { return m_payer->select(std::move(source)); }
    QCoro::Task<> pickAsset();
    QCoro::Task<bool> continueDespiteTombstone() { return m_tracker->continueDespiteTombstone(); }
    QCoro::Task<> clearOtherNetPending(QString key) { return m_tracker->clearOtherNet(std::move(key)); }
    // The scanner's text applied to the form (applyScanned), once; none while one is open or when the user left.
    QCoro::Task<std::optional<QString>> scan() { return m_form->scan(); }

    // --- state: the one way views read the parts' state (the external payer's own is read through ext())
    const Rx<WalletSendPhase>& phase() const { return m_context.phase(); }
    const Rx<QString>& error() const { return m_context.error(); }
    const Rx<std::optional<WalletConfig>>& config() const { return m_context.config(); }
    const Rx<QList<WalletSendAsset>>& assets() const { return m_form->assets(); }
    const Rx<std::optional<WalletSendAsset>>& asset() const { return m_form->asset(); }
    const Rx<QStringList>& unregistered() const { return m_form->unregistered(); }
    const Rx<QMap<QString, QList<WalletBalance>>>& balances() const { return m_form->balances(); }
    const Rx<QString>& address() const { return m_form->address(); }
    const Rx<QString>& amount() const { return m_form->amount(); }
    const Rx<QString>& formError() const { return m_form->formError(); }
    const Rx<QString>& note() const { return m_form->note(); }
    const Rx<bool>& preparing() const { return m_context.preparing(); }
    const Rx<bool>& fillingAll() const { return m_form->fillingAll(); }
    const Rx<bool>& confirming() const { return m_context.confirming(); }
    const Rx<bool>& switchingTier() const { return m_signer->switchingTier(); }
    const Rx<QString>& confirmError() const { return m_signer->confirmError(); }
    const Rx<std::optional<WalletSendPlan>>& plan() const { return m_signer->plan(); }
    const Rx<std::optional<WalletPendingTx>>& pending() const { return m_tracker->pending(); }
    const Rx<bool>& restored() const { return m_tracker->restored(); }
    const Rx<QString>& sendError() const { return m_tracker->sendError(); }
    const Rx<QString>& txid() const { return m_tracker->txid(); }
    const Rx<QString>& unreadableKey() const { return m_tracker->unreadableKey(); }
    const Rx<bool>& sendMax() const { return m_form->sendMax(); }

    // --- earlier transfers: other nets' pending records, cleared ones that may have gone out
    const Rx<QList<WalletPendingTx>>& otherNetPending() const { return m_tracker->otherNetPending(); }
    const Rx<std::optional<WalletTombstone>>& tombstone() const { return m_tracker->tombstone(); }
    bool prevFound() const { return m_tracker->prevFound(); }
    std::optional<QString> tombstoneUrl() const { return m_tracker->tombstoneUrl(); }

    const QString& sn() const { return m_context.sn(); }
    const std::optional<WalletSendPreset>& preset() const { return m_context.preset(); }
    const WalletSendDeps& deps() const { return m_context.deps(); }

    // --- the payer
    const Rx<WalletSource>& payer() const { return m_context.payer(); }
    bool payerIsExternal() const { return m_context.payerIsExternal(); }
    bool payerNotConnected() const { return m_payer->notConnected(); }
    QList<WalletSource> payerOptions(const WalletNetwork& network) const { return m_payer->options(network); }
    bool payerSelectable() const { return m_payer->selectable(); }
    // The external prepare step's answer, once.
    bool takeExtReady() { return m_payer->takeExtReady(); }
    WalletSendExt& ext() { return m_payer->ext(); }
    WalletNet net() const { return m_context.net(); }
    QString fromOf(const QString& family) const { return m_context.fromOf(family); }
    int attempts() const { return m_tracker->attempts(); }
    bool broadcasting() const { return m_tracker->broadcasting(); }
    bool saveFailed() const { return m_tracker->saveFailed(); }
    bool holdsSigned() const { return m_tracker->holdsSigned(); }
    bool addressLocked() const { return m_context.addressLocked(); }
    bool amountLocked() const { return m_context.amountLocked(); }
    // The shop order's payment target, unless the page signs a sign request.
    const WalletMerchantPay* merchant() const { return m_context.merchant(); }
    // Less than a minute is left before the target's expiry.
    bool merchantExpired() const { return m_context.merchantExpired(); }
    // The transfer differs from the merchant target (network, token, recipient, amount); false without one.
    bool merchantMismatch(const WalletSendAsset& asset, const QString& canonicalTo, const QString& amount) const {
        return m_context.merchantMismatch(asset, canonicalTo, amount);
    }
    // The quick amounts (smallest units) of the selected token the preset asks for; none when the amount is fixed.
    QStringList presetAmounts() const { return m_form->presetAmounts(); }
    // The scanner is offered: the recipient can be typed and there is a scanner to ask.
    bool canScan() const { return m_form->canScan(); }
    // The finished transfer, or the cleared one that may have gone out, in the browser.
    void openTx() { m_context.openUrl(txUrl()); }
    void openTombstoneTx() { m_context.openUrl(tombstoneUrl()); }

    // --- sign requests
    const std::optional<WalletRelayRequest>& relayRequest() const { return m_context.relayRequest(); }
    const Rx<bool>& relayRebroadcast() const { return m_relay->rebroadcast(); }
    const Rx<bool>& relayRejecting() const { return m_relay->rejecting(); }
    const Rx<QString>& rejectError() const { return m_relay->rejectError(); }
    bool canRejectRelay() const { return m_relay->canReject(); }
    // Another open send page owns the page's request.
    bool relayBusy() const { return m_relay->busy(); }
    // The page's route (its page id), for the push and for closing itself.
    void setRouteId(int pageId) { m_context.setRouteId(pageId); }
    std::optional<int> routeId() const { return m_context.routeId(); }
    // Whether the form can go on (an asset, a recipient without issue, an amount above zero).
    bool canNext() const;
    // The explorer link of the finished transfer.
    std::optional<QString> txUrl() const { return m_tracker->txUrl(); }
    std::optional<WalletNetwork> networkOf(const QString& key) const { return m_context.networkOf(key); }

private:
    QCoro::Task<> continueAndNext();

    WalletSendContext m_context;
    std::unique_ptr<WalletSendForm> m_form;
    std::unique_ptr<WalletSendRelay> m_relay;
    std::unique_ptr<WalletSendSigner> m_signer;
    std::unique_ptr<WalletSendTracker> m_tracker;
    std::unique_ptr<PageChrome> m_chrome;
    std::unique_ptr<WalletAutoLock> m_autoLock;
    std::unique_ptr<WalletSendPayer> m_payer;
    std::unique_ptr<WalletSendLoader> m_loader;
    std::unique_ptr<WalletSendConfirm> m_confirm;
};

}  // namespace zk
