/*
 * Loads and pages the transfer history of one account, one network at a time. load() fetches the
 * config, settles the network and hands over to reload(), which empties the list and lets
 * loadMore() fetch pages until one has items, the cursor ends or the run pauses. These coroutines
 * share m_gen: load() and reload() advance it, and a run that finds its number outdated after an
 * await returns without touching the state. After each await the QPointer guard is tested before
 * any member, since the controller may have been destroyed meanwhile.
 */
#include "features/wallet/home/wallet_history_controller.h"

#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>

#include <stdexcept>

namespace zk {

QString walletTimeText(qint64 seconds) {
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::systemTimeZone());
    // A time that cannot be represented gives an empty text. Otherwise all parts but the year are
    // padded to two digits, so 5 March 2024, 7:04 reads "2024-03-05 07:04".
    if (!at.isValid()) return {};
    const QDate d = at.date();
    const QTime t = at.time();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

bool walletSelfTransfer(const WalletTransfer& t) {
    if (t.direction != QLatin1String("out") || t.from.isEmpty()) return false;
    // The amount is compared as text, so only exactly "0" matches; "0.0" does not.
    if (t.amount != QLatin1String("0")) return false;
    if (t.to == t.from) return true;
    const QString lower = t.to.toLower();
    // Addresses with these prefixes are bech32, where case carries no meaning. In other formats
    // case can distinguish two addresses, so there only an exact match counts.
    return t.to.compare(t.from, Qt::CaseInsensitive) == 0 &&
           (lower.startsWith(QLatin1String("bc1")) || lower.startsWith(QLatin1String("tb1")));
}

// One transaction can hold several transfers, so the hash alone is not unique: a transfer with
// hash h, no contract, symbol BTC and direction out gives "h||BTC|out".
QString walletTransferKey(const WalletTransfer& t) {
    return t.hash + u'|' + t.contract + u'|' + t.symbol + u'|' + t.direction;
}

WalletHistoryController::WalletHistoryController(WalletHistoryDeps deps, WalletAccountArg account, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_account(std::move(account)) {
    // The check reads m_deps because deps has already been moved from.
    if (!m_deps.stores || !m_deps.repo || !m_deps.accountSn)
        throw std::logic_error("the history page needs the wallet state, the repository and the account");
}

WalletHistoryController::~WalletHistoryController() = default;

namespace wallet_history_controller_detail {

// Both parameters are taken by value, so they live in the coroutine frame and the sweep does not
// need the controller to stay alive.
QCoro::Task<> sweep(std::function<QCoro::Task<int>(QString)> run, QString sn) {
    try {
        auto sweeping = run(std::move(sn));
        co_await sweeping;
    } catch (...) {
        // The next visit sweeps again.
    }
}

}  // namespace wallet_history_controller_detail

void WalletHistoryController::onInit() {
    BaseController::onInit();
    const QString sn = m_deps.accountSn();
    // An external account is always on mainnet, whatever net the argument carries. Otherwise an
    // explicit net wins, then the account's stored view, then mainnet when there is no account.
    if (m_account.isExternal()) m_net = WalletNet::mainnet;
    else if (m_account.net) m_net = *m_account.net;
    else m_net = sn.isEmpty() ? WalletNet::mainnet : m_deps.stores->viewNetOf(sn);
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_chrome) m_chrome->setActions({});
    retranslate();
    // An empty network key becomes nullopt; passed on as "", it would win over the selected key in
    // load().
    launch(load(m_account.network && !m_account.network->isEmpty() ? m_account.network : std::nullopt));
    // Payments the account made from an external wallet settle beside the first page.
    if (m_deps.extSweep && !sn.isEmpty()) launch(wallet_history_controller_detail::sweep(m_deps.extSweep, sn));
}

void WalletHistoryController::onClose() {
    m_closed = true;
    BaseController::onClose();
}

void WalletHistoryController::retranslate() {
    if (m_chrome) m_chrome->setTitle(zk::tr(QStringLiteral("wallet_history_title")));
    updateTitle(zk::tr(QStringLiteral("wallet_history_title")));
    // Error texts are stored already translated, so a language change has to load again to replace
    // them.
    if (!m_closed && m_gen.current() > 0) launch(load());
}

QList<WalletNetwork> WalletHistoryController::networks() const {
    QList<WalletNetwork> out;
    if (!m_config.get()) return out;
    // For an external account the list is the one load() stored, so it must be filled before
    // m_config is published.
    for (const WalletNetwork& n : m_account.isExternal() ? m_extNetworks : m_config.get()->networks)
        if (n.history) out << n;
    return out;
}

std::optional<WalletNetwork> WalletHistoryController::network() const {
    return m_config.get() ? m_config.get()->byKey(m_selectedKey.get()) : std::nullopt;
}

std::optional<QString> WalletHistoryController::txUrl(const WalletTransfer& t) const {
    const std::optional<WalletNetwork> n = network();
    if (!n || !m_config.get()) return std::nullopt;
    return walletTxUrl(*m_config.get(), *n, t.hash);
}

QCoro::Task<> WalletHistoryController::load(std::optional<QString> initial) {
    QPointer<WalletHistoryController> guard = this;
    // Advancing the generation here makes an earlier load or page request drop its reply.
    const quint64 gen = m_gen.next();
    m_phase.set(WalletHistoryPhase::loading);
    m_error.set({});
    auto fetching = m_deps.repo->config(m_net);
    const Reply<WalletConfig> reply = co_await fetching;
    if (!guard || m_closed || !m_gen.isCurrent(gen)) co_return;
    if (!reply.result.isSuccess() || !reply.value) {
        m_error.set(reply.result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : reply.result.message());
        m_phase.set(WalletHistoryPhase::error);
        co_return;
    }
    if (!reply.value->servesNet(m_net)) {
        m_error.set(zk::tr(QStringLiteral("wallet_load_failed")));
        m_phase.set(WalletHistoryPhase::error);
        co_return;
    }
    if (m_account.isExternal()) {
        m_extNetworks = m_deps.ext ? m_deps.ext->usableNetworks(*reply.value, m_account.address()) : QList<WalletNetwork>{};
        if (m_extNetworks.isEmpty()) {
            m_error.set(zk::tr(QStringLiteral("wallet_ext_gone")));
            m_phase.set(WalletHistoryPhase::error);
            co_return;
        }
    }
    m_config.set(reply.value);
    // An explicit network wins; otherwise the last selection is asked for again, so a retry stays
    // on the same network. If pick() finds none, the key becomes empty and reload() ends with an
    // empty list.
    const QString wanted = initial.value_or(m_selectedKey.get());
    const std::optional<WalletNetwork> picked = WalletChainTree(networks()).pick(wanted, reply.value->networks);
    m_selectedKey.set(picked ? picked->key : QString());
    m_phase.set(WalletHistoryPhase::ready);
    auto reloading = reload();
    co_await reloading;
}

QCoro::Task<> WalletHistoryController::reload() {
    // Must come first: a page request still in flight then sees itself outdated and cannot add old
    // items to the cleared list.
    m_gen.next();
    m_items.set({});
    m_cursor.clear();
    m_reachedEnd.set(m_selectedKey.get().isEmpty());
    m_paused.set(false);
    m_pageError.set({});
    // An outdated run returns without clearing this flag, so it is reset here; left true, it would
    // make the loadMore() below return at once.
    m_loadingMore.set(false);
    if (m_selectedKey.get().isEmpty()) co_return;
    auto loading = loadMore(false);
    co_await loading;
}

QCoro::Task<> WalletHistoryController::loadMore(bool manual) {
    QPointer<WalletHistoryController> guard = this;
    if (m_closed || m_loadingMore.get() || m_reachedEnd.get() || m_selectedKey.get().isEmpty()) co_return;
    // An automatic call stops at a pause or a page error; a manual one goes on from the kept
    // cursor.
    if (!manual && (m_paused.get() || !m_pageError.get().isEmpty())) co_return;
    const quint64 gen = m_gen.current();
    const QString key = m_selectedKey.get();
    m_paused.set(false);
    m_pageError.set({});
    m_loadingMore.set(true);
    int empty = 0;
    bool restarted = false;
    try {
        for (;;) {
            auto requesting = m_deps.repo->history(key, m_cursor, m_net, m_account.address());
            const Reply<WalletHistoryPage> reply = co_await requesting;
            if (!guard || m_closed || !m_gen.isCurrent(gen)) co_return;
            if (!reply.result.isSuccess() || !reply.value) {
                // A rejection without a cursor, or a second one in the same run, is reported as a
                // page error. Without the restarted flag a server that keeps refusing cursors
                // would hold the loop forever.
                if (reply.result.key() == QLatin1String("verify.invalid_params") && !m_cursor.isEmpty() && !restarted) {
                    // The server dropped the cursor: start over from the first page, once.
                    m_cursor.clear();
                    m_items.set({});
                    empty = 0;
                    restarted = true;
                    continue;
                }
                m_pageError.set(reply.result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed"))
                                                                  : reply.result.message());
                m_loadingMore.set(false);
                co_return;
            }
            const WalletHistoryPage& page = *reply.value;
            if (!page.items.isEmpty()) m_items.set(WalletHistoryPage::merge(m_items.get(), page));
            m_cursor = page.cursor;
            if (m_cursor.isEmpty()) {
                m_reachedEnd.set(true);
                m_loadingMore.set(false);
                co_return;
            }
            if (!page.items.isEmpty()) {
                m_loadingMore.set(false);
                co_return;
            }
            // A page with items ends the run, so this counts consecutive empty pages: with
            // kEmptyPagesMax at 5, four are followed up and the fifth pauses. The cursor is
            // already stored, so nothing is skipped on resuming.
            if (++empty >= kEmptyPagesMax) {
                m_paused.set(true);
                m_loadingMore.set(false);
                co_return;
            }
        }
    } catch (...) {
        // A newer run owns the flag once the generation has moved on, so only the current run
        // clears it before rethrowing.
        if (guard && !m_closed && m_gen.isCurrent(gen)) m_loadingMore.set(false);
        throw;
    }
}

void WalletHistoryController::select(const QString& key) {
    if (key == m_selectedKey.get()) return;
    for (const WalletNetwork& n : networks()) {
        if (n.key == key) {
            // Set before the reload, which reads the key; a key outside networks() is ignored.
            m_selectedKey.set(key);
            launch(reload());
            return;
        }
    }
}

void WalletHistoryController::open(const WalletTransfer& t) {
    if (const std::optional<QString> url = txUrl(t); url && m_deps.openUrl) m_deps.openUrl(*url);
}

}  // namespace zk
