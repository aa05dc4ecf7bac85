/*
 * Runs a product page: it loads the detail for one location, keeps the buyer's pick, asks for
 * price quotes, and handles favourites and adding to the cart. open shows a cached detail if there
 * is one and starts load, which fills the state, sets up the first pick and may move to another
 * location. Two locations are tracked, the chosen one and the one the detail belongs to; quoting,
 * the bar price and buying wait until they agree. Coroutines recheck after a wait that the
 * controller is alive and open before touching it.
 */
#include "features/shop/product/shop_product_controller.h"

#include "core/keep_captures.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/kit/shop_local.h"
#include "services/shop/fav/shop_local_fav.h"
#include "services/shop/cart/shop_pick_text.h"
#include "services/shop/product/shop_product_resident.h"
#include "services/shop/cart/shop_cart_add_flow.h"
#include "services/shop/cart/shop_guest_cart.h"
#include "services/shop/cart/shop_pick_rules.h"

namespace zk {

namespace shop_product_controller_detail {

// Shared between load and its fetch closure, so the closure can report "not found" separately from
// an ordinary failure, which also ends without a detail.
struct Loaded {
    std::optional<ShopProductDetail> detail;
    bool notFound = false;
    bool featureOff = false;
};

}  // namespace shop_product_controller_detail

const ResidentZone& ShopProductController::zone() { return ShopProductResident::detailZone(); }

ShopProductController::ShopProductController(ShopProductDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    std::weak_ptr<bool> alive = m_alive;
    m_quoter = std::make_unique<ShopPickQuoter>(
        m_deps.api, m_deps.time, [this, alive](const QString& key, const std::optional<ShopPriceBreakdown>& price) {
            // The weak pointer has to be tested first: once it has expired, reading m_closed would
            // touch a destroyed object.
            if (alive.expired() || m_closed) return;
            m_pick.update([&](ShopProductPick& p) {
                p.quoteKey = key;
                p.quote = price;
            });
        });
}

ShopProductController::~ShopProductController() = default;

void ShopProductController::open(ShopProductArgs args) {
    m_args = std::move(args);
    // Set before the validity check and the cache lookup, as the key below is built from the
    // location in the state.
    m_state.update([&](ShopProductState& s) { s.loc = m_args.locationid; });
    if (!m_args.valid()) {
        m_state.update([](ShopProductState& s) { s.gone = true; });
        return;
    }
    const QString key = ShopProductResident::detailKey(m_args.merchantid, m_args.productid, m_state.get().loc,
                                                       m_deps.lang ? m_deps.lang() : QString(), true);
    if (m_deps.cache) {
        // A held detail is shown whether fresh or not, so the page has content at once; load then
        // decides whether to fetch.
        if (std::optional<ShopProductDetail> seen = m_deps.cache->peek<ShopProductDetail>(zone(), key)) {
            m_state.update([&](ShopProductState& s) {
                s.detail = std::move(seen);
                s.detailLoc = s.loc;
            });
        }
    }
    runDetached(load(), QStringLiteral("shop product load"));
}

void ShopProductController::onClose() {
    m_closed = true;
    // Moving the generation on makes every load that is still waiting see itself as outdated.
    ++m_gen;
    if (m_quoter) m_quoter->dispose();
    BaseController::onClose();
}

// Each call takes a new generation number, and only the newest may write its outcome. If load 3 is
// waiting when load 4 starts, load 3 returns without touching the state, and the loading flag is
// left for load 4 to clear. With force the cached entry is dropped first and the freshness test is
// skipped.
QCoro::Task<> ShopProductController::load(bool force) {
    namespace d = shop_product_controller_detail;
    if (!m_args.valid() || m_closed) co_return;
    const int gen = ++m_gen;
    std::weak_ptr<bool> alive = m_alive;
    m_state.update([](ShopProductState& s) { s.loading = true; });
    // Fixed before any wait: the buyer may choose another location meanwhile, and the answer
    // belongs to the one asked for.
    const QString asked = m_state.get().loc;
    const QString m = m_args.merchantid, p = m_args.productid;
    const QString key = ShopProductResident::detailKey(m, p, asked, m_deps.lang ? m_deps.lang() : QString(), true);
    ResidentCache* cache = m_deps.cache;
    ShopBrowseApi* api = m_deps.api;
    const std::optional<ShopNear> near = m_deps.near ? m_deps.near() : std::nullopt;
    auto loaded = std::make_shared<d::Loaded>();
    if (cache && force) cache->invalidate(zone(), key);
    if (cache && !force && cache->isFresh(zone(), key)) {
        loaded->detail = cache->peek<ShopProductDetail>(zone(), key);
    } else {
        // A lambda coroutine reads its captures from the closure object, not from its own frame,
        // so the closure has to last until the fetch ends. It captures no "this", so it does not
        // depend on the controller still existing.
        ResidentCache::Loader<ShopProductDetail> loader = keepCaptures([api, m, p, asked, near, loaded]()
            -> QCoro::Task<std::optional<ShopProductDetail>> {
            try {
                auto asking = api->productDetail(m, p, asked, near);
                co_return co_await std::move(asking);
            } catch (const ShopBrowseFailure& e) {
                // Every browse failure ends in an empty result; only "not found" leaves a mark,
                // which later sets gone and clears the cache.
                if (e.key() == QLatin1String("shop.not_found")) loaded->notFound = true;
            }
            co_return std::nullopt;
        });
        try {
            if (cache) {
                auto fetching = cache->fetch<ShopProductDetail>(zone(), key, loader);
                loaded->detail = co_await std::move(fetching);
            } else {
                loaded->detail = co_await loader();
            }
        } catch (const ShopFeatureOffError&) {
            loaded->featureOff = true;
        } catch (const std::exception&) {
            loaded->detail.reset();
        }
    }
    if (alive.expired() || m_closed || gen != m_gen) co_return;
    if (loaded->notFound && cache) {
        // The public detail in every location and language goes.
        for (const QString& k : cache->keys(zone(), m + QLatin1Char(':') + p + QLatin1Char(':')))
            if (k.endsWith(QLatin1String(":d"))) cache->remove(zone(), k);
    }
    // After a plain failure the earlier detail stays on screen with failed set; only "not found"
    // takes it away. failed is also true for "not found" and feature off, so those two flags have
    // to be looked at first.
    m_state.update([&](ShopProductState& s) {
        s.loading = false;
        s.featureOff = loaded->featureOff;
        s.gone = loaded->notFound;
        s.failed = !loaded->detail;
        if (loaded->detail) {
            s.detail = loaded->detail;
            s.detailLoc = asked;
        }
        if (loaded->notFound) s.detail.reset();
    });
    if (!loaded->detail) co_return;
    const ShopProductDetail& detail = *loaded->detail;
    // The first in-stock choice is filled in only when there is no spec yet, so a refresh or a
    // change of location keeps what the buyer chose.
    if (m_spec.isEmpty()) m_spec = shopFirstInStockPick(detail);
    if (!m_pickStarted) {
        m_pickStarted = true;
        // Runs once per controller, or each reload would wipe the buyer's edits. An unresolved SKU
        // falls back to id "0".
        m_pickEdit = shopPickInitial(detail, shopPickSkuId(detail, m_spec).value_or(QStringLiteral("0")));
    }
    m_pick.update([&](ShopProductPick& pk) {
        if (pk.qty.isEmpty()) pk.qty = detail.qty.min;
        pk.spec = m_spec;
        pk.state = m_pickEdit;
    });
    requote();
    // The visit is recorded once, however often the page reloads.
    if (!m_trailed && m_deps.trail) {
        m_trailed = true;
        m_deps.trail().add(m, p);
    }
    // An automatic location is considered only while nobody has decided: not the caller's
    // arguments, not pickLoc and not an earlier load.
    if (m_locDecided || !m_args.locationid.isEmpty() || m_state.get().loc != asked) co_return;
    const ShopAutoLoc autoLoc = shopDetailAutoLoc(detail);
    switch (autoLoc.kind) {
    // The detail in hand already counts for this location, so both locations move together and no
    // new load is needed.
    case ShopAutoLoc::Kind::adopt:
        m_locDecided = true;
        m_state.update([&](ShopProductState& s) {
            s.loc = autoLoc.locationid;
            s.detailLoc = autoLoc.locationid;
        });
        requote();
        break;
    case ShopAutoLoc::Kind::keep:
        m_locDecided = true;
        break;
    case ShopAutoLoc::Kind::pick:
        m_locDecided = true;
        // Only the chosen location moves, so the page is out of step until the nested load brings
        // the matching detail. m_locDecided is already set, which stops that load from choosing
        // again.
        if (!autoLoc.locationid.isEmpty() && autoLoc.locationid != m_state.get().loc) {
            m_state.update([&](ShopProductState& s) { s.loc = autoLoc.locationid; });
            co_await load();
        }
        break;
    // Leaves the question open, so a later load may still decide.
    case ShopAutoLoc::Kind::none:
        break;
    }
}

void ShopProductController::refresh() {
    m_refreshTick.set(m_refreshTick.get() + 1);
    runDetached(load(true), QStringLiteral("shop product refresh"));
}

// If the new location's detail is cached it is shown at once. Otherwise the old detail stays
// visible but out of step, which blocks quotes and buying until load finishes.
void ShopProductController::pickLoc(const QString& locationid) {
    if (locationid == m_state.get().loc) return;
    m_locDecided = true;
    const QString key = ShopProductResident::detailKey(m_args.merchantid, m_args.productid, locationid,
                                                       m_deps.lang ? m_deps.lang() : QString(), true);
    std::optional<ShopProductDetail> held =
        m_deps.cache ? m_deps.cache->peek<ShopProductDetail>(zone(), key) : std::nullopt;
    m_state.update([&](ShopProductState& s) {
        s.loc = locationid;
        if (held) {
            s.detail = std::move(held);
            s.detailLoc = locationid;
        }
    });
    runDetached(load(), QStringLiteral("shop product location"));
}

// m_spec and m_pickEdit are the working copies and m_pick is what observers see. Code that edits
// the working copies has to call this, or the price and stock texts go on using the old spec.
void ShopProductController::pickChanged() {
    m_pick.update([&](ShopProductPick& pk) {
        pk.spec = m_spec;
        pk.state = m_pickEdit;
    });
    requote();
}

// An empty result also comes back when there is no detail or no matching SKU, so it does not prove
// that the pick can be ordered; request has to be checked as well.
ShopPickErrors ShopProductController::pickErrors() const {
    const ShopProductState& s = m_state.get();
    if (!s.detail) return {};
    const std::optional<QString> skuid = shopPickSkuId(*s.detail, m_spec);
    return skuid ? shopPickErrors(*s.detail, *skuid, m_pickEdit) : ShopPickErrors{};
}

void ShopProductController::setQty(const QString& qty) {
    m_pick.update([&](ShopProductPick& p) { p.qty = qty; });
    requote();
}

bool ShopProductController::inStep() const {
    const ShopProductState& s = m_state.get();
    return s.detail && s.detailLoc == s.loc;
}

// A location missing from the detail's list counts as available; only a listed one can say no.
bool ShopProductController::locAvailable() const {
    const ShopProductState& s = m_state.get();
    if (!s.detail) return true;
    for (const ShopDetailLoc& l : s.detail->locations)
        if (l.locationid == s.loc) return l.available;
    return true;
}

QString ShopProductController::saleCode() const {
    const ShopProductState& s = m_state.get();
    return s.detail ? shopDetailSaleCode(*s.detail, locAvailable()) : QString();
}

// Gives nothing until the spec leads to a SKU. No location is sent as "0", and an empty quantity
// becomes the product's minimum.
std::optional<ShopCartAddReq> ShopProductController::request() const {
    const ShopProductState& s = m_state.get();
    if (!s.detail) return std::nullopt;
    const ShopProductPick& pk = m_pick.get();
    const std::optional<QString> skuid = shopPickSkuId(*s.detail, m_spec);
    if (!skuid) return std::nullopt;
    ShopCartAddReq req;
    req.merchantid = m_args.merchantid;
    req.locationid = s.loc.isEmpty() ? QStringLiteral("0") : s.loc;
    req.productid = m_args.productid;
    req.skuid = *skuid;
    req.picks = shopPicksJson(*s.detail, *skuid, m_pickEdit);
    req.qty = pk.qty.isEmpty() ? s.detail->qty.min : pk.qty;
    return req;
}

void ShopProductController::requote() {
    if (!inStep()) return;
    if (const std::optional<ShopCartAddReq> req = request(); req && pickErrors().isEmpty()) m_quoter->request(*req);
}

// A quote counts only if its key equals that of the current request, so a late answer for quantity
// 2 is not shown once the buyer has typed 3. Next comes the SKU's unit price, then the product's
// lowest price.
QString ShopProductController::barPrice() const {
    const ShopProductState& s = m_state.get();
    if (!s.detail || !inStep()) return {};
    const std::optional<ShopCartAddReq> req = request();
    const ShopProductPick& pk = m_pick.get();
    if (req && pk.quote && pk.quoteKey == req->key() && !pk.quote->line.isEmpty()) return pk.quote->line;
    const QString unit = shopPickUnitPrice(shopPickSku(*s.detail, pk.spec));
    if (!unit.isEmpty()) return unit;
    return s.detail->priceMin;
}

// True when the product needs choices and no pick panel is supplied to make them in.
bool ShopProductController::needsPickPanel() const {
    const ShopProductState& s = m_state.get();
    return s.detail && !m_deps.pickPanel && !shopProductAddableAtOnce(*s.detail);
}

bool ShopProductController::buyEnabled() const {
    const ShopProductState& s = m_state.get();
    if (!s.detail || needsPickPanel() || saleCode() != QLatin1String("on") || !inStep() || s.adding) return false;
    const std::optional<Json> sku = shopPickSku(*s.detail, m_spec);
    // The page says the chosen SKU is sold out: the buttons must not add it anyway.
    if (sku)
        if (const std::optional<ShopStockHint> hint = ShopProductDetail::skuStock(*sku); hint && !hint->inStock)
            return false;
    return shopPickOrderable(*s.detail, sku);
}

// The chosen SKU's own stock hint comes first; the product's general one fills in when the SKU has
// none.
QString ShopProductController::stockText() const {
    const ShopProductState& s = m_state.get();
    if (!s.detail) return {};
    std::optional<ShopStockHint> hint;
    if (const std::optional<Json> sku = shopPickSku(*s.detail, m_pick.get().spec)) hint = ShopProductDetail::skuStock(*sku);
    return shopStockHintText(hint ? hint : s.detail->stock);
}

// Signed-in buyers are answered from the loaded detail, guests from the local store, so the two
// sources never mix.
bool ShopProductController::faved() const {
    const ShopProductState& s = m_state.get();
    if (m_deps.signedIn && m_deps.signedIn()) return s.detail && s.detail->faved;
    return m_deps.guestFav && m_deps.guestFav().isOn(1, m_args.merchantid, m_args.productid);
}

void ShopProductController::toggleFav() { runDetached(switchFav(), QStringLiteral("shop product favourite")); }

void ShopProductController::addCart() { runDetached(putInCart(), QStringLiteral("shop product add")); }

QCoro::Task<> ShopProductController::switchFav() {
    if (m_state.get().favBusy || !m_state.get().detail) co_return;
    const bool on = !faved();
    std::weak_ptr<bool> alive = m_alive;
    if (m_deps.signedIn && m_deps.signedIn()) {
        if (!m_deps.favSet) co_return;
        // The heart flips before the server answers, and favBusy turns away further taps until it
        // does.
        m_state.update([&](ShopProductState& s) {
            s.detail = s.detail->withFaved(on);
            s.favBusy = true;
        });
        auto switching = m_deps.favSet(m_args.merchantid, m_args.productid, on);
        const std::optional<bool> held = co_await std::move(switching);
        if (alive.expired() || m_closed) co_return;
        if (held && m_deps.cache) {
            const QString prefix = m_args.merchantid + QLatin1Char(':') + m_args.productid + QLatin1Char(':');
            // The confirmed value goes into each cached ":d" entry of this product; otherwise
            // switching location could bring back the old heart.
            m_deps.cache->updateAll<ShopProductDetail>(
                zone(),
                [&](const QString& k, const ShopProductDetail& d) -> std::optional<ShopProductDetail> {
                    if (!k.endsWith(QLatin1String(":d"))) return std::nullopt;
                    return d.withFaved(*held);
                },
                prefix);
        }
        m_state.update([&](ShopProductState& s) {
            s.favBusy = false;
            if (!s.detail) return;
            if (held) s.detail = s.detail->withFaved(*held);
            else if (s.detail->faved == on) s.detail = s.detail->withFaved(!on);
        });
        co_return;
    }
    if (!m_deps.guestFav) co_return;
    if (!m_deps.guestFav().set(1, m_args.merchantid, m_args.productid, on)) {
        say(zk::trCountOf(QStringLiteral("shopv_local_full"), {{QStringLiteral("n"), QStringLiteral("200")}}), MessageType::warn);
        co_return;
    }
    // Guest favourites are kept outside m_state, so this update changes no field and serves only
    // to signal the state's observers.
    m_state.update([](ShopProductState&) {});
    if (on) say(zk::tr(QStringLiteral("shopv_saved_local")), MessageType::success);
}

// The order of checks decides what the buyer hears: a missing SKU gets a message, a disabled
// button ends silently, and faulty choices open up their errors in the panel.
QCoro::Task<> ShopProductController::putInCart() {
    const std::optional<ShopCartAddReq> req = request();
    if (!req) {
        say(zk::tr(QStringLiteral("shopc_pick_spec")), MessageType::warn);
        co_return;
    }
    if (!buyEnabled()) co_return;
    if (!pickErrors().isEmpty()) {
        // The panel shows every error from now on and brings the first into view.
        m_pick.update([](ShopProductPick& pk) {
            pk.checked = true;
            // A counter rather than a flag, so a second failed try is also seen as a change.
            ++pk.errorTick;
        });
        say(zk::tr(QStringLiteral("shopc_pick_fix")), MessageType::warn);
        co_return;
    }
    const bool signedIn = m_deps.signedIn && m_deps.signedIn();
    std::weak_ptr<bool> alive = m_alive;
    // Held in the coroutine's frame because the add flow gets a bare pointer to it, which must
    // stay valid until the wait below is over.
    std::optional<ShopGuestCart> guest;
    if (m_deps.guestCart) guest.emplace(m_deps.guestCart());
    ShopCartAddTo to;
    to.signedIn = m_deps.signedIn;
    to.api = m_deps.cartApi;
    to.guest = guest ? &*guest : nullptr;
    to.count = m_deps.cartCount;
    to.say = m_deps.say;
    // Sign-in is read once before the wait, so the flag is cleared exactly when it was set, even
    // if the session changes meanwhile.
    if (signedIn) m_state.update([](ShopProductState& s) { s.adding = true; });
    auto adding = shopCartAdd(*req, std::move(to));
    co_await std::move(adding);
    if (alive.expired() || m_closed) co_return;
    if (signedIn) m_state.update([](ShopProductState& s) { s.adding = false; });
}

void ShopProductController::say(const QString& text, MessageType type) const {
    if (m_deps.say) m_deps.say(text, type);
    else SnackbarUtil::say(text, type);
}

}  // namespace zk
