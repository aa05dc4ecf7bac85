// The merchant's product calls: a store's product list by tab, one product as
// its merchant edits it, the limits and capabilities of a new one, the check
// before publishing and the save. Reads end in a record or throw
// (ShopFeatureOffError for "feature.off", ShopManageError for any other
// failure); a save answers the Result, and shows a failure itself unless it is
// one of the three the editor marks on its fields.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/shop_detail.h"
#include "models/shop/shop_product.h"
#include "models/shop/shop_product_edit.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {

// A merchant read that failed other than by "feature.off", with its Result.
class ShopManageError : public std::runtime_error {
public:
    explicit ShopManageError(Result result)
        : std::runtime_error(("ShopManageError(" + result.key() + ")").toStdString()), m_result(std::move(result)) {}
    const Result& result() const { return m_result; }
    const QString& key() const { return m_result.key(); }

private:
    Result m_result;
};

// The narrowing of a product list; every text empty means "any".
struct ShopProductListArgs {
    QString section;
    QString category;
    QString keyword;
    QString after;  // the cursor of the page before
    QString stock;  // "out" or "low"; sent only when given
};

struct ShopProductMeta {
    ShopProductLimits limits;
    QList<ShopCapEffective> caps;
};

struct ShopProductCheck {
    QList<ShopViolation> violations;
    QString review = QStringLiteral("none");
};

class ShopProductApi {
public:
    using Send = std::function<QCoro::Task<Result>(QString path, Json body)>;
    // Shows a failed save's message; by default the transport's toast rule and the snackbar.
    using Show = std::function<void(const Result&)>;

    // numbers must outlive the client: read products take their local numbers from it.
    ShopProductApi(Send send, ShopLocalNumbers* numbers, Show show = {});

    static constexpr int kPageSize = 50;
    static const QStringList& tabs();  // "all", "on", "off", "review", "draft", "banned", "hold"

    QCoro::Task<ShopProductPage> list(QString merchantid, QString tab, ShopProductListArgs args = {});
    QCoro::Task<ShopProductEdit> get(QString merchantid, QString productid);
    QCoro::Task<ShopProductMeta> meta(QString merchantid, QString category);
    // The publish form checked; any failure, "feature.off" too, throws ShopManageError.
    QCoro::Task<ShopProductCheck> check(const ShopProductEdit& product);
    // intent "draft" or "publish"; the value of a success reads with ShopSaveResult::fromJson.
    QCoro::Task<Result> save(const ShopProductEdit& product, const QString& intent);
    // "/report" with "targettype" 19 (a shop product); the transport's result.
    QCoro::Task<Result> report(QString productid, QString reason, QString detail, QString evidenceurl);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<Result> write(QString path, Json body);
    QCoro::Task<ShopProductCheck> checkForm(Json form);

    Send m_send;
    ShopLocalNumbers* m_numbers;
    Show m_show;
};

}  // namespace zk
