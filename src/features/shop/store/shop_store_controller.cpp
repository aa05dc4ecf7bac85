/*
 * Drives a store page from its profile down to its product listing. Control runs from onInit
 * through load to afterInfo, which settles the location shown and then starts the cart, the meta
 * and the menu that depend on it. Menu, section, search and filter changes meet in syncItems,
 * which replaces the listing only when its query digest differs. m_loc has to be set before
 * syncCart, menuKey or itemsQuery run, because they read it. Coroutines can outlast the controller
 * or be overtaken by a newer load, so after waiting they check a QPointer, and the loads a
 * generation too, before they touch members.
 */
#include "features/shop/store/shop_store_controller.h"

#include "core/json.h"
#include "core/cache/resident_cache.h"
#include "models/shop/common/shop_values.h"
#include "core/translator.h"
#include "routing/navigation.h"
#include "services/shop/kit/shop_card_text.h"

#include <QPointer>

namespace zk {

namespace shop_store_controller_detail {

// The arguments win even with an empty string; only a missing key or a JSON null falls through to
// the query. A value that is no string is written out as JSON, so a number 42 reads as "42".
QString argText(const Json& arguments, const QMap<QString, QString>& query, const char* key) {
    if (arguments.is_object()) {
        const auto it = arguments.find(key);
        if (it != arguments.end() && !it->is_null())
            return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
    }
    return query.value(QString::fromLatin1(key));
}

}  // namespace shop_store_controller_detail

// The ids are taken over raw here; the constructor is what checks them.
ShopStoreArgs ShopStoreArgs::of(const Json& arguments, const QMap<QString, QString>& query) {
    namespace d = shop_store_controller_detail;
    return ShopStoreArgs{d::argText(arguments, query, "merchantid"), d::argText(arguments, query, "locationid")};
}

// Both ids are looked up in the store's list, so an id that is no longer listed is never shown:
// with "7" wanted but unlisted and "3" nearest and listed, the answer is "3".
QString shopStoreDefaultLoc(const ShopStoreInfo& info, const QString& wanted) {
    if (info.location(wanted)) return wanted;
    if (info.location(info.nearest)) return info.nearest;
    return info.locations().isEmpty() ? QString() : info.locations().first().locationId;
}

// The "all" child repeats its parent's id, so choosing it lists the same section as the parent:
// section 5 with subsection 8 becomes entry 5 with children 5 and 8.
QList<ShopBrowseEntry> shopStoreEntries(const ShopStoreMenu& menu) {
    QList<ShopBrowseEntry> out;
    for (const ShopStoreSection& s : menu.sections) {
        ShopBrowseEntry e;
        e.id = s.sectionid;
        e.name = s.name;
        if (!s.children.isEmpty()) {
            ShopBrowseEntry all;
            all.id = s.sectionid;
            all.name = zk::tr(QStringLiteral("shop_all"));
            e.children.append(all);
            for (const ShopStoreSection& c : s.children) {
                ShopBrowseEntry child;
                child.id = c.sectionid;
                child.name = c.name;
                e.children.append(child);
            }
        }
        out.append(e);
    }
    // "0" is the id topSectionOf accepts for these products, under the same menu.other condition;
    // the two must agree.
    if (menu.other) {
        ShopBrowseEntry others;
        others.id = QStringLiteral("0");
        others.name = zk::tr(QStringLiteral("shopv_others"));
        out.append(others);
    }
    return out;
}

// 0 gives "", 99 gives "99" and 100 gives "99+".
QString shopStoreBadgeText(qint64 n) {
    if (n < 1) return {};
    return n < 100 ? QString::number(n) : QStringLiteral("99+");
}

// An item without a location counts as "0", the id syncCart gives the whole-store cart, so it can
// be bought only while that cart is shown. A mode other than 1, 2 or 3 gets no control.
ShopStoreBuyKind shopStoreBuyKind(const ShopProductItem& item, const QString& cartLocation) {
    const QString loc = item.locationid.isEmpty() ? QStringLiteral("0") : item.locationid;
    if (item.buy.mode == 0 || item.sale != QLatin1String("on") || loc != cartLocation) return ShopStoreBuyKind::none;
    switch (item.buy.mode) {
    case 1: return ShopStoreBuyKind::stepper;
    case 2: return ShopStoreBuyKind::pick;
    case 3: return ShopStoreBuyKind::typed;
    default: return ShopStoreBuyKind::none;
    }
}

ShopQtyRule shopStoreRule(const ShopBuyQty& qty) {
    ShopQtyRule rule;
    rule.scale = qty.scale;
    rule.min = qty.min;
    rule.max = qty.max;
    rule.step = qty.step;
    return rule;
}

// Any answer of the cart but full counts as success; the login state then only decides whether it
// is reported as added or as local.
ShopCartAddResult shopStoreCartAddFor(ShopStoreCart& cart, const ShopCartAddReq& req, const std::function<void()>& warnFull) {
    ShopCartAddResult result;
    if (cart.add(req.productid, req.skuid, req.picks, req.qty) == ShopStoreCartAdd::full) {
        if (warnFull) warnFull();
        result.state = ShopCartAddState::full;
        return result;
    }
    result.state = cart.loggedIn() ? ShopCartAddState::added : ShopCartAddState::local;
    return result;
}

// The meta starts from an empty JSON object, so itemsQuery and filterSpec have one to read before
// loadMeta answers.
ShopStoreController::ShopStoreController(ShopStoreDeps deps, ShopStoreArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_meta(ShopBrowseMeta::fromJson(Json::object())) {
    // An id from a link or a route reaches no request, route or file name unchecked.
    if (shopIdValid(args.merchantid)) m_merchantid = args.merchantid;
    // A location means nothing without its store, so it is dropped along with an invalid merchant
    // id. The empty merchant id is what onInit and load later take as the gone state.
    if (!m_merchantid.isEmpty() && shopIdValid(args.locationid)) m_locationid = args.locationid;
}

// Covers a controller destroyed without onClose; after onClose the function is empty and is not
// called twice.
ShopStoreController::~ShopStoreController() {
    if (m_unlisten) m_unlisten();
}

// Shows a cached profile first and then loads. Its age does not matter here, since load decides
// whether it is fresh enough.
void ShopStoreController::onInit() {
    BaseController::onInit();
    if (m_merchantid.isEmpty()) {
        m_gone.set(true);
        return;
    }
    if (m_deps.cache) {
        if (auto cached = m_deps.cache->peek<Json>(ShopStoreResident::kZone, profileKey()))
            m_info.set(ShopStoreInfo::fromJson(*cached));
        QPointer<ShopStoreController> self(this);
        // Only a refresh of this page's own profile key is taken over. It updates m_info alone and
        // does not run afterInfo, so the location, cart and menu stay as they are.
        m_unlisten = m_deps.cache->listen([self](const ResidentChange& change) {
            if (!self || change.kind != ResidentChangeKind::refreshed) return;
            if (!change.touches(ShopStoreResident::kZone, self->profileKey())) return;
            if (auto cached = self->m_deps.cache->peek<Json>(ShopStoreResident::kZone, self->profileKey()))
                self->m_info.set(ShopStoreInfo::fromJson(*cached));
        });
    }
    // Has to come before load: it settles the location and starts the menu from the cached
    // profile, so when load brings the same location afterInfo sees no change and does not ask for
    // the menu again.
    if (m_info.get()) afterInfo(*m_info.get(), false);
    launch(load());
}

// Drops the pending search and makes replies still on their way stale by moving all three
// generations on. The cart is disposed but not reset, so cart() does not turn null here.
void ShopStoreController::onClose() {
    m_typing.reset();
    m_metaGen.invalidate();
    if (m_unlisten) {
        m_unlisten();
        m_unlisten = {};
    }
    m_loadGen.invalidate();
    m_menuGen.invalidate();
    if (m_cart) m_cart->dispose();
    BaseController::onClose();
}

// Uses the location the route came with, not the one picked on the page since.
QString ShopStoreController::afterLoginRoute() const {
    RouteQuery query{{QStringLiteral("merchantid"), m_merchantid}};
    if (!m_locationid.isEmpty()) query.append({QStringLiteral("locationid"), m_locationid});
    return routeLocation(RouteId::shopStore, query);
}

// The location is part of the key, so locations never share a menu; store 12 as a whole gives
// "menu|12|". The "menu|" prefix marks menus in a zone that also holds the product listings.
QString ShopStoreController::menuKey() const {
    return QStringLiteral("menu|") + m_merchantid + QLatin1Char('|') + m_loc.get();
}

void ShopStoreController::reload() {
    launch(load(true));
}

// Goes further than reload by raising the tick and loading the cart again. The forced load also
// forces the menu, since withMenu defaults to true.
void ShopStoreController::refresh() {
    m_reloadTick.set(m_reloadTick.get() + 1);
    // The lambda captures nothing and gets the cart as a parameter: parameters are kept in the
    // coroutine's frame, while captures would go with the temporary lambda at the first
    // suspension. The same form is used for the other launches below.
    if (m_cart) launch([](QPointer<ShopStoreCart> cart) -> QCoro::Task<> {
        if (cart) co_await cart->load();
    }(m_cart.get()));
    launch(load(true));
}

// Forces past a fresh cached menu and leaves the fallback unused, so a location without a menu may
// fall back to the whole store again.
void ShopStoreController::retryMenu() {
    launch(loadMenu(false, true));
}

// A forced load drops the cached profile and skips the cache hit. withMenu has an effect only
// together with force; without it the menu reloads only if the location changed.
QCoro::Task<> ShopStoreController::load(bool force, bool withMenu) {
    if (m_merchantid.isEmpty()) {
        m_gone.set(true);
        co_return;
    }
    if (!m_deps.api || !m_deps.cache) co_return;
    QPointer<ShopStoreController> self(this);
    // Only the newest load may write the state below. An overtaken one returns without clearing
    // m_busy, which by then belongs to its successor.
    const quint64 gen = m_loadGen.next();
    m_busy.set(true);
    ResidentCache* cache = m_deps.cache;
    const QString key = profileKey();
    if (force) cache->invalidate(ShopStoreResident::kZone, key);
    std::optional<Json> loaded;
    const ResidentHit<Json> hit = cache->read<Json>(ShopStoreResident::kZone, key);
    if (!force && hit.value && hit.fresh) {
        loaded = hit.value;
    } else {
        // The loader gets a raw pointer, so this copy of the shared pointer keeps the flags alive
        // in the coroutine even if the controller goes during the fetch.
        auto flags = m_flags;
        const std::optional<ShopNear> near = m_deps.near ? m_deps.near() : std::nullopt;
        auto fetching = cache->fetch<Json>(ShopStoreResident::kZone, key,
                                           ShopStoreResident::loader(m_deps.api, m_merchantid, m_locationid, near,
                                                                     flags.get()));
        loaded = co_await fetching;
        if (!self || !m_loadGen.isCurrent(gen)) co_return;
    }
    m_busy.set(false);
    // Written on success too, which clears the states of an earlier failure. m_failed is true for
    // every missing result, also when the feature is off or the store is gone, and the old m_info
    // then stays.
    m_featureOff.set(!loaded && m_flags->featureOff);
    m_gone.set(!loaded && m_flags->notFound);
    m_failed.set(!loaded);
    if (!loaded) co_return;
    const ShopStoreInfo info = ShopStoreInfo::fromJson(*loaded);
    m_info.set(info);
    afterInfo(info, force && withMenu);
}

// Keeps the buyer's own pick as long as the store still lists it; otherwise the route's location
// and the defaults decide.
void ShopStoreController::afterInfo(const ShopStoreInfo& info, bool force) {
    const QString loc =
        m_locPicked && info.location(m_loc.get()) ? m_loc.get() : shopStoreDefaultLoc(info, m_locationid);
    // The first run counts as a change even when the location is "". Otherwise a store without
    // locations would equal the initial m_loc and its menu would never be asked for.
    const bool changed = !m_locReady || loc != m_loc.get();
    // Section and filter were chosen for the previous location, so they are cleared before the new
    // one is set; the first time there is nothing to leave behind.
    if (m_locReady && changed) m_section.set(QString());
    if (m_locReady && changed) m_filter.set(ShopBrowseFilter{});
    m_loc.set(loc);
    m_locReady = true;
    syncCart();
    launch(loadMeta(info));
    if (changed || force) launch(loadMenu(false, force));
}

// The profile is taken by value because the coroutine may go on after the caller's object is gone.
QCoro::Task<> ShopStoreController::loadMeta(ShopStoreInfo info) {
    if (!m_deps.meta) co_return;
    QPointer<ShopStoreController> self(this);
    const quint64 gen = m_metaGen.next();
    const QString country = info.country;
    std::optional<ShopBrowseMeta> meta;
    try {
        auto asking = m_deps.meta(country);
        meta = co_await asking;
    } catch (...) {
        // The built-in or last meta stays.
    }
    if (!self || isClosed() || !m_metaGen.isCurrent(gen) || !meta) co_return;
    // The meta decides which sorts itemsQuery accepts, so the listing is checked again; it is
    // rebuilt only if that changed the query.
    m_meta = *meta;
    syncItems();
}

// An empty location becomes "0". A cart already at that location is kept, along with its state;
// otherwise the old one is disposed before it is destroyed, and the tick tells holders of cart()
// to fetch the new pointer.
void ShopStoreController::syncCart() {
    const QString loc = m_loc.get().isEmpty() ? QStringLiteral("0") : m_loc.get();
    if (m_cart && m_cart->locationId() == loc) return;
    if (m_cart) m_cart->dispose();
    m_cart.reset();
    if (m_deps.makeCart) m_cart = m_deps.makeCart(m_merchantid, loc);
    m_cartTick.set(m_cartTick.get() + 1);
    if (m_cart) launch([](QPointer<ShopStoreCart> cart) -> QCoro::Task<> {
        if (cart) co_await cart->load();
    }(m_cart.get()));
}

// Shows what the cache holds first and asks the server only when that is missing, stale or force
// is set. fallback marks the second try for the whole store.
QCoro::Task<> ShopStoreController::loadMenu(bool fallback, bool force) {
    if (!m_deps.api || !m_deps.cache || m_merchantid.isEmpty()) co_return;
    QPointer<ShopStoreController> self(this);
    const quint64 gen = m_menuGen.next();
    const QString key = menuKey();
    const ResidentHit<ShopStoreMenu> hit = m_deps.cache->read<ShopStoreMenu>(kItemsZone, key);
    // Without a cached menu this clears the one on show, so another location's menu does not
    // linger, and syncItems then drops its listing.
    m_menu.set(hit.value);
    m_menuGone.set(false);
    m_menuFailed.set(false);
    syncItems();
    if (!force && hit.value && hit.fresh) co_return;
    std::optional<QString> failure;
    bool failedOther = false;
    std::optional<ShopStoreMenu> menu;
    try {
        auto loading = m_deps.api->storeMenu(m_merchantid, m_loc.get());
        menu = co_await loading;
    } catch (const ShopBrowseFailure& f) {
        failure = f.key();
    } catch (...) {
        failedOther = true;
    }
    // A newer menu load or onClose makes this reply stale; it is neither shown nor cached.
    if (!self || !m_menuGen.isCurrent(gen)) co_return;
    if (menu) {
        m_deps.cache->put(kItemsZone, key, *menu);
        m_menu.set(menu);
        syncItems();
        co_return;
    }
    const bool notFound = failure && *failure == QLatin1String("shop.not_found");
    // With location "7" unknown, m_loc becomes "", the cart moves to "0" and the menu is asked for
    // once more. fallback and the empty m_loc both stop a further round, so a second
    // "shop.not_found" ends in m_menuGone.
    if (notFound && !m_loc.get().isEmpty() && !fallback) {
        // One fall back to the whole store when the location has no menu.
        m_loc.set(QString());
        m_locPicked = false;
        syncCart();
        co_await loadMenu(true, false);
        co_return;
    }
    if (failedOther) {
        // A failure is reported only when there is no menu to show; a stale cached one stays on
        // screen instead.
        m_menuFailed.set(!m_menu.get());
        co_return;
    }
    m_menuGone.set(notFound);
    m_menuFailed.set(!m_menu.get() && !notFound);
}

// Takes only a listed location other than the present one. m_locPicked makes afterInfo keep the
// choice over later reloads.
void ShopStoreController::pickLocation(const QString& locationid) {
    if (locationid == m_loc.get() || !m_info.get() || !m_info.get()->location(locationid)) return;
    m_loc.set(locationid);
    m_locPicked = true;
    syncCart();
    launch(loadMenu());
}

void ShopStoreController::syncItems() {
    if (!m_menu.get() || m_menu.get()->isEmpty() || !m_deps.api) {
        // The tick is raised only if there was a listing to drop, so repeated calls without a menu
        // stay silent.
        if (m_items) {
            m_items.reset();
            m_itemsKey.clear();
            m_itemsTick.set(m_itemsTick.get() + 1);
        }
        return;
    }
    // A search lists the whole store and teaches no sections.
    const bool searching = !m_q.get().isEmpty();
    const ShopStoreItemsQuery query = itemsQuery(searching ? QString() : m_section.get());
    const QString digest = query.digest();
    // The digest stands for the whole query. Leaving here when it is equal keeps the pages already
    // loaded.
    if (m_items && digest == m_itemsKey) return;
    ShopPagedListArgs args;
    const QString top = searching ? QString() : topSectionOf(*m_menu.get(), m_section.get());
    if (!top.isEmpty()) {
        QPointer<ShopStoreController> self(this);
        // The section is captured by value, so a page's products are filed under the section they
        // were asked for, not the one selected when they arrive.
        args.onPage = [self, top](const QList<ShopCardValue>& cards) {
            if (self) self->remember(top, cards);
        };
    }
    ShopBrowseApi* api = m_deps.api;
    // The fetch holds the api pointer and its own copy of the query, not the controller. The api
    // therefore has to outlive the listing.
    args.fetch = shopProductFetch([api, query](QString after) { return api->storeProducts(query, std::move(after)); });
    args.cache = m_deps.cache;
    args.zone = kItemsZone;
    args.cacheKey = digest;
    m_items = std::make_unique<ShopPagedList>(std::move(args));
    m_itemsKey = digest;
    // Started before the tick, so whoever reacts to the tick finds a running listing.
    m_items->start();
    m_itemsTick.set(m_itemsTick.get() + 1);
}

ShopStoreItemsQuery ShopStoreController::itemsQuery(const QString& section) const {
    ShopStoreItemsQuery query;
    query.merchantid = m_merchantid;
    query.locationid = m_loc.get();
    query.section = section;
    query.q = m_q.get();
    const ShopBrowseFilter& f = m_filter.get();
    const QString currency = m_info.get() ? m_info.get()->currency : QString();
    // Without a currency, or a bound that does not read in it, no bound is sent.
    if (!currency.isEmpty()) {
        if (!f.priceLow.isEmpty()) query.priceMin = shopPriceMinor(f.priceLow, currency);
        if (!f.priceHigh.isEmpty()) query.priceMax = shopPriceMinor(f.priceHigh, currency);
    }
    // A sort the present meta does not offer is sent as "default", so a filter kept from before a
    // meta change still makes a valid query.
    query.sort = m_meta.storeItemSorts.contains(f.sort) ? f.sort : QStringLiteral("default");
    return query;
}

ShopFilterSpec ShopStoreController::filterSpec() const {
    ShopFilterSpec spec;
    // Offered only with a currency, since itemsQuery leaves the bounds out without one.
    spec.price = m_info.get() && !m_info.get()->currency.isEmpty();
    spec.hasNear = true;
    spec.sorts = m_meta.storeItemSorts;
    spec.sortLabels.insert(QStringLiteral("sales"), zk::tr(QStringLiteral("shop_sort_sales_store")));
    return spec;
}

// The first section wins: a product seen under "5" and later under "8" stays with "5", so its
// pieces do not jump between badges. The tick rises at most once per page, however many products
// are new.
void ShopStoreController::remember(const QString& section, const QList<ShopCardValue>& cards) {
    bool added = false;
    for (const ShopCardValue& card : cards) {
        if (!card.product || m_sectionOf.contains(card.product->productid)) continue;
        m_sectionOf.insert(card.product->productid, section);
        added = true;
    }
    if (added) m_sectionTick.set(m_sectionTick.get() + 1);
}

// The cart counts with the map that remember builds, so a badge can change with sectionTick as
// well as with the cart.
QString ShopStoreController::sectionBadge(const QString& sectionid) const {
    if (!m_cart) return {};
    return shopStoreBadgeText(m_cart->sectionPieces(m_sectionOf).value(sectionid));
}

// Every change drops the waiting timer. Typing "t", "te", "tea" 100 ms apart runs one search, 300
// ms after the last letter.
void ShopStoreController::onSearchChanged(const QString& text) {
    m_typing.reset();
    QPointer<ShopStoreController> self(this);
    m_typing = m_deps.time.oneShot(kTypingMs, [self, text] {
        if (self && !self->isClosed()) self->setQuery(shopSearchNorm(text));
    });
}

void ShopStoreController::onSearchSubmitted(const QString& text) {
    // Without this a change still waiting would fire later and replace the submitted text with an
    // older one.
    m_typing.reset();
    setQuery(shopSearchNorm(text));
}

// Compares the normalised text, so edits that normalise to the same search do not touch the
// listing.
void ShopStoreController::setQuery(const QString& normalised) {
    if (normalised == m_q.get()) return;
    m_q.set(normalised);
    syncItems();
}

void ShopStoreController::applyFilter(const std::optional<ShopBrowseFilter>& filter) {
    if (isClosed() || !filter || *filter == m_filter.get()) return;
    m_filter.set(*filter);
    syncItems();
}

// Signed in, the flag in the profile counts; for a guest it is the device's list. Before a profile
// is there the answer is no.
bool ShopStoreController::followed() const {
    const auto& info = m_info.get();
    if (!info) return false;
    if (m_deps.loggedIn && m_deps.loggedIn()) return info->followed;
    return m_deps.guestFollowed && m_deps.guestFollowed(m_merchantid);
}

void ShopStoreController::toggleFollow() {
    launch(runFollow());
}

// A guest's switch is settled at once on the device. Signed in, the page shows the wanted state
// first, then takes the server's answer or goes back. m_followBusy keeps a second switch out
// meanwhile.
QCoro::Task<> ShopStoreController::runFollow() {
    if (m_followBusy.get() || !m_info.get() || m_merchantid.isEmpty()) co_return;
    const bool want = !followed();
    if (!(m_deps.loggedIn && m_deps.loggedIn())) {
        if (!m_deps.guestFollow) co_return;
        if (!m_deps.guestFollow(m_merchantid, want)) {
            if (m_deps.notice)
                m_deps.notice(QStringLiteral("shopv_local_full"), {{QStringLiteral("n"), QStringLiteral("200")}}, true);
            co_return;
        }
        // The header reads the device list again.
        m_info.set(m_info.get());
        if (want && m_deps.notice) m_deps.notice(QStringLiteral("shopv_saved_local"), {}, false);
        co_return;
    }
    if (!m_deps.follow) co_return;
    QPointer<ShopStoreController> self(this);
    // A copy, because m_info is replaced while the answer is awaited.
    const ShopStoreInfo before = *m_info.get();
    bool ok = false;
    // With "10" followers a follow shows "11"; an unfollow at "0" stays "0". A count that is
    // missing or does not parse as a number is left as it is.
    const qint64 count = before.followers ? before.followers->toLongLong(&ok) : 0;
    // The count moves at once; a failure puts back what was there.
    const std::optional<QString> optimistic =
        ok ? std::optional<QString>(QString::number(std::max<qint64>(0, count + (want ? 1 : -1)))) : before.followers;
    m_followBusy.set(true);
    m_info.set(before.withFollow(want, optimistic));
    std::optional<ShopFavSetResult> reply;
    try {
        auto asking = m_deps.follow(m_merchantid, want);
        reply = co_await asking;
    } catch (...) {
    }
    if (!self || isClosed()) co_return;
    m_followBusy.set(false);
    const auto& shown = m_info.get();
    // Read again after the wait, since a load or a cache refresh may have replaced the profile.
    if (!shown || shown->merchantId != before.merchantId) co_return;
    if (reply) {
        if (m_deps.cache) {
            // Every cached profile of the store (each location) takes the answer.
            const std::optional<QString> followers = reply->followers;
            const bool on = reply->on;
            m_deps.cache->updateAll<Json>(
                ShopStoreResident::kZone,
                [on, followers](const QString&, const Json& cached) -> std::optional<Json> {
                    // Works on a copy of the cached JSON and changes only these fields; the count
                    // is left alone when the answer has none.
                    Json next = cached.is_object() ? cached : Json::object();
                    next["followed"] = on;
                    if (followers) next["followers"] = followers->toStdString();
                    return next;
                },
                m_merchantid + QLatin1Char(':'));
        }
        m_info.set(shown->withFollow(reply->on, reply->followers ? reply->followers : shown->followers));
        co_return;
    }
    // Goes back only if the page still shows the wanted state; a reload may already have brought
    // the old one.
    if (shown->followed == want) {
        // The count goes back only if it is still the guessed one: after 10 became 11, a 15 loaded
        // meanwhile stays 15.
        const std::optional<QString> back = shown->followers == optimistic ? before.followers : shown->followers;
        m_info.set(shown->withFollow(!want, back));
    }
}

// No profile, an unlisted location and a missing distance all give "".
QString ShopStoreController::distanceText(const QString& locationid) const {
    const auto& info = m_info.get();
    const ShopStoreLoc* loc = info ? info->location(locationid) : nullptr;
    return loc && loc->distance ? shopDistanceText(*loc->distance) : QString();
}

// A subsection answers with its parent: for section 5 with child 8, "8" gives "5". Sections are
// searched two levels deep, as shopStoreEntries builds them.
QString topSectionOf(const ShopStoreMenu& menu, const QString& sectionid) {
    if (sectionid.isEmpty()) return {};
    if (sectionid == QLatin1String("0")) return menu.other ? sectionid : QString();
    for (const ShopStoreSection& s : menu.sections) {
        if (s.sectionid == sectionid) return s.sectionid;
        for (const ShopStoreSection& c : s.children)
            if (c.sectionid == sectionid) return s.sectionid;
    }
    return {};
}

void ShopStoreController::buyQty(const ShopProductItem& item, const QString& qty) {
    if (!m_cart) return;
    const std::optional<ShopStoreCartLine> line = m_cart->lineOf(item.productid, item.buy.skuid);
    // An existing line takes any quantity, zero included, while a new line below needs one above
    // zero; text that does not read as a quantity counts as zero.
    if (line) {
        m_cart->setQty(*line, qty);
        return;
    }
    if (ShopQty::milli(qty).value_or(0) <= 0) return;
    if (m_cart->add(item.productid, item.buy.skuid, Json::object(), qty) == ShopStoreCartAdd::full && m_deps.notice)
        m_deps.notice(QStringLiteral("shopc_local_full"), {{QStringLiteral("n"), QStringLiteral("200")}}, true);
}

void ShopStoreController::pickProduct(const ShopProductItem& item) {
    if (!m_cart || !canPick()) return;
    // The dependencies are copied into the coroutine, so the callback being awaited stays alive
    // even if the controller goes while the sheet is open.
    launch([](ShopStoreDeps deps, QPointer<ShopStoreCart> cart, ShopProductItem it) -> QCoro::Task<> {
        if (cart) co_await deps.pick(*cart, it);
    }(m_deps, m_cart.get(), item));
}

void ShopStoreController::selectSection(const QString& sectionid) {
    if (sectionid == m_section.get()) return;
    m_section.set(sectionid);
    syncItems();
}

void ShopStoreController::openCart() {
    if (!m_cart || !m_deps.cartSheet) return;
    launch([](ShopStoreDeps deps, QPointer<ShopStoreController> self) -> QCoro::Task<> {
        if (self) co_await deps.cartSheet(*self);
    }(m_deps, this));
}

void ShopStoreController::setLineQty(const ShopStoreCartLine& line, const QString& qty) {
    if (m_cart) m_cart->setQty(line, qty);
}

void ShopStoreController::tickLine(const ShopStoreCartLine& line, bool checked) {
    if (!m_cart) return;
    launch([](QPointer<ShopStoreCart> cart, ShopStoreCartLine l, bool on) -> QCoro::Task<> {
        if (cart) co_await cart->setChecked(l, on);
    }(m_cart.get(), line, checked));
}

void ShopStoreController::clearCart() {
    if (m_cart) m_cart->clear();
}

void ShopStoreController::undoClear() {
    if (!m_cart) return;
    // Does nothing when the cart holds no record to undo.
    if (auto record = m_cart->undoable()) m_cart->undo(*record);
}

void ShopStoreController::reloadCart() {
    if (m_cart) launch([](QPointer<ShopStoreCart> cart) -> QCoro::Task<> {
        if (cart) co_await cart->load();
    }(m_cart.get()));
}

void ShopStoreController::selectTab(int index) {
    // Keeps m_tab within the Tab values 0 to 2; any other index is ignored.
    if (index < introTab || index > reviewTab) return;
    m_tab.set(index);
}

void ShopStoreController::toggleHours() {
    m_hoursOpen.set(!m_hoursOpen.get());
}

void ShopStoreController::signIn() {
    if (!m_deps.login || m_merchantid.isEmpty()) return;
    launch([](ShopStoreDeps deps, QString route) -> QCoro::Task<> { co_await deps.login(route); }(m_deps,
                                                                                                  afterLoginRoute()));
}

void ShopStoreController::checkout() {
    launch(runCheckout());
}

// m_checkingOut blocks a second run, so while the controller lives each exit after it is set has
// to clear it. The cart settles first because its pricing state, lines and arguments are read
// afterwards.
QCoro::Task<> ShopStoreController::runCheckout() {
    if (m_checkingOut.get() || !m_cart) co_return;
    QPointer<ShopStoreController> self(this);
    // Watched apart from m_cart, which syncCart may replace during the wait. If this cart is gone
    // the run ends, rather than checking out another location's cart.
    QPointer<ShopStoreCart> cart(m_cart.get());
    m_checkingOut.set(true);
    co_await cart->settle();
    if (!self) co_return;
    if (!cart) {
        m_checkingOut.set(false);
        co_return;
    }
    if (cart->pricing()) {
        if (m_deps.warn) m_deps.warn(QStringLiteral("shopst_net_retry"));
        m_checkingOut.set(false);
        co_return;
    }
    if (cart->checkoutLines().isEmpty() || !m_deps.checkout) {
        m_checkingOut.set(false);
        co_return;
    }
    const Json args = cart->checkoutArgs();
    auto opening = m_deps.checkout(args);
    co_await opening;
    if (!self) co_return;
    // Cleared before the cart loads again, so a new checkout need not wait for that load.
    m_checkingOut.set(false);
    if (cart) co_await cart->load();
}

}  // namespace zk
