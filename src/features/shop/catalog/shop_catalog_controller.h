// The catalogue search page of one store. Without a keyword or barcode it
// browses the platform's category tree (the storefront's browse layout) with
// the results of the chosen category under it; with one it searches. Both are
// narrowed by form and tier through the filter sheet. Results come from
// ShopCatalogResults, one per query and generation: its first page through the
// resident cache, further pages on demand. In selection mode several products
// are added at once through the add sheet.
#pragma once

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_category.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/catalog/shop_catalog.h"
#include "services/shop/kit/shop_list_select.h"
#include "widgets/text_controller.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopCatalogResultsDeps {
    ResidentCache* cache = nullptr;  // null: every first page is asked for
    // The first page of a query, as the cache loads it (its failures thrown).
    std::function<ResidentCache::Loader<ShopCatalogPage>(QString merchantid, ShopCatalogQuery query)> loader;
    // A further page, past the cache. Throws on failure.
    std::function<QCoro::Task<ShopCatalogPage>(QString merchantid, ShopCatalogQuery query, QString after)> next;
};

struct ShopCatalogResultsState {
    std::optional<ShopCatalogPage> page;
    bool loading = true;
    bool failed = false;
    bool loadingMore = false;
};

// The results of one query: built anew for every query and generation.
class ShopCatalogResults : public BaseController {
    Q_OBJECT
public:
    ShopCatalogResults(ShopCatalogResultsDeps deps, QString merchantid, ShopCatalogQuery query,
                       std::function<void(const QList<ShopCatalogItem>&)> onItems, QObject* parent = nullptr);
    ~ShopCatalogResults() override;

    const Rx<ShopCatalogResultsState>& state() const { return m_state; }
    const ShopCatalogQuery& query() const { return m_query; }

    void start();
    void refresh() { launch(load(true)); }
    void loadMore() { launch(loadMoreTask()); }

    QCoro::Task<> load(bool force = false);
    QCoro::Task<> loadMoreTask();

private:
    void told();

    ShopCatalogResultsDeps m_deps;
    QString m_merchantid;
    ShopCatalogQuery m_query;
    std::function<void(const QList<ShopCatalogItem>&)> m_onItems;
    Rx<ShopCatalogResultsState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

struct ShopCatalogDeps {
    ShopCatalogResultsDeps results;
    // The category tree: the one known without a request, and the server's (throws ShopFeatureOffError).
    std::function<std::optional<ShopCategoryTree>()> cachedTree;
    std::function<QCoro::Task<std::optional<ShopCategoryTree>>()> tree;
    // The camera scan: the scanned text, the manual-entry answer or none; null without a camera.
    std::function<QCoro::Task<std::optional<QString>>()> scan;
    // The typed barcode's prompt; none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>()> promptBarcode;
    // The filter sheet over (form, tier); none when dismissed.
    std::function<QCoro::Task<std::optional<QPair<QString, QString>>>(QPair<QString, QString> present)> pickFilter;
    // The detail page of an entry; ends when it closes.
    std::function<QCoro::Task<>(ShopManage store, QString catalogid)> openDetail;
    // The add sheet for several products; none when dismissed.
    std::function<QCoro::Task<std::optional<QList<ShopCatalogUseResult>>>(ShopManage store,
                                                                          QList<ShopCatalogItem> items)>
        addSheet;
    // The store's cached catalogue searches and product lists go stale.
    std::function<void(QString merchantid)> changed;
    std::function<void(QString text, MessageType kind)> toast;
    // Answers the manual-entry choice of the scan page.
    QString manualAnswer;
};

struct ShopCatalogState {
    std::optional<ShopCategoryTree> tree;
    bool treeLoading = true;
    bool featureOff = false;
    bool adding = false;
    ShopCatalogQuery query;
    QStringList visibleIds;
    int generation = 0;
};

class ShopCatalogController : public BaseController {
    Q_OBJECT
public:
    ShopCatalogController(ShopCatalogDeps deps, ShopManage store, QObject* parent = nullptr);
    ~ShopCatalogController() override;

    const Rx<ShopCatalogState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    ShopListSelect& selection() { return m_select; }
    TextController& searchText() { return m_text; }
    // The user may take products into the store (the selection action shows).
    bool canAdd() const;
    // The results for a query, their identity its key and the present generation.
    std::unique_ptr<ShopCatalogResults> makeResults(const ShopCatalogQuery& query);
    // The query the browse layout's results show for a category.
    ShopCatalogQuery browseQuery(const QString& category) const {
        return m_state.get().query.copyWith(std::nullopt, category);
    }
    // "shopcat_results_<query key>_<generation>".
    static QString resultsKey(const ShopCatalogQuery& query, int generation);
    const ShopCatalogItem* known(const QString& catalogid) const;

    void start();
    void loadTree() { launch(loadTreeTask()); }
    void setQuery(const ShopCatalogQuery& query);
    void submitted(const QString& text);
    void edited(const QString& text);
    void barcode() { launch(barcodeTask()); }
    void filter() { launch(filterTask()); }
    // A category of the browse layout was chosen.
    void browsed();
    void tap(const ShopCatalogItem& item);
    void open(const ShopCatalogItem& item) { launch(openTask(item)); }
    void addSelected() { launch(addSelectedTask()); }
    // What a results component shows now.
    void items(const QList<ShopCatalogItem>& items);

    QCoro::Task<> loadTreeTask();
    QCoro::Task<> barcodeTask();
    QCoro::Task<> filterTask();
    QCoro::Task<> openTask(ShopCatalogItem item);
    QCoro::Task<> addSelectedTask();

private:
    void bumpGeneration();

    ShopCatalogDeps m_deps;
    ShopManage m_store;
    Rx<ShopCatalogState> m_state;
    ShopListSelect m_select;
    TextController m_text;
    QHash<QString, ShopCatalogItem> m_known;
    bool m_started = false;
};

}  // namespace zk
