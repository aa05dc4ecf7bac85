// The search page ("/shop/search"): one search text for products and stores,
// two result tabs, the filter, the product view mode, cursor paging, the
// owner's search history on the device and the first result pages in the
// resident zone "shop_search". Typing settles 300 ms after the last change;
// every run, every return to idle and the page's end raise the generation,
// so a reply to an older search is never shown.
#pragma once

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_category.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/browse/shop_browse_filter.h"
#include "services/shop/kit/shop_local.h"
#include "services/shop/kit/shop_page_place.h"
#include "services/shop/kit/shop_listing.h"
#include "services/shop/kit/shop_paged_list.h"
#include "services/shop/kit/shop_view_mode.h"
#include "widgets/text_controller.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

class ShopBrowseApi;
class ShopCategoryRepo;
class ShopMetaRepo;
struct ConfirmDialogArgs;

// The filter fields of a category's template; none when it has no template.
QCoro::Task<QList<ShopField>> shopSearchAttrFields(ShopCategoryRepo* repo, QString category);

enum class ShopSearchTab { products = 0, stores = 1 };

// The shared components the page draws, built by its register step.
struct ShopSearchViews {
    ShopCardListBuild cardList;
    // The filter sheet's shared groups after the page's own.
    std::function<QList<QWidget*>(QWidget* context, const ShopBrowseFilter& draft,
                                  std::function<void(ShopBrowseFilter)> update, const ShopFilterSpec& spec)>
        filterGroups;
};

struct ShopSearchDeps {
    ShopBrowseApi* api = nullptr;
    ShopCategoryRepo* repo = nullptr;
    ShopMetaRepo* metas = nullptr;
    ResidentCache* cache = nullptr;
    ShopPagePlace place;
    // The history of the current owner.
    std::function<ShopSearchHistory()> history;
    // The view mode the buyer chose last (none when never) and its write.
    std::function<std::optional<ShopViewMode>()> readMode;
    std::function<void(ShopViewMode)> writeMode;
    bool noImage = false;
    std::function<QCoro::Task<bool>()> autoNoImage;
    // True when the buyer confirmed; none: nothing is cleared.
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
    // Asks the category dictionary to load, without waiting; the kit's dictionaries when not given.
    std::function<void()> loadCategories;
    // The filter sheet's attribute fields of a leaf category; none: no fields.
    std::function<QCoro::Task<QList<ShopField>>(QString category)> attrFields;
    // The category picker over the "shop_category" dictionary (the current
    // value, the categories offered); the picked id, none when closed.
    std::function<QCoro::Task<std::optional<QString>>(QString current, std::function<bool(const QString&)> offered)>
        pickCategory;
    TimeSource time;
    ShopOpenRoute open;
    ShopSearchViews views;
};

// The route's parameters.
struct ShopSearchArgs {
    QString q;
    QString tab;
    QString category;
};

class ShopSearchViewState : public BaseController {
    Q_OBJECT
public:
    static inline const ResidentZone kZone{QStringLiteral("shop_search"), 300'000, 10};
    static constexpr qint64 kTypingMs = 300;
    static constexpr int kPageSize = 20;

    ShopSearchViewState(ShopSearchDeps deps, ShopSearchArgs args, QObject* parent = nullptr);
    ~ShopSearchViewState() override;
    void onInit() override;
    void onClose() override;

    const ShopSearchDeps& deps() const { return m_deps; }
    TextController& input() { return m_input; }
    const Rx<int>& tab() const { return m_tab; }
    ShopSearchTab currentTab() const { return static_cast<ShopSearchTab>(m_tab.get()); }
    const Rx<QString>& queryText() const { return m_queryText; }
    const Rx<ShopBrowseFilter>& filter() const { return m_filter; }
    const Rx<ShopBrowseMeta>& meta() const { return m_meta; }
    const Rx<std::optional<ShopCategoryTree>>& tree() const { return m_tree; }
    const Rx<QStringList>& history() const { return m_history; }
    const Rx<bool>& noImage() const { return m_noImage; }
    const Rx<QList<ShopProductItem>>& products() const { return m_products; }
    const Rx<QList<ShopStoreItem>>& stores() const { return m_stores; }
    const Rx<bool>& firstLoading() const { return m_loadingFirst; }
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& loadingMore() const { return m_listing.loadingMore(); }
    const Rx<bool>& moreFailed() const { return m_listing.moreFailed(); }
    const Rx<bool>& featureOff() const { return m_featureOff; }
    const Rx<bool>& tooShort() const { return m_short; }
    // Bumped whenever the page's active/idle state or the view mode may have changed.
    const Rx<quint64>& shape() const { return m_shape; }
    QString next() const { return m_listing.next(); }
    // The current tab's results as the card list draws them.
    ShopCardListModel* cards() { return m_listing.cards(); }
    quint64 generation() const { return m_gen.current(); }

    // The text, a category, wholesale or a request of the buyer's makes the page active.
    bool active() const;
    bool sortFallback() const;
    std::optional<ShopNear> near() const;
    QString country() const;
    ShopViewMode mode() const;
    bool hasResults() const;

    ShopProductQuery productQuery() const;
    ShopStoreQuery storeQuery() const;
    QString cacheKey() const;
    // What the filter sheet offers on the present tab.
    ShopFilterSpec filterSpec() const;

    // Intents.
    void onChanged(const QString& text);
    void onSubmitted(const QString& text);
    void pickHistory(const QString& text);
    void removeHistory(const QString& text);
    void clearHistory();
    void switchTab(int index);
    // The sheet's answer; none when it was dismissed.
    void applyFilter(const std::optional<ShopBrowseFilter>& filter);
    void cycleMode();
    void onScroll(int value, int maximum);
    void retry() { launch(run(true)); }
    void loadMore();
    void back();
    void openProduct(const ShopProductItem& item);
    void openStore(const ShopStoreItem& item);
    void openRow(int row);
    // The attribute fields of the filter sheet per category: asked once per
    // page for a leaf with a template; a failed load is asked again next time.
    const Rx<QHash<QString, QList<ShopField>>>& attrFields() const { return m_attrFields; }
    // Starts the load of category's fields; false when there is nothing to load.
    bool requestAttrs(const QString& category);
    // The category picker; done gets the picked id.
    void chooseCategory(const QString& current, std::function<void(QString)> done);
    // The category's name for the sheet's chip.
    QString categoryName(const QString& id) const;
    QCoro::Task<> run(bool force = false);

private:
    void setQuery(const QString& text, bool submitted);
    // The present tab's listing over the page's model; the previous one's replies go with it.
    ShopPagedList* newList();
    void syncResults();
    QCoro::Task<> prepare();
    QCoro::Task<> clearHistoryTask();
    QCoro::Task<> askNoImage();
    QCoro::Task<> onPlaceTask();
    QCoro::Task<> loadAttrs(QString category);
    QCoro::Task<> chooseCategoryTask(QString current, std::function<void(QString)> done);
    void onPlace();
    void reshape() { m_shape.set(m_shape.get() + 1); }
    void open(RouteId id, const RouteQuery& query = {});

    ShopSearchDeps m_deps;
    ShopSearchArgs m_args;
    TextController m_input;
    std::unique_ptr<OneShotTimer> m_typing;
    LoadGeneration m_gen;
    bool m_requested = false;
    std::optional<ShopViewMode> m_savedMode;
    QString m_country;
    ShopListing m_listing;
    QSet<QString> m_attrLoading;

    Rx<int> m_tab{0};
    Rx<QString> m_queryText;
    Rx<ShopBrowseFilter> m_filter;
    Rx<ShopBrowseMeta> m_meta;
    Rx<std::optional<ShopCategoryTree>> m_tree;
    Rx<QStringList> m_history;
    Rx<bool> m_noImage{false};
    Rx<QList<ShopProductItem>> m_products;
    Rx<QList<ShopStoreItem>> m_stores;
    Rx<bool> m_loadingFirst{false};
    Rx<bool> m_failed{false};
    Rx<bool> m_featureOff{false};
    Rx<bool> m_short{false};
    Rx<quint64> m_shape{0};
    Rx<QHash<QString, QList<ShopField>>> m_attrFields;
};

}  // namespace zk
