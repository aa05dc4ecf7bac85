/*
 * Keeps the facts the parts of the send page must agree on, and derives from the preset what a
 * sign request or a shop order fixes. A sign request takes precedence over the preset's own net
 * and peer. The account must be set before store() is used, while net() can be asked earlier
 * because it reads the signed-in account itself.
 */
#include "features/wallet/send/wallet_send_context.h"

#include "core/translator.h"
#include "platform/wallet_core/wallet_address.h"
#include "services/wallet/state/wallet_store.h"

namespace zk {

// The parameters are taken by value so that they stay alive in the coroutine while the dialog is
// open.
QCoro::Task<bool> walletAskDanger(std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm, QString titleKey,
                                  QString descKey, QString verbKey) {
    if (!confirm) co_return false;
    ConfirmDialogArgs args;
    args.title = zk::tr(titleKey);
    args.content = zk::tr(descKey);
    args.confirmText = zk::tr(verbKey);
    args.danger = true;
    auto asking = confirm(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

QString walletSendReplyText(const Result& result) {
    return result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : result.message();
}

WalletSendContext::WalletSendContext(WalletSendDeps deps, std::optional<WalletSendPreset> preset, QObject* page,
                                     std::function<bool()> closed, std::function<void(QCoro::Task<>)> launch)
    : m_deps(std::move(deps)), m_preset(std::move(preset)), m_page(page), m_closed(std::move(closed)),
      m_launch(std::move(launch)) {
    // Checked once here because later code, such as net() and store(), uses these pointers without
    // testing them.
    if (!m_deps.channel || !m_deps.repository || !m_deps.stores)
        throw std::logic_error("the send page needs the vault, the wallet repository and the stores");
}

WalletNet WalletSendContext::net() const {
    // Resolved on the first call and then kept, so a later change of the account's viewed net does
    // not move an open page to another one.
    if (!m_net) {
        if (m_preset && m_preset->request)
            m_net = m_preset->request->net;
        else if (m_preset && m_preset->net)
            m_net = *m_preset->net;
        else
            m_net = m_deps.stores->viewNetOf(m_deps.accountSn ? m_deps.accountSn() : QString());
    }
    return *m_net;
}

WalletStore WalletSendContext::store() const { return m_deps.stores->of(m_sn); }

void WalletSendContext::log(const QString& line) const {
    if (m_deps.log)
        m_deps.log(line);
    else
        qInfo().noquote() << line;
}

void WalletSendContext::refuse() const {
    // A page that has already closed gets neither the message nor a second close.
    if (closed()) return;
    if (m_deps.say) m_deps.say(zk::tr(QStringLiteral("wallet_send_unavailable")), MessageType::fail);
    if (m_deps.closePage) m_deps.closePage();
}

void WalletSendContext::fail(const QString& text) {
    // The text is set before the phase, so whoever reacts to the error phase already finds it.
    m_error = text;
    m_phase = WalletSendPhase::error;
}

std::optional<WalletNetwork> WalletSendContext::networkOf(const QString& key) const {
    // None also while no configuration is set, so a caller cannot tell that apart from an unknown
    // key.
    if (!m_config.get()) return std::nullopt;
    return m_config.get()->byKey(key);
}

const std::optional<WalletRelayRequest>& WalletSendContext::relayRequest() const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::optional<WalletRelayRequest> none;
    return m_preset ? m_preset->request : none;
}

bool WalletSendContext::merchantExpired() const {
    const WalletMerchantPay* target = merchant();
    return target && target->expiredAt(now());
}

bool WalletSendContext::merchantMismatch(const WalletSendAsset& asset, const QString& canonicalTo, const QString& amount) const {
    const WalletMerchantPay* target = merchant();
    if (!target) return false;
    const QString& family = asset.network.family;
    // Only the target's address is made canonical here, so the caller must pass its recipient in
    // canonical form already. The amount is compared as text: "1.50" against "1.5" counts as a
    // mismatch.
    return asset.network.key != target->network || !walletSameContract(family, asset.token.contract, target->contract) ||
           asset.token.decimals != target->decimals ||
           canonicalTo != wallet::WalletAddressCheck::canonical(family, target->payTo) || amount != target->amount;
}

QString WalletSendContext::peerSn() const {
    // The request's peer is returned even when it is empty, without falling back to the preset's.
    if (relayRequest()) return relayRequest()->peer;
    return m_preset ? m_preset->peer : QString();
}

}  // namespace zk
