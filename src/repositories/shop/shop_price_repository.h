// The client of the store's pricing calls; for now the four of its
// capabilities (read them, save the set switched on, read what adopting the
// category's latest pack would change, and adopt it) and the product reads
// other areas pick products through (a store's products page by page, one
// product's SKUs). Reads throw
// (ShopFeatureOffError for "feature.off", ShopPriceError for any other
// failure); writes go loud, so the transport shows a failure by its rule, and
// answer the Result for the page to branch on ("shop.conflict",
// "shop.cap_required", "shop.cap_in_use").
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/shop_caps.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {

class ShopRepository;

// A pricing read that failed other than by "feature.off", with its Result.
class ShopPriceError : public std::runtime_error {
public:
    explicit ShopPriceError(Result result)
        : std::runtime_error(("ShopPriceError(" + result.key() + ")").toStdString()), m_result(std::move(result)) {}
    const Result& result() const { return m_result; }
    // The server's message, else "sys_load_failed" translated.
    QString text() const;

private:
    Result m_result;
};

// (productid, title) of a page of products and the next page's cursor.
struct ShopPriceProductPage {
    QList<QPair<QString, QString>> items;
    QString next;
};

class ShopPriceApi {
public:
    static constexpr int kProductPageSize = 50;

    // Posts below "/api/v1"; the body reaches the server with the host's "platform".
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;

    explicit ShopPriceApi(Post post) : m_post(std::move(post)) {}
    // Over the shop's poster, which adds "platform"; repository must outlive the client.
    static ShopPriceApi over(ShopRepository* repository);

    QCoro::Task<ShopCaps> caps(QString merchantid);
    // on goes as a list sorted by character codes.
    QCoro::Task<Result> saveCaps(QString merchantid, QString version, QSet<QString> on);
    QCoro::Task<ShopPackDiff> packDiff(QString merchantid);
    QCoro::Task<Result> adoptPack(QString merchantid, QString version, QString to);

    // The store's whole product list (tab "all"), 50 a page.
    QCoro::Task<ShopPriceProductPage> productPage(QString merchantid, QString after = {}, QString keyword = {});
    // (skuid, options label); a SKU whose "state" is there and is not 1 is left out.
    QCoro::Task<QList<QPair<QString, QString>>> productSkus(QString merchantid, QString productid);

    // The codes as "on" carries them.
    static QStringList sortedCodes(const QSet<QString>& on);
    static ShopPriceProductPage productPageOf(const Json& value);
    static QList<QPair<QString, QString>> skusOf(const Json& value);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<Result> write(QString path, Json body);

    Post m_post;
};

}  // namespace zk
