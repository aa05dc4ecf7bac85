/*
 * Turns each shop read into one POST through the injected sender and hands back typed records or
 * plain JSON. Requests go through answer(), which throws on failure, so code after it sees
 * successes only; a success whose value is no map is read as an empty map. Records are read
 * through references into the awaited Result, which therefore has to stay alive in the coroutine
 * until reading ends. Search and listing pages go on through readPage(), which may move the work
 * to a thread pool. The resident loader and the metadata repository add caching and turn some
 * failures into empty or cached results.
 */
#include "services/shop/browse/shop_browse_api.h"

#include "core/worker_task.h"
#include "models/shop/common/shop_read.h"

#include <QPointer>
#include <QThreadPool>

namespace zk {

namespace rd = shop_read;

namespace shop_browse_api_detail {

// Without a position the body still carries "near", as an explicit null rather than a missing key.
Json nearJson(const std::optional<ShopNear>& near) { return near ? near->toJson() : Json(nullptr); }

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json storeBody(const QString& merchantid, const QString& locationid) {
    return Json{{"merchantid", toStd(merchantid)}, {"locationid", toStd(locationid)}};
}

Json storeNearBody(const QString& merchantid, const QString& locationid, const std::optional<ShopNear>& near) {
    Json body = storeBody(merchantid, locationid);
    body["near"] = nearJson(near);
    return body;
}

Json detailBody(const QString& merchantid, const QString& productid, const QString& locationid,
                const std::optional<ShopNear>& near) {
    return Json{{"merchantid", toStd(merchantid)},
                {"productid", toStd(productid)},
                {"locationid", toStd(locationid)},
                {"near", nearJson(near)}};
}

Json countryBody(const QString& country) { return Json{{"country", toStd(country)}}; }

// The texts are taken by value, so they live in the coroutine's frame across the wait. api and
// flags are bare pointers, and flags is written after the wait, so its owner has to keep it until
// the task ends.
QCoro::Task<std::optional<Json>> loadStore(ShopBrowseApi* api, QString merchantid, QString locationid,
                                            std::optional<ShopNear> near, ShopStoreLoadFlags* flags) {
    try {
        auto loading = api->storeInfo(merchantid, locationid, near);
        Json info = co_await loading;
        *flags = ShopStoreLoadFlags{};
        co_return info;
    } catch (const ShopFeatureOffError&) {
        flags->featureOff = true;
    } catch (const ShopBrowseFailure& f) {
        // Assigned rather than only raised: a failure with another key writes false here, so a
        // network error is not shown as a missing store.
        flags->notFound = f.key() == QLatin1String("shop.not_found");
    }
    co_return std::nullopt;
}

// The result is a reference into r, or to one shared empty map when the value is absent or no
// object. Callers must keep r alive, and unmoved, while they use it.
const Json& valueMap(const Result& r) {
    static const Json empty = Json::object();
    return r.value() && r.value()->is_object() ? *r.value() : empty;
}

// A page this long is read on a worker and its reply freed there: reading a
// thousand cards and freeing their document would hold the window's thread
// some 4 ms; a shorter page is read where it came in, without the hop's turn.
constexpr size_t kReadOnWorkerItems = 200;

// Reads one listing reply into a page, here or on the pool. The pool is held as a shared_ptr in
// this frame, which keeps it alive until the worker has answered.
template <typename T>
QCoro::Task<ShopPage<T>> readPage(std::shared_ptr<QThreadPool> pool, Result r, T (*read)(const Json&), bool withRadius) {
    // Captures only a function pointer and a flag, both by value, so the reader can be moved to
    // another thread without pointing back into this frame.
    auto page = [read, withRadius](const Result& reply) { return shopPageOf<T>(valueMap(reply), read, withRadius); };
    // With a pool, 199 items are read here and 200 go to the worker; without one, any length is
    // read here.
    if (!pool || shop_query_detail::itemsOf(valueMap(r)).size() < kReadOnWorkerItems) co_return page(r);
    // The reply is moved, not copied, so the large document is given up by this coroutine; r must
    // not be read after this.
    co_return co_await readOnWorker(pool.get(), std::move(r), std::move(page));
}

}  // namespace shop_browse_api_detail

ShopBrowseApi::ShopBrowseApi(ShopSender send, std::shared_ptr<QThreadPool> readers)
    : m_send(std::move(send)), m_readers(std::move(readers)) {}

// The single gate for failures. No member is used after the wait, only the received Result, so the
// rest of this coroutine does not depend on the object.
QCoro::Task<Result> ShopBrowseApi::answer(QString path, Json body) {
    auto sending = m_send(std::move(path), std::move(body));
    Result r = co_await sending;
    // Tested before the general failure so that a switched-off shop gets its own exception type
    // instead of an ordinary ShopBrowseFailure.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    // The failure takes the reply's value along with its key; a reply without a value gives a null
    // Json.
    if (!r.isSuccess()) throw ShopBrowseFailure::of(r.key(), r.value().value_or(Json()));
    co_return r;
}

const Json& ShopBrowseApi::mapOf(const Result& r) { return shop_browse_api_detail::valueMap(r); }

QCoro::Task<Json> ShopBrowseApi::call(QString path, Json body) {
    auto asking = answer(std::move(path), std::move(body));
    const Result r = co_await asking;
    // Copies the map out, because r ends with this coroutine and a reference into it would dangle.
    co_return mapOf(r);
}

// Pairs references and answers by index alone. For three references answered by an object with a
// card, an object whose card is null, and nothing more, the list holds a filled value, an empty
// ShopCardValue and nullopt. Answers beyond the number of references are ignored.
QCoro::Task<QList<std::optional<ShopCardValue>>> ShopBrowseApi::cards(QList<ShopCardRef> refs,
                                                                      std::optional<ShopNear> near) {
    Json items = Json::array();
    for (const ShopCardRef& ref : refs) items.push_back(ref.toJson());
    Json body = Json::object();
    body["items"] = std::move(items);
    body["near"] = shop_browse_api_detail::nearJson(near);
    auto asking = answer(QStringLiteral("/shop/cards"), std::move(body));
    const Result r = co_await asking;
    const Json& value = mapOf(r);
    const Json& answers = rd::list(rd::at(value, "items"));
    QList<std::optional<ShopCardValue>> out;
    out.reserve(refs.size());
    for (qsizetype i = 0; i < refs.size(); ++i) {
        const size_t at = static_cast<size_t>(i);
        // A short or malformed reply still yields one entry per reference, which keeps the output
        // aligned with refs.
        if (at >= answers.size() || !answers[at].is_object()) {
            out.append(std::nullopt);
            continue;
        }
        const Json& card = rd::at(answers[at], "card");
        ShopCardValue v;
        if (card.is_object()) {
            // The kind comes from the request, not from the reply: 1 is read as a product, any
            // other value as a store.
            if (refs[i].kind == 1)
                v.product = ShopProductItem::fromJson(card);
            else
                v.store = ShopStoreItem::fromJson(card);
        }
        out.append(std::move(v));
    }
    co_return out;
}

QCoro::Task<ShopStoreMenu> ShopBrowseApi::storeMenu(QString merchantid, QString locationid) {
    auto asking = answer(QStringLiteral("/shop/store/menu"), shop_browse_api_detail::storeBody(merchantid, locationid));
    const Result r = co_await asking;
    const Json& value = mapOf(r);
    co_return ShopStoreMenu::fromJson(value);
}

QCoro::Task<ShopBrowseMeta> ShopBrowseApi::meta(QString country) {
    auto asking = answer(QStringLiteral("/shop/browse/meta"), shop_browse_api_detail::countryBody(country));
    const Result r = co_await asking;
    const Json& value = mapOf(r);
    co_return ShopBrowseMeta::fromJson(value);
}

// Goes through call() rather than answer(), so the caller receives its own copy of the map; a
// success without a map gives an empty object, not an error.
QCoro::Task<Json> ShopBrowseApi::storeInfo(QString merchantid, QString locationid, std::optional<ShopNear> near) {
    auto asking = call(QStringLiteral("/shop/store/info"), shop_browse_api_detail::storeNearBody(merchantid, locationid, near));
    co_return co_await asking;
}

// Passes true for withRadius, where both product listings pass false.
QCoro::Task<ShopPage<ShopStoreItem>> ShopBrowseApi::searchStores(ShopStoreQuery query, QString after) {
    std::shared_ptr<QThreadPool> readers = m_readers;  // the client may go while the answer is on its way
    auto asking = answer(QStringLiteral("/shop/search/stores"), query.toJson(after));
    Result r = co_await asking;
    auto reading = shop_browse_api_detail::readPage<ShopStoreItem>(std::move(readers), std::move(r), &ShopStoreItem::fromJson, true);
    co_return co_await reading;
}

QCoro::Task<ShopPage<ShopProductItem>> ShopBrowseApi::searchProducts(ShopProductQuery query, QString after) {
    std::shared_ptr<QThreadPool> readers = m_readers;  // the client may go while the answer is on its way
    auto asking = answer(QStringLiteral("/shop/search/products"), query.toJson(after));
    Result r = co_await asking;
    auto reading = shop_browse_api_detail::readPage<ShopProductItem>(std::move(readers), std::move(r), &ShopProductItem::fromJson, false);
    co_return co_await reading;
}

QCoro::Task<std::optional<Json>> ShopBrowseApi::productQuote(Json request) {
    // A request that is no map is replaced by an empty one, so the body sent is an object in
    // either case.
    auto asking = answer(QStringLiteral("/shop/product/quote"), request.is_object() ? std::move(request) : Json::object());
    const Result r = co_await asking;
    const Json& value = mapOf(r);
    const Json& price = rd::at(value, "price");
    // price refers into r, so the optional is built from a copy before r goes.
    co_return price.is_object() ? std::optional<Json>(price) : std::nullopt;
}

QCoro::Task<ShopProductDetail> ShopBrowseApi::productDetail(QString merchantid, QString productid, QString locationid,
                                                            std::optional<ShopNear> near) {
    auto asking =
        answer(QStringLiteral("/shop/product/detail"), shop_browse_api_detail::detailBody(merchantid, productid, locationid, near));
    const Result r = co_await asking;
    const Json& value = mapOf(r);
    co_return ShopProductDetail::fromJson(value);
}

QCoro::Task<ShopPage<ShopProductItem>> ShopBrowseApi::storeProducts(ShopStoreItemsQuery query, QString after) {
    std::shared_ptr<QThreadPool> readers = m_readers;  // the client may go while the answer is on its way
    auto asking = answer(QStringLiteral("/shop/store/products"), query.toJson(after));
    Result r = co_await asking;
    auto reading = shop_browse_api_detail::readPage<ShopProductItem>(std::move(readers), std::move(r), &ShopProductItem::fromJson, false);
    co_return co_await reading;
}

ResidentCache::Loader<Json> ShopStoreResident::loader(ShopBrowseApi* api, QString merchantid, QString locationid,
                                                     std::optional<ShopNear> near, ShopStoreLoadFlags* flags) {
    // Captures copies so that the loader can run later and more than once. Each run hands them to
    // loadStore as arguments, which copies them into the coroutine's frame; the running task does
    // not read the closure.
    return [api, merchantid, locationid, near, flags] {
        return shop_browse_api_detail::loadStore(api, merchantid, locationid, near, flags);
    };
}

std::optional<ShopBrowseMeta> ShopMetaRepo::peek(const QString& country) { return m_cache->peek<ShopBrowseMeta>(kZone, country); }

// Members are copied into locals first, and nothing after the wait goes through this object. The
// QPointer turns null when the cache is destroyed, which the code after the wait tests before each
// use.
QCoro::Task<std::optional<ShopBrowseMeta>> ShopMetaRepo::get(QString country, bool force) {
    ShopBrowseApi* api = m_api;
    // The app's services (the cache with them) may go while the answer is on its way.
    QPointer<ResidentCache> cache(m_cache);
    if (!force) {
        const ResidentHit<ShopBrowseMeta> hit = cache->read<ShopBrowseMeta>(kZone, country);
        // A stale hit is not returned here: it leads to a load and comes back only if that load
        // fails. With force even a fresh hit is passed over, though it still serves as the
        // fallback.
        if (hit.value && hit.fresh) co_return std::as_const(hit.value);
    }
    try {
        auto loading = api->meta(country);
        ShopBrowseMeta meta = co_await loading;
        // If the cache has gone meanwhile, the loaded metadata is still returned, just not stored.
        if (cache) cache->put(kZone, country, meta);
        co_return meta;
    } catch (const ShopBrowseFailure&) {
    }
    if (!cache) co_return std::nullopt;
    co_return cache->peek<ShopBrowseMeta>(kZone, country);
}

}  // namespace zk
