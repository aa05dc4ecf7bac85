// The shop home's state: the category strip from the tree on the device, the
// stores near the buyer's place page by page, and the search and scan entries.
// It opens with what the device holds (stored tree, cached meta, the cached
// first page of stores, whatever its age) and then loads; a place change and
// the pull-to-refresh load again past the fresh-cache shortcut. Replies of a
// superseded load, and a next page that a first-page load overtook, are dropped.
#pragma once

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_category.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/kit/shop_page_place.h"
#include "services/shop/kit/shop_listing.h"
#include "services/shop/kit/shop_paged_list.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

class ShopBrowseApi;
class ShopCategoryRepo;
class ShopMetaRepo;

// The shared components the home draws, built by its register step.
struct ShopHomeViews {
    std::function<QWidget*(const QString& name, const QString& url, int size, QWidget* parent)> categoryIcon;
    ShopCardListBuild cardList;
    // The location bar over the buyer's place; none: no bar.
    std::function<QWidget*(QWidget* parent)> locationBar;
};

struct ShopHomeDeps {
    ShopBrowseApi* api = nullptr;
    ShopCategoryRepo* repo = nullptr;
    ShopMetaRepo* metas = nullptr;
    ResidentCache* cache = nullptr;
    ShopPagePlace place;
    // Whether a user is signed in; it only picks the scanner route. None: nobody is.
    std::function<bool()> signedIn;
    // The saved hide-pictures choice, and whether pictures are to be hidden now.
    bool noImage = false;
    std::function<QCoro::Task<bool>()> autoNoImage;
    ShopOpenRoute open;
    ShopHomeViews views;
    TimeSource time;
};

class ShopHomeBodyState : public BaseController {
    Q_OBJECT
public:
    static inline const ResidentZone kZone{QStringLiteral("shop_home"), 300'000, 4};
    static constexpr int kPageSize = 20;

    explicit ShopHomeBodyState(ShopHomeDeps deps, QObject* parent = nullptr);
    ~ShopHomeBodyState() override;
    void onInit() override;
    void onClose() override;

    const ShopHomeDeps& deps() const { return m_deps; }
    const Rx<std::optional<ShopCategoryTree>>& tree() const { return m_tree; }
    const Rx<ShopBrowseMeta>& meta() const { return m_meta; }
    const Rx<QList<ShopStoreItem>>& stores() const { return m_stores; }
    // The radius the first page reported, in km; "" when none.
    const Rx<QString>& radius() const { return m_radius; }
    const Rx<bool>& firstLoading() const { return m_loadingFirst; }
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& loadingMore() const { return m_listing.loadingMore(); }
    const Rx<bool>& moreFailed() const { return m_listing.moreFailed(); }
    const Rx<bool>& featureOff() const { return m_featureOff; }
    const Rx<bool>& noImage() const { return m_noImage; }
    QString next() const { return m_listing.next(); }
    // The stores as the card list draws them.
    ShopCardListModel* cards() { return m_listing.cards(); }
    bool hasNear() const;

    // The cache key of the present place: country "|" lat "," lon (nothing after "|" without a position).
    QString key() const;
    ShopStoreQuery query() const;
    // The category cells of the strip, in order.
    QList<ShopCategoryNode> entryNodes() const;

    // Intents.
    QCoro::Task<> load(bool force = false);
    void reload() { launch(load(true)); }
    void loadMore();
    // A vertical scroll of the list: at 80 % of a range above 0 the next page loads.
    void onScroll(int value, int maximum);
    void openSearch();
    void openScan();
    // The buyer's orders; only a signed-in buyer has any.
    bool canOpenOrders() const { return m_deps.signedIn && m_deps.signedIn(); }
    void openOrders();
    void openCategory(const QString& id);
    void openAllCategories();
    void openStore(const ShopStoreItem& store);
    void openRow(int row);

protected:
    // The category names come in the app's language: a new one asks for its tree.
    void retranslate() override;

private:
    void onPlace();
    // A listing of the present place's stores over the page's model.
    ShopPagedList* listFor(const QString& key);
    void syncStores();
    QCoro::Task<> loadTree();
    QCoro::Task<> askNoImage();
    void open(RouteId id, const RouteQuery& query = {});

    ShopHomeDeps m_deps;
    LoadGeneration m_gen;
    ShopListing m_listing;
    QString m_listKey;
    Rx<std::optional<ShopCategoryTree>> m_tree;
    Rx<ShopBrowseMeta> m_meta;
    Rx<QList<ShopStoreItem>> m_stores;
    Rx<QString> m_radius;
    Rx<bool> m_loadingFirst{false};
    Rx<bool> m_failed{false};
    Rx<bool> m_featureOff{false};
    Rx<bool> m_noImage{false};
};

}  // namespace zk
