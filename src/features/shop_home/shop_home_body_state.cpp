/*
 * Holds the data behind the shop home page: category tree, browse settings, a paged list of stores
 * and the flags for loading and failure. onInit() first shows what the caches hold and then starts
 * load(), which a change of place starts again with force. Results go through apply(), which also
 * takes the further pages from loadMore(). A generation counter ties the two together: each load()
 * makes older replies stale, including those of a running loadMore(). The open functions turn taps
 * into routes.
 */
#include "features/shop_home/shop_home_body_state.h"

#include "core/uncaught_error.h"
#include "services/shop/shop_browse_api.h"
#include "services/shop/shop_category_repo.h"

#include <QPointer>

namespace zk {

ShopHomeBodyState::ShopHomeBodyState(ShopHomeDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    m_noImage.set(m_deps.noImage);
}

ShopHomeBodyState::~ShopHomeBodyState() = default;

void ShopHomeBodyState::onInit() {
    BaseController::onInit();
    if (m_deps.place.onChange) {
        // The callback may still be called after this object has closed or gone, so it checks the
        // guarded pointer first.
        QPointer<ShopHomeBodyState> guard(this);
        m_deps.place.onChange(this, [guard] {
            if (guard && !guard->isClosed()) guard->onPlace();
        });
    }
    if (m_deps.repo) m_tree.set(m_deps.repo->cached());
    // The last stores show at once, however old; the load below refreshes them.
    if (m_deps.cache) {
        if (auto page = m_deps.cache->peek<ShopPage<ShopStoreItem>>(kZone, key())) apply(*page, true);
    }
    if (m_deps.metas) {
        const QString country = m_deps.place.country ? m_deps.place.country() : QString();
        if (auto meta = m_deps.metas->peek(country)) m_meta.set(*meta);
    }
    launch(load(false));
    // Runs beside the load, so a slow answer about images does not hold up the stores.
    if (m_deps.autoNoImage) launch(askNoImage());
}

QCoro::Task<> ShopHomeBodyState::askNoImage() {
    QPointer<ShopHomeBodyState> guard(this);
    auto asking = m_deps.autoNoImage();
    const bool hide = co_await asking;
    if (guard && !isClosed()) m_noImage.set(hide);
}

void ShopHomeBodyState::onClose() {
    // Makes replies still under way stale before the base class closes.
    m_gen.invalidate();
    BaseController::onClose();
}

bool ShopHomeBodyState::hasNear() const { return m_deps.place.near && m_deps.place.near().has_value(); }

// Cache key of a place: country, a bar, then the key of the position if known. "CH" without a
// position gives "CH|". It has to cover what query() sends about the place, or stores of one place
// would be shown for another.
QString ShopHomeBodyState::key() const {
    QString out = m_deps.place.country ? m_deps.place.country() : QString();
    out += QLatin1Char('|');
    if (m_deps.place.near) {
        if (const std::optional<ShopNear> near = m_deps.place.near()) out += near->key();
    }
    return out;
}

ShopStoreQuery ShopHomeBodyState::query() const {
    ShopStoreQuery q;
    q.country = m_deps.place.country ? m_deps.place.country() : QString();
    if (m_deps.place.near) q.near = m_deps.place.near();
    q.limit = kPageSize;
    return q;
}

QList<ShopCategoryNode> ShopHomeBodyState::entryNodes() const {
    const std::optional<ShopCategoryTree>& tree = m_tree.get();
    if (!tree) return {};
    return shopEntryNodes(shopVisibleNodes(tree->tree, m_meta.get().adult));
}

void ShopHomeBodyState::onPlace() { launch(load(true)); }

// Shows the cached tree at once and then asks for it again. Stores are not reloaded and the
// generation is not moved, so a running load() goes on.
void ShopHomeBodyState::retranslate() {
    if (!m_deps.repo) return;
    if (auto known = m_deps.repo->cached()) m_tree.set(std::move(known));
    launch(loadTree());
}

QCoro::Task<> ShopHomeBodyState::loadTree() {
    QPointer<ShopHomeBodyState> guard(this);
    if (!m_deps.repo) co_return;
    std::optional<ShopCategoryTree> tree;
    try {
        auto asking = m_deps.repo->tree();
        tree = co_await asking;
    } catch (...) {
        // The strip stays as it is; the next load tries again.
    }
    if (!guard || isClosed() || !tree) co_return;
    m_tree.set(std::move(tree));
}

QCoro::Task<> ShopHomeBodyState::load(bool force) {
    // The coroutine can outlive this object, so after each co_await the guard is checked before a
    // member is touched.
    QPointer<ShopHomeBodyState> guard(this);
    const quint64 gen = m_gen.next();
    // Key and query are taken before the first wait, so the reply is cached under the place it was
    // asked for, even if the place changes meanwhile.
    const QString k = key();
    const ShopStoreQuery q = query();
    const QString country = q.country;
    m_loadingFirst.set(true);
    m_failed.set(false);
    // A loadMore() overtaken by this load leaves without clearing its flag, so it is cleared here;
    // otherwise no further page could be asked for.
    m_loadingMore.set(false);
    m_moreFailed.set(false);
    bool off = false;
    bool failed = false;
    std::optional<ShopCategoryTree> tree;
    std::optional<ShopBrowseMeta> meta;
    std::optional<ShopPage<ShopStoreItem>> page;
    try {
        if (m_deps.repo) {
            auto asking = m_deps.repo->tree();
            tree = co_await asking;
            if (!guard) co_return;
        }
        if (m_deps.metas) {
            auto asking = m_deps.metas->get(country, force);
            meta = co_await asking;
            if (!guard) co_return;
        }
        // A fresh cached page saves the store request. With force, or if the cache gives nothing,
        // the request below is made.
        if (!force && m_deps.cache && m_deps.cache->isFresh(kZone, k)) page = m_deps.cache->peek<ShopPage<ShopStoreItem>>(kZone, k);
        if (!page && m_deps.api) {
            auto asking = m_deps.api->searchStores(q);
            page = co_await asking;
            if (!guard) co_return;
            // Stored before the generation check, so a reply that has been overtaken still fills
            // the cache for its own key.
            if (m_deps.cache) m_deps.cache->put(kZone, k, *page);
        }
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (...) {
        failed = true;
    }
    // An overtaken load leaves the flags alone, since they now belong to the newer one.
    if (!guard || isClosed() || !m_gen.isCurrent(gen)) co_return;
    if (off) {
        m_featureOff.set(true);
        m_loadingFirst.set(false);
        co_return;
    }
    if (failed) {
        // The stores already shown stay.
        m_loadingFirst.set(false);
        m_failed.set(true);
        co_return;
    }
    if (tree) m_tree.set(std::move(tree));
    if (meta) m_meta.set(*meta);
    if (page) apply(*page, true);
    m_loadingFirst.set(false);
    // Cleared only after a load that succeeded; a plain failure leaves the earlier value.
    m_featureOff.set(false);
}

// Adds a page to the list, or replaces the list on reset, and drops stores already seen under
// "merchantid:locationid". If page one had "m1:7" and page two brings "m1:7" and "m1:8", only
// "m1:8" is appended.
void ShopHomeBodyState::apply(const ShopPage<ShopStoreItem>& page, bool reset) {
    if (reset) m_seen.clear();
    QList<ShopStoreItem> stores = reset ? QList<ShopStoreItem>() : m_stores.get();
    QList<ShopCardValue> added;
    for (const ShopStoreItem& s : page.items) {
        const QString id = s.merchantid + QLatin1Char(':') + s.locationid;
        if (m_seen.contains(id)) continue;
        m_seen.insert(id);
        stores.append(s);
        added.append(ShopCardValue{std::nullopt, s});
    }
    if (reset) {
        m_cards.reset(added);
    } else {
        m_cards.append(added);
    }
    m_next = page.next;
    // The radius comes from the first page and stays while further pages are added.
    if (reset) m_radius.set(page.radiusKm);
    // Set last, so listeners on the stores find the cards, the next mark and the radius already
    // updated.
    m_stores.set(std::move(stores));
}

void ShopHomeBodyState::loadMore() {
    // An empty m_next means there is no further page. During a first load the list is about to be
    // replaced, so nothing is added to it.
    if (m_loadingMore.get() || m_next.isEmpty() || m_loadingFirst.get()) return;
    launch(loadMoreTask());
}

QCoro::Task<> ShopHomeBodyState::loadMoreTask() {
    QPointer<ShopHomeBodyState> guard(this);
    // Takes the current generation without moving it on: a new load() cancels this task, but this
    // task never cancels a load().
    const quint64 gen = m_gen.current();
    m_loadingMore.set(true);
    m_moreFailed.set(false);
    std::optional<ShopPage<ShopStoreItem>> page;
    try {
        auto asking = m_deps.api->searchStores(query(), m_next);
        page = co_await asking;
    } catch (...) {
    }
    if (!guard || isClosed() || !m_gen.isCurrent(gen)) co_return;
    m_loadingMore.set(false);
    // No page means that the request threw. m_next is unchanged, so another try asks for the same
    // page.
    if (!page) {
        m_moreFailed.set(true);
        co_return;
    }
    apply(*page, false);
}

void ShopHomeBodyState::onScroll(int value, int maximum) {
    // Loads ahead from four fifths of the way down: with a maximum of 1000 from 800 on. A maximum
    // of 0 means nothing to scroll and is left out.
    if (maximum > 0 && value >= 0.8 * maximum) loadMore();
}

void ShopHomeBodyState::open(RouteId id, const RouteQuery& query) {
    if (m_deps.open) {
        m_deps.open(id, query);
    } else {
        openRoute(id, query);
    }
}

void ShopHomeBodyState::openSearch() { open(RouteId::shopSearch); }

void ShopHomeBodyState::openScan() {
    const bool in = m_deps.signedIn && m_deps.signedIn();
    open(in ? RouteId::payScan : RouteId::guestScan);
}

void ShopHomeBodyState::openCategory(const QString& id) { open(RouteId::shopBrowse, {{QStringLiteral("category"), id}}); }

void ShopHomeBodyState::openAllCategories() { open(RouteId::shopBrowse); }

void ShopHomeBodyState::openRow(int row) {
    // The row can come from a list drawn before the stores changed, so an index out of range is
    // ignored.
    if (row >= 0 && row < m_stores.get().size()) openStore(m_stores.get().at(row));
}

void ShopHomeBodyState::openStore(const ShopStoreItem& store) {
    RouteQuery q{{QStringLiteral("merchantid"), store.merchantid}};
    // An empty location id or "0" is left out, so the route then names the merchant alone.
    if (!store.locationid.isEmpty() && store.locationid != QLatin1String("0")) q.append({QStringLiteral("locationid"), store.locationid});
    open(RouteId::shopStore, q);
}

}  // namespace zk
