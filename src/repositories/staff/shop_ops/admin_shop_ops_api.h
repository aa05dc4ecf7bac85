// The one client of the shop operations console ("/admin/shop/..."). Reads
// post silently and throw AdminShopOpsError for a refusal; the claim is a
// plain write whose failure the transport shows; the writes that reveal data
// or decide run through the staff step-up and never throw: they answer their
// outcome after the transport or the dialog has told the user.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/util/load_fail.h"
#include "core/write_outcome.h"
#include "models/shop/common/shop_fund.h"
#include "models/shop/common/shop_stats.h"
#include "models/shop/order/shop_order.h"
#include "models/staff/shop_ops/admin_shop_export.h"
#include "models/staff/shop_ops/shop_ops_fund_records.h"
#include "models/staff/shop_ops/shop_ops_fee_rules.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QThreadPool;

namespace zk {

class BaseRepository;

// A refused console read: the reply's key and message, or a key of the
// console's own ("shop.bad_reply", "shop.not_found") with no message.
class AdminShopOpsError : public std::runtime_error, public FailKeyed {
public:
    AdminShopOpsError(QString key, QString message)
        : std::runtime_error(("AdminShopOpsError(" + key + ")").toStdString()),
          m_key(std::move(key)),
          m_message(std::move(message)) {}

    QString key() const override { return m_key; }
    const QString& message() const { return m_message; }

private:
    QString m_key;
    QString m_message;
};

// What the order search asks for; the optional keys are sent only when set.
struct AdminShopOrderQuery {
    QString key = QStringLiteral("no");  // "no", "buyer_sn" or "merchantid"
    QString query;
    QString cursor;
    qint64 fromMs = 0;
    qint64 method = 0;
    bool riskOnly = false;
    qint64 state = 0;
};

class AdminShopOpsApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;
    struct BlobReply {
        QList<QByteArray> blobs;
        Json value = Json::object();
    };
    // The same for replies with attachments (runStepUpBlobs).
    using StepUpBlobs = std::function<QCoro::Task<std::optional<BlobReply>>(QString path, Json body,
                                                                            std::function<void(const Result&)>)>;
    // The failing reply's key (the invoice file's attachments step-up).
    using OnFail = std::function<void(QString key)>;

    AdminShopOpsApi(Post post, StepUp stepUp, StepUpBlobs stepUpBlobs)
        : m_post(std::move(post)), m_stepUp(std::move(stepUp)), m_stepUpBlobs(std::move(stepUpBlobs)) {}
    // Plain posts through a repository that must outlive the client.
    static Post httpPost(BaseRepository* repository);
    // Where long replies are read into records (the transport's reader threads); none: where they come in.
    void setReaders(std::shared_ptr<QThreadPool> readers) { m_readers = std::move(readers); }

    // The access summary; a reply that is none throws "shop.bad_reply".
    QCoro::Task<AdminShopOpsHome> home();

    // Risk cases (kind and state 0 for all) and risky orders.
    QCoro::Task<ShopOpsPage<AdminShopRiskCase>> riskCases(QString cursor, qint64 kind, qint64 state);
    QCoro::Task<ShopOpsPage<AdminShopOrderItem>> riskOrders(QString cursor);
    QCoro::Task<WriteOutcome<Json>> riskClose(QString caseid, qint64 state, QString note);

    // Payment-code claims: state 0 for the open ones, 3 for the closed.
    QCoro::Task<QList<AdminShopQrPending>> qrList(qint64 state);
    // A reply that is no claim throws "shop.not_found".
    QCoro::Task<AdminShopQrDetail> qrDetail(QString merchantid, QString payid);
    QCoro::Task<bool> qrClaim(QString merchantid, QString payid);
    QCoro::Task<WriteOutcome<Json>> qrVerdict(QString merchantid, QString payid, qint64 result);
    // The screenshot's bytes; none or empty throws "shop.not_found".
    QCoro::Task<QByteArray> qrShot(QString merchantid, QString payid, QString key);
    QCoro::Task<QList<AdminShopQrHist>> qrHistory(QString merchantid);

    // A merchant's fund adjustments, a page after cursor.
    QCoro::Task<ShopOpsPage<AdminShopFundAdjust>> fundAdjusts(QString merchantid, QString cursor);
    // The funds section's lists. A merchant id narrows reconciliations and
    // holds ("" for every store); settlements need one.
    QCoro::Task<QList<AdminShopRecon>> recon(QString merchantid, bool onlyMismatch);
    QCoro::Task<QList<AdminShopHold>> holds(QString merchantid, bool releasedOnly);
    QCoro::Task<ShopFundPage<ShopFundSettle>> settles(QString merchantid, QString cursor);
    // Every store's debts; state none for all of them.
    QCoro::Task<ShopOpsPage<AdminShopDebt>> debts(QString cursor = {}, std::optional<qint64> state = std::nullopt);

    QCoro::Task<ShopOpsPage<AdminShopOrderItem>> orderSearch(AdminShopOrderQuery query);
    // A reply that is no order throws "shop.not_found".
    QCoro::Task<AdminShopOrderDetail> orderDetail(QString merchantid, QString orderid);
    // Revealed only with a reason and through the step-up.
    QCoro::Task<WriteOutcome<AdminShopInvoiceView>> invoice(QString merchantid, QString orderid, QString reason);
    // The invoice PDF; a reply without one gives none and "shop.not_found" to
    // onFail. Every other buffer of the reply is zero-filled.
    QCoro::Task<std::optional<QByteArray>> invoicePdf(QString merchantid, QString orderid, QString reason,
                                                      OnFail onFail = {});
    QCoro::Task<WriteOutcome<ShopOrderAddress>> address(QString merchantid, QString orderid, QString reason);

    // The marketplace's statistics of the local days from to to (yyyy-mm-dd).
    QCoro::Task<ShopStats> dashboard(QString from, QString to);

    // The data exports in reply order, those without a valid id left out.
    QCoro::Task<QList<AdminShopPExport>> exports();
    // A ready export's download link through the step-up; done with "" when
    // the reply names none.
    QCoro::Task<WriteOutcome<QString>> exportUrl(QString exportid);
    // Every version of every fee rule, in reply order; items without a rule id are dropped.
    QCoro::Task<QList<AdminShopFeeRule>> feeRules();

    // The call forms every operation is made of.
    QCoro::Task<Result> readRaw(QString path, Json body);
    QCoro::Task<Json> read(QString path, Json body);
    // read with {} and every map element of a list reply, in order.
    QCoro::Task<QList<Json>> list(QString path);

private:
    QCoro::Task<WriteOutcome<Json>> stepUp(QString path, Json body);

    Post m_post;
    StepUp m_stepUp;
    StepUpBlobs m_stepUpBlobs;
    std::shared_ptr<QThreadPool> m_readers;
};

}  // namespace zk
