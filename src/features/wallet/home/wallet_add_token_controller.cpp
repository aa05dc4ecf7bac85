/*
 * Keeps a page that switches one network's tokens on and off and adds others by contract. load()
 * takes the network from an open home's cached configuration, or else from the repository, and
 * then starts the first search. Searches and lookups carry a generation number, and a reply whose
 * number is no longer the latest is dropped. The switches and the preview each send one tokenSet
 * call; a success goes through scheduleReload() to refresh the open homes, after which
 * syncNetwork() reads the result back. Coroutines check a QPointer to the controller after an
 * await, because it may be deleted while they are suspended.
 */
#include "features/wallet/home/wallet_add_token_controller.h"

#include "core/caught.h"
#include "core/one_shot_timer.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_homes.h"

#include <QPointer>
#include <QRegularExpression>

#include <stdexcept>

namespace zk {

namespace wallet_add_token_detail {

// The result's message; "wallet_load_failed" for a keyed failure without one; else nothing to say.
QString failText(const Result& result) {
    if (!result.message().isEmpty()) return result.message();
    if (!result.key().isEmpty()) return zk::tr(QStringLiteral("wallet_load_failed"));
    // search() and lookup() both take an empty text as the cue to report nothing.
    return {};
}

}  // namespace wallet_add_token_detail

// A stored message wins over networkGone; load() sets one or the other, never both.
QString WalletAddTokenLoadError::text() const {
    if (!message.isEmpty()) return message;
    return zk::tr(networkGone ? QStringLiteral("wallet_add_token_network_gone") : QStringLiteral("wallet_load_failed"));
}

WalletAddTokenController::WalletAddTokenController(WalletAddTokenDeps deps, WalletNet net, QString network, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_net(net), m_networkKey(std::move(network)) {
    // Reads m_deps because the parameter has already been moved from. The repository is used
    // unchecked from here on, while homes, shell and say may be null and are tested at each use.
    if (!m_deps.repo) throw std::logic_error("the add-token page needs the wallet repository");
}

WalletAddTokenController::~WalletAddTokenController() = default;

// The chrome has to be there before retranslate(), which puts the title on it.
void WalletAddTokenController::onInit() {
    BaseController::onInit();
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_chrome) m_chrome->setActions({});
    retranslate();
    launch(load());
}

// The new generation numbers turn replies still under way into stale ones, and dropping the timer
// cancels a search not yet begun. A set call in flight is not cancelled: its success still reloads
// the homes.
void WalletAddTokenController::onClose() {
    m_closed = true;
    m_debounce.reset();
    ++m_searchGen;
    ++m_lookupGen;
    BaseController::onClose();
}

void WalletAddTokenController::retranslate() {
    if (m_chrome) m_chrome->setTitle(zk::tr(QStringLiteral("wallet_add_token")));
    updateTitle(zk::tr(QStringLiteral("wallet_add_token")));
}

void WalletAddTokenController::say(const QString& text, MessageType type) const {
    if (m_deps.say) m_deps.say(text, type);
}

// Asks only the first live home. Empty when no home is open or that one has no configuration for
// this net; load() then fetches one, and syncNetwork() leaves the page as it is.
std::optional<WalletConfig> WalletAddTokenController::homeConfig() const {
    if (!m_deps.homes) return std::nullopt;
    const QList<WalletHomeHandle*> live = m_deps.homes->live();
    return live.isEmpty() ? std::nullopt : live.first()->cachedConfig(m_net);
}

QList<WalletToken> WalletAddTokenController::pasted() const {
    return m_network.get() ? walletUnreviewedOf(m_network.get()->tokens) : QList<WalletToken>();
}

QCoro::Task<> WalletAddTokenController::load() {
    QPointer<WalletAddTokenController> guard = this;
    m_phase.set(WalletAddTokenPhase::loading);
    std::optional<WalletConfig> config = homeConfig();
    Result failure;
    if (!config) {
        auto fetching = m_deps.repo->config(m_net);
        const Reply<WalletConfig> reply = co_await fetching;
        // The guard comes first: m_closed is a member and cannot be read once the controller is
        // gone.
        if (!guard || m_closed) co_return;
        // A configuration for the other net is refused even when the call succeeded, and the page
        // then ends in the error phase.
        if (reply.result.isSuccess() && reply.value && reply.value->servesNet(m_net)) config = reply.value;
        failure = reply.result;
    }
    if (!config) {
        WalletAddTokenLoadError reason;
        // A reply that succeeded but was refused above leaves the message empty, so the error
        // reads as the general load failure.
        if (!failure.isSuccess() && !failure.message().isEmpty()) reason.message = failure.message();
        m_loadError.set(reason);
        m_phase.set(WalletAddTokenPhase::error);
        co_return;
    }
    const std::optional<WalletNetwork> network = config->byKey(m_networkKey);
    if (!network) {
        // The configuration is good but has no network under this key, which gets a text of its
        // own.
        m_loadError.set(WalletAddTokenLoadError{true, {}});
        m_phase.set(WalletAddTokenPhase::error);
        co_return;
    }
    // m_iconBase has no notifier, so it is written before m_network: whoever redraws on the
    // network change reads the matching base.
    m_iconBase = config->iconBase;
    m_network.set(network);
    m_phase.set(WalletAddTokenPhase::ready);
    // Uses the last query rather than an empty one, so a retry after an error keeps what was
    // searched.
    launch(search(m_query.get(), 1));
}

// Fetches one page; page 1 replaces the list and a later page extends it. The query is taken by
// value because it must outlive the caller across the await.
QCoro::Task<> WalletAddTokenController::search(QString q, int page) {
    QPointer<WalletAddTokenController> guard = this;
    // With page 2 of one query under way as number 4, a new query takes 5; the page 2 reply then
    // finds 4 != 5 and leaves without touching anything.
    const quint64 gen = ++m_searchGen;
    if (page == 1) {
        m_query.set(q);
        m_searching.set(true);
        // A page request overtaken by this search returns without clearing its flag, so it is
        // cleared here.
        m_loadingMore.set(false);
        m_searchError.set({});
    } else {
        m_loadingMore.set(true);
    }
    m_pageError.set({});
    auto searching = m_deps.repo->tokenSearch(m_networkKey, q, page, m_net);
    const Result result = co_await searching;
    if (!guard || m_closed || gen != m_searchGen) co_return;
    m_searching.set(false);
    m_loadingMore.set(false);
    if (result.isSuccess()) {
        const WalletLibPage got = WalletLibPage::fromJson(result.value().value_or(Json()));
        // Moves on only after a success, so loadMore() asks for the same page again after a
        // failure.
        m_page = page;
        if (page == 1) {
            m_items.set(got.items);
        } else {
            m_items.update([&](QList<WalletLibToken>& items) {
                // Entries can shift between pages while the user scrolls. With ids 1, 2, 3 loaded
                // and a page of 3, 4, only 4 is appended; an id repeated within the page is also
                // taken once.
                QSet<qint64> ids;
                for (const WalletLibToken& t : items) ids.insert(t.tokenId);
                for (const WalletLibToken& t : got.items)
                    if (!ids.contains(t.tokenId)) {
                        ids.insert(t.tokenId);
                        items << t;
                    }
            });
        }
        m_hasMore.set(got.more);
        co_return;
    }
    const QString text = wallet_add_token_detail::failText(result);
    if (text.isEmpty()) co_return;
    // Rows of an earlier query must not stand under a failed new one. A failed later page keeps
    // the rows and m_hasMore, so it can be asked for again.
    if (page == 1) {
        m_items.set({});
        m_hasMore.set(false);
        m_searchError.set(text);
    } else {
        m_pageError.set(text);
    }
}

// Every change restarts the wait: edits at 0, 100 and 250 ms lead to a single search at 550 ms.
void WalletAddTokenController::onQueryChanged(const QString& text) {
    m_debounce.reset();
    if (m_closed) return;
    QPointer<WalletAddTokenController> guard = this;
    const QString q = text.trimmed();
    m_debounce = m_deps.time.oneShot(kDebounceMs, [guard, q] {
        if (!guard) return;
        guard->m_debounce.reset();  // the timers allow it inside their own callback
        if (!guard->m_closed) guard->launch(guard->search(q, 1));
    });
}

// Drops the waiting timer first, or it would search again for the older text right after this one.
void WalletAddTokenController::searchNow(const QString& text) {
    m_debounce.reset();
    if (m_closed) return;
    launch(search(text.trimmed(), 1));
}

void WalletAddTokenController::loadMore() {
    // While a first page is loading, m_page still belongs to the previous list, so no next page
    // can be worked out from it.
    if (m_closed || m_searching.get() || m_loadingMore.get() || !m_hasMore.get()) return;
    launch(search(m_query.get(), m_page + 1));
}

// Looks the row up by id because the list may have changed during an await; an id no longer listed
// is ignored. Returns straight after the update, as the loop walks the list that was just changed.
void WalletAddTokenController::replaceRow(qint64 id, const WalletLibToken& token) {
    const QList<WalletLibToken>& items = m_items.get();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].tokenId != id) continue;
        m_items.update([&](QList<WalletLibToken>& list) { list[i] = token; });
        return;
    }
}

// Shows the new state before the server answers. The busy set admits one call per token at a time,
// and a request for the state already shown is dropped.
QCoro::Task<> WalletAddTokenController::toggle(WalletLibToken token, bool on) {
    QPointer<WalletAddTokenController> guard = this;
    if (m_closed || m_busyIds.get().contains(token.tokenId) || token.contract.isEmpty() || on == token.shown()) co_return;
    const QString op = token.opFor(on);
    const quint64 gen = m_searchGen;
    replaceRow(token.tokenId, token.withShown(on));
    m_busyIds.update([&](QSet<qint64>& ids) { ids.insert(token.tokenId); });
    auto setting = m_deps.repo->tokenSet(m_networkKey, op, m_net, {}, token.tokenId);
    const Result result = co_await setting;
    if (!guard) co_return;
    const bool ok = result.state() >= 1;
    // Comes before the closed check: the server has changed, so the homes need the reload even if
    // the page went away meanwhile.
    if (ok) scheduleReload();
    if (m_closed) co_return;
    m_busyIds.update([&](QSet<qint64>& ids) { ids.remove(token.tokenId); });
    if (ok) say(doneText(op, token.symbol), MessageType::success);
    else if (gen == m_searchGen) replaceRow(token.tokenId, token);
}

// m_pastedOff holds the contracts switched off, so "on" means absent from it. A pasted token is
// named to the server by its contract, where toggle() uses the id.
QCoro::Task<> WalletAddTokenController::togglePasted(WalletToken token, bool on) {
    QPointer<WalletAddTokenController> guard = this;
    const QString c = token.contract;
    if (m_closed || c.isEmpty() || m_pastedBusy.get().contains(c) || on == !m_pastedOff.get().contains(c)) co_return;
    QString op = QStringLiteral("remove");
    if (on) op = QStringLiteral("add");
    m_pastedOff.update([&](QSet<QString>& off) {
        if (on) off.remove(c);
        else off.insert(c);
    });
    m_pastedBusy.update([&](QSet<QString>& busy) { busy.insert(c); });
    auto setting = m_deps.repo->tokenSet(m_networkKey, op, m_net, c);
    const Result result = co_await setting;
    if (!guard) co_return;
    const bool ok = result.state() >= 1;
    if (ok) scheduleReload();
    if (m_closed) co_return;
    m_pastedBusy.update([&](QSet<QString>& busy) { busy.remove(c); });
    if (ok) {
        say(doneText(op, token.symbol), MessageType::success);
        co_return;
    }
    // A reload may have dropped the token during the call; putting the switch back then would
    // leave an entry for a row that no longer exists.
    bool listed = false;
    for (const WalletToken& t : pasted()) listed = listed || t.contract == c;
    if (listed)
        m_pastedOff.update([&](QSet<QString>& off) {
            if (on) off.insert(c);
            else off.remove(c);
        });
}

// Ignores case only when both texts are 0x and 40 hex digits on an EVM network. Elsewhere case can
// be part of the address, as in Base58, so the texts must be equal.
bool WalletAddTokenController::sameContract(const QString& family, const QString& a, const QString& b) {
    static const QRegularExpression evm(QRegularExpression::anchoredPattern(QStringLiteral("0[xX][0-9a-fA-F]{40}")));
    if (family == QLatin1String("evm") && evm.match(a).hasMatch() && evm.match(b).hasMatch()) return a.toLower() == b.toLower();
    return a == b;
}

QString WalletAddTokenController::doneText(const QString& op, const QString& symbol) {
    const QMap<QString, QString> params{{QStringLiteral("symbol"), symbol}};
    if (op == QLatin1String("hide")) return zk::tr(QStringLiteral("wallet_add_token_hidden"), params);
    if (op == QLatin1String("remove")) return zk::tr(QStringLiteral("wallet_add_token_removed"), params);
    return zk::tr(QStringLiteral("wallet_add_token_added"), params);
}

// Keeps the preview while the text still names its contract, for instance after adding a space or
// changing the case of an EVM address.
void WalletAddTokenController::onContractChanged(const QString& text) {
    m_contract.set(text);
    const QString family = m_network.get() ? m_network.get()->family : QString();
    if (m_preview.get() && !sameContract(family, text.trimmed(), m_preview.get()->contract)) m_preview.set(std::nullopt);
    if (!m_contractError.get().isEmpty()) m_contractError.set({});
    if (m_lookingUp.get()) {
        // The reply for the old text is now stale and will return without clearing the flag, so
        // the flag is cleared here.
        ++m_lookupGen;
        m_lookingUp.set(false);
    }
}

QCoro::Task<> WalletAddTokenController::lookup() {
    QPointer<WalletAddTokenController> guard = this;
    // Refused during an add, because addPreview() clears the preview and the text when it finishes
    // and would wipe a newer lookup.
    if (m_closed || m_lookingUp.get() || m_adding.get()) co_return;
    const QString text = m_contract.get().trimmed();
    if (text.isEmpty()) {
        m_contractError.set(zk::tr(QStringLiteral("wallet_add_token_contract_empty")));
        co_return;
    }
    const quint64 gen = ++m_lookupGen;
    m_lookingUp.set(true);
    m_contractError.set({});
    m_preview.set(std::nullopt);
    auto looking = m_deps.repo->tokenLookup(m_networkKey, text, m_net);
    const Reply<WalletTokenPreview> reply = co_await looking;
    if (!guard || m_closed || gen != m_lookupGen) co_return;
    m_lookingUp.set(false);
    if (reply.result.isSuccess()) {
        // A success that carries no preview still gets an error text, so the lookup does not end
        // without a trace.
        if (reply.value) m_preview.set(reply.value);
        else m_contractError.set(zk::tr(QStringLiteral("wallet_add_token_preview_bad")));
        co_return;
    }
    const QString failed = wallet_add_token_detail::failText(reply.result);
    if (!failed.isEmpty()) m_contractError.set(failed);
}

QCoro::Task<> WalletAddTokenController::addPreview() {
    QPointer<WalletAddTokenController> guard = this;
    // Works on a copy, since editing the text can clear m_preview during the call.
    const std::optional<WalletTokenPreview> p = m_preview.get();
    if (m_closed || !p || m_adding.get()) co_return;
    m_adding.set(true);
    // A listedTokenId of 7 sends id 7 with an empty contract; 0 sends the contract with id 0.
    const bool listed = p->listedTokenId >= 1;
    // The listed one by its id, any other by its contract (no conditional temporaries in a coroutine).
    QString contract = p->contract;
    qint64 tokenId = 0;
    if (listed) {
        contract.clear();
        tokenId = p->listedTokenId;
    }
    auto setting = m_deps.repo->tokenSet(m_networkKey, QStringLiteral("add"), m_net, contract, tokenId);
    const Result result = co_await setting;
    if (!guard) co_return;
    const bool ok = result.state() >= 1;
    if (ok) scheduleReload();
    if (m_closed) co_return;
    m_adding.set(false);
    // The preview and the typed text stay after a failure, so the add can be started again as it
    // is.
    if (!ok) co_return;
    say(zk::tr(QStringLiteral("wallet_add_token_added"), {{QStringLiteral("symbol"), p->symbol}}), MessageType::success);
    m_preview.set(std::nullopt);
    m_contract.set({});
    if (listed)
        for (const WalletLibToken& t : m_items.get())
            if (t.tokenId == p->listedTokenId) {
                // Brings the library row in line with the add. The break is needed because
                // replaceRow() changes the list being walked.
                replaceRow(t.tokenId, t.withShown(true));
                break;
            }
}

// Joins requests made during a pass: three successes while one runs lead to one further pass, not
// three.
void WalletAddTokenController::scheduleReload() {
    if (m_reloading) {
        m_reloadAgain = true;
        return;
    }
    m_reloading = true;
    launch(reloadHomes());
}

QCoro::Task<> WalletAddTokenController::reloadHomes() {
    QPointer<WalletAddTokenController> guard = this;
    // The error is held so that m_reloading is cleared first. Left set, it would make every later
    // scheduleReload() only raise m_reloadAgain and start nothing.
    auto refreshing = caught([&] { return refreshLiveHomes(); });
    const Caught<void> refreshed = co_await std::move(refreshing);
    if (!guard) co_return;
    m_reloading = false;
    refreshed.rethrow();
    ++m_reloadsDone;
    if (!m_closed) syncNetwork();
}

QCoro::Task<> WalletAddTokenController::refreshLiveHomes() {
    QPointer<WalletAddTokenController> guard = this;
    do {
        // Cleared before the pass, so a change that arrives during it is seen by the loop
        // condition and gets a pass of its own.
        m_reloadAgain = false;
        QList<WalletHomeHandle*> live;
        if (m_deps.homes) live = m_deps.homes->live();
        for (WalletHomeHandle* home : live) {
            // The list is a snapshot and a home may be destroyed during an earlier await, so the
            // pointer is only compared until it is found live.
            if (!m_deps.homes->live().contains(home)) continue;  // closed meanwhile
            auto refreshing = home->refreshAll(true);
            co_await refreshing;
            if (!guard) co_return;
        }
    } while (m_reloadAgain);
}

// Keeps the old network when no home has a configuration or the key has gone from it.
void WalletAddTokenController::syncNetwork() {
    const std::optional<WalletConfig> config = homeConfig();
    if (!config) return;
    const std::optional<WalletNetwork> fresh = config->byKey(m_networkKey);
    if (!fresh) return;
    m_iconBase = config->iconBase;
    m_network.set(fresh);
    QSet<QString> still;
    for (const WalletToken& t : pasted()) still.insert(t.contract);
    // Forgets switches of tokens no longer in the configuration; otherwise one added again later
    // would appear switched off.
    m_pastedOff.update([&](QSet<QString>& off) { off.intersect(still); });
}

}  // namespace zk
