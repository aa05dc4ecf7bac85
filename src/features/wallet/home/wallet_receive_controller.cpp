/*
 * Loads and serves what the receive page shows: the networks, the address to pay to and where that
 * address comes from. onInit() fixes the net and launches load(), which either hands an external
 * account to loadExternal() or combines the vault's addresses with the registered ones. The
 * getters derive everything from the loaded fields and the selected key, with source() deciding
 * first and address(), unregistered() and copy() following it. Each load takes a new generation,
 * and after an await a run that was overtaken stops before it writes.
 */
#include "features/wallet/home/wallet_receive_controller.h"

#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <QPointer>

#include <stdexcept>

namespace zk {

WalletReceiveController::WalletReceiveController(WalletReceiveDeps deps, WalletAccountArg account, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_account(std::move(account)) {
    // The external service, the shell, copy and say may be missing and are tested where they are
    // used; the four checked here are used without a test.
    if (!m_deps.channel || !m_deps.stores || !m_deps.repo || !m_deps.accountSn) {
        throw std::logic_error("the receive page needs the vault, the wallet state, the repository and the account");
    }
}

WalletReceiveController::~WalletReceiveController() = default;

void WalletReceiveController::onInit() {
    BaseController::onInit();
    const QString sn = m_deps.accountSn();
    // An external account is fixed to the mainnet, whatever net the argument carries. Otherwise
    // the argument's net wins over the one the account last viewed.
    if (m_account.isExternal()) m_net = WalletNet::mainnet;
    else if (m_account.net) m_net = *m_account.net;
    else m_net = sn.isEmpty() ? WalletNet::mainnet : m_deps.stores->viewNetOf(sn);
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    retranslate();
    launch(load());
}

void WalletReceiveController::onClose() {
    m_closed = true;
    BaseController::onClose();
}

void WalletReceiveController::retranslate() {
    if (m_chrome) m_chrome->setTitle(zk::tr(QStringLiteral("wallet_receive")));
    updateTitle(zk::tr(QStringLiteral("wallet_receive")));
    // onInit() calls this before its own load, when the generation is still 0, so the page does
    // not load twice. Later calls load again because error texts are stored already translated.
    if (!m_closed && m_gen.current() > 0) launch(load());
}

void WalletReceiveController::fail(const QString& text) {
    m_error.set(text);
    m_phase.set(WalletReceivePhase::error);
}

// select() and network() search this list, so for an external account a network it cannot use
// cannot be selected.
QList<WalletNetwork> WalletReceiveController::networks() const {
    if (m_account.isExternal()) return m_extNetworks.get();
    return m_config.get() ? m_config.get()->networks : QList<WalletNetwork>{};
}

std::optional<WalletNetwork> WalletReceiveController::network() const {
    for (const WalletNetwork& n : networks())
        if (n.key == m_selectedKey.get()) return n;
    return std::nullopt;
}

// Where the device cannot sign, the registered address is shown; where it can, only the vault's
// own address is, and a wallet needing repair shows none. With signing on and no vault address, a
// registered one is not used in its place.
WalletReceiveSource WalletReceiveController::source() const {
    const std::optional<WalletNetwork> n = network();
    if (!n) return WalletReceiveSource::none;
    if (m_account.isExternal()) return WalletReceiveSource::external;
    if (!m_canSign.get())
        return m_registered.get().value(n->family).isEmpty() ? WalletReceiveSource::none : WalletReceiveSource::registered;
    if (m_needsRepair.get()) return WalletReceiveSource::none;
    return m_addresses.get().value(n->family).isEmpty() ? WalletReceiveSource::none : WalletReceiveSource::local;
}

QString WalletReceiveController::address() const {
    const std::optional<WalletNetwork> n = network();
    switch (source()) {
    // source() is none without a network, so n holds a value in the cases that read it.
    case WalletReceiveSource::local: return m_addresses.get().value(n->family);
    case WalletReceiveSource::registered: return m_registered.get().value(n->family);
    case WalletReceiveSource::external: return m_account.address();
    case WalletReceiveSource::none: break;
    }
    return {};
}

// Both sides are normalized for the family, so a difference in spelling alone does not count. A
// local address whose family has nothing registered counts as unregistered.
bool WalletReceiveController::unregistered() const {
    if (source() != WalletReceiveSource::local) return false;
    const QString family = network()->family;
    return WalletStore::normalize(family, m_registered.get().value(family)) != WalletStore::normalize(family, address());
}

QStringList WalletReceiveController::symbols() const {
    const std::optional<WalletNetwork> n = network();
    if (!n) return {};
    // The native coin comes first, then the tokens in configured order, and onlyText() joins them
    // in that order.
    QStringList out{n->native.symbol};
    for (const WalletToken& t : n->tokens) out << t.symbol;
    return out;
}

QString WalletReceiveController::onlyText() const {
    const std::optional<WalletNetwork> n = network();
    if (!n) return {};
    QString key = QStringLiteral("wallet_receive_only");
    if (n->family == QLatin1String("btc")) key = QStringLiteral("wallet_receive_only_btc");
    else if (n->family == QLatin1String("sol")) key = QStringLiteral("wallet_receive_only_sol");
    return zk::tr(key, {{QStringLiteral("network"), n->name}, {QStringLiteral("symbols"), symbols().join(QStringLiteral(" / "))}});
}

QCoro::Task<> WalletReceiveController::load() {
    QPointer<WalletReceiveController> guard = this;
    // Taken before the first await, so an older run still waiting finds itself stale.
    // m_selectedKey is not reset below, which lets pick() keep the user's network over a reload.
    const quint64 gen = m_gen.next();
    m_phase.set(WalletReceivePhase::loading);
    m_error.set({});
    m_addressError.set({});
    m_needsRepair.set(false);
    m_addresses.set({});
    const QString sn = m_deps.accountSn();
    if (sn.isEmpty()) {
        fail(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    if (m_account.isExternal()) {
        auto loading = loadExternal(gen);
        co_await loading;
        co_return;
    }
    IWalletSigner& vault = *m_deps.channel;
    auto settling = vault.walletCapabilityReady();
    // The signing capability has to be settled before supportsWalletSigning() is asked further
    // down.
    co_await settling;
    if (!guard || stale(gen)) co_return;
    bool exists = false;
    bool existsFailed = false;
    try {
        auto asking = vault.walletExists(sn);
        exists = co_await asking;
    } catch (...) {
        // The failure is noted and reported after the check below, since the page may have closed
        // or begun another load while the vault was asked.
        existsFailed = true;
    }
    if (!guard || stale(gen)) co_return;
    if (existsFailed) {
        fail(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    const bool canSign = vault.supportsWalletSigning();
    // Both requests are started before either is awaited, so they run side by side.
    auto configuring = m_deps.repo->config(m_net);
    auto listing = m_deps.repo->list(m_net);
    const Reply<WalletConfig> config = co_await configuring;
    const Reply<QList<WalletAddressInfo>> list = co_await listing;
    if (!guard || stale(gen)) co_return;
    const auto msgOf = [](const Result& r) {
        return r.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : r.message();
    };
    if (!config.result.isSuccess() || !config.value) {
        fail(msgOf(config.result));
        co_return;
    }
    if (!config.value->servesNet(m_net)) {
        fail(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    QMap<QString, QString> registered;
    // Without signing, the registered addresses are all the page could show, so a failed list ends
    // the load. With signing they serve only the comparison in unregistered(), and the ones stored
    // on the device stand in.
    if (!list.result.isSuccess() || !list.value) {
        if (!canSign) {
            fail(msgOf(list.result));
            co_return;
        }
        const WalletStore store = m_deps.stores->of(sn);
        for (const char* family : {"evm", "tron", "btc", "sol"}) {
            const QString a = store.registeredAddress(QString::fromLatin1(family), m_net);
            if (!a.isEmpty()) registered.insert(QString::fromLatin1(family), a);
        }
    } else {
        for (const WalletAddressInfo& info : *list.value)
            if (!info.address.isEmpty()) registered.insert(info.chain, info.address);
    }
    m_registered.set(registered);
    // A vault that fails here does not end the load: the page still becomes ready, with
    // m_needsRepair or m_addressError telling why no local address is shown.
    if (canSign && exists) {
        try {
            auto reading = vault.walletAddresses(sn);
            const wallet::WalletAddresses vaultAddresses = co_await reading;
            if (!guard || stale(gen)) co_return;
            QMap<QString, QString> addresses;
            for (const char* family : {"evm", "tron", "sol"})
                addresses.insert(QString::fromLatin1(family), vaultAddresses.of(QString::fromLatin1(family), false));
            // Of the four families, btc alone is asked for by net: on a testnet configuration the
            // flag is true, while the others pass false.
            addresses.insert(QStringLiteral("btc"), vaultAddresses.of(QStringLiteral("btc"), config.value->isTestnet()));
            m_addresses.set(addresses);
        } catch (const WalletException& e) {
            // The exception arrives after an await too, so the page and the generation are checked
            // again before a field is written.
            if (!guard || stale(gen)) co_return;
            if (e.error() == WalletError::needsRepair) m_needsRepair.set(true);
            else m_addressError.set(zk::tr(QStringLiteral("wallet_addr_failed")));
        } catch (...) {
            if (!guard || stale(gen)) co_return;
            m_addressError.set(zk::tr(QStringLiteral("wallet_addr_failed")));
        }
    }
    // No await follows, so these fields and the phase change in one go. The phase comes last, once
    // a network is picked.
    m_canSign.set(canSign);
    m_hasWallet.set(exists);
    m_config.set(config.value);
    pick(config.value->networks, *config.value);
    m_phase.set(WalletReceivePhase::ready);
}

// Works under the generation load() took and does not take its own, so a newer load() ends this
// one as well. The vault and the registered list are not asked, since the address comes with the
// account.
QCoro::Task<> WalletReceiveController::loadExternal(quint64 gen) {
    QPointer<WalletReceiveController> guard = this;
    auto configuring = m_deps.repo->config(WalletNet::mainnet);
    const Reply<WalletConfig> config = co_await configuring;
    if (!guard || stale(gen)) co_return;
    if (!config.result.isSuccess() || !config.value) {
        fail(config.result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : config.result.message());
        co_return;
    }
    if (!config.value->servesNet(WalletNet::mainnet)) {
        fail(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    // Without the service the list is empty, which ends in the same error as an address with no
    // usable network left.
    const QList<WalletNetwork> usable =
        m_deps.ext ? m_deps.ext->usableNetworks(*config.value, m_account.address()) : QList<WalletNetwork>{};
    if (usable.isEmpty()) {
        fail(zk::tr(QStringLiteral("wallet_ext_gone")));
        co_return;
    }
    m_extNetworks.set(usable);
    m_config.set(config.value);
    pick(usable, *config.value);
    m_phase.set(WalletReceivePhase::ready);
}

// A key already selected stays while it is among the candidates, so a reload does not move the
// user. Otherwise the tree picks, starting from the account's network or an empty one; with no
// pick the key is empty and network() gives none.
void WalletReceiveController::pick(const QList<WalletNetwork>& candidates, const WalletConfig& config) {
    const WalletChainTree tree(candidates);
    QString picked = m_selectedKey.get();
    if (!tree.byKey(picked)) {
        const std::optional<WalletNetwork> n = tree.pick(m_account.network.value_or(QString()), config.networks);
        picked = n ? n->key : QString();
    }
    m_selectedKey.set(picked);
}

// A key that is not listed is ignored and the selection stays.
void WalletReceiveController::select(const QString& key) {
    for (const WalletNetwork& n : networks()) {
        if (n.key == key) {
            m_selectedKey.set(key);
            return;
        }
    }
}

void WalletReceiveController::copy() {
    const QString text = address();
    if (text.isEmpty()) return;
    // A missing copy function counts as a failed copy, so the user is told of the failure and not
    // of a success.
    const bool ok = m_deps.copy && m_deps.copy(text);
    if (!m_deps.say || m_closed) return;
    if (ok) m_deps.say(zk::tr(QStringLiteral("copied")), MessageType::success);
    else m_deps.say(zk::tr(QStringLiteral("wallet_receive_copy_failed")), MessageType::fail);
}

}  // namespace zk
