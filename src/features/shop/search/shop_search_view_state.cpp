/*
 * Runs the shop search page: query, tab, filter and place changes update the observable state and
 * then start run(). That builds a new paged list from the current query, and each page it loads
 * flows through syncResults() into the product and store lists. onInit() fills the state from
 * caches, then prepare() fetches the category tree and the country's settings before the first
 * search. active() decides whether there is anything to search for. Waits can outlast the page, so
 * the tasks check a QPointer and isClosed() before writing state, and run() also checks its
 * generation number.
 */
#include "features/shop/search/shop_search_view_state.h"

#include "core/controller/dialogs.h"
#include "core/uncaught_error.h"
#include "core/translator.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/kit/shop_category_repo.h"
#include "widgets/dict_service.h"

#include <QPointer>

namespace zk {

namespace shop_search_view_state_detail {

// The failure code that run() reports as a too short query instead of a failed search.
const QString kShort = QStringLiteral("shop.query_short");

}  // namespace shop_search_view_state_detail

// A category without a template gives an empty list, while an error in the lookup passes on to the
// caller, so the two can be told apart.
QCoro::Task<QList<ShopField>> shopSearchAttrFields(ShopCategoryRepo* repo, QString category) {
    auto asking = repo->templateOf(std::move(category));
    const std::optional<ShopTemplate> tpl = co_await asking;
    co_return tpl ? tpl->filterFields() : QList<ShopField>();
}

ShopSearchViewState::ShopSearchViewState(ShopSearchDeps deps, ShopSearchArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    m_noImage.set(m_deps.noImage);
}

ShopSearchViewState::~ShopSearchViewState() = default;

void ShopSearchViewState::onInit() {
    BaseController::onInit();
    m_queryText.set(shopSearchNorm(m_args.q));
    m_input.setText(m_queryText.get());
    // Opening on the stores tab counts as a request, so active() holds and stores are listed even
    // with an empty query.
    if (m_args.tab == QLatin1String("stores")) {
        m_tab.set(static_cast<int>(ShopSearchTab::stores));
        m_requested = true;
    }
    ShopBrowseFilter f;
    f.category = m_args.category;
    m_filter.set(f);
    if (m_deps.history) m_history.set(m_deps.history().read());
    if (m_deps.readMode) m_savedMode = m_deps.readMode();
    // The cached tree and the peeked settings serve until prepare() has the fetched ones, and stay
    // in use if that fetch fails.
    if (m_deps.repo) m_tree.set(m_deps.repo->cached());
    // Remembered so that onPlaceTask() can tell a new country from a mere change of position. It
    // is set before peek(), which uses it.
    m_country = country();
    if (m_deps.metas) {
        if (auto meta = m_deps.metas->peek(m_country)) m_meta.set(*meta);
    }
    // The filter's category picker reads the dictionary; nothing waits for it.
    if (m_deps.loadCategories) {
        m_deps.loadCategories();
    } else if (DictService* dict = dictService()) {
        runDetached(dict->load(QStringLiteral("shop_category")), QStringLiteral("ShopSearchViewState.dict"));
    }
    if (m_deps.place.onChange) {
        QPointer<ShopSearchViewState> guard(this);
        m_deps.place.onChange(this, [guard] {
            if (guard && !guard->isClosed()) guard->onPlace();
        });
    }
    reshape();
    launch(prepare());
    if (m_deps.autoNoImage) launch(askNoImage());
}

// Stops the typing timer and makes the running search's generation stale, so neither can start or
// finish work on a closed page.
void ShopSearchViewState::onClose() {
    m_typing.reset();
    m_gen.invalidate();
    m_listing.drop();
    BaseController::onClose();
}

QCoro::Task<> ShopSearchViewState::askNoImage() {
    QPointer<ShopSearchViewState> guard(this);
    auto asking = m_deps.autoNoImage();
    const bool hide = co_await asking;
    if (!guard || isClosed() || hide == m_noImage.get()) co_return;
    m_noImage.set(hide);
    reshape();
}

QString ShopSearchViewState::country() const { return m_deps.place.country ? m_deps.place.country() : QString(); }

std::optional<ShopNear> ShopSearchViewState::near() const {
    return m_deps.place.near ? m_deps.place.near() : std::nullopt;
}

// A query, a category, wholesale or an earlier request makes the page list results. Prices,
// attributes or sort alone do not, until applyFilter() sets m_requested; that flag also keeps the
// listing when the query is emptied.
bool ShopSearchViewState::active() const {
    const ShopBrowseFilter& f = m_filter.get();
    return !m_queryText.get().isEmpty() || f.wholesale || !f.category.isEmpty() || m_requested;
}

// Sorting by distance needs a position. The filter keeps the user's choice and only the query
// falls back, so the sort works again once a position is known.
bool ShopSearchViewState::sortFallback() const {
    return m_filter.get().sort == QLatin1String("distance") && !near().has_value();
}

// The first rule that applies wins: no images forces text, then the user's saved mode, then the
// chosen category's own mode, then thumb. A category that is not in the tree, or whose number maps
// to no mode, falls through to thumb.
ShopViewMode ShopSearchViewState::mode() const {
    if (m_noImage.get()) return ShopViewMode::text;
    if (m_savedMode) return *m_savedMode;
    const QString& category = m_filter.get().category;
    if (!category.isEmpty() && m_tree.get()) {
        if (const ShopCategoryNode* node = m_tree.get()->find(category)) {
            if (const std::optional<ShopViewMode> m = shopViewModeOfNumber(node->viewMode)) return *m;
        }
    }
    return ShopViewMode::thumb;
}

bool ShopSearchViewState::hasResults() const {
    return currentTab() == ShopSearchTab::products ? !m_products.get().isEmpty() : !m_stores.get().isEmpty();
}

ShopProductQuery ShopSearchViewState::productQuery() const {
    const ShopBrowseFilter& f = m_filter.get();
    const ShopBrowseMeta& meta = m_meta.get();
    ShopProductQuery q;
    q.q = m_queryText.get();
    q.country = country();
    q.category = f.category;
    q.attrs = f.attrTexts();
    // Without a currency no bound is sent.
    if (!meta.currency.isEmpty()) {
        q.priceMin = shopPriceMinor(f.priceLow, meta.currency);
        q.priceMax = shopPriceMinor(f.priceHigh, meta.currency);
    }
    q.deliveries = f.deliveryMask();
    q.openNow = f.openNow;
    q.near = near();
    // A radius means nothing without a centre: a filter distance of 10 with no position is sent as
    // 0.
    q.distanceKm = q.near ? f.distance : 0;
    // The filter may still hold wholesale from other settings, so it is sent only where the
    // current country offers it.
    q.wholesale = meta.wholesale && f.wholesale;
    q.sort = sortFallback() ? QStringLiteral("default") : f.sort;
    q.limit = kPageSize;
    return q;
}

ShopStoreQuery ShopSearchViewState::storeQuery() const {
    const ShopBrowseFilter& f = m_filter.get();
    ShopStoreQuery q;
    q.q = m_queryText.get();
    q.country = country();
    q.category = f.category;
    q.openNow = f.openNow;
    q.deliveries = f.deliveryMask();
    q.near = near();
    q.distanceKm = q.near ? f.distance : 0;
    // Stores have their own list of sorts. One that only products offer is sent as "default" but
    // stays in the filter, so it applies again on the products tab.
    q.sort = sortFallback() || !m_meta.get().storeSorts.contains(f.sort) ? QStringLiteral("default") : f.sort;
    q.limit = kPageSize;
    return q;
}

// Both tabs share one cache zone; the "p|" and "s|" prefixes keep equal digests of the two query
// kinds apart.
QString ShopSearchViewState::cacheKey() const {
    return currentTab() == ShopSearchTab::products ? QStringLiteral("p|") + productQuery().digest()
                                                   : QStringLiteral("s|") + storeQuery().digest();
}

// Offers only what the current tab and country support: price needs the products tab and a
// currency, wholesale the products tab and the country's consent. Outside the products tab the
// sorts are those for stores.
ShopFilterSpec ShopSearchViewState::filterSpec() const {
    const bool products = currentTab() == ShopSearchTab::products;
    const ShopBrowseMeta& meta = m_meta.get();
    ShopFilterSpec spec;
    spec.attrs = false;
    spec.price = products && !meta.currency.isEmpty();
    spec.distances = meta.distances;
    spec.hasNear = near().has_value();
    spec.openNow = true;
    spec.deliveries = shopFilterDeliveries(meta.deliveries);
    spec.sorts = products ? meta.sorts : meta.storeSorts;
    spec.wholesale = products && meta.wholesale;
    return spec;
}

// Each change restarts the wait, so only the last text is searched, once kTypingMs pass without
// another change.
void ShopSearchViewState::onChanged(const QString& text) {
    m_typing.reset();
    QPointer<ShopSearchViewState> guard(this);
    m_typing = m_deps.time.oneShot(kTypingMs, [guard, text] {
        if (guard && !guard->isClosed()) guard->setQuery(text, false);
    });
}

// Drops the pending typed search first, or it would run again after this one.
void ShopSearchViewState::onSubmitted(const QString& text) {
    m_typing.reset();
    setQuery(text, true);
}

void ShopSearchViewState::pickHistory(const QString& text) {
    // Put in the field without reporting a change, then searched as submitted.
    m_input.setText(text);
    onSubmitted(text);
}

// Typed text that normalises to the current query starts nothing, while submitting the same text
// searches again. Only a submitted, non-empty query goes into the history.
void ShopSearchViewState::setQuery(const QString& text, bool submitted) {
    if (isClosed()) return;
    const QString q = shopSearchNorm(text);
    if (submitted && !q.isEmpty() && m_deps.history) m_history.set(m_deps.history().add(q));
    if (q == m_queryText.get() && !submitted) return;
    m_queryText.set(q);
    if (!active()) {
        // The listing goes too, so a reply on its way is not shown.
        m_gen.invalidate();
        m_listing.drop();
        m_loadingFirst.set(false);
        m_short.set(false);
        reshape();
        return;
    }
    reshape();
    launch(run());
}

void ShopSearchViewState::removeHistory(const QString& text) {
    if (m_deps.history) m_history.set(m_deps.history().remove(text));
}

void ShopSearchViewState::clearHistory() { launch(clearHistoryTask()); }

// Clears the history only after a yes. Without a confirm dialog nothing is cleared.
QCoro::Task<> ShopSearchViewState::clearHistoryTask() {
    if (!m_deps.confirm) co_return;
    QPointer<ShopSearchViewState> guard(this);
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("shopb_history_clear_confirm"));
    args.confirmText = zk::tr(QStringLiteral("shopb_history_clear"));
    args.danger = true;
    auto asking = m_deps.confirm(args);
    const bool yes = co_await asking;
    if (!guard || isClosed() || !yes) co_return;
    if (m_deps.history) m_deps.history().clear();
    m_history.set({});
}

// Index 1 is stores and every other value products. A switch counts as a request, so the new tab
// lists results even with an empty query.
void ShopSearchViewState::switchTab(int index) {
    const ShopSearchTab tab = index == 1 ? ShopSearchTab::stores : ShopSearchTab::products;
    if (static_cast<int>(tab) == m_tab.get()) return;
    m_requested = true;
    if (tab == ShopSearchTab::stores) {
        // Stores have no attributes, prices or wholesale offers.
        ShopBrowseFilter f = m_filter.get();
        f.attrs.clear();
        f.priceLow.clear();
        f.priceHigh.clear();
        f.wholesale = false;
        m_filter.set(f);
    }
    m_tab.set(static_cast<int>(tab));
    reshape();
    launch(run());
}

// No filter, or one equal to the current one, changes nothing.
void ShopSearchViewState::applyFilter(const std::optional<ShopBrowseFilter>& filter) {
    if (isClosed() || !filter || *filter == m_filter.get()) return;
    m_filter.set(*filter);
    const int count = filter->count();
    // With nothing to search for and nothing chosen, the filter is stored but no search starts.
    if (!active() && count < 1) {
        reshape();
        return;
    }
    // Once a filter has counted, the listing stays on: with an empty query, choosing one option
    // searches, and clearing it later (count 0) searches again without it because active() still
    // holds.
    m_requested = m_requested || count > 0;
    reshape();
    launch(run());
}

// Steps on from the mode now shown, not from the saved one, so the first press starts at the
// category's mode or thumb. From then on the saved mode outranks the category's.
void ShopSearchViewState::cycleMode() {
    const ShopViewMode now = mode();
    const ShopViewMode next = shopViewModeNext(now);
    m_savedMode = next;
    if (m_deps.writeMode) m_deps.writeMode(next);
    reshape();
}

// Scrolling asks for more only after the first page has ended, as loadMore() does.
void ShopSearchViewState::onScroll(int value, int maximum) {
    if (!m_loadingFirst.get()) m_listing.onScroll(value, maximum);
}

// Makes the list for the current tab and replaces the one m_listing held. The returned pointer
// stays owned by m_listing, so the caller must not delete it.
ShopPagedList* ShopSearchViewState::newList() {
    ShopPagedListArgs args;
    ShopBrowseApi* api = m_deps.api;
    if (api && currentTab() == ShopSearchTab::products) {
        // The fetch captures its own copy of the query, so later pages continue the search they
        // belong to even if the filter has changed meanwhile.
        const ShopProductQuery q = productQuery();
        args.fetch = shopProductFetch([api, q](QString after) { return api->searchProducts(q, std::move(after)); });
    } else if (api) {
        const ShopStoreQuery q = storeQuery();
        args.fetch = shopStoreFetch([api, q](QString after) { return api->searchStores(q, std::move(after)); });
    }
    args.cache = m_deps.cache;
    args.zone = kZone;
    args.cacheKey = cacheKey();
    QPointer<ShopSearchViewState> guard(this);
    args.onPage = [guard](const QList<ShopCardValue>&) {
        if (guard) guard->syncResults();
    };
    return &m_listing.reset(std::move(args));
}

// Rebuilds both lists from all rows loaded so far, not just the new page, so calling it again adds
// no duplicates.
void ShopSearchViewState::syncResults() {
    QList<ShopProductItem> products;
    QList<ShopStoreItem> stores;
    for (const ShopCardValue& card : m_listing.rows().rows()) {
        if (card.product) products.append(*card.product);
        if (card.store) stores.append(*card.store);
    }
    m_products.set(std::move(products));
    m_stores.set(std::move(stores));
}

QCoro::Task<> ShopSearchViewState::run(bool force) {
    QPointer<ShopSearchViewState> guard(this);
    // Taking a new number makes earlier runs stale. If run 4 is waiting when run 5 starts, 4
    // returns without touching the flags that 5 now owns.
    const quint64 gen = m_gen.next();
    m_short.set(false);
    m_failed.set(false);
    // Made before the api check, so the previous list is replaced even when there is nothing to
    // ask. The QPointer notices if a later run replaces this one.
    QPointer<ShopPagedList> list(newList());
    if (!m_deps.api) co_return;
    // The first page shows from the cache at once, else the list starts empty.
    auto loading = list->load(force, false);
    // The task starts when it is called, so the state read here, before the wait, already tells
    // whether a first page is on its way.
    m_loadingFirst.set(list && list->state().get().loading);
    const ShopPagedOutcome outcome = co_await loading;
    if (!guard || isClosed() || !m_gen.isCurrent(gen)) co_return;
    m_loadingFirst.set(false);
    // Three ends are kept apart: the feature is switched off, the query is too short, or the
    // search failed and can be tried again.
    if (outcome.featureOff) {
        m_featureOff.set(true);
    } else if (!outcome.ok) {
        if (outcome.failure == shop_search_view_state_detail::kShort) {
            m_short.set(true);
        } else {
            m_failed.set(true);
        }
    }
}

void ShopSearchViewState::loadMore() {
    if (!m_loadingFirst.get()) m_listing.loadMore();
}

// Waits for the tree and then the settings, because the first query takes its currency, wholesale
// and store sorts from them. An ordinary error keeps the cached values and the search still runs;
// a switched-off feature ends here without one.
QCoro::Task<> ShopSearchViewState::prepare() {
    QPointer<ShopSearchViewState> guard(this);
    std::optional<ShopCategoryTree> tree;
    std::optional<ShopBrowseMeta> meta;
    try {
        if (m_deps.repo) {
            auto asking = m_deps.repo->tree();
            tree = co_await asking;
            // Checked between the two waits as well, since the next step reads m_deps.
            if (!guard) co_return;
        }
        if (m_deps.metas) {
            auto asking = m_deps.metas->get(country());
            meta = co_await asking;
            if (!guard) co_return;
        }
    } catch (const ShopFeatureOffError&) {
        if (guard && !isClosed()) m_featureOff.set(true);
        co_return;
    } catch (...) {
    }
    if (!guard || isClosed()) co_return;
    if (tree) m_tree.set(std::move(tree));
    if (meta) m_meta.set(*meta);
    reshape();
    if (active()) co_await run();
}

void ShopSearchViewState::onPlace() { launch(onPlaceTask()); }

// When only the position moved, this goes straight to a new search with it. A new country first
// swaps in that country's settings and drops filter values it does not offer.
QCoro::Task<> ShopSearchViewState::onPlaceTask() {
    QPointer<ShopSearchViewState> guard(this);
    const QString now = country();
    if (now != m_country) {
        m_country = now;
        // Prices were typed in the old country's currency.
        ShopBrowseFilter f = m_filter.get();
        f.priceLow.clear();
        f.priceHigh.clear();
        ShopBrowseMeta peeked = (m_deps.metas ? m_deps.metas->peek(now) : std::nullopt).value_or(ShopBrowseMeta());
        if (!peeked.wholesale) f.wholesale = false;
        m_meta.set(peeked);
        m_filter.set(f);
        reshape();
        std::optional<ShopBrowseMeta> fresh;
        try {
            if (m_deps.metas) {
                auto asking = m_deps.metas->get(now);
                fresh = co_await asking;
            }
        } catch (const ShopFeatureOffError&) {
            if (guard && !isClosed()) m_featureOff.set(true);
            co_return;
        } catch (...) {
            co_return;
        }
        // The country may change again during the wait. Going from A to B to C, the task for B
        // finds C in m_country and leaves the rest to the task for C.
        if (!guard || isClosed() || m_country != now) co_return;
        if (fresh) m_meta.set(*fresh);
        const ShopBrowseMeta& meta = m_meta.get();
        ShopBrowseFilter g = m_filter.get();
        // A radius the new country does not list falls back to 0 and a sort to "default": 25 does
        // not survive where only 5 and 10 are offered. The sorts checked are those of the current
        // tab.
        if (!meta.distances.contains(g.distance)) g.distance = 0;
        const QStringList& sorts = currentTab() == ShopSearchTab::stores ? meta.storeSorts : meta.sorts;
        if (!sorts.contains(g.sort)) g.sort = QStringLiteral("default");
        if (!meta.wholesale) g.wholesale = false;
        m_filter.set(g);
        reshape();
    }
    if (active()) co_await run();
}

// Returns true only when it starts a load. Fields already held, a load under way and a category
// without fields all give false, so repeated calls start one load per category at a time.
bool ShopSearchViewState::requestAttrs(const QString& category) {
    if (m_attrFields.get().contains(category) || m_attrLoading.contains(category)) return false;
    const std::optional<ShopCategoryTree>& tree = m_tree.get();
    const ShopCategoryNode* node = tree ? tree->find(category) : nullptr;
    // Only a leaf with a template has attribute fields.
    if (!node || !node->children.isEmpty() || !node->hasTemplate || !m_deps.attrFields) return false;
    m_attrLoading.insert(category);
    launch(loadAttrs(category));
    return true;
}

// The optional tells a failure from an empty result: a load that threw leaves it unset, while an
// empty list is a real answer and is kept.
QCoro::Task<> ShopSearchViewState::loadAttrs(QString category) {
    QPointer<ShopSearchViewState> guard(this);
    std::optional<QList<ShopField>> fields;
    try {
        auto loading = m_deps.attrFields(category);
        fields = co_await loading;
    } catch (...) {
    }
    if (!guard || isClosed()) co_return;
    m_attrLoading.remove(category);
    // A failed load is not kept, so the next sheet asks again.
    QHash<QString, QList<ShopField>> all = m_attrFields.get();
    all.insert(category, fields.value_or(QList<ShopField>()));
    if (!fields) all.remove(category);
    m_attrFields.set(std::move(all));
}

void ShopSearchViewState::chooseCategory(const QString& current, std::function<void(QString)> done) {
    if (m_deps.pickCategory) launch(chooseCategoryTask(current, std::move(done)));
}

// The tree and the adult flag are copied into the test handed to the picker, so its answers stay
// the same while it is open. done is not called when nothing was picked or the page has closed.
QCoro::Task<> ShopSearchViewState::chooseCategoryTask(QString current, std::function<void(QString)> done) {
    QPointer<ShopSearchViewState> guard(this);
    const std::optional<ShopCategoryTree> tree = m_tree.get();
    const bool adult = m_meta.get().adult;
    auto offered = [tree, adult](const QString& id) { return shopCategoryVisible(id, adult, tree); };
    auto picking = m_deps.pickCategory(current, offered);
    const std::optional<QString> picked = co_await picking;
    if (!guard || isClosed() || !picked) co_return;
    done(*picked);
}

// Falls back to the id itself while the tree is not loaded, lacks the category or has no name for
// it.
QString ShopSearchViewState::categoryName(const QString& id) const {
    if (id.isEmpty()) return zk::tr(QStringLiteral("shopb_all_categories"));
    const std::optional<ShopCategoryTree>& tree = m_tree.get();
    const ShopCategoryNode* node = tree ? tree->find(id) : nullptr;
    return node && !node->name.isEmpty() ? node->name : id;
}

void ShopSearchViewState::open(RouteId id, const RouteQuery& query) {
    if (m_deps.open) {
        m_deps.open(id, query);
    } else {
        openRoute(id, query);
    }
}

void ShopSearchViewState::back() {
    if (m_deps.open) {
        m_deps.open(RouteId::shopHome, {});
        return;
    }
    safeBack(routePath(RouteId::shopHome));
}

// An empty location or "0" means none and is left out: merchant 5, product 9, location 0 opens
// with only the first two.
void ShopSearchViewState::openProduct(const ShopProductItem& item) {
    RouteQuery q{{QStringLiteral("merchantid"), item.merchantid}, {QStringLiteral("productid"), item.productid}};
    if (!item.locationid.isEmpty() && item.locationid != QLatin1String("0")) q.append({QStringLiteral("locationid"), item.locationid});
    open(RouteId::shopProduct, q);
}

// The index is checked against the current listing, because a row taken from an earlier, longer
// list may no longer exist.
void ShopSearchViewState::openRow(int row) {
    if (row < 0 || row >= m_listing.rows().rowCount()) return;
    const ShopCardValue& card = m_listing.rows().at(row);
    if (card.product) openProduct(*card.product);
    if (card.store) openStore(*card.store);
}

void ShopSearchViewState::openStore(const ShopStoreItem& item) {
    RouteQuery q{{QStringLiteral("merchantid"), item.merchantid}};
    if (!item.locationid.isEmpty() && item.locationid != QLatin1String("0")) q.append({QStringLiteral("locationid"), item.locationid});
    open(RouteId::shopStore, q);
}

}  // namespace zk
