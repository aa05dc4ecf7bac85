#include "repositories/shop/shop_price_repository.h"

#include "core/translator.h"
#include "models/shop/shop_query.h"
#include "repositories/shop/shop_repository.h"

#include <algorithm>

namespace zk {

namespace shop_price_repository_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json storeBody(const QString& merchantid) { return Json{{"merchantid", toStd(merchantid)}}; }

Json saveBody(const QString& merchantid, const QString& version, const QStringList& on) {
    Json codes = Json::array();
    for (const QString& c : on) codes.push_back(toStd(c));
    return Json{{"merchantid", toStd(merchantid)}, {"version", toStd(version)}, {"on", std::move(codes)}};
}

Json adoptBody(const QString& merchantid, const QString& version, const QString& to) {
    return Json{{"merchantid", toStd(merchantid)}, {"version", toStd(version)}, {"to", toStd(to)}};
}

}  // namespace shop_price_repository_detail

QString ShopPriceError::text() const {
    return m_result.message().isEmpty() ? zk::tr(QStringLiteral("sys_load_failed")) : m_result.message();
}

ShopPriceApi ShopPriceApi::over(ShopRepository* repository) {
    return ShopPriceApi([repository](QString path, Json body, bool silent) {
        return repository->call(std::move(path), std::move(body), silent);
    });
}

QStringList ShopPriceApi::sortedCodes(const QSet<QString>& on) {
    QStringList out(on.begin(), on.end());
    std::sort(out.begin(), out.end());  // QString orders by UTF-16 code units
    return out;
}

QCoro::Task<Json> ShopPriceApi::read(QString path, Json body) {
    const Result r = co_await m_post(std::move(path), std::move(body), true);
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

}  // namespace zk
