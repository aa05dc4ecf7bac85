/*
 * Loads the category tree and the country's meta, turns them and the current filter into entries,
 * filter specs and product queries, and raises a revision counter so that the view reads them
 * again. start() draws from what is already cached and then launches load(). Each load takes a
 * ticket, and a reply overtaken by a newer load is dropped. A change of country fetches the meta
 * alone through metaOf(), and productsOf() freezes the current query into a paged list that
 * refresh() can reload later.
 */
#include "features/shop/browse/shop_browse_controller.h"

#include "core/cache/resident_cache.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/kit/shop_paged_list.h"

namespace zk {

ShopBrowseController::ShopBrowseController(ShopBrowseDeps deps, QString initialCategory, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_initial(std::move(initialCategory)),
      m_meta(ShopBrowseMeta::fromJson(Json::object())) {
    // The first value is read synchronously so that the first draw has one; checkNoImage() may
    // correct it later.
    m_noImage = m_deps.noImageInitial ? m_deps.noImageInitial() : false;
    title().set(zk::tr(QStringLiteral("shopb_browse_title")));
}

ShopBrowseController::~ShopBrowseController() = default;

// Tree, country and meta are filled from the caches before changed(), so the first draw shows what
// is already known. The guard matters because a second run would subscribe to the place twice.
void ShopBrowseController::start() {
    if (m_started) return;
    m_started = true;
    if (m_deps.categories) m_tree = m_deps.categories->cached();
    m_country = m_deps.place.country ? m_deps.place.country() : QString();
    if (m_deps.metas) {
        if (auto known = m_deps.metas->peek(m_country)) m_meta = *known;
    }
    if (m_deps.place.changes) m_deps.place.changes->changes(this, [this](const int&) { onPlace(); });
    changed();
    launch(load());
    if (m_deps.noImageNow) launch(checkNoImage());
}

void ShopBrowseController::retry() {
    launch(load());
}

void ShopBrowseController::retranslate() {
    title().set(zk::tr(QStringLiteral("shopb_browse_title")));
    if (!m_started) return;
    if (m_deps.categories) {
        // A missing cached tree leaves the old names standing until load() brings new ones. When
        // the new tree has another language, layoutKey() changes and the layout is rebuilt.
        if (auto known = m_deps.categories->cached()) m_tree = std::move(known);
    }
    changed();
    launch(load());
}

// The repos and the country are copied to locals, so the awaits do not depend on members that may
// change or vanish in the meantime. After an await, self must be checked before any member is
// touched.
QCoro::Task<> ShopBrowseController::load() {
    QPointer<ShopBrowseController> self(this);
    const quint64 ticket = m_loads.next();
    m_loading = true;
    changed();
    ShopCategoryRepo* categories = m_deps.categories;
    ShopMetaRepo* metas = m_deps.metas;
    const QString country = m_country;
    try {
        auto treeTask = categories->tree(true);
        std::optional<ShopCategoryTree> tree = co_await treeTask;
        if (!self) co_return;
        auto metaTask = metas->get(country);
        std::optional<ShopBrowseMeta> meta = co_await metaTask;
        // A newer load owns m_loading and the result from here on, so an overtaken one leaves
        // without touching either.
        if (!self || !self->m_loads.isCurrent(ticket)) co_return;
        if (tree) self->m_tree = std::move(tree);
        // The country may have changed during the wait without a new load, since onPlace() starts
        // only metaOf(). The tree is still good then, but this meta belongs to the old country.
        if (meta && self->m_country == country) self->m_meta = std::move(*meta);
        self->m_loading = false;
        self->m_featureOff = false;
    } catch (const ShopFeatureOffError&) {
        if (!self || !self->m_loads.isCurrent(ticket)) co_return;
        // This handler has to stand before the catch-all. Dropping the tree means a shop that
        // comes back shows nothing from before the switch-off.
        self->m_featureOff = true;
        self->m_tree.reset();
        self->m_loading = false;
    } catch (...) {
        // m_featureOff is left as it was, so a failed retry on a switched-off shop keeps showing
        // it as off until a load succeeds.
        if (!self || !self->m_loads.isCurrent(ticket)) co_return;
        // What is shown stays; without a tree the error state offers a retry.
        self->m_loading = false;
    }
    if (self) self->changed();
}

QCoro::Task<> ShopBrowseController::checkNoImage() {
    QPointer<ShopBrowseController> self(this);
    auto asking = m_deps.noImageNow();
    const bool hide = co_await asking;
    if (!self || hide == self->m_noImage) co_return;
    self->m_noImage = hide;
    self->changed();
}

void ShopBrowseController::onPlace() {
    const QString country = m_deps.place.country ? m_deps.place.country() : QString();
    if (country == m_country) {
        // The position may have moved: the next query (and its list) follows it.
        changed();
        return;
    }
    m_country = country;
    m_filter = ShopBrowseFilter{};
    // The generation is part of layoutKey(), so the view builds a new layout even when the adult
    // flag and the language stay the same.
    ++m_generation;
    // The old country's currency and sorts must not shape queries for the new one, so the meta
    // falls back to the defaults unless a cached one is known.
    m_meta = ShopBrowseMeta::fromJson(Json::object());
    if (m_deps.metas) {
        if (auto known = m_deps.metas->peek(country)) m_meta = *known;
    }
    changed();
    launch(metaOf(country));
}

QCoro::Task<> ShopBrowseController::metaOf(QString country) {
    QPointer<ShopBrowseController> self(this);
    ShopMetaRepo* metas = m_deps.metas;
    if (!metas) co_return;
    std::optional<ShopBrowseMeta> meta;
    try {
        auto asking = metas->get(country);
        meta = co_await asking;
    } catch (...) {
        // The cached or default meta stays.
        meta.reset();
    }
    // A second change of country during the wait makes this answer obsolete, and the later
    // metaOf() brings the right one.
    if (!self || !meta || self->m_country != country) co_return;
    self->m_meta = std::move(*meta);
    self->changed();
}

QList<ShopBrowseEntry> ShopBrowseController::entries() const {
    if (!m_tree) return {};
    // The filtering works on a copy, so m_tree keeps its hidden nodes and a later meta with
    // another adult flag can be applied to the full tree.
    ShopCategoryTree view = *m_tree;
    view.tree = shopEntryNodes(shopVisibleNodes(m_tree->tree, m_meta.adult));
    return ShopBrowseEntry::fromTree(view);
}

QString ShopBrowseController::layoutKey() const {
    // The tree's language too: its names are drawn into the layout, which keeps the pick.
    return QStringLiteral("shop_browse_layout_") + (m_meta.adult ? QStringLiteral("true") : QStringLiteral("false")) +
           QLatin1Char('_') + QString::number(m_generation) + QLatin1Char('_') + (m_tree ? m_tree->lang : QString());
}

std::optional<int> ShopBrowseController::viewModeOf(const QString& categoryId) const {
    if (!m_tree) return std::nullopt;
    const ShopCategoryNode* node = m_tree->find(categoryId);
    if (!node) return std::nullopt;
    return saturatedInt(node->viewMode);
}

ShopFilterSpec ShopBrowseController::filterSpec() const {
    ShopFilterSpec spec;
    spec.attrs = true;
    // Without a currency query() ignores both price bounds, so the sheet does not offer them.
    spec.price = !m_meta.currency.isEmpty();
    spec.distances = m_meta.distances;
    spec.hasNear = m_deps.place.near && m_deps.place.near().has_value();
    spec.openNow = true;
    spec.deliveries = shopFilterDeliveries(m_meta.deliveries);
    spec.sorts = m_meta.sorts;
    spec.wholesale = m_meta.wholesale;
    return spec;
}

bool ShopBrowseController::sortFallback() const {
    const bool near = m_deps.place.near && m_deps.place.near().has_value();
    return m_filter.sort == QLatin1String("distance") && !near;
}

ShopProductQuery ShopBrowseController::query(const QString& category) const {
    ShopProductQuery q;
    q.country = m_country;
    q.category = category;
    q.attrs = m_filter.attrTexts();
    if (!m_meta.currency.isEmpty()) {
        if (!m_filter.priceLow.isEmpty()) q.priceMin = shopPriceMinor(m_filter.priceLow, m_meta.currency);
        if (!m_filter.priceHigh.isEmpty()) q.priceMax = shopPriceMinor(m_filter.priceHigh, m_meta.currency);
    }
    q.deliveries = m_filter.deliveryMask();
    q.openNow = m_filter.openNow;
    q.near = m_deps.place.near ? m_deps.place.near() : std::nullopt;
    q.distanceKm = q.near ? m_filter.distance : 0;
    q.wholesale = m_meta.wholesale && m_filter.wholesale;
    // The filter itself keeps the buyer's choice. With "distance" and no position the query says
    // "default", and once a position is there it says "distance" again, provided the meta lists
    // that sort.
    q.sort = sortFallback() || !m_meta.sorts.contains(m_filter.sort) ? QStringLiteral("default") : m_filter.sort;
    q.limit = 20;
    return q;
}

QCoro::Task<std::optional<QList<ShopField>>> ShopBrowseController::attrs(ShopBrowseSelection selection) {
    const std::optional<ShopBrowseEntry> leaf = shopLeafOf(selection);
    // No leaf gives nullopt, while a leaf without a template, or one whose template does not
    // arrive, gives an empty list. Callers can tell the two apart.
    if (!leaf) co_return std::nullopt;
    if (!leaf->hasTemplate) co_return QList<ShopField>{};
    ShopCategoryRepo* categories = m_deps.categories;
    auto asking = categories->templateOf(leaf->id);
    const std::optional<ShopTemplate> tpl = co_await asking;
    if (!tpl) co_return QList<ShopField>{};
    co_return tpl->filterFields();
}

ShopPagedList* ShopBrowseController::productsOf(const QString& category, QObject* parent) {
    const ShopProductQuery q = query(category);
    ShopBrowseApi* api = m_deps.api;
    ShopPagedListArgs args;
    // The query is captured by value, so later pages use the same filter and position as the
    // first, whatever changes meanwhile.
    args.fetch = shopProductFetch([api, q](QString after) { return api->searchProducts(q, std::move(after)); });
    args.cache = m_deps.cache;
    args.zone = kZone;
    args.cacheKey = q.digest();
    auto* list = new ShopPagedList(std::move(args), parent);
    m_shown = list;
    list->start();
    return list;
}

void ShopBrowseController::setFilter(const ShopBrowseFilter& filter) {
    if (filter == m_filter) return;
    m_filter = filter;
    changed();
}

void ShopBrowseController::picked(const ShopBrowseSelection& selection) {
    // No revision is raised, since the layout already shows this choice. It is kept for
    // initialId() when the layout is next rebuilt.
    m_picked = selection.deepest().id;
}

QCoro::Task<> ShopBrowseController::refresh() {
    QPointer<ShopBrowseController> self(this);
    // The list is noted before the load, because the view may replace it during the wait. The
    // guarded pointer is null if it has been deleted by then.
    QPointer<ShopPagedList> shown = m_shown;
    auto loading = load();
    co_await loading;
    if (!self || !shown) co_return;
    shown->reload();
}

}  // namespace zk
