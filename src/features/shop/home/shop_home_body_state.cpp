/*
 * Runs the shop home's requests as coroutines that write their results into observable fields.
 * Each load() takes a new generation number, and after its waits it goes on only if the object
 * still exists, is open and the number is current. Store rows live in the listing; syncStores()
 * copies them to the store list when a page arrives. The place is read through callbacks that may
 * be unset, which counts as no country or no position.
 */
#include "features/shop/home/shop_home_body_state.h"

#include "core/uncaught_error.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/kit/shop_category_repo.h"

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
        // The weak pointer and the closed test cover a place change reported after this object was
        // closed or destroyed.
        QPointer<ShopHomeBodyState> guard(this);
        m_deps.place.onChange(this, [guard] {
            if (guard && !guard->isClosed()) guard->onPlace();
        });
    }
    if (m_deps.repo) m_tree.set(m_deps.repo->cached());
    // The last stores show at once, however old; the load below refreshes them.
    if (m_deps.cache) {
        // The key holds the place, so stores cached for another country or position are not shown
        // here.
        if (auto page = m_deps.cache->peek<ShopCardPage>(kZone, key())) {
            m_listing.cards()->reset(page->items);
            m_radius.set(page->radiusKm);
            syncStores();
        }
    }
    if (m_deps.metas) {
        const QString country = m_deps.place.country ? m_deps.place.country() : QString();
        if (auto meta = m_deps.metas->peek(country)) m_meta.set(*meta);
    }
    launch(load(false));
    if (m_deps.autoNoImage) launch(askNoImage());
}

QCoro::Task<> ShopHomeBodyState::askNoImage() {
    QPointer<ShopHomeBodyState> guard(this);
    auto asking = m_deps.autoNoImage();
    const bool hide = co_await asking;
    // The guard comes first: after the wait the object may be gone, and isClosed() would then read
    // freed memory.
    if (guard && !isClosed()) m_noImage.set(hide);
}

void ShopHomeBodyState::onClose() {
    // Makes waiting loads stale before the listing they work on is dropped.
    m_gen.invalidate();
    m_listing.drop();
    BaseController::onClose();
}

bool ShopHomeBodyState::hasNear() const { return m_deps.place.near && m_deps.place.near().has_value(); }

// Names both the cached page and the listing, so a changed place shows as a changed string.
// Country "DE" without a position gives "DE|".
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

// Empty until a tree is known. The meta's adult flag filters the tree first and the strip's cells
// are picked from what remains, so the result depends on both fields.
QList<ShopCategoryNode> ShopHomeBodyState::entryNodes() const {
    const std::optional<ShopCategoryTree>& tree = m_tree.get();
    if (!tree) return {};
    return shopEntryNodes(shopVisibleNodes(tree->tree, m_meta.get().adult));
}

void ShopHomeBodyState::onPlace() { launch(load(true)); }

// Returns the present listing while the key is unchanged, otherwise builds a new one. k must be
// the key() of the present place, because query() reads the place itself and the pages are cached
// under k.
ShopPagedList* ShopHomeBodyState::listFor(const QString& k) {
    // A new place drops the old listing, and with it a further page on its way.
    if (m_listing.list() && m_listKey == k) return m_listing.list();
    ShopPagedListArgs args;
    ShopBrowseApi* api = m_deps.api;
    const ShopStoreQuery q = query();
    // The query is captured by value, so further pages ask for the same place as the first.
    // Without an api no fetch is set, and load() skips the store page.
    if (api) args.fetch = shopStoreFetch([api, q](QString after) { return api->searchStores(q, std::move(after)); });
    args.cache = m_deps.cache;
    args.zone = kZone;
    args.cacheKey = k;
    QPointer<ShopHomeBodyState> guard(this);
    args.onPage = [guard](const QList<ShopCardValue>&) {
        if (guard) guard->syncStores();
    };
    m_listKey = k;
    return &m_listing.reset(std::move(args));
}

void ShopHomeBodyState::syncStores() {
    QList<ShopStoreItem> stores;
    // Rebuilt whole from the rows each time, so a first page and a further one need no separate
    // handling; cards without a store are left out.
    for (const ShopCardValue& card : m_listing.rows().rows())
        if (card.store) stores.append(*card.store);
    m_stores.set(std::move(stores));
}

// Shows the tree already on the device, then asks for the new one. It takes no new generation, so
// a running load() carries on and the stores stay.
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

// Asks for the tree, the meta and the store page one after the other. Tree and meta wait in locals
// until the page has succeeded too, so a failed load leaves the shown ones alone.
QCoro::Task<> ShopHomeBodyState::load(bool force) {
    QPointer<ShopHomeBodyState> guard(this);
    const quint64 gen = m_gen.next();
    // Read before the first wait, so the meta is asked for the country this load began with.
    const QString country = m_deps.place.country ? m_deps.place.country() : QString();
    ShopPagedList* list = listFor(key());
    // A later load for another place can replace this listing during the waits; the weak pointer
    // then reads null.
    QPointer<ShopPagedList> listGuard(list);
    m_loadingFirst.set(true);
    m_failed.set(false);
    bool off = false;
    bool failed = false;
    std::optional<ShopCategoryTree> tree;
    std::optional<ShopBrowseMeta> meta;
    try {
        if (m_deps.repo) {
            auto asking = m_deps.repo->tree();
            tree = co_await asking;
            // Needed before the next step, which reads members again.
            if (!guard) co_return;
        }
        if (m_deps.metas) {
            auto asking = m_deps.metas->get(country, force);
            meta = co_await asking;
            if (!guard) co_return;
        }
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (...) {
        failed = true;
    }
    // If a place change starts load B while load A waits, A ends here without clearing the loading
    // flag, which now belongs to B.
    if (!guard || isClosed() || !m_gen.isCurrent(gen)) co_return;
    if (!off && !failed && listGuard && m_deps.api) {
        auto loading = listGuard->load(force, true);
        const ShopPagedOutcome outcome = co_await loading;
        if (!guard || isClosed() || !m_gen.isCurrent(gen)) co_return;
        off = outcome.featureOff;
        // An outcome with the feature off is not counted as a failure, so the two flags stay
        // apart.
        failed = !outcome.ok && !off;
    }
    // Reached through an exception from the tree or the meta, or through the page's outcome. The
    // flag stays set until a later load succeeds.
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
    if (listGuard) m_radius.set(listGuard->radiusKm());
    m_loadingFirst.set(false);
    m_featureOff.set(false);
}

void ShopHomeBodyState::loadMore() {
    // A first-page load would overtake a further page, so none is started meanwhile; onScroll()
    // holds back in the same way.
    if (!m_loadingFirst.get()) m_listing.loadMore();
}

void ShopHomeBodyState::onScroll(int value, int maximum) {
    if (!m_loadingFirst.get()) m_listing.onScroll(value, maximum);
}

void ShopHomeBodyState::open(RouteId id, const RouteQuery& query) {
    // An opener given in the deps takes precedence over the app's own openRoute().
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

void ShopHomeBodyState::openOrders() {
    if (canOpenOrders()) open(RouteId::shopOrders);
}

void ShopHomeBodyState::openCategory(const QString& id) { open(RouteId::shopBrowse, {{QStringLiteral("category"), id}}); }

void ShopHomeBodyState::openAllCategories() { open(RouteId::shopBrowse); }

void ShopHomeBodyState::openRow(int row) {
    // A row outside the present store list is ignored.
    if (row >= 0 && row < m_stores.get().size()) openStore(m_stores.get().at(row));
}

void ShopHomeBodyState::openStore(const ShopStoreItem& store) {
    RouteQuery q{{QStringLiteral("merchantid"), store.merchantid}};
    // A location of "0" counts as none: such a store opens with its merchantid alone, while "12"
    // adds locationid 12 to the route.
    if (!store.locationid.isEmpty() && store.locationid != QLatin1String("0")) q.append({QStringLiteral("locationid"), store.locationid});
    open(RouteId::shopStore, q);
}

}  // namespace zk
