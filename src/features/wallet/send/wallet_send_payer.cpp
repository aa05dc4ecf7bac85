/*
 * Holds the choice between the local wallet and an external payer and passes external work on to a
 * WalletSendExt that ext() makes on first use. pick() shows the sheet and gives its answer to
 * select(), which sets the payer, clears what belonged to the previous one and runs the page's
 * load again. The queries options(), selectable() and notConnected() read the external part only
 * if it exists and do not make it.
 */
#include "features/wallet/send/wallet_send_payer.h"

#include "core/translator.h"
#include "features/wallet/send/wallet_send_ext.h"
#include "features/wallet/send/wallet_send_signer.h"
#include "services/wallet/state/wallet_store.h"

#include <QPointer>

namespace zk {

WalletSendPayer::WalletSendPayer(WalletSendContext& context, WalletSendForm& form, WalletSendSigner& signer,
                                 WalletSendTracker& tracker, WalletSendRelay& relay, std::function<QCoro::Task<>()> reload,
                                 std::function<bool()> canNext, std::function<void()> planChanged)
    : m_context(context), m_form(form), m_signer(signer), m_tracker(tracker), m_relay(relay), m_reload(std::move(reload)),
      m_canNext(std::move(canNext)), m_planChanged(std::move(planChanged)) {}

// The body runs before the members are destroyed, so the subscription is cut while m_ext still
// exists.
WalletSendPayer::~WalletSendPayer() {
    // The external part clears its plan as it goes; the page's other parts may be gone by then.
    QObject::disconnect(m_planSub);
}

WalletSendExt& WalletSendPayer::ext() {
    if (!m_ext) {
        m_ext = std::make_unique<WalletSendExt>(WalletSendExtParts{m_context, m_form, m_tracker, m_relay, m_reload, m_canNext});
        m_planSub = m_ext->plan().changes(this, [this](const auto&) { m_planChanged(); });
    }
    return *m_ext;
}

bool WalletSendPayer::notConnected() const {
    // Until the part is made there is no connection to ask about, so an external payer counts as
    // not connected.
    return m_ext ? m_ext->notConnected(m_context.payer().get()) : m_context.payerIsExternal();
}

QList<WalletSource> WalletSendPayer::options(const WalletNetwork& network) const {
    QList<WalletSource> out;
    if (m_localAvailable) out << WalletSource::local();
    // External payers appear only once ext() has been called.
    if (m_context.relayRequest() || !m_ext) return out;
    for (const WalletSource& s : m_ext->sources())
        if (m_ext->canPay(s, network)) out << s;
    return out;
}

bool WalletSendPayer::selectable() const {
    const std::optional<WalletSendAsset> asset = m_form.asset().get();
    // The local wallet and one external payer that can pay on the network make two; either alone
    // offers no choice.
    return !m_context.relayRequest() && asset && options(asset->network).size() >= 2;
}

QCoro::Task<> WalletSendPayer::pick() {
    QPointer<WalletSendPayer> self(this);
    const std::optional<WalletSendAsset> asset = m_form.asset().get();
    const WalletSendDeps& deps = m_context.deps();
    if (!asset || m_context.preparing().get() || m_context.confirming().get() || !deps.pickSource) co_return;
    // Made before options() is called below, which would otherwise leave the external payers out.
    WalletSendExt* ext = &this->ext();
    WalletSourcePick sheet;
    sheet.current = ext->live(m_context.payer().get());
    sheet.sources = options(asset->network);
    sheet.title = zk::tr(QStringLiteral("wallet_src_payer_title"));
    // The sheet's callback may outlive the part; it then answers an empty text.
    QPointer<WalletSendExt> guard(ext);
    sheet.assetOf = [guard](const WalletSource& s) { return guard ? guard->walletAsset(s).value_or(QString()) : QString(); };
    auto picking = deps.pickSource(std::move(sheet));
    const std::optional<WalletSource> chosen = co_await picking;
    if (!self || m_context.closed() || !chosen) co_return;
    co_await select(*chosen);
}

QCoro::Task<> WalletSendPayer::select(WalletSource source) {
    // Tested here as well as in pick(), since a prepare step may have begun while the sheet was
    // open.
    if (m_context.closed() || m_context.preparing().get() || m_context.confirming().get() ||
        m_context.phase().get() != WalletSendPhase::form)
        co_return;
    const QString key = source.key();
    if (key == m_context.payer().get().key()) co_return;
    ext().setUserPicked();
    m_context.setPayer(source);
    if (!m_context.sn().isEmpty()) {
        try {
            m_context.store().setViewSrc(key);
        } catch (const std::exception& e) {
            // The switch still holds for this page when storing fails.
            m_context.log(QStringLiteral("wallet send: storing the payer failed: ") + QString::fromUtf8(e.what()));
        }
    }
    ext().reset();
    m_form.setFormError(QString());
    m_form.setNote(QString());
    // The previous payer's balances and form do not carry over.
    m_form.clearBalances();
    m_signer.clear();
    co_await m_reload();
}

WalletSendForm::ExternalFill WalletSendPayer::externalFill() {
    if (!m_context.payerIsExternal()) return {};
    WalletSendExt* payer = &ext();
    // The function keeps a plain pointer to the part, which this object owns, so it must not run
    // after this object is gone.
    return [payer](WalletSendAsset asset, QString to, QString balance) {
        return payer->fillAllNative(std::move(asset), std::move(to), std::move(balance));
    };
}

void WalletSendPayer::dispose() {
    if (m_ext) m_ext->dispose();
}

}  // namespace zk
