// The stock calls of a store's staff: pools and their bindings, adjustments,
// time slots, the log, the sold-out board and resource groups. Each call is one
// POST of a map under "/shop/"; keys without a value still go, as null. Reads
// end in a record or throw (ShopFeatureOffError for "feature.off",
// ShopManageError for any other failure); writes answer the Result and show a
// failure themselves unless it is one of the three keys the stock pages map to
// their own texts. A write that changes what buyers see marks the cached
// product data stale through the given hook.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_stock_pool.h"
#include "models/shop/common/shop_stock_slots.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// One pool of a binding's set and how many of its units one sold unit takes.
struct ShopStockBindItem {
    QString stockid;
    QString factor = QStringLiteral("1");

    bool operator==(const ShopStockBindItem&) const = default;
};

// A SKU (src 1) or an option (src 2) switched sold out (on) or back.
struct ShopSoldoutMark {
    bool on = true;
    qint64 src = 1;
    QString srcid;
};

struct ShopResGroupBrief {
    QString name;
    QString rgid;
    qint64 state = 1;
};

class ShopStockApi {
public:
    using Send = std::function<QCoro::Task<Result>(QString path, Json body)>;
    // Shows a failed write; by default the transport's toast rule and the snackbar.
    using Show = std::function<void(const Result&)>;
    // The store's product lists and the named products' details are stale
    // (every detail of the store for "" or "0").
    using Stale = std::function<void(const QString& merchantid, const QStringList& productids)>;

    static constexpr int kPageSize = 50;
    static constexpr int kSoldoutPageSize = 30;

    explicit ShopStockApi(Send send, Stale stale = {}, Show show = {});

    // mode none: every mode.
    QCoro::Task<ShopStockPage> list(QString merchantid, QString keyword, QString locationid,
                                    std::optional<qint64> mode = std::nullopt, bool low = false, QString after = {});
    QCoro::Task<ShopStockItem> get(QString merchantid, QString stockid);
    QCoro::Task<Result> save(QString merchantid, ShopStockItem pool);
    QCoro::Task<Result> deletePool(QString merchantid, QString stockid, QString version);
    // op "set" (a new level) or "add" (a signed change); productids: whose caches go stale.
    QCoro::Task<Result> adjust(QString merchantid, QString stockid, QString version, QString op, QString qty,
                               QString note, QStringList productids);
    // The target's whole set at the location; an empty list unbinds it there.
    QCoro::Task<Result> bind(QString merchantid, QString locationid, qint64 src, QString srcid,
                             QList<ShopStockBindItem> items, QString productid = QStringLiteral("0"));
    QCoro::Task<QList<ShopStockBindItem>> bindGroup(QString merchantid, QString locationid, qint64 src, QString srcid);
    // reason none: every reason; before: the logid of the last entry shown.
    QCoro::Task<ShopStockLogPage> log(QString merchantid, QString stockid, std::optional<qint64> reason,
                                      QString before = {});
    // Seven days from "YYYY-MM-DD".
    QCoro::Task<ShopStockSlots> slots(QString merchantid, QString stockid, QString from);
    // cap or closed none: left as it is.
    QCoro::Task<Result> slotSave(QString merchantid, QString stockid, qint64 startMs, QString version,
                                 std::optional<QString> cap, std::optional<bool> closed);
    QCoro::Task<ShopSoldoutPage> soldouts(QString merchantid, QString locationid, QString keyword, bool only,
                                          QString after = {});
    QCoro::Task<Result> setSoldout(QString merchantid, QString locationid, QList<ShopSoldoutMark> items,
                                   QStringList productids);
    QCoro::Task<QList<ShopResGroupBrief>> resGroups(QString merchantid, QString locationid);

    // The bodies, as sent (before the transport adds "platform").
    static Json listBody(const QString& merchantid, const QString& keyword, const QString& locationid,
                         std::optional<qint64> mode, bool low, const QString& after);
    static Json adjustBody(const QString& merchantid, const QString& stockid, const QString& version,
                           const QString& op, const QString& qty, const QString& note);
    static Json bindBody(const QString& merchantid, const QString& locationid, qint64 src, const QString& srcid,
                         const QList<ShopStockBindItem>& items);
    static Json logBody(const QString& merchantid, const QString& stockid, std::optional<qint64> reason,
                        const QString& before);
    static Json slotSaveBody(const QString& merchantid, const QString& stockid, qint64 startMs,
                             const QString& version, const std::optional<QString>& cap,
                             const std::optional<bool>& closed);

    // Readers of the two replies this client decodes itself.
    static QList<ShopStockBindItem> bindItemsOf(const Json& value);
    static QList<ShopResGroupBrief> resGroupsOf(const Json& value);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<Result> write(QString path, Json body);

    Send m_send;
    Stale m_stale;
    Show m_show;
};

// The failure value's "args" with text keys; empty when either is no map.
QMap<QString, Json> shopStockErrArgs(const Result& result);
// The failure value's "path" as text (the rejected field, such as "cap"); "" when absent.
QString shopStockErrPath(const Result& result);

}  // namespace zk
