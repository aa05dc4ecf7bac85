// The client of the store's pricing calls: price lists and their SKU rows,
// price rules, the price simulation, the four capability calls (read them,
// save the set switched on, read what adopting the category's latest pack
// would change, and adopt it) and the product reads other areas pick products
// through (a store's products page by page, one product's title and SKUs).
// Bodies go in the order the server's checks read them. Reads throw
// (ShopFeatureOffError for "feature.off", ShopPriceError for any other
// failure); writes go loud, so the transport shows a failure by its rule, and
// answer the Result for the page to branch on ("shop.conflict",
// "shop.cap_required", "shop.cap_in_use").
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_caps.h"
#include "models/shop/common/shop_price.h"
#include "models/shop/cart/shop_price_breakdown.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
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

// One page of a price list's rows and the next page's cursor ("" at the end).
struct ShopPriceItemPage {
    QList<ShopPriceItem> items;
    QString next;
};

class ShopPriceApi {
public:
    static constexpr int kProductPageSize = 50;
    static constexpr int kItemPageSize = 100;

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

    QCoro::Task<QList<ShopPriceList>> lists(QString merchantid);
    // locations goes only when given (store-wide staff bind them); locationid
    // only when not empty (staff limited to that location).
    QCoro::Task<Result> saveList(QString merchantid, ShopPriceList list, QString locationid = {},
                                 std::optional<QStringList> locations = std::nullopt);
    QCoro::Task<Result> deleteList(QString merchantid, QString plid, QString version);
    // after "" for the first page; 100 a page over every product.
    QCoro::Task<ShopPriceItemPage> items(QString merchantid, QString plid, QString after);
    // A row without a price follows the list again; without points it has none.
    QCoro::Task<Result> saveItems(QString merchantid, QString plid, QList<ShopPriceItemRow> rows, QString locationid);

    QCoro::Task<QList<ShopPriceRule>> rules(QString merchantid);
    QCoro::Task<Result> saveRule(QString merchantid, ShopPriceRule rule);
    QCoro::Task<Result> deleteRule(QString merchantid, QString ruleid, QString version);
    // The server's breakdown of what the SKU would cost; none for any failure.
    QCoro::Task<std::optional<ShopPriceBreakdown>> simulate(QString merchantid, ShopSimQuery query);

    // The store's whole product list (tab "all"), 50 a page.
    QCoro::Task<ShopPriceProductPage> productPage(QString merchantid, QString after = {}, QString keyword = {});
    // The first page only.
    QCoro::Task<QList<QPair<QString, QString>>> products(QString merchantid);
    // The product's title in lang, else fallback, else zh, en, ms.
    QCoro::Task<QString> productTitle(QString merchantid, QString productid, QString lang, QString fallback);
    // (skuid, options label); a SKU whose "state" is there and is not 1 is left out.
    QCoro::Task<QList<QPair<QString, QString>>> productSkus(QString merchantid, QString productid);

    // The codes as "on" carries them.
    static QStringList sortedCodes(const QSet<QString>& on);
    static ShopPriceProductPage productPageOf(const Json& value);
    static QList<QPair<QString, QString>> skusOf(const Json& value);
    static QList<ShopPriceList> listsOf(const Json& value);
    static ShopPriceItemPage itemPageOf(const Json& value);
    static QList<ShopPriceRule> rulesOf(const Json& value);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<Result> write(QString path, Json body);

    Post m_post;
};

}  // namespace zk
