/*
 * Reads and saves a store's caps, compares and adopts a pack, and pages through products and their
 * skus. Reads go through read, which posts silent and throws on a failure, and then through a
 * parser; changes go through write, which posts loud and returns the Result for the caller to
 * test. A save or an adoption carries a version the caller supplies, which the client does not
 * remember from an earlier read.
 */
#include "repositories/shop/shop_price_repository.h"

#include "core/translator.h"
#include "models/shop/shop_query.h"
#include "models/shop/shop_read.h"
#include "repositories/shop/shop_repository.h"

#include <algorithm>

namespace zk {

namespace shop_price_repository_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json storeBody(const QString& merchantid) { return Json{{"merchantid", toStd(merchantid)}}; }

Json saveBody(const QString& merchantid, const QString& version, const QStringList& on) {
    // An empty set sends "on": [] and not null, because codes starts as an array.
    Json codes = Json::array();
    for (const QString& c : on) codes.push_back(toStd(c));
    return Json{{"merchantid", toStd(merchantid)}, {"version", toStd(version)}, {"on", std::move(codes)}};
}

Json adoptBody(const QString& merchantid, const QString& version, const QString& to) {
    return Json{{"merchantid", toStd(merchantid)}, {"version", toStd(version)}, {"to", toStd(to)}};
}

Json pageBody(const QString& merchantid, const QString& keyword, const QString& after) {
    // The tab is fixed, and an empty keyword or after is sent as "" instead of being left out.
    return Json{{"merchantid", toStd(merchantid)}, {"tab", "all"}, {"keyword", toStd(keyword)},
                {"after", toStd(after)}, {"limit", ShopPriceApi::kProductPageSize}};
}

Json skusBody(const QString& merchantid, const QString& productid) {
    return Json{{"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}};
}

}  // namespace shop_price_repository_detail

// The server's message wins; only an empty one is replaced by the translated general text.
QString ShopPriceError::text() const {
    return m_result.message().isEmpty() ? zk::tr(QStringLiteral("sys_load_failed")) : m_result.message();
}

ShopPriceApi ShopPriceApi::over(ShopRepository* repository) {
    return ShopPriceApi([repository](QString path, Json body, bool silent) {
        return repository->call(std::move(path), std::move(body), silent);
    });
}

QStringList ShopPriceApi::sortedCodes(const QSet<QString>& on) {
    // A QSet has no fixed order, so sorting makes equal sets give equal requests. Capitals sort
    // before small letters: {"b", "a", "B"} becomes "B", "a", "b".
    QStringList out(on.begin(), on.end());
    std::sort(out.begin(), out.end());  // QString orders by UTF-16 code units
    return out;
}

QCoro::Task<Json> ShopPriceApi::read(QString path, Json body) {
    const Result r = co_await m_post(std::move(path), std::move(body), true);
    // Tested ahead of the general failure, so a switched-off shop gets its own exception type and
    // not ShopPriceError.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopPriceError(r);
    co_return r.value().value_or(Json::object());
}

QCoro::Task<Result> ShopPriceApi::write(QString path, Json body) {
    co_return co_await m_post(std::move(path), std::move(body), false);
}

QCoro::Task<ShopCaps> ShopPriceApi::caps(QString merchantid) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/caps/get"), d::storeBody(merchantid));
    co_return ShopCaps::fromJson(value);
}

QCoro::Task<Result> ShopPriceApi::saveCaps(QString merchantid, QString version, QSet<QString> on) {
    namespace d = shop_price_repository_detail;
    co_return co_await write(QStringLiteral("/shop/caps/save"), d::saveBody(merchantid, version, sortedCodes(on)));
}

QCoro::Task<ShopPackDiff> ShopPriceApi::packDiff(QString merchantid) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/caps/pack_diff"), d::storeBody(merchantid));
    co_return ShopPackDiff::fromJson(value);
}

QCoro::Task<Result> ShopPriceApi::adoptPack(QString merchantid, QString version, QString to) {
    namespace d = shop_price_repository_detail;
    co_return co_await write(QStringLiteral("/shop/caps/pack_adopt"), d::adoptBody(merchantid, version, to));
}

ShopPriceProductPage ShopPriceApi::productPageOf(const Json& value) {
    namespace rd = shop_read;
    ShopPriceProductPage page;
    // Anything but an array leaves the page without items, and rows that are not objects are
    // skipped. next is read regardless, so an empty page can still lead to another.
    const Json items = rd::at(value, "items");
    if (items.is_array())
        for (const Json& it : items)
            if (it.is_object()) page.items.append({rd::str(rd::at(it, "productid")), rd::str(rd::at(it, "title"))});
    page.next = rd::str(rd::at(value, "next"));
    return page;
}

QList<QPair<QString, QString>> ShopPriceApi::skusOf(const Json& value) {
    namespace rd = shop_read;
    QList<QPair<QString, QString>> out;
    const Json skus = rd::at(value, "skus");
    if (!skus.is_array()) return out;
    for (const Json& s : skus) {
        if (!s.is_object()) continue;
        // A row without a state is kept; a state that is present must read "1". Of rows with "1",
        // "0" and none, the first and third remain.
        if (s.contains("state") && rd::str(s["state"]) != QLatin1String("1")) continue;
        out.append({rd::str(rd::at(s, "skuid")), rd::str(rd::at(s, "spec"))});
    }
    return out;
}

QCoro::Task<ShopPriceProductPage> ShopPriceApi::productPage(QString merchantid, QString after, QString keyword) {
    namespace d = shop_price_repository_detail;
    // The two texts change places here: productPage takes after then keyword, pageBody takes
    // keyword then after. Both are QStrings, so the compiler would not notice a mix-up.
    const Json value = co_await read(QStringLiteral("/shop/product/list"), d::pageBody(merchantid, keyword, after));
    co_return productPageOf(value);
}

QCoro::Task<QList<QPair<QString, QString>>> ShopPriceApi::productSkus(QString merchantid, QString productid) {
    namespace d = shop_price_repository_detail;
    const Json value = co_await read(QStringLiteral("/shop/product/skus"), d::skusBody(merchantid, productid));
    co_return skusOf(value);
}

}  // namespace zk
