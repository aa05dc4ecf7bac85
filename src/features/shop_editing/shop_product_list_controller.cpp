/*
 * Keeps one store's product list for the chosen tab, keyword and filters, and runs the actions
 * that change it. An unfiltered first page goes through the resident cache when there is one,
 * while a filtered page and every further page are asked for directly. Tab, search and filter
 * changes alter the criteria first and then load. A generation ticket drops answers that belong to
 * older criteria. After an editor, the catalogue or a deletion, the cache is told of the change
 * before a forced load reads the list again.
 */
#include "features/shop_editing/shop_product_list_controller.h"

#include "core/cache/resident_cache.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/shop_query.h"
#include "services/shop/shop_product_resident.h"
#include "services/shop/shop_resident_load.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_product_list_detail {

using ListFn = std::function<QCoro::Task<ShopProductPage>(QString, QString, ShopProductListArgs)>;

// The loader of an unfiltered first page, with its arguments by value.
QCoro::Task<std::optional<ShopProductPage>> firstPage(ListFn list, QString merchantid, QString tab) {
    // The callable and both strings are held in this coroutine's frame, so the request can finish
    // even if the controller that started it is gone.
    co_return co_await list(std::move(merchantid), std::move(tab), ShopProductListArgs{});
}

ShopRowBadge badge(const char* key, const char* tone, std::optional<qint64> n = std::nullopt) {
    return ShopRowBadge{QString::fromLatin1(key), QString::fromLatin1(tone), n, QString()};
}

}  // namespace shop_product_list_detail

// Sold-out variants outrank low ones, and the count appears only from two skus up. With skus 5,
// out 2 and low 3 the badge is the numbered "out" one showing 2; with skus 1 and low 1 it is the
// plain "low" one. Neither out nor low gives no badge.
std::optional<ShopRowBadge> shopProductStockBadge(const std::optional<ShopProductStock>& stock) {
    namespace d = shop_product_list_detail;
    if (!stock) return std::nullopt;
    std::optional<ShopRowBadge> out;
    if (stock->out > 0)
        out = stock->skus < 2 ? d::badge("shopstk_badge_out", "critical") : d::badge("shopstk_badge_out_n", "critical", stock->out);
    else if (stock->low > 0)
        out = stock->skus < 2 ? d::badge("shopstk_badge_low", "warning") : d::badge("shopstk_badge_low_n", "warning", stock->low);
    if (out) out->objectName = QStringLiteral("shop_product_stock_badge");
    return out;
}

// At most one status badge is chosen, in the order ban, hold, rejected, under review: ban 1 with
// audit 3 shows only the banned badge. The official, partial-hold and stock badges are independent
// of that choice and can stand beside it.
QList<ShopRowBadge> shopProductBadges(const ShopProductBrief& p) {
    namespace d = shop_product_list_detail;
    QList<ShopRowBadge> out;
    if (p.official) out << d::badge("shopm_official", "primary");
    if (p.ban >= 1)
        out << d::badge("shopp_badge_banned", "critical");
    else if (p.hold >= 1)
        out << d::badge("shopp_badge_hold", "critical");
    else if (p.audit == 3)
        out << d::badge("shopp_badge_rejected", "critical");
    else if (p.audit == 1)
        out << d::badge("shopp_badge_review", "warning");
    if (p.partialHold()) out << d::badge("shopp_badge_partial", "warning");
    if (auto stock = shopProductStockBadge(p.stock)) out << *stock;
    return out;
}

const QStringList& ShopProductListController::tabs() { return ShopProductApi::tabs(); }

ShopProductListController::ShopProductListController(ShopProductListDeps deps, ShopManage manage, QString tab,
                                                     QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_manage(std::move(manage)) {
    const int at = int(tabs().indexOf(tab));
    // An unknown tab code gives index -1 and falls back to tab 1, not to tab 0.
    m_tab.set(at >= 0 ? at : 1);
    // A cached page is put in the state at once, so the list can show before start has loaded
    // anything.
    m_state.update([&](ShopProductListState& s) { s.page = cached(); });
    if (m_deps.cache) {
        QPointer guard = this;
        // Takes over a page that was refreshed in the cache by someone else. The guard is tested
        // first because the other checks read members. Filtered lists ignore the event, since the
        // cache key covers only store and tab. No ticket is taken, so a load already running still
        // applies its own answer.
        m_unlisten = m_deps.cache->listen([this, guard](const ResidentChange& change) {
            if (!guard || !unfiltered() || change.kind != ResidentChangeKind::refreshed) return;
            if (!change.touches(ShopProductResident::listZone(), cacheKey())) return;
            if (auto page = cached()) setPage(std::move(page));
        });
    }
}

ShopProductListController::~ShopProductListController() {
    if (m_unlisten) m_unlisten();
}

void ShopProductListController::onClose() {
    // Exchanging with an empty function leaves nothing for the destructor to call, so the listener
    // is removed once.
    if (m_unlisten) std::exchange(m_unlisten, {})();
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopProductListController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load());
    launch(loadSections());
}

ShopProductFilter ShopProductListController::filter() const {
    return ShopProductFilter{m_section, m_category, tabCode(), m_stock};
}

// The keyword and the tab are not counted: a section and a stock filter together with a keyword
// give 2.
int ShopProductListController::filterCount() const {
    return int(!m_section.isEmpty()) + int(!m_category.isEmpty()) + int(!m_stock.isEmpty());
}

bool ShopProductListController::unfiltered() const {
    return m_keyword.isEmpty() && m_section.isEmpty() && m_category.isEmpty() && m_stock.isEmpty();
}

bool ShopProductListController::mayEdit() const {
    return m_manage.my.can(QStringLiteral("product")) && !m_manage.locked();
}

// A quota below 1 counts as no limit. With quotaProducts 10 and quotaUsed 10 the result is true;
// with quotaProducts 0 it is false whatever is used. Before a page has arrived it is also false.
bool ShopProductListController::quotaFull() const {
    const auto& page = m_state.get().page;
    return page && page->quotaProducts >= 1 && page->quotaUsed >= page->quotaProducts;
}

// The count comes from the page now held, and is left out for tab 0, for a count below 1 and while
// there is no page.
QString ShopProductListController::tabLabel(int tab) const {
    const QString code = tabs().value(tab);
    QString label = zk::tr(QStringLiteral("shopp_tab_") + code);
    const auto& page = m_state.get().page;
    if (tab > 0 && page) {
        const qint64 n = page->count(code);
        if (n >= 1) label += QLatin1Char(' ') + QString::number(n);
    }
    return label;
}

QString ShopProductListController::emptyKey() const {
    return unfiltered() ? QStringLiteral("shopp_empty_") + tabCode() : QStringLiteral("shopp_empty_search");
}

// Store and tab together identify a list, so m_tab has to be set before this is used for a new
// tab.
QString ShopProductListController::cacheKey() const { return m_manage.merchantid + QLatin1Char(':') + tabCode(); }

std::optional<ShopProductPage> ShopProductListController::cached() const {
    if (!m_deps.cache) return std::nullopt;
    return m_deps.cache->peek<ShopProductPage>(ShopProductResident::listZone(), cacheKey());
}

// Passing no page clears the shown list but leaves the briefs already stored by id. The serial
// rises on each call, including one that clears.
void ShopProductListController::setPage(std::optional<ShopProductPage> page) {
    if (page) storeBriefs(*page);
    m_state.update([&](ShopProductListState& s) {
        s.page = std::move(page);
        s.m_serial = ++m_serial;
    });
}

void ShopProductListController::storeBriefs(const ShopProductPage& page) {
    for (const ShopProductBrief& p : page.items) m_byId.insert(p.productid, p);
}

void ShopProductListController::changedStore(const std::optional<QString>& productid) {
    if (m_deps.cache) ShopProductResident::changed(*m_deps.cache, m_manage.merchantid, productid);
}

QCoro::Task<> ShopProductListController::load(bool force) {
    namespace d = shop_product_list_detail;
    QPointer guard = this;
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopProductListState& s) {
        s.loading = true;
        s.failed = false;
    });
    std::optional<ShopProductPage> page;
    bool off = false;
    try {
        // The cache holds unfiltered first pages only, so a keyword or filter bypasses it and
        // force has no effect there. The loader copies what it needs and does not touch the
        // controller.
        if (!unfiltered() || !m_deps.cache) {
            ShopProductListArgs args{m_section, m_category, m_keyword, {}, m_stock};
            page = co_await m_deps.list(m_manage.merchantid, tabCode(), args);
        } else {
            ResidentCache::Loader<ShopProductPage> loader = [list = m_deps.list, mid = m_manage.merchantid,
                                                             tab = tabCode()] { return d::firstPage(list, mid, tab); };
            page = co_await ShopResidentLoad::load<ShopProductPage>(*m_deps.cache, ShopProductResident::listZone(),
                                                                    cacheKey(), std::move(loader), force);
        }
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
        page.reset();  // no page: the error state or row shows
    }
    // A superseded load leaves without clearing loading, because that flag now belongs to the
    // newer load.
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    // This is also true when the feature is off, so featureOff is what tells the two cases apart.
    // A page shown before stays in the state either way.
    const bool failed = !page;
    if (page) setPage(std::move(page));
    m_state.update([&](ShopProductListState& s) {
        s.loading = false;
        s.featureOff = off;
        s.failed = failed;
    });
}

QCoro::Task<> ShopProductListController::loadMore() {
    const ShopProductListState& now = m_state.get();
    if (!now.page || now.page->next.isEmpty() || now.loadingMore) co_return;
    QPointer guard = this;
    // Uses the current ticket instead of taking a new one: fetching more must not cancel a running
    // load, yet a load begun meanwhile must keep this answer from being appended to a different
    // list.
    const quint64 ticket = m_gen.current();
    m_state.update([](ShopProductListState& s) { s.loadingMore = true; });
    ShopProductListArgs args{m_section, m_category, m_keyword, now.page->next, m_stock};
    // A coroutine cannot co_await inside a catch block, so the stale-cursor result is carried out
    // of it and handled below.
    std::optional<Result> stale;
    try {
        ShopProductPage next = co_await m_deps.list(m_manage.merchantid, tabCode(), args);
        if (guard && m_gen.isCurrent(ticket) && m_state.get().page) setPage(m_state.get().page->append(next));
    } catch (const ShopManageError& e) {
        if (e.key() == QLatin1String("shop.cursor_stale")) stale = e.result();
    } catch (const std::exception&) {
        // the "more" row stays for another try
    }
    if (!guard) co_return;
    // Cleared even when the answer was dropped, since a flag left set would block every later
    // call.
    m_state.update([](ShopProductListState& s) { s.loadingMore = false; });
    if (stale && m_gen.isCurrent(ticket)) {
        if (m_deps.show) m_deps.show(*stale);
        co_await load(true);
    }
}

void ShopProductListController::switchTab(int tab) {
    if (tab == m_tab.get() || tab < 0 || tab >= tabs().size() || m_select.locked()) return;
    m_select.exit();
    m_tab.set(tab);
    // Needs the new tab in place, because the cache key is built from it. A filtered list has no
    // cached page, so the old tab's rows are cleared instead of standing under the new tab.
    setPage(unfiltered() ? cached() : std::nullopt);
    launch(load());
}

// Unlike a tab change, this leaves the present page in the state until the new answer replaces it.
void ShopProductListController::search(const QString& text) {
    if (m_select.locked()) return;
    m_select.exit();
    m_keyword = text.trimmed();
    launch(load());
}

QList<QPair<QString, QString>> ShopProductListController::sectionChoices() const {
    QList<QPair<QString, QString>> out;
    const QString lang = m_deps.uiLang ? m_deps.uiLang() : QStringLiteral("zh");
    for (const ShopSection& s : m_sections) out.append({s.sectionid, s.name.pick(lang, m_manage.lang)});
    return out;
}

QCoro::Task<> ShopProductListController::openFilter() {
    if (m_select.locked() || !m_deps.pickFilter) co_return;
    QPointer guard = this;
    QList<QPair<QString, QString>> categories;
    if (m_deps.categories) {
        categories = co_await m_deps.categories();
        if (!guard) co_return;
    }
    const ShopProductFilter current = filter();
    std::optional<ShopProductFilter> chosen = co_await m_deps.pickFilter(current, sectionChoices(), categories);
    // A cancelled or unchanged choice ends here, which keeps the selection mode and avoids a
    // request. The tab is part of the comparison; the keyword is not and stays in force.
    if (!guard || !chosen || *chosen == current) co_return;
    m_select.exit();
    m_section = chosen->section;
    m_category = chosen->category;
    m_stock = chosen->stock;
    // An unknown tab code gives -1, which the clamp turns into tab 0.
    m_tab.set(std::clamp(int(tabs().indexOf(chosen->tab)), 0, int(tabs().size()) - 1));
    setPage(unfiltered() ? cached() : std::nullopt);
    co_await load();
}

QCoro::Task<> ShopProductListController::open(QString productid) {
    if (!m_deps.openEditor) co_return;
    QPointer guard = this;
    co_await m_deps.openEditor(m_manage, productid);
    if (!guard) co_return;
    // The editor's outcome is not reported back, so the list is marked changed and reloaded after
    // every visit.
    changedStore();
    co_await load(true);
}

QCoro::Task<> ShopProductListController::newProduct() {
    if (!m_deps.pickSource) {
        co_await open();  // no catalogue to pick from: a product by hand
        co_return;
    }
    QPointer guard = this;
    const std::optional<QString> source = co_await m_deps.pickSource();
    if (!guard || !source) co_return;
    if (*source == QLatin1String("self")) {
        co_await open();
    } else if (*source == QLatin1String("catalog") && m_deps.openCatalog) {
        co_await m_deps.openCatalog(m_manage);
        if (!guard) co_return;
        changedStore();
        co_await load(true);
    }
}

QCoro::Task<> ShopProductListController::remove(ShopProductBrief product) {
    if (!m_deps.confirmDelete || !m_deps.remove) co_return;
    QPointer guard = this;
    const bool yes = co_await m_deps.confirmDelete(product.title);
    if (!guard || !yes) co_return;
    const Result result = co_await m_deps.remove(m_manage.merchantid, product.productid, product.version);
    if (!guard) co_return;
    // Only a successful deletion marks the cache, but the list is reloaded after a failure as
    // well. The brief's version goes along with the request.
    if (result.isSuccess()) changedStore(product.productid);
    co_await load(true);
}

QCoro::Task<> ShopProductListController::showFail(ShopProductBrief product, QString reason) {
    if (!m_deps.showReason) co_return;
    const QString title = product.title.isEmpty() ? zk::tr(QStringLiteral("shopp_untitled")) : product.title;
    co_await m_deps.showReason(title, std::move(reason));
}

QCoro::Task<> ShopProductListController::loadSections() {
    if (!m_deps.sections) co_return;
    QPointer guard = this;
    QList<ShopSection> sections;
    try {
        sections = co_await m_deps.sections(m_manage.merchantid);
    } catch (const std::exception&) {
        co_return;  // the filter keeps its two fixed choices
    }
    if (!guard) co_return;
    m_sections = std::move(sections);
    // The sections are kept outside the state, so the state has to be refreshed explicitly once
    // they arrive.
    m_state.refresh();
}

}  // namespace zk
