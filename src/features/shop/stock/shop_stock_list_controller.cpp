/*
 * Drives the pool list through the callbacks in m_deps and publishes each outcome in m_state,
 * while keyword, location, mode and low-stock filter sit in plain members that a request reads
 * when it starts. load fetches the first page under a new ticket; loadMore borrows the current
 * ticket, so a reload makes its answer stale. A search, a changed filter and a saved editor all
 * end in load. After each wait the coroutines check that the controller still exists before
 * touching it.
 */
#include "features/shop/stock/shop_stock_list_controller.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/stock/shop_stock_texts.h"

#include <QPointer>

namespace zk {

// The initialisers run in the order the members are declared: both scopes read m_store, since the
// store parameter has already been moved from, and m_loc needs m_read. Reading is granted by
// "stock" or "product" rights, writing by "stock" alone.
ShopStockListController::ShopStockListController(ShopStockListDeps deps, ShopManage store, QList<ShopLocation> locs,
                                                 QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_locs(std::move(locs)),
      m_read(ShopStockScope::of(m_store.my, {QStringLiteral("stock"), QStringLiteral("product")})),
      m_write(ShopStockScope::of(m_store.my, {QStringLiteral("stock")})),
      m_loc(m_read.first()) {}

void ShopStockListController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopStockListController::setLocations(QList<ShopLocation> locs) {
    m_locs = std::move(locs);
    // The locations are not part of the observed state, so listeners have to be told that row
    // subtitles may read differently now.
    m_state.refresh();
}

void ShopStockListController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load());
}

int ShopStockListController::filterCount() const {
    // The starting location counts as no filter, and mode 0 is a real mode. With low stock on,
    // mode 0 and the starting location, the count is 0 + 1 + 1 = 2.
    return int(m_low) + int(m_loc != m_read.first()) + int(m_mode >= 0);
}

bool ShopStockListController::mayCreate() const {
    // With no location chosen, any write right is enough, because editorLocation then picks one
    // from the write scope.
    return m_write.any() && !m_store.locked() && (m_loc.isEmpty() || m_write.allows(m_loc));
}

bool ShopStockListController::quotaFull() const {
    const auto& page = m_state.get().page;
    // A max below 1 means no quota: 20 of 20 is full, 20 of 0 is not. Before the first page
    // arrives the answer is false.
    return page && page->max >= 1 && page->count >= page->max;
}

QString ShopStockListController::countText() const {
    const auto& page = m_state.get().page;
    if (!page) return {};
    const QString n = QString::number(page->count);
    if (page->max < 1) return zk::trCountOf(QStringLiteral("shopstk_count"), {{QStringLiteral("n"), n}});
    return zk::trCount(QStringLiteral("shopstk_count_max"), page->max, {{QStringLiteral("n"), n}},
                       QStringLiteral("max"));
}

QString ShopStockListController::emptyKey() const {
    // An empty list caused by a keyword or filter gets its own message. emptyText repeats this
    // condition, so the two must change together.
    return !m_keyword.isEmpty() || filterCount() > 0 ? QStringLiteral("shopstk_empty_search") : QStringLiteral("shopstk_empty");
}

QString ShopStockListController::emptyText() const {
    return zk::tr(!m_keyword.isEmpty() || filterCount() > 0 ? QStringLiteral("shopstk_empty_search") : QStringLiteral("shopstk_empty"));
}

ShopStockRowView ShopStockListController::poolRow(const ShopStockItem& p) const {
    ShopStockRowView r;
    r.stockid = p.stockid;
    r.title = p.title().isEmpty() ? zk::tr(QStringLiteral("shopstk_untitled")) : p.title();
    r.subtitle = shopStockModeText(p.mode) + QStringLiteral(" · ") + shopLocationName(p.locationid, m_locs, m_store.lang);
    if (p.state != 1) r.badges.append({zk::tr(QStringLiteral("shopstk_disabled")), QStringLiteral("critical")});
    if (p.low) r.badges.append({zk::tr(QStringLiteral("shopstk_low")), QStringLiteral("warn")});
    if (p.oversell) r.badges.append({zk::tr(QStringLiteral("shopstk_oversell_badge")), QStringLiteral("primary")});
    // The shared-pool badge needs a name as well; a dedicated pool does not get it.
    if (!p.dedicated && !p.name.isEmpty()) r.badges.append({zk::tr(QStringLiteral("shopstk_pool_badge")), QStringLiteral("neutral")});
    r.qty = shopStockQtyText(p);
    return r;
}

QList<QPair<QString, QString>> ShopStockListController::locChoices() const {
    QList<QPair<QString, QString>> out;
    if (m_read.all) {
        out.append({QString(), zk::tr(QStringLiteral("shopstk_loc_all"))});
        out.append({QStringLiteral("0"), zk::tr(QStringLiteral("shopstk_loc_merchant"))});
    }
    for (const ShopLocation& l : m_locs)
        if (m_read.allows(l.locationid)) out.append({l.locationid, shopLocationName(l.locationid, m_locs, m_store.lang)});
    // Without a location list, a reader limited to certain locations still gets choices, labelled
    // by id such as "#12". Sorting gives them a fixed order, as text, so "10" comes before "9".
    if (!m_read.all && m_locs.isEmpty() && m_read.locations) {
        QStringList ids(m_read.locations->begin(), m_read.locations->end());
        ids.sort();
        for (const QString& id : ids) out.append({id, QStringLiteral("#") + id});
    }
    return out;
}

QString ShopStockListController::editorLocation() const {
    return m_loc.isEmpty() ? m_write.first(false) : m_loc;
}

std::optional<qint64> ShopStockListController::modeArg() const {
    if (m_mode < 0) return std::nullopt;  // every mode
    return m_mode;
}

void ShopStockListController::search(const QString& text) {
    m_keyword = text.trimmed();
    launch(load());
}

QCoro::Task<> ShopStockListController::load() {
    QPointer guard = this;
    // The controller can be destroyed while the request runs; the guard turns null then and must
    // be tested before m_gen is read.
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopStockListState& s) {
        s.loading = true;
        s.failed = false;
    });
    std::optional<ShopStockPage> page;
    bool off = false;
    try {
        page = co_await m_deps.list(m_store.merchantid, m_keyword, m_loc, modeArg(), m_low, QString());
    } catch (const ShopFeatureOffError&) {
        // No page is set on this path, so off and failed both become true below.
        off = true;
    } catch (const std::exception&) {
        page.reset();
    }
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopStockListState& s) {
        s.loading = false;
        s.off = off;
        s.failed = !page;
        if (page) s.page = std::move(page);  // a failed reload keeps the old list
    });
}

QCoro::Task<> ShopStockListController::loadMore() {
    const ShopStockListState& now = m_state.get();
    if (!now.page || now.page->next.isEmpty() || now.loadingMore) co_return;
    QPointer guard = this;
    // Taken without advancing, so fetching a next page does not discard a first-page load that is
    // under way.
    const quint64 ticket = m_gen.current();
    // Copied out because now refers to live state, which the update below and other loads can
    // change.
    const QString after = now.page->next;
    m_state.update([](ShopStockListState& s) { s.loadingMore = true; });
    try {
        ShopStockPage next = co_await m_deps.list(m_store.merchantid, m_keyword, m_loc, modeArg(), m_low, after);
        if (guard && m_gen.isCurrent(ticket) && m_state.get().page)
            m_state.update([&](ShopStockListState& s) { s.page = s.page->append(next); });
    } catch (const std::exception&) {
        // the "more" row stays for another try
    }
    if (!guard) co_return;
    // Cleared even when the answer was stale; otherwise the check at the top would refuse further
    // pages.
    m_state.update([](ShopStockListState& s) { s.loadingMore = false; });
}

QCoro::Task<> ShopStockListController::open(QString stockid) {
    if (!m_deps.openEditor) co_return;
    QPointer guard = this;
    const bool saved = co_await m_deps.openEditor(m_store, stockid, editorLocation(), m_locs);
    if (saved && guard) co_await load();
}

QCoro::Task<> ShopStockListController::openFilter() {
    if (!m_deps.pickFilter) co_return;
    QPointer guard = this;
    const ShopStockFilter reset{m_read.first(), false, -1};
    const std::optional<ShopStockFilter> picked = co_await m_deps.pickFilter(filter(), reset, locChoices());
    // A dismissed sheet or an unchanged filter keeps the list and sends no request.
    if (!guard || !picked || *picked == filter()) co_return;
    m_loc = picked->loc;
    m_low = picked->low;
    m_mode = picked->mode;
    // load keeps the old page when it fails, which would show pools of the previous filter under
    // the new one, so the page is dropped first.
    m_state.update([](ShopStockListState& s) { s.page.reset(); });
    co_await load();
}

}  // namespace zk
