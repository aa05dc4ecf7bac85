#include "repositories/shop/shop_price_repository.h"

#include "core/translator.h"
#include "models/shop/shop_query.h"
#include "models/shop/shop_read.h"

namespace zk {

namespace shop_price_repository_detail {

namespace rd = shop_read;

Json pageBody(const QString& merchantid, const QString& keyword, const QString& after) {
    return Json{{"merchantid", toStd(merchantid)}, {"tab", "all"}, {"keyword", toStd(keyword)},
                {"after", toStd(after)}, {"limit", ShopPriceApi::kProductPageSize}};
}

Json skusBody(const QString& merchantid, const QString& productid) {
    return Json{{"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}};
}

}  // namespace shop_price_repository_detail

QString ShopPriceError::text() const {
    return m_result.message().isEmpty() ? zk::tr(QStringLiteral("sys_load_failed")) : m_result.message();
}

ShopPriceApi::ShopPriceApi(Send send) : m_send(std::move(send)) {}

QCoro::Task<Json> ShopPriceApi::read(QString path, Json body) {
    auto sending = m_send(std::move(path), std::move(body));
    Result r = co_await sending;
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopPriceError(std::move(r));
    co_return r.value().value_or(Json());
}

ShopPriceProductPage ShopPriceApi::productPageOf(const Json& value) {
    namespace rd = shop_price_repository_detail::rd;
    ShopPriceProductPage page;
    const Json items = rd::at(value, "items");
    if (items.is_array())
        for (const Json& it : items)
            if (it.is_object()) page.items.append({rd::str(rd::at(it, "productid")), rd::str(rd::at(it, "title"))});
    page.next = rd::str(rd::at(value, "next"));
    return page;
}

QList<QPair<QString, QString>> ShopPriceApi::skusOf(const Json& value) {
    namespace rd = shop_price_repository_detail::rd;
    QList<QPair<QString, QString>> out;
    const Json skus = rd::at(value, "skus");
    if (!skus.is_array()) return out;
    for (const Json& s : skus) {
        if (!s.is_object()) continue;
        if (s.contains("state") && rd::str(s["state"]) != QLatin1String("1")) continue;
        out.append({rd::str(rd::at(s, "skuid")), rd::str(rd::at(s, "spec"))});
    }
    return out;
}

QCoro::Task<ShopPriceProductPage> ShopPriceApi::productPage(QString merchantid, QString after, QString keyword) {
    auto reading = read(QStringLiteral("/shop/product/list"), shop_price_repository_detail::pageBody(merchantid, keyword, after));
    const Json value = co_await reading;
    co_return productPageOf(value);
}

QCoro::Task<QList<QPair<QString, QString>>> ShopPriceApi::productSkus(QString merchantid, QString productid) {
    auto reading = read(QStringLiteral("/shop/product/skus"), shop_price_repository_detail::skusBody(merchantid, productid));
    const Json value = co_await reading;
    co_return skusOf(value);
}

}  // namespace zk
