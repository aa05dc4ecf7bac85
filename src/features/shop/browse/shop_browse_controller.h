// The category browse page ("/shop/browse", parameter "category"): the
// platform's category tree as a browse layout and the products of the chosen
// category, with the filter of the layout's sheet, the browse meta of the
// buyer's country and the buyer's place. A tree known from the device shows
// at once while the server is asked again; a switched-off shop shows only the
// feature-off panel. A change of country clears the filter and rebuilds the
// layout (a new generation); a change of position only gives the products a
// new query. Each query gets its own paged list, keyed by its digest.
#pragma once

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_category.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/browse/shop_browse_filter.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace zk {

class ShopBrowseApi;
class ShopCategoryRepo;
class ShopMetaRepo;
class ShopPagedList;

// The buyer's place as the page reads it.
struct ShopBrowsePlace {
    std::function<QString()> country;
    std::function<std::optional<ShopNear>()> near;
    // The place's change counter; null: the place never changes.
    const Rx<int>* changes = nullptr;
};

struct ShopBrowseDeps {
    ShopBrowseApi* api = nullptr;
    ShopCategoryRepo* categories = nullptr;
    ShopMetaRepo* metas = nullptr;
    ResidentCache* cache = nullptr;
    ShopBrowsePlace place;
    // Whether pictures are hidden: the saved choice at once, then the network's answer.
    std::function<bool()> noImageInitial;
    std::function<QCoro::Task<bool>()> noImageNow;
    TimeSource time;
};

class ShopBrowseController : public BaseController {
    Q_OBJECT
public:
    static inline const ResidentZone kZone{QStringLiteral("shop_browse"), 300'000, 20};

    ShopBrowseController(ShopBrowseDeps deps, QString initialCategory, QObject* parent = nullptr);
    ~ShopBrowseController() override;

    // Raised on every change the view draws.
    const Rx<int>& revision() const { return m_revision; }
    const std::optional<ShopCategoryTree>& tree() const { return m_tree; }
    const ShopBrowseMeta& meta() const { return m_meta; }
    bool busy() const { return m_loading; }
    bool featureOff() const { return m_featureOff; }
    bool noImage() const { return m_noImage; }
    int generation() const { return m_generation; }
    const ShopBrowseFilter& filter() const { return m_filter; }
    // The layout's first entry: the last one chosen, else the route's.
    QString initialId() const { return m_picked.isEmpty() ? m_initial : m_picked; }
    const TimeSource& time() const { return m_deps.time; }

    // The layout's entries: visible nodes for the meta's adult flag.
    QList<ShopBrowseEntry> entries() const;
    // The layout's identity: a new one starts afresh.
    QString layoutKey() const;
    // The category node's own view mode.
    std::optional<int> viewModeOf(const QString& categoryId) const;
    // What the filter sheet offers.
    ShopFilterSpec filterSpec() const;
    // "distance" chosen without a position: sent as "default" with the hint shown.
    bool sortFallback() const;
    ShopProductQuery query(const QString& category) const;
    // The attribute fields of the selection's leaf: none without a leaf, empty without a template.
    QCoro::Task<std::optional<QList<ShopField>>> attrs(ShopBrowseSelection selection);

    // The products of a category, started; owned by parent (the listing that shows them).
    ShopPagedList* productsOf(const QString& category, QObject* parent);

    // Intents.
    void start();
    void retry();
    void setFilter(const ShopBrowseFilter& filter);
    void picked(const ShopBrowseSelection& selection);
    // Pull to refresh and F5: the tree and meta again and the shown list's first page.
    QCoro::Task<> refresh();
    void reload() { launch(refresh()); }

protected:
    // The title and the category names follow the app's language.
    void retranslate() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> checkNoImage();
    QCoro::Task<> metaOf(QString country);
    void onPlace();
    void changed() { m_revision.set(m_revision.get() + 1); }

    ShopBrowseDeps m_deps;
    QString m_initial;
    std::optional<ShopCategoryTree> m_tree;
    ShopBrowseMeta m_meta;
    ShopBrowseFilter m_filter;
    bool m_loading = true;
    bool m_featureOff = false;
    bool m_noImage = false;
    QString m_country;
    int m_generation = 0;
    QString m_picked;
    bool m_started = false;
    LoadGeneration m_loads;
    Rx<int> m_revision{0};
    QPointer<ShopPagedList> m_shown;
};

}  // namespace zk
