/*
 * Loads ledger entries one page at a time into observable state that a view can watch. Opening the
 * page starts two independent requests, one for the selectable assets and one for the first page
 * of entries. Each later page continues from the cursor the previous answer left. The generation
 * number, the seen ids and the cursor belong together and are reset together, so a filter change
 * restarts the list from nothing. After every await the code checks that the controller still
 * lives and is open before it touches members.
 */
#include "features/money/balance/balance_entries_controller.h"

#include "core/translator.h"
#include "features/money/balance/balance_txn_detail_controller.h"
#include "services/money/balance/balance_dates.h"
#include "services/money/balance/balance_prefs.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace balance_entries_detail {

// The set drops repeats and the sort fixes the order, so equal selections give equal requests: {5,
// 1, 5} becomes {1, 5}.
QList<qint64> sortedTypes(const QList<qint64>& types) {
    const QSet<qint64> set(types.begin(), types.end());
    QList<qint64> out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace balance_entries_detail

// The pointer form of any_cast yields null instead of throwing, so an empty or differently typed
// argument opens the unfiltered list.
BalanceEntriesArgs balanceEntriesArgsOf(const std::any& arguments) {
    if (const auto* a = std::any_cast<BalanceEntriesArgs>(&arguments)) return *a;
    return {};
}

BalanceEntriesController::BalanceEntriesController(BalanceReadDeps deps, BalanceEntriesArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    if (m_deps.makeApi) m_api = m_deps.makeApi();
}

qint64 BalanceEntriesController::dayStart(qint64 time, const QTimeZone& zone) { return balanceDayStart(time, zone); }
qint64 BalanceEntriesController::dayEnd(qint64 time, const QTimeZone& zone) { return balanceDayEnd(time, zone); }

// The filter must be in place before load(), because fetch() reads it when it builds the request.
// An empty asset argument keeps the filter's default "*". The masked flag is read once here and
// stays fixed for this visit.
void BalanceEntriesController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("balance_entries_title")));
    m_masked = BalancePrefs::readHidden(m_deps.accountSn ? m_deps.accountSn() : QString());
    BalanceEntriesFilter f;
    if (!m_args.asset.isEmpty()) f.asset = m_args.asset;
    f.types = m_args.types;
    f.dir = m_args.dir;
    f.from = m_args.from;
    f.to = m_args.to;
    m_filter.set(f);
    load();
}

void BalanceEntriesController::onClose() {
    m_closed = true;
    BaseController::onClose();
}

void BalanceEntriesController::load() {
    launch(loadChips());
    launch(reloadTask());
}

// Also the way out of a failed first page, since more() refuses to run while m_failed is set.
void BalanceEntriesController::reload() { launch(reloadTask()); }

QCoro::Task<> BalanceEntriesController::reloadTask() {
    // Taking a new generation first makes answers still under way stale, so they cannot add rows
    // to the list emptied below. They also leave the flags alone, which is why m_loadingMore is
    // cleared here.
    const quint64 g = m_generation.next();
    m_entries.set({});
    m_seen.clear();
    m_cursor.clear();
    m_end.set(false);
    m_loadingMore.set(false);
    m_moreFailed.set(false);
    m_failed.set(false);
    m_loadingFirst.set(true);
    co_await fetch(g, QString());
}

// Does nothing while a page is loading, after the last page or after a failure, so repeated scroll
// events cannot request the same cursor twice. The flag is raised before the launch to close that
// gap at once.
void BalanceEntriesController::more() {
    if (m_end.get() || m_loadingMore.get() || m_moreFailed.get() || m_loadingFirst.get() || m_failed.get()) return;
    m_loadingMore.set(true);
    launch(fetch(m_generation.current(), m_cursor));
}

void BalanceEntriesController::retryPage() {
    m_moreFailed.set(false);
    more();
}

QCoro::Task<> BalanceEntriesController::fetch(quint64 g, QString cursor) {
    QPointer<BalanceEntriesController> self = this;
    const BalanceEntriesFilter f = m_filter.get();
    std::optional<BalanceEntriesPage> page;
    try {
        // Thrown inside the try so that a missing client ends in the same failed state as a failed
        // request.
        if (!m_api) throw std::logic_error("no balance client");
        const std::optional<QString> asset =
            f.asset == QLatin1String("*") ? std::nullopt : std::optional<QString>(f.asset);
        page = co_await m_api->entries(asset, cursor, f.dir, f.from, f.to, balance_entries_detail::sortedTypes(f.types));
    } catch (const std::exception& e) {
        // self is tested first because m_closed, m_generation and m_deps are members and may be
        // gone after the await.
        if (self && !m_closed && m_generation.isCurrent(g)) balanceLogUnexpected(m_deps, QStringLiteral("balance.entries"), e);
    }
    if (!self || m_closed || !m_generation.isCurrent(g)) co_return;
    if (page) {
        mergeAssets(page->assets);
        QList<BalanceEntry> rows = m_entries.get();
        for (const BalanceEntry& e : balanceShownEntries(page->items)) {
            // Pages may overlap, and an entry is kept only where it first appeared: ids a, b
            // followed by b, c give a, b, c.
            if (m_seen.contains(e.entryid)) continue;
            m_seen.insert(e.entryid);
            rows.append(e);
        }
        m_cursor = page->next;
        m_end.set(page->next.isEmpty());
        m_entries.set(std::move(rows));
    } else if (cursor.isEmpty()) {
        m_failed.set(true);
    } else {
        m_moreFailed.set(true);
    }
    m_loadingFirst.set(false);
    m_loadingMore.set(false);
}

// A known asset is replaced in place, so the order of first appearance holds while its data
// follows the newest answer. Reloads do not clear this list.
void BalanceEntriesController::mergeAssets(const QList<BalanceAsset>& incoming) {
    QList<BalanceAsset> list = m_assets.get();
    for (const BalanceAsset& a : incoming) {
        auto it = std::find_if(list.begin(), list.end(), [&](const BalanceAsset& b) { return b.asset == a.asset; });
        if (it != list.end()) {
            *it = a;
        } else {
            list.append(a);
        }
    }
    m_assets.set(std::move(list));
}

QCoro::Task<> BalanceEntriesController::loadChips() {
    QPointer<BalanceEntriesController> self = this;
    std::optional<BalanceHome> home;
    try {
        if (!m_api) throw std::logic_error("no balance client");
        home = co_await m_api->home();
    } catch (const std::exception& e) {
        if (self && !m_closed) balanceLogUnexpected(m_deps, QStringLiteral("balance.entries.chips"), e);
    }
    // A failure leaves the chips as they were and does not affect the entries, which load
    // separately.
    if (!self || m_closed || !home) co_return;
    m_chipAssets.set(home->visibleAssets());
}

std::optional<BalanceAsset> BalanceEntriesController::assetOf(const QString& code) const {
    for (const BalanceAsset& a : m_assets.get())
        if (a.asset == code) return a;
    return std::nullopt;
}

QList<QPair<QString, QString>> BalanceEntriesController::assetOptions(const QString& current) const {
    QList<QPair<QString, QString>> out{{QStringLiteral("*"), zk::tr(QStringLiteral("balance_all"))}};
    QSet<QString> offered{QStringLiteral("*")};
    auto offer = [&](const QList<BalanceAsset>& list) {
        for (const BalanceAsset& a : list) {
            if (offered.contains(a.asset)) continue;
            offered.insert(a.asset);
            out.append({a.asset, a.kind == 2 ? zk::tr(QStringLiteral("balance_points")) : a.asset});
        }
    };
    offer(m_chipAssets.get());
    offer(m_assets.get());
    // Without this a preset asset that neither list contains would be missing from the choices
    // while the filter still uses it.
    if (!offered.contains(current)) out.append({current, current});
    return out;
}

void BalanceEntriesController::applyFilter(const BalanceEntriesFilter& filter) {
    // Confirming an unchanged filter keeps the loaded rows and scroll data instead of fetching
    // again.
    if (filter == m_filter.get()) return;
    m_filter.set(filter);
    reload();
}

void BalanceEntriesController::openFilter() {
    if (m_deps.pickFilter) launch(filterTask());
}

QCoro::Task<> BalanceEntriesController::filterTask() {
    QPointer<BalanceEntriesController> self = this;
    const BalanceEntriesFilter current = m_filter.get();
    const std::optional<BalanceEntriesFilter> picked = co_await m_deps.pickFilter(current, assetOptions(current.asset));
    if (!self || m_closed || !picked) co_return;
    applyFilter(*picked);
}

void BalanceEntriesController::openEntry(const BalanceEntry& entry) {
    if (m_deps.open) m_deps.open(RouteId::balanceTxn, std::any(BalanceTxnArgs{entry.txnid}));
}

}  // namespace zk
