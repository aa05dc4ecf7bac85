// The pricing calls other areas read products through: a store's products page
// by page and one product's SKUs. Reads throw ShopFeatureOffError for
// "feature.off" and ShopPriceError for any other failure.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {

class ShopPriceError : public std::runtime_error {
public:
    explicit ShopPriceError(Result result)
        : std::runtime_error(("ShopPriceError(" + result.key() + ")").toStdString()), m_result(std::move(result)) {}
    const Result& result() const { return m_result; }
    // The result's message, else the translation of "sys_load_failed".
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
    using Send = std::function<QCoro::Task<Result>(QString path, Json body)>;
    static constexpr int kProductPageSize = 50;

    explicit ShopPriceApi(Send send);

    // The store's whole product list (tab "all"), 50 a page.
    QCoro::Task<ShopPriceProductPage> productPage(QString merchantid, QString after = {}, QString keyword = {});
    // (skuid, options label); a SKU whose "state" is there and is not 1 is left out.
    QCoro::Task<QList<QPair<QString, QString>>> productSkus(QString merchantid, QString productid);

    static ShopPriceProductPage productPageOf(const Json& value);
    static QList<QPair<QString, QString>> skusOf(const Json& value);

private:
    QCoro::Task<Json> read(QString path, Json body);

    Send m_send;
};

}  // namespace zk
