// The store page ("/shop/store"): one store's profile, its locations and hours,
// its menu and the in-store cart of the location shown. The page checks the
// ids it is given before it asks anything: a merchant id that is no shop id
// shows the gone state, a location id that is none shows the whole store.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "models/shop/shop_browse.h"
#include "models/shop/shop_query.h"
#include "models/shop/shop_store_info.h"
#include "services/shop/shop_browse_api.h"
#include "services/shop/shop_paged_list.h"
#include "services/shop/shop_store_cart.h"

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
};

class ShopStoreController : public BaseController {
    Q_OBJECT
public:
    static inline const ResidentZone kItemsZone{QStringLiteral("shop_store_items"), 300'000, 30};
    enum Tab { introTab = 0, itemsTab = 1, reviewTab = 2 };

    ShopStoreController(ShopStoreDeps deps, ShopStoreArgs args, QObject* parent = nullptr);
    ~ShopStoreController() override;

    void onInit() override;
    void onClose() override;

    // The ids as checked: invalid ones are empty.
    const QString& merchantId() const { return m_merchantid; }
    const QString& routeLocationId() const { return m_locationid; }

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
    // A checkout from the cart bar is running.
    const Rx<bool>& checkingOut() const { return m_checkingOut; }
    // The route a login from this page comes back to.
    QString afterLoginRoute() const;
    // The menu section listed ("" every product) and its listing; null before a menu.
    const Rx<QString>& section() const { return m_section; }
    ShopPagedList* items() const { return m_items.get(); }
    // Raised when the listing is replaced (another location or section).
    const Rx<int>& itemsTick() const { return m_itemsTick; }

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

private:
    void afterInfo(const ShopStoreInfo& info, bool force);
    void syncCart();
    void syncItems();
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
    Rx<bool> m_checkingOut{false};
    Rx<QString> m_section;
    std::unique_ptr<ShopPagedList> m_items;
    QString m_itemsKey;
    Rx<int> m_itemsTick{0};
};

}  // namespace zk
