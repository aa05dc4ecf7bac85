/*
 * Runs the catalogue page: ShopCatalogResults loads and pages the products of one query, while
 * ShopCatalogController holds the query, the category tree, the selection and the adding.
 * makeResults() ties the two together, as each results object reports its items back through a
 * callback that fills m_known and visibleIds. The selection keeps ids only, and addSelectedTask()
 * turns them into products through m_known. A changed query or a raised generation gives a new
 * results key. Every await is followed by a QPointer check, because the controller may be
 * destroyed meanwhile.
 */
#include "features/shop/catalog/shop_catalog_controller.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/catalog/shop_catalog_rules.h"
#include "models/shop/common/shop_query.h"
#include "page_parts/shop/catalog/shop_catalog_entries.h"
#include "services/shop/store/shop_resident_load.h"
#include "services/shop/catalog/shop_catalog_resident.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

namespace zk {

ShopCatalogResults::ShopCatalogResults(ShopCatalogResultsDeps deps, QString merchantid, ShopCatalogQuery query,
                                       std::function<void(const QList<ShopCatalogItem>&)> onItems, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_merchantid(std::move(merchantid)),
      m_query(std::move(query)),
      m_onItems(std::move(onItems)) {}

ShopCatalogResults::~ShopCatalogResults() {
    m_gen.invalidate();
}

void ShopCatalogResults::start() {
    if (std::exchange(m_started, true)) return;
    launch(load(false));
}

void ShopCatalogResults::told() {
    // Tells the page now in the state, so after a failed load the items of the page kept from
    // before are told again.
    if (m_onItems && m_state.get().page) m_onItems(m_state.get().page->items);
}

QCoro::Task<> ShopCatalogResults::load(bool force) {
    if (!m_deps.loader) co_return;
    QPointer guard = this;
    // A new ticket makes the answers of earlier loads and of a running loadMoreTask() stale.
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopCatalogResultsState& s) {
        s.loading = true;
        s.failed = false;
    });
    ResidentCache::Loader<ShopCatalogPage> loader = m_deps.loader(m_merchantid, m_query);
    std::optional<ShopCatalogPage> page;
    try {
        // The force flag matters only with a cache; without one the loader runs on each call.
        if (m_deps.cache) {
            auto loading =
                ShopResidentLoad::load<ShopCatalogPage>(*m_deps.cache, ShopCatalogResident::zone(),
                                                        ShopCatalogResident::key(m_merchantid, m_query), loader, force);
            page = co_await loading;
        } else {
            page = co_await loader();
        }
    } catch (...) {
        page.reset();
    }
    // A stale load leaves the loading flag alone, because the newer load that replaced it has set
    // it and will clear it.
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopCatalogResultsState& s) {
        s.loading = false;
        s.failed = !page;
        // A failure keeps the page already shown and only sets the failed flag.
        if (page) s.page = std::move(page);
    });
    told();
}

QCoro::Task<> ShopCatalogResults::loadMoreTask() {
    const ShopCatalogResultsState& now = m_state.get();
    if (!now.page || now.page->next.isEmpty() || now.loadingMore || !m_deps.next) co_return;
    QPointer guard = this;
    // Takes the current ticket, not a new one: paging must not cancel a running load, but a load
    // started later has to cancel the paging.
    const quint64 ticket = m_gen.current();
    // Copied, since the page in the state can be replaced during the await; the copy then shows
    // whether the answer still fits.
    const QString cursor = now.page->next;
    m_state.update([](ShopCatalogResultsState& s) { s.loadingMore = true; });
    std::optional<ShopCatalogPage> more;
    try {
        more = co_await m_deps.next(m_merchantid, m_query, cursor);
    } catch (...) {
        more.reset();
    }
    if (!guard) co_return;
    // The answer is appended only to the page it continues. If a reload came in between, the
    // ticket differs and the rows are dropped, or they would end up behind a list they do not
    // follow.
    const bool take = more && m_gen.isCurrent(ticket) && m_state.get().page && m_state.get().page->next == cursor;
    m_state.update([&](ShopCatalogResultsState& s) {
        // Cleared for a dropped or failed answer too, as a flag left on would block all further
        // paging. After a failure the cursor is unchanged, so the next call asks for the same
        // rows.
        s.loadingMore = false;
        if (take) s.page = s.page->append(*more);
    });
    if (take) told();
}

ShopCatalogController::ShopCatalogController(ShopCatalogDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {}

ShopCatalogController::~ShopCatalogController() = default;

bool ShopCatalogController::canAdd() const {
    return shopCatalogCanAdd(m_store) && !m_state.get().featureOff;
}

QString ShopCatalogController::resultsKey(const ShopCatalogQuery& query, int generation) {
    // The same query at generation 0 and at generation 1 gives two names, ending in "_0" and "_1".
    return QStringLiteral("shopcat_results_") + query.key() + QLatin1Char('_') + QString::number(generation);
}

std::unique_ptr<ShopCatalogResults> ShopCatalogController::makeResults(const ShopCatalogQuery& query) {
    // The results object is owned by the caller and may outlive this controller, so the callback
    // tests the guard first.
    QPointer guard = this;
    auto results = std::make_unique<ShopCatalogResults>(m_deps.results, m_store.merchantid, query,
                                                        [guard](const QList<ShopCatalogItem>& shown) {
                                                            if (guard) guard->items(shown);
                                                        });
    results->setObjectName(resultsKey(query, m_state.get().generation));
    return results;
}

const ShopCatalogItem* ShopCatalogController::known(const QString& catalogid) const {
    // The pointer leads into m_known and may not survive the next insert in items(); copy the item
    // before any await, as addSelectedTask() does.
    const auto it = m_known.constFind(catalogid);
    return it == m_known.constEnd() ? nullptr : &*it;
}

void ShopCatalogController::start() {
    if (std::exchange(m_started, true)) return;
    // The cached tree is put in the state before the load begins, and stays there if the load
    // fails.
    if (m_deps.cachedTree) {
        std::optional<ShopCategoryTree> cached = m_deps.cachedTree();
        m_state.update([&](ShopCatalogState& s) { s.tree = std::move(cached); });
    }
    launch(loadTreeTask());
}

QCoro::Task<> ShopCatalogController::loadTreeTask() {
    QPointer guard = this;
    m_state.update([](ShopCatalogState& s) { s.treeLoading = true; });
    std::optional<ShopCategoryTree> tree;
    bool off = false;
    try {
        if (m_deps.tree) tree = co_await m_deps.tree();
    } catch (const ShopFeatureOffError&) {
        // Only this error turns the feature off, which makes canAdd() false; other failures leave
        // the tree as it was.
        off = true;
    } catch (...) {
    }
    if (!guard) co_return;
    m_state.update([&](ShopCatalogState& s) {
        s.treeLoading = false;
        if (off) s.featureOff = true;
        if (tree) s.tree = std::move(tree);
    });
}

void ShopCatalogController::setQuery(const ShopCatalogQuery& query) {
    // An equal query returns before the selection is left, so submitting the same search again
    // keeps the ticked products.
    if (query == m_state.get().query) return;
    m_select.exit();
    m_state.update([&](ShopCatalogState& s) {
        s.query = query;
        s.visibleIds.clear();
    });
}

void ShopCatalogController::submitted(const QString& text) {
    const QString keyword = shopCatalogKeyword(text);
    const ShopCatalogQuery& q = m_state.get().query;
    // The field shows a scanned code: submitting it again keeps the barcode search.
    if (!q.barcode.isEmpty() && keyword == q.barcode) return;
    // A keyword search empties the barcode, and barcodeTask() empties the keyword in turn, so the
    // two are not combined.
    setQuery(q.copyWith(keyword, std::nullopt, QString()));
}

void ShopCatalogController::edited(const QString& text) {
    // Typing alone starts no search, that waits for submitted(); only emptying the field acts at
    // once, and only while a search is on.
    if (!text.isEmpty() || !m_state.get().query.searching()) return;
    setQuery(m_state.get().query.copyWith(QString(), std::nullopt, QString()));
}

QCoro::Task<> ShopCatalogController::barcodeTask() {
    QPointer guard = this;
    // Starting from manualAnswer sends a page without a scanner straight to the prompt below.
    std::optional<QString> answer = m_deps.manualAnswer;
    if (m_deps.scan) {
        answer = co_await m_deps.scan();
        if (!guard) co_return;
    }
    // The scanner's answer has three outcomes: manualAnswer leads to the prompt, none ends as an
    // empty code, and anything else is taken as the code.
    if (answer && *answer == m_deps.manualAnswer) {
        answer.reset();
        if (m_deps.promptBarcode) {
            answer = co_await m_deps.promptBarcode();
            if (!guard) co_return;
        }
    }
    const QString code = answer.value_or(QString()).trimmed();
    if (code.isEmpty()) co_return;
    if (!shopCatalogBarcodeOk(code)) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopcat_barcode_bad")), MessageType::warn);
        co_return;
    }
    m_text.setText(code);
    setQuery(m_state.get().query.copyWith(QString(), std::nullopt, code));
}

QCoro::Task<> ShopCatalogController::filterTask() {
    if (!m_deps.pickFilter) co_return;
    QPointer guard = this;
    const ShopCatalogQuery q = m_state.get().query;
    const QPair<QString, QString> present{q.form, q.tier};
    const std::optional<QPair<QString, QString>> picked = co_await m_deps.pickFilter(present);
    if (!guard || !picked) co_return;
    // Built on the query as it is now, not on the copy from before the await, so a change made
    // while the picker was open is kept.
    setQuery(m_state.get().query.copyWith(std::nullopt, std::nullopt, std::nullopt, picked->first, picked->second));
}

void ShopCatalogController::browsed() {
    m_select.exit();
}

void ShopCatalogController::tap(const ShopCatalogItem& item) {
    if (m_select.on()) {
        m_select.toggle(item.catalogid);
        return;
    }
    open(item);
}

void ShopCatalogController::bumpGeneration() {
    m_state.update([](ShopCatalogState& s) { ++s.generation; });
}

// The item is taken by value: the coroutine's own copy stays valid across the await, which a
// reference might not.
QCoro::Task<> ShopCatalogController::openTask(ShopCatalogItem item) {
    if (!m_deps.openDetail) co_return;
    QPointer guard = this;
    co_await m_deps.openDetail(m_store, item.catalogid);
    if (!guard) co_return;
    // Raised after every visit, as openDetail's outcome is not looked at here.
    bumpGeneration();
}

QCoro::Task<> ShopCatalogController::addSelectedTask() {
    if (m_state.get().adding || !m_deps.addSheet) co_return;
    QList<ShopCatalogItem> items;
    // Ids that m_known has no product for are skipped and do not count as sent.
    for (const QString& id : m_select.ids())
        if (const ShopCatalogItem* item = known(id)) items.append(*item);
    if (items.isEmpty()) co_return;
    QPointer guard = this;
    m_state.update([](ShopCatalogState& s) { s.adding = true; });
    const std::optional<QList<ShopCatalogUseResult>> results = co_await m_deps.addSheet(m_store, items);
    if (!guard) co_return;
    m_state.update([](ShopCatalogState& s) { s.adding = false; });
    // No results means nothing to report: the selection and the generation stay as they are.
    if (!results) co_return;
    int n = 0;
    QList<ShopCatalogUseResult> failures;
    QSet<QString> added;
    for (const ShopCatalogUseResult& r : *results) {
        if (r.ok()) {
            ++n;
            added.insert(r.catalogid);
        } else {
            failures.append(r);
        }
    }
    if (n > 0 && m_deps.changed) m_deps.changed(m_store.merchantid);
    QStringList keep;
    // Products that failed or got no result stay selected for another try; only those added are
    // dropped.
    for (const QString& id : m_select.ids())
        if (!added.contains(id)) keep << id;
    m_select.keepOnly(keep);
    bumpGeneration();
    if (!m_deps.toast) co_return;
    const int sent = int(items.size());
    // Results can cover fewer products than were sent. With 45 sent and 20 results, 18 of them ok,
    // the toast says 18 added and 27 not, with the first failure's reason; if all 20 were ok, it
    // says 20 and 25 with the general text.
    if (!failures.isEmpty() || n != sent) {
        const QString why = failures.isEmpty() ? zk::tr(QStringLiteral("shopcat_use_failed"))
                                               : shopCatalogUseFailText(failures.first());
        m_deps.toast(zk::tr(QStringLiteral("shopcat_added_part"), {{QStringLiteral("n"), QString::number(n)},
                                                                   {QStringLiteral("m"), QString::number(sent - n)},
                                                                   {QStringLiteral("why"), why}}),
                     MessageType::warn);
        co_return;
    }
    m_deps.toast(zk::trCount(QStringLiteral("shopcat_added_n"), n),
                 MessageType::success);
}

void ShopCatalogController::items(const QList<ShopCatalogItem>& shown) {
    QStringList ids;
    for (const ShopCatalogItem& i : shown) {
        // Stored before the comparison below, so a product whose data changed is refreshed even
        // when the ids shown are the same.
        m_known.insert(i.catalogid, i);
        ids << i.catalogid;
    }
    if (ids == m_state.get().visibleIds) return;
    // After the present turn, so a component telling its items while it is built never rebuilds the page in a loop.
    QPointer guard = this;
    QTimer::singleShot(0, this, [guard, ids] {
        if (guard) guard->m_state.update([&](ShopCatalogState& s) { s.visibleIds = ids; });
    });
}

}  // namespace zk
