/*
 * Reads and writes the web links of stores and products. shopLinkOf checks a text step by step and
 * gives none at the first misfit; ShopStoreLink joins the web base, a route path and the ids. Both
 * sides use the same route paths and query names, so they must change together for written links
 * to be read back. The host is required but not compared with the web base.
 */
#include "services/shop/share/shop_link.h"

#include "core/translator.h"
#include "models/shop/common/shop_values.h"
#include "routing/app_pages.h"
#include "zk_deployment.h"

#include <QUrl>
#include <QUrlQuery>

namespace zk {

namespace shop_link_detail {

// The last value of a repeated key counts; "" when the key is absent.
QString lastValue(const QUrlQuery& query, const QString& key) {
    // With "?merchantid=7&merchantid=9" this gives "9".
    const QStringList values = query.allQueryItemValues(key, QUrl::FullyDecoded);
    return values.isEmpty() ? QString() : values.last();
}

QString kindName(ShopLinkKind kind) {
    return kind == ShopLinkKind::store ? QStringLiteral("store") : QStringLiteral("product");
}

}  // namespace shop_link_detail

QString ShopLink::toString() const {
    return QStringLiteral("ShopLink(ShopLinkKind.%1, %2, %3, %4)")
        .arg(shop_link_detail::kindName(kind), merchantId, productId, locationId);
}

std::optional<ShopLink> shopLinkOf(const QString& text, bool bareId) {
    namespace d = shop_link_detail;
    const QString trimmed = text.trimmed();
    // Tested before the URL is parsed, since a bare id has no scheme and would be refused below.
    if (bareId && shopIdValid(trimmed)) return ShopLink{ShopLinkKind::store, trimmed, {}, {}};
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    const QUrlQuery query(url);
    const QString merchant = d::lastValue(query, QStringLiteral("merchantid"));
    if (!shopIdValid(merchant)) return std::nullopt;
    // The web pages share the app's route paths.
    const QString path = url.path();
    // Paths are compared whole, so one with an extra trailing "/" gives none.
    if (path == routePath(RouteId::shopStore)) return ShopLink{ShopLinkKind::store, merchant, {}, {}};
    if (path != routePath(RouteId::shopProduct)) return std::nullopt;
    const QString product = d::lastValue(query, QStringLiteral("productid"));
    if (!shopIdValid(product)) return std::nullopt;
    const QString location = d::lastValue(query, QStringLiteral("locationid"));
    // A bad location is dropped and the product link still stands, whereas a bad product id
    // refuses the whole link.
    return ShopLink{ShopLinkKind::product, merchant, product, shopIdValid(location) ? location : QString()};
}

QString ShopStoreLink::setting() { return QString::fromUtf8(deployment::kShopWebBase); }

QString ShopStoreLink::base(const QString& setting) {
    return setting.endsWith(QLatin1Char('/')) ? setting.chopped(1) : setting;
}

// The id goes into the query as given, without percent-encoding; it must pass shopIdValid for
// shopLinkOf to read the link back.
QString ShopStoreLink::of(const QString& merchantid, const QString& setting) {
    return base(setting) + routePath(RouteId::shopStore) + QStringLiteral("?merchantid=") + merchantid;
}

QString ShopStoreLink::ofProduct(const QString& merchantid, const QString& productid, const QString& setting) {
    return base(setting) + routePath(RouteId::shopProduct) + QStringLiteral("?merchantid=") + merchantid +
           QStringLiteral("&productid=") + productid;
}

// Emptiness needs its own test because isLocal finds no host in "" and answers false; an empty
// base is thus neither available nor dev.
bool ShopStoreLink::available(const QString& setting) {
    const QString b = base(setting);
    return !b.isEmpty() && !isLocal(b);
}

bool ShopStoreLink::dev(const QString& setting) { return isLocal(base(setting)); }

bool ShopStoreLink::isLocal(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    const QString host = url.isValid() ? url.host() : QString();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
           host == QLatin1String("10.0.2.2");
}

// A product link gives none, although it names a merchant as well.
std::optional<QString> ShopStoreLink::parse(const QString& text) {
    const std::optional<ShopLink> link = shopLinkOf(text, true);
    if (!link || link->kind != ShopLinkKind::store) return std::nullopt;
    return link->merchantId;
}

QString ShopStoreLink::copiedText(const QString& setting) {
    QString text = tr(QStringLiteral("shopcln_link_copied"));
    if (dev(setting)) text += QStringLiteral(" · ") + tr(QStringLiteral("shopcln_dev_link"));
    return text;
}

}  // namespace zk
