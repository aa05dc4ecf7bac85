// The product page: one product of one store for a buyer, signed in or a
// guest. Loads the detail through the resident zone "shop_product" (a product
// seen within 300 s shows at once), settles the store location, prices the
// pick through the quoter, switches the favourite and puts the pick into the
// cart. Every load raises the generation; an older answer changes nothing.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/shop/product/shop_product_rules.h"
#include "models/shop/common/shop_detail.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/cart/shop_cart_add.h"
#include "models/shop/cart/shop_price_breakdown.h"
#include "models/shop/cart/shop_pick_state.h"
#include "services/shop/cart/shop_pick_rules.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopBrowseApi;
class ShopCartApi;
class ShopCartCount;
class ShopGuestCart;
class ShopGuestFav;
class ShopPickQuoter;
class ShopTrail;

struct ShopProductDeps {
    ShopBrowseApi* api = nullptr;
    ResidentCache* cache = nullptr;
    ShopCartApi* cartApi = nullptr;
    ShopCartCount* cartCount = nullptr;
    std::function<ShopGuestCart()> guestCart;
    std::function<ShopGuestFav()> guestFav;
    std::function<ShopTrail()> trail;
    std::function<bool()> signedIn;
    std::function<QString()> lang;  // the UI language of the cached detail
    std::function<std::optional<ShopNear>()> near;
    // The server's favourite switch: the state it now holds, none when it failed
    // (the favourites API has said so). Unset: signed-in favourites stay off.
    std::function<QCoro::Task<std::optional<bool>>(QString merchantid, QString productid, bool on)> favSet;
    // A translated message and its kind; SnackbarUtil when not given.
    std::function<void(const QString& text, MessageType type)> say;
    TimeSource time;
    // The cart's pick panel is on the page: every product can be picked.
    bool pickPanel = false;
};

struct ShopProductState {
    bool loading = false;
    bool failed = false;
    bool featureOff = false;
    bool gone = false;
    std::optional<ShopProductDetail> detail;
    QString detailLoc;  // the location the detail was loaded for
    QString loc;        // the chosen location, "" for none
    bool favBusy = false;
    bool adding = false;
};

// What the info section, the pick area and the buy bar draw; moves without a page redraw.
struct ShopProductPick {
    QMap<QString, QString> spec;
    ShopPickState state;  // options, combo items and inputs
    bool checked = false;  // an add found errors: they show from then on
    int errorTick = 0;     // raised by each add that found errors
    QString qty;
    QString quoteKey;
    std::optional<ShopPriceBreakdown> quote;
};

class ShopProductController : public BaseController {
    Q_OBJECT
public:
    static const ResidentZone& zone();

    explicit ShopProductController(ShopProductDeps deps, QObject* parent = nullptr);
    ~ShopProductController() override;

    // Once per page, with the route's arguments and parameters.
    void open(ShopProductArgs args);
    void onClose() override;

    const ShopProductArgs& args() const { return m_args; }
    const Rx<ShopProductState>& state() const { return m_state; }
    const Rx<ShopProductPick>& pick() const { return m_pick; }
    // Raised by every pull to refresh; the page's embedded blocks reload on it.
    const Rx<int>& refreshTick() const { return m_refreshTick; }

    // Intents.
    QCoro::Task<> load(bool force = false);
    void refresh();
    void pickLoc(const QString& locationid);
    void setQty(const QString& qty);
    void toggleFav();
    void addCart();
    // The pick panel changed the pick it was given (specStore, stateStore) in place.
    void pickChanged();
    // What the pick panel edits; the page's pick follows through pickChanged.
    QMap<QString, QString>* specStore() { return &m_spec; }
    ShopPickState* stateStore() { return &m_pickEdit; }
    // The same, awaited.
    QCoro::Task<> switchFav();
    QCoro::Task<> putInCart();

    // Derived.
    bool inStep() const;
    bool faved() const;
    bool locAvailable() const;
    QString saleCode() const;
    std::optional<ShopCartAddReq> request() const;
    // The buy bar's price: the quote of the current pick, else the SKU's, else the lowest (minor units).
    QString barPrice() const;
    // Both buy buttons may act.
    bool buyEnabled() const;
    // The pick needs the cart's pick panel, which is not there yet.
    bool needsPickPanel() const;
    // What is wrong with the pick now, by group and input key; empty without a SKU.
    ShopPickErrors pickErrors() const;
    QString stockText() const;

private:
    void requote();
    void say(const QString& text, MessageType type) const;
    bool closed() const { return m_closed; }

    ShopProductDeps m_deps;
    ShopProductArgs m_args;
    Rx<ShopProductState> m_state;
    Rx<ShopProductPick> m_pick;
    Rx<int> m_refreshTick{0};
    std::unique_ptr<ShopPickQuoter> m_quoter;
    QMap<QString, QString> m_spec;
    ShopPickState m_pickEdit;
    bool m_pickStarted = false;
    int m_gen = 0;
    bool m_locDecided = false;
    bool m_trailed = false;
    bool m_closed = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
