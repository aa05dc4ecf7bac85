// The merchant's product calls: a store's product list by tab, one product as
// its merchant edits it, the limits and capabilities of a new one, the check
// before publishing and the save. Reads end in a record or throw
// (ShopFeatureOffError for "feature.off", ShopManageError for any other
// failure); a save answers the Result, and shows a failure itself unless it is
// one of the three the editor marks on its fields.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_detail.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_product.h"
#include "models/shop/common/shop_product_edit.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/media/shop_media_signer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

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

// One product's pictures to sign; locationid empty for the store-wide view.
struct ShopSignItem {
    QString merchantid;
    QString productid;
    QString locationid;
    QStringList keys;

    Json toJson() const;
};

struct ShopSignResult {
    QHash<QString, ShopSignedUrl> urls;   // by media key; a later entry wins, across items too
    QSet<QString> gone;                    // "merchantid:productid" the server no longer has

    static ShopSignResult fromJson(const Json& value);
};

// A product and the version it was listed with, for a batch state change.
struct ShopProductVersion {
    QString productid;
    QString version;
};

// One product's answer in a batch state change: audit 1 sent it to review;
// an error key or violations mean it was not changed.
struct ShopBatchItem {
    QString productid;
    qint64 audit = 0;
    QString key;  // empty when none
    QList<ShopViolation> violations;

    bool failed() const { return !key.isEmpty() || !violations.isEmpty(); }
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
    // "/report" with "targettype" 19 (a shop product); shown by the write rule.
    QCoro::Task<Result> report(QString productid, QString reason, QString detail, QString evidenceurl);
    // version: as last listed, the record's concurrency token.
    QCoro::Task<Result> deleteProduct(QString merchantid, QString productid, QString version);
    // Directly after `after` within the section; after "0" puts it first.
    QCoro::Task<Result> move(QString merchantid, QString section, QString productid, QString after);
    // The product as buyers will see it, store-wide.
    QCoro::Task<ShopProductDetail> preview(QString merchantid, QString productid);
    // Staff sign through the admin path, which takes no "draft".
    QCoro::Task<ShopSignResult> sign(QList<ShopSignItem> items, bool admin, bool draft);
    // "op" "publish" over each product at its version; toast: show a failure other than
    // "shop.write_too_often" by the write rule.
    QCoro::Task<Result> stateBatch(QString merchantid, QList<ShopProductVersion> items, bool toast);

    // The store's libraries of option groups and custom fields.
    QCoro::Task<QList<ShopOptGroup>> optGroups(QString merchantid);
    QCoro::Task<Result> saveOptGroup(QString merchantid, const ShopOptGroup& group);
    QCoro::Task<Result> deleteOptGroup(QString merchantid, const ShopOptGroup& group);
    QCoro::Task<QList<ShopCField>> cfields(QString merchantid);
    QCoro::Task<Result> saveCField(QString merchantid, const ShopCField& field);
    QCoro::Task<Result> deleteCField(QString merchantid, const ShopCField& field);

    // The store's reads the editor needs until the console's own client takes them.
    QCoro::Task<QList<ShopSection>> sections(QString merchantid);
    QCoro::Task<QList<ShopLocation>> locations(QString merchantid);
    QCoro::Task<ShopHours> hours(QString merchantid, QString locationid);

    // The products a library change sends back to review: "rereview" of the value, 0 when unreadable.
    static qint64 rereviewOf(const Result& success);
    // Each entry of a batch answer's "items"; none without the list. "system.success" reads as no key.
    static QList<ShopBatchItem> batchItems(const Json& value);
    // The value's "args" when the value is a map.
    static std::optional<Json> shopErrArgs(const Result& result);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<Result> write(QString path, Json body);
    // A list under key of a store-wide read; key must be a literal.
    template <typename T>
    QCoro::Task<QList<T>> storeList(QString path, QString merchantid, const char* key, T (*readOne)(const Json&));
    QCoro::Task<ShopProductCheck> checkForm(Json form);

    Send m_send;
    ShopLocalNumbers* m_numbers;
    Show m_show;
};

}  // namespace zk
