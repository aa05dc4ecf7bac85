// What buyer reads send and get back: searches with their cache digests, the
// rounded buyer position, a page of a listing, and the two failures every shop
// client raises.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_browse.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zk {

// The marketplace is switched off ("feature.off").
class ShopFeatureOffError : public std::runtime_error {
public:
    ShopFeatureOffError() : std::runtime_error("ShopFeatureOffError") {}
};

// A merchant read that failed other than by "feature.off", with its Result.
class ShopManageError : public std::runtime_error {
public:
    explicit ShopManageError(Result result)
        : std::runtime_error(("ShopManageError(" + result.key() + ")").toStdString()), m_result(std::move(result)) {}
    const Result& result() const { return m_result; }
    const QString& key() const { return m_result.key(); }
    // What a page shows: the server's message, else the text of "sys_load_failed".
    QString text() const;

private:
    Result m_result;
};

class ShopBrowseFailure : public std::runtime_error {
public:
    ShopBrowseFailure(QString key, Json args)
        : std::runtime_error(("ShopBrowseFailure(" + key + ")").toStdString()),
          key_(std::move(key)),
          args_(std::move(args)) {}
    // args: the failure value's "args" when both are maps.
    static ShopBrowseFailure of(const QString& key, const Json& value);
    const QString& key() const { return key_; }
    const Json& args() const { return args_; }
    QString toString() const { return QStringLiteral("ShopBrowseFailure(") + key_ + QLatin1Char(')'); }

private:
    QString key_;
    Json args_;
};

// The buyer's position rounded to three decimals, so nearby places ask alike.
struct ShopNear {
    QString lat;
    QString lon;
    int src = 1;

    static std::optional<ShopNear> of(const QString& lat, const QString& lon, int src);
    QString key() const { return lat + QLatin1Char(',') + lon; }
    Json toJson() const { return Json{{"lat", toStd(lat)}, {"lon", toStd(lon)}, {"src", src}}; }
    bool operator==(const ShopNear&) const = default;
};

size_t qHash(const ShopNear& near, size_t seed = 0);

template <typename T>
struct ShopPage {
    QList<T> items;
    QString next;      // empty: the last page
    QString radiusKm;  // store searches only
};

// "items" each through read, "next" and, when asked, "radius_km".
template <typename T, typename Read>
ShopPage<T> shopPageOf(const Json& reply, Read&& read, bool withRadius = false);

struct ShopProductQuery {
    QString q, country, category, priceMin, priceMax, merchantid;
    QString sort = QStringLiteral("default");
    QMap<QString, QStringList> attrs;
    qint64 deliveries = 0;
    qint64 distanceKm = 0;
    int limit = 20;
    bool openNow = false;
    bool wholesale = false;
    std::optional<ShopNear> near;

    Json toJson(const QString& after) const;
    // Cursor, page size and the near source left out.
    QString digest() const;
};

struct ShopStoreQuery {
    QString q, country, category;
    QString sort = QStringLiteral("default");
    bool openNow = false;
    qint64 deliveries = 0;
    qint64 distanceKm = 0;
    int limit = 20;
    std::optional<ShopNear> near;

    Json toJson(const QString& after) const;
    QString digest() const;
};

namespace shop_query_detail {
const Json& itemsOf(const Json& reply);
QString textOf(const Json& reply, const char* key);
}  // namespace shop_query_detail

template <typename T, typename Read>
ShopPage<T> shopPageOf(const Json& reply, Read&& read, bool withRadius) {
    ShopPage<T> page;
    for (const Json& item : shop_query_detail::itemsOf(reply)) page.items.append(read(item));
    page.next = shop_query_detail::textOf(reply, "next");
    if (withRadius) page.radiusKm = shop_query_detail::textOf(reply, "radius_km");
    return page;
}

}  // namespace zk
