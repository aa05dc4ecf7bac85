/*
 * Drives the page of one bound external address. Changes in the service feed sync() and
 * syncConn(), which copy its record and session state into the reactive fields the page shows,
 * while load() refreshes the service's list when needed and then syncs. User actions run as
 * coroutines: flags keep saves from overlapping, a dialog or request is awaited, and the
 * controller is checked for being alive and open before its state is touched again. A successful
 * save updates the shown copy first and then asks the service for a fresh list. Once the address
 * is no longer bound, m_gone stops further syncing.
 */
#include "features/wallet/ext/ext_detail_controller.h"

#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/ext/ext_errors.h"

#include <QPointer>

namespace zk {

ExtDetailController::ExtDetailController(ExtDetailDeps deps, QString address, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // The methods below use both pointers without a null check, so a missing one has to stop
    // construction here.
    if (!m_deps.service || !m_deps.repo) throw std::logic_error("the external wallet page needs its service");
    // Later comparisons with the bound list are exact, so the normalised spelling is used; an
    // address that cannot be normalised is kept as given.
    m_address = extNormAddress(address).value_or(address);
}

ExtDetailController::~ExtDetailController() = default;

void ExtDetailController::onInit() {
    BaseController::onInit();
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_chrome) m_chrome->setActions({});
    retranslate();
    // Subscribed before the loads start, so a change made by load()'s own refresh is not missed;
    // sync() ignores it while m_loading is true and load() syncs at the end.
    m_deps.service->bound().changes(this, [this](const QList<ExtAddress>&) { sync(); });
    m_deps.service->listState().changes(this, [this](ExtListState) { sync(); });
    m_deps.service->conns().changes(this, [this](const QMap<QString, ExtConn>&) { syncConn(); });
    launch(loadExtras());
    launch(load());
}

void ExtDetailController::onClose() {
    // Set first, so a coroutine that resumes between closing and deletion stops at its check; the
    // QPointer alone only notices deletion.
    m_closed = true;
    BaseController::onClose();
}

void ExtDetailController::retranslate() {
    if (m_chrome) m_chrome->setTitle(zk::tr(QStringLiteral("wallet_ext_detail_title")));
    updateTitle(zk::tr(QStringLiteral("wallet_ext_detail_title")));
}

void ExtDetailController::say(const QString& text, MessageType type) const {
    if (m_deps.say && !m_closed) m_deps.say(text, type);
}

QCoro::Task<bool> ExtDetailController::confirm(ConfirmDialogArgs args) {
    if (!m_deps.confirm) co_return false;
    auto asking = m_deps.confirm(std::move(args));
    co_return co_await asking;
}

QCoro::Task<> ExtDetailController::load() {
    QPointer<ExtDetailController> self(this);
    m_failed.set(false);
    ExtWalletService* service = m_deps.service;
    // A good list that already holds the address is shown at once; only a list in another state,
    // or one without the address, costs a refresh.
    if (service->listState().get() != ExtListState::ok || !service->boundOf(m_address)) {
        m_loading.set(true);
        auto refreshing = service->refreshList();
        co_await refreshing;
        if (!self || m_closed) co_return;
    }
    // Must drop before sync(), which returns early while m_loading is true and would leave the
    // page without its record.
    m_loading.set(false);
    if (service->listState().get() == ExtListState::failed) m_failed.set(true);
    else sync();
}

void ExtDetailController::sync() {
    if (m_closed || m_gone || m_loading.get()) return;
    const std::optional<ExtAddress> found = m_deps.service->boundOf(m_address);
    if (!found) {
        // A missing record counts as gone only when the list is ok, since a loading or failed list
        // proves nothing. During the page's own unbinding the loss is expected and unbindTask()
        // does the leaving. m_gone makes the warning and the leave happen once.
        if (!m_unbinding.get() && m_deps.service->listState().get() == ExtListState::ok) {
            m_gone = true;
            say(extText(QStringLiteral("wallet_ext_gone")), MessageType::warn);
            if (m_deps.leave) m_deps.leave();
        }
        return;
    }
    m_bound.set(found);
    // While a save runs, the service's record still holds the old values and would flip the switch
    // back under the user, so receiving and visibility are left alone. The same goes for a list
    // that is still loading.
    if (!m_savingReceive.get() && !m_savingVisibility.get() &&
        m_deps.service->listState().get() != ExtListState::loading) {
        m_receive.set(found->receive);
        // Visibility runs from 1 to 3; a value outside it, such as 0 or 4, is shown as 1.
        m_visibility.set(found->visibility >= 1 && found->visibility <= 3 ? found->visibility : 1);
    }
    syncConn();
}

void ExtDetailController::syncConn() {
    if (m_closed) return;
    m_conn.set(m_deps.service->connOf(m_address));
}

// The curated wallets and the configuration load one after the other but fail separately: an
// exception from the first leaves m_curatedReady false and the configuration is still asked for.
QCoro::Task<> ExtDetailController::loadExtras() {
    QPointer<ExtDetailController> self(this);
    try {
        auto curated = m_deps.service->curatedWallets();
        co_await curated;
        if (!self) co_return;
        if (!m_closed) m_curatedReady.set(true);
    } catch (...) {
    }
    if (!self) co_return;
    auto asking = m_deps.repo->config(WalletNet::mainnet);
    const Reply<WalletConfig> reply = co_await asking;
    if (!self || m_closed) co_return;
    // A configuration that does not serve mainnet is dropped, and networkName() then falls back to
    // the plain chain id.
    if (reply.value && reply.value->servesNet(WalletNet::mainnet)) m_config.set(reply.value);
}

QList<qint64> ExtDetailController::chainIds() const {
    const std::optional<ExtAddress>& b = m_bound.get();
    if (!b) return {};
    // Kinds 2 and 3 are tied to the one chain of their record, verifyChain; other kinds get the
    // chains of the service's configuration, or none until it is there.
    if (b->kind == 2 || b->kind == 3) return {b->verifyChain};
    const std::optional<ExtWcConfig>& wc = m_deps.service->config();
    if (!wc) return {};
    return wc->chainIds();
}

// The service's wallet id goes before the one in the record. When the chosen id is not a curated
// one, the record's wallet text is shown, not that id: with "a" from the service, "b" in the
// record and no curated "a", the result is "b".
QString ExtDetailController::walletName() const {
    QString id = m_deps.service->walletIdOf(m_address);
    if (id.isEmpty() && m_bound.get()) id = m_bound.get()->wallet;
    if (const std::optional<CuratedWallet> w = m_deps.service->curatedOf(id)) return w->name;
    return m_bound.get() ? m_bound.get()->wallet : QString();
}

QString ExtDetailController::walletAsset() const {
    QString id = m_deps.service->walletIdOf(m_address);
    if (id.isEmpty() && m_bound.get()) id = m_bound.get()->wallet;
    if (const std::optional<CuratedWallet> w = m_deps.service->curatedOf(id)) return w->logo;
    return {};
}

QString ExtDetailController::walletInitial() const {
    const QString name = walletName();
    // The zk:: prefix is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return zk::walletInitial(name.isEmpty() ? zk::tr(QStringLiteral("wallet_ext_badge")) : name);
}

bool ExtDetailController::extOff() const {
    // Without a configuration the answer is not known yet, so the feature is not reported as off.
    return m_deps.service->config().has_value() && !m_deps.service->available();
}

std::optional<WalletNetwork> ExtDetailController::networkOf(qint64 chainId) const {
    if (const std::optional<WalletConfig>& c = m_config.get()) {
        // The family is compared too, so a network of another family with the same number is not
        // taken for an EVM chain.
        for (const WalletNetwork& n : c->networks)
            if (n.family == QLatin1String("evm") && n.chainId == chainId) return n;
    }
    return std::nullopt;
}

QString ExtDetailController::networkName(qint64 chainId) const {
    const std::optional<WalletNetwork> n = networkOf(chainId);
    // An empty name counts as a missing one: chain 137 without a usable name gives "eip155:137".
    if (n && !n->name.isEmpty()) return n->name;
    return QStringLiteral("eip155:") + QString::number(chainId);
}

std::optional<WalletSource> ExtDetailController::source() const {
    const std::optional<ExtAddress>& b = m_bound.get();
    if (!b) return std::nullopt;
    // The payer source knows two kinds here: 1 stays 1, and every other kind, such as 3, becomes
    // 2.
    return WalletSource::external(m_address, walletName(), b->kind == 1 ? 1 : 2, m_conn.get() == ExtConn::connected,
                                  b->verifyChain);
}

void ExtDetailController::connectNow() {
    if (m_deps.connectNow) m_deps.connectNow(m_address);
}

// Brings the shown record in line with a save before the refreshed list arrives. Without a
// visibility the record keeps its own; with on true and 2, it shows receiving on with visibility
// 2. Nothing happens when the service no longer has the address.
void ExtDetailController::applyLocal(bool on, std::optional<int> visibility) {
    QList<ExtAddress> list = m_deps.service->bound().get();
    if (!m_deps.service->boundOf(m_address)) return;
    for (ExtAddress& a : list) {
        const bool mine = a.address == m_address;
        if (mine && visibility) a.visibility = *visibility;
        a.receive = mine && on;
    }
    // The service's list is its own; the page writes only the copy it shows.
    for (const ExtAddress& a : list)
        if (a.address == m_address) m_bound.set(a);
}

void ExtDetailController::afterFailure(const std::optional<Result>& result) {
    // Only these two keys reload the list. An empty result, from a closed dialog or an exception,
    // is no answer from the server and changes nothing.
    if (result && result->isFailure() &&
        (result->key() == QLatin1String("wallet.no_address") || result->key() == QLatin1String("wallet.ext_chain")))
        launch(m_deps.service->refreshList());
}

QCoro::Task<> ExtDetailController::toggleReceiveTask(bool on) {
    // One save at a time, whether of receiving or of visibility, and a switch already in the
    // wanted position sends nothing.
    if (!m_bound.get() || m_closed || m_savingReceive.get() || m_savingVisibility.get() || on == m_receive.get()) co_return;
    // Turning on needs an address of kind 1 and a service that is not off; turning off stays
    // possible without either.
    if (on && (!canReceive() || extOff())) co_return;
    QPointer<ExtDetailController> self(this);
    const bool old = m_receive.get();
    // The switch moves before the answer comes; the old value is kept to put it back. The flag set
    // next keeps sync() from overwriting it meanwhile.
    m_receive.set(on);
    m_savingReceive.set(true);
    std::optional<Result> result;
    if (m_deps.setReceive) {
        try {
            // Turning off is sent as an empty address, with visibility 1.
            auto saving = m_deps.setReceive(on ? m_address : QString(), 1);
            result = co_await saving;
        } catch (...) {
            result.reset();
        }
    }
    if (!self || m_closed) co_return;
    m_savingReceive.set(false);
    if (result && result->isSuccess()) {
        // Turning on was sent with visibility 1, so an earlier choice of 2 or 3 goes back to 1
        // here as well.
        if (on) m_visibility.set(1);
        applyLocal(on, on ? std::optional<int>(1) : std::nullopt);
        launch(m_deps.service->refreshList());
    } else {
        // Also reached when the user closed the step-up dialog or no setReceive was given: the
        // result is empty and the switch returns.
        m_receive.set(old);
        afterFailure(result);
    }
}

QCoro::Task<> ExtDetailController::changeVisibilityTask() {
    if (!m_bound.get() || m_closed || !m_receive.get() || m_savingReceive.get() || m_savingVisibility.get()) co_return;
    if (!m_deps.askVisibility) co_return;
    QPointer<ExtDetailController> self(this);
    auto asking = m_deps.askVisibility(m_visibility.get());
    const std::optional<int> picked = co_await asking;
    // The dialog can stay open while the service reports changes, so the conditions from the start
    // are tested again; picking the current value ends without a request.
    if (!self || !picked || *picked == m_visibility.get() || m_closed || !m_receive.get() || m_savingReceive.get() ||
        m_savingVisibility.get())
        co_return;
    m_savingVisibility.set(true);
    std::optional<Result> result;
    if (m_deps.setReceive) {
        try {
            auto saving = m_deps.setReceive(m_address, *picked);
            result = co_await saving;
        } catch (...) {
            result.reset();
        }
    }
    if (!self || m_closed) co_return;
    m_savingVisibility.set(false);
    if (result && result->isSuccess()) {
        // Unlike the receive switch, the new value is shown only after success, so a failure has
        // nothing to put back.
        m_visibility.set(*picked);
        applyLocal(true, *picked);
        say(zk::tr(QStringLiteral("wallet_visibility_saved")), MessageType::success);
        launch(m_deps.service->refreshList());
    } else {
        afterFailure(result);
    }
}

QCoro::Task<> ExtDetailController::disconnectTask() {
    if (m_disconnecting.get() || m_unbinding.get()) co_return;
    QPointer<ExtDetailController> self(this);
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_ext_disconnect_title"));
    args.content = zk::tr(QStringLiteral("wallet_ext_disconnect_desc"));
    args.confirmText = zk::tr(QStringLiteral("wallet_ext_disconnect_verb"));
    args.danger = true;
    auto asking = confirm(args);
    const bool yes = co_await asking;
    if (!self || !yes || m_closed) co_return;
    m_disconnecting.set(true);
    m_disconnectFailed.set(false);
    auto ending = m_deps.service->disconnect(m_address);
    const bool all = co_await ending;
    if (!self || m_closed) co_return;
    m_disconnecting.set(false);
    // The service answers false when the disconnect did not fully succeed; the notice stays until
    // another attempt clears it.
    m_disconnectFailed.set(!all);
    syncConn();
}

QCoro::Task<bool> ExtDetailController::pendingFromHere() {
    const QString sn = m_deps.service->account();
    if (sn.isEmpty()) co_return false;
    try {
        ExtPendingStore store = m_deps.service->pendingStore(sn);
        auto reading = store.pending();
        const QList<ExtPendingTx> all = co_await reading;
        // Hex addresses may differ in letter case only, so "0xAB" and "0xab" count as the same
        // sender.
        for (const ExtPendingTx& r : all)
            if (r.from.compare(m_address, Qt::CaseInsensitive) == 0) co_return true;
        co_return false;
    } catch (...) {
        co_return true;  // warn rather than hide when the store cannot be read
    }
}

QCoro::Task<> ExtDetailController::unbindTask() {
    if (m_disconnecting.get() || m_unbinding.get() || m_confirming) co_return;
    QPointer<ExtDetailController> self(this);
    // Covers the time before m_unbinding rises, the store read and the open dialog, so a second
    // tap cannot open a second question.
    m_confirming = true;
    QString text = zk::tr(QStringLiteral("wallet_ext_unbind_desc"));
    auto checking = pendingFromHere();
    const bool pending = co_await checking;
    if (!self) co_return;
    if (pending) text += QStringLiteral("\n\n") + zk::tr(QStringLiteral("wallet_ext_unbind_pending"));
    if (m_closed) {
        m_confirming = false;
        co_return;
    }
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_ext_unbind_title"));
    args.content = text;
    args.confirmText = zk::tr(QStringLiteral("wallet_ext_unbind_verb"));
    args.danger = true;
    auto asking = confirm(args);
    const bool yes = co_await asking;
    if (!self) co_return;
    m_confirming = false;
    if (!yes || m_closed) co_return;
    // Read before the unbinding, since the record may be gone or changed afterwards.
    const bool wasReceive = m_bound.get() && m_bound.get()->receive;
    // Tells sync() that the address is about to vanish by the user's wish, so it neither warns nor
    // leaves on its own.
    m_unbinding.set(true);
    auto removing = m_deps.service->unbind(m_address);
    const Result r = co_await removing;
    if (!self || m_closed) co_return;
    m_unbinding.set(false);
    if (r.isSuccess()) {
        // From here sync() ignores list changes, so the page is not left a second time.
        m_gone = true;
        if (m_deps.leave) m_deps.leave();
        if (wasReceive) say(zk::tr(QStringLiteral("wallet_ext_receive_reverted")), MessageType::info);
    }
}

}  // namespace zk
