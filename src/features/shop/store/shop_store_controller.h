// The store page ("/shop/store"): one store's profile, its locations and hours,
// its menu and the in-store cart of the location shown. The page checks the
// ids it is given before it asks anything: a merchant id that is no shop id
// shows the gone state, a location id that is none shows the whole store.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_store_info.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/browse/shop_browse_filter.h"
#include "services/shop/fav/shop_fav_api.h"
#include "models/shop/cart/shop_cart_add.h"
#include "services/shop/kit/shop_paged_list.h"
#include "services/shop/cart/shop_store_cart.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ResidentCache;

// The store a route names: argument map values win over the query's, key by key.
struct ShopStoreArgs {
    QString merchantid;
    QString locationid;
    static ShopStoreArgs of(const Json& arguments, const QMap<QString, QString>& query);
};

// The location shown when the buyer picked none: the wanted one when listed,
// else the nearest when listed, else the first; "" without locations.
QString shopStoreDefaultLoc(const ShopStoreInfo& info, const QString& wanted);

// The top section a menu section lies under (itself for a top one, "0" for
// the others); "" for the whole store or an unknown id.
QString topSectionOf(const ShopStoreMenu& menu, const QString& sectionid);

// The rail of a store's menu: each top section with, when it has subsections,
// an "all" entry of its own id and then its subsections; "others" ("0") last
// when products lie outside every section.
QList<ShopBrowseEntry> shopStoreEntries(const ShopStoreMenu& menu);

// A badge's count: the number below 100, else "99+"; "" below 1.
QString shopStoreBadgeText(qint64 n);

// A product card's buy control on the store page: none for mode 0, a sale
// that is not on, or another location than the cart's.
enum class ShopStoreBuyKind { none, stepper, typed, pick };
ShopStoreBuyKind shopStoreBuyKind(const ShopProductItem& item, const QString& cartLocation);
ShopQtyRule shopStoreRule(const ShopBuyQty& qty);

// The pick sheet's add step on the store page: the request goes into the
// in-store cart (its own store and location apply); a full guest cart warns
// "shopc_local_full" through warnFull and answers full.
ShopCartAddResult shopStoreCartAddFor(ShopStoreCart& cart, const ShopCartAddReq& req, const std::function<void()>& warnFull);

struct ShopStoreDeps {
    ShopBrowseApi* api = nullptr;
    ResidentCache* cache = nullptr;
    std::function<bool()> loggedIn;
    // The in-store cart of the store at a location ("0": the whole store).
    std::function<std::unique_ptr<ShopStoreCart>(QString merchantid, QString locationid)> makeCart;
    // The buyer's position for distances and the nearest location; none when unknown.
    std::function<std::optional<ShopNear>()> near;
    // Remembers the route to open after a login, opens the login page and
    // answers whether somebody is signed in once it closed.
    std::function<QCoro::Task<bool>(QString afterLogin)> login;
    // Opens checkout with its arguments and completes when it closed.
    std::function<QCoro::Task<>(Json arguments)> checkout;
    // A warning notice by its text key.
    std::function<void(QString key)> warn;
    // Shows the cart sheet over the page; completes when it closed.
    std::function<QCoro::Task<>(class ShopStoreController& page)> cartSheet;
    // The store's country's meta (its item sorts); none: the built-in sorts.
    std::function<QCoro::Task<std::optional<ShopBrowseMeta>>(QString country)> meta;
    // The follow switch: signed in the server's answer (throws on failure), as
    // a guest the device list's (none when it is full).
    std::function<QCoro::Task<ShopFavSetResult>(QString merchantid, bool on)> follow;
    std::function<bool(QString merchantid)> guestFollowed;
    std::function<bool(QString merchantid, bool on)> guestFollow;
    // A notice by its text key and parameters (the guest's follow).
    std::function<void(QString key, QMap<QString, QString> args, bool warning)> notice;
    // The pick sheet of a product with choices, and whether it is there yet.
    std::function<QCoro::Task<>(ShopStoreCart& cart, ShopProductItem item)> pick;
    std::function<bool()> canPick;
    // The search's settling delay.
    TimeSource time;
};

class ShopStoreController : public BaseController {
    Q_OBJECT
public:
    static inline const ResidentZone kItemsZone{QStringLiteral("shop_store_items"), 300'000, 30};
    static constexpr qint64 kTypingMs = 300;
    enum Tab { introTab = 0, itemsTab = 1, reviewTab = 2 };

    ShopStoreController(ShopStoreDeps deps, ShopStoreArgs args, QObject* parent = nullptr);
    ~ShopStoreController() override;

    void onInit() override;
    void onClose() override;

    // The ids as checked: invalid ones are empty.
    const QString& merchantId() const { return m_merchantid; }
    const QString& routeLocationId() const { return m_locationid; }
    bool signedIn() const { return m_deps.loggedIn && m_deps.loggedIn(); }
    bool canPick() const { return m_deps.pick && (!m_deps.canPick || m_deps.canPick()); }
    const TimeSource& time() const { return m_deps.time; }

    const Rx<std::optional<ShopStoreInfo>>& info() const { return m_info; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& featureOff() const { return m_featureOff; }
    const Rx<bool>& gone() const { return m_gone; }
    // The location shown; "" is the whole store.
    const Rx<QString>& location() const { return m_loc; }
    const Rx<std::optional<ShopStoreMenu>>& menu() const { return m_menu; }
    const Rx<bool>& menuFailed() const { return m_menuFailed; }
    const Rx<bool>& menuGone() const { return m_menuGone; }
    const Rx<int>& tab() const { return m_tab; }
    const Rx<bool>& hoursOpen() const { return m_hoursOpen; }
    // The cart of the location shown; null until a location is resolved.
    ShopStoreCart* cart() const { return m_cart.get(); }
    // Raised when the cart is replaced (another location).
    const Rx<int>& cartTick() const { return m_cartTick; }
    // Raised by every pull to refresh; the intro's embedded blocks reload on it.
    const Rx<int>& reloadTick() const { return m_reloadTick; }
    // A checkout from the cart bar is running.
    const Rx<bool>& checkingOut() const { return m_checkingOut; }
    // The route a login from this page comes back to.
    QString afterLoginRoute() const;
    // The menu section listed ("" every product) and its listing; null before a menu.
    const Rx<QString>& section() const { return m_section; }
    ShopPagedList* items() const { return m_items.get(); }
    // Raised when the listing is replaced (another location, section, search or filter).
    const Rx<int>& itemsTick() const { return m_itemsTick; }
    // The normalised search text; "" browses the sections.
    const Rx<QString>& query() const { return m_q; }
    const Rx<ShopBrowseFilter>& filter() const { return m_filter; }
    const ShopBrowseMeta& meta() const { return m_meta; }
    // What the store's filter sheet offers: a price range with a currency, the meta's sorts.
    ShopFilterSpec filterSpec() const;
    ShopStoreItemsQuery itemsQuery(const QString& section) const;
    // The top section each product was first listed under.
    const QHash<QString, QString>& sectionOf() const { return m_sectionOf; }
    // The cart's pieces of a rail entry ("" none).
    QString sectionBadge(const QString& sectionid) const;
    // Raised when sectionOf gained entries.
    const Rx<int>& sectionTick() const { return m_sectionTick; }
    // Whether the present user follows the store, and a switch is on its way.
    bool followed() const;
    const Rx<bool>& followBusy() const { return m_followBusy; }
    // A location's distance from the buyer; "" when the server sent none.
    QString distanceText(const QString& locationid) const;

    void reload();
    void refresh();
    void retryMenu();
    void pickLocation(const QString& locationid);
    void selectTab(int index);
    void toggleHours();
    void signIn();
    // Settles the cart and opens checkout with its ticked lines.
    void checkout();
    void selectSection(const QString& sectionid);
    // Search input: a change settles after kTypingMs, a submit runs at once.
    void onSearchChanged(const QString& text);
    void onSearchSubmitted(const QString& text);
    // The sheet's answer; none when it was dismissed.
    void applyFilter(const std::optional<ShopBrowseFilter>& filter);
    void toggleFollow();
    // A card's buy control: a quantity for the fixed SKU, and the pick sheet.
    void buyQty(const ShopProductItem& item, const QString& qty);
    void pickProduct(const ShopProductItem& item);
    void openCart();
    // The cart sheet's rows.
    void setLineQty(const ShopStoreCartLine& line, const QString& qty);
    void tickLine(const ShopStoreCartLine& line, bool checked);
    void clearCart();
    void undoClear();
    void reloadCart();

    // The loads the intents start, for whoever awaits them.
    QCoro::Task<> load(bool force = false, bool withMenu = true);
    QCoro::Task<> loadMenu(bool fallback = false, bool force = false);
    QCoro::Task<> runCheckout();
    QCoro::Task<> runFollow();

private:
    void afterInfo(const ShopStoreInfo& info, bool force);
    void syncCart();
    void syncItems();
    void setQuery(const QString& normalised);
    void remember(const QString& section, const QList<ShopCardValue>& cards);
    QCoro::Task<> loadMeta(ShopStoreInfo info);
    QString profileKey() const { return m_merchantid + QLatin1Char(':') + m_locationid; }
    QString menuKey() const;

    ShopStoreDeps m_deps;
    QString m_merchantid;
    QString m_locationid;
    std::shared_ptr<ShopStoreLoadFlags> m_flags = std::make_shared<ShopStoreLoadFlags>();
    LoadGeneration m_loadGen;
    LoadGeneration m_menuGen;
    bool m_locPicked = false;
    bool m_locReady = false;
    std::function<void()> m_unlisten;

    Rx<std::optional<ShopStoreInfo>> m_info;
    Rx<bool> m_busy{false};
    Rx<bool> m_failed{false};
    Rx<bool> m_featureOff{false};
    Rx<bool> m_gone{false};
    Rx<QString> m_loc;
    Rx<std::optional<ShopStoreMenu>> m_menu;
    Rx<bool> m_menuFailed{false};
    Rx<bool> m_menuGone{false};
    Rx<int> m_tab{itemsTab};
    Rx<bool> m_hoursOpen{false};
    std::unique_ptr<ShopStoreCart> m_cart;
    Rx<int> m_cartTick{0};
    Rx<int> m_reloadTick{0};
    Rx<bool> m_checkingOut{false};
    Rx<QString> m_section;
    std::unique_ptr<ShopPagedList> m_items;
    QString m_itemsKey;
    Rx<int> m_itemsTick{0};
    Rx<QString> m_q;
    Rx<ShopBrowseFilter> m_filter;
    ShopBrowseMeta m_meta;
    LoadGeneration m_metaGen;
    std::unique_ptr<OneShotTimer> m_typing;
    QHash<QString, QString> m_sectionOf;
    Rx<int> m_sectionTick{0};
    Rx<bool> m_followBusy{false};
};

}  // namespace zk
