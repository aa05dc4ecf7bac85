// The one client of the after-sale calls: the buyer's refund and return
// requests and disputes, the merchant's handling of them, the store's return
// address and credit, and the private files of a refund or dispute. Answers
// become the records of models/shop/refund; failures are thrown, never
// returned: ShopFeatureOffError for "feature.off" (whatever the reply's
// state), else ShopOrderFailure with the server's key, message and arguments
// ("shop.not_found" with no message when raised here). Ids are decimal texts;
// notes and tracking numbers are sent trimmed. It also picks and uploads the
// proof pictures that requests, payout proofs and evidence carry.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/refund/shop_dispute.h"
#include "models/shop/refund/shop_im_records.h"
#include "models/shop/refund/shop_refund.h"
#include "services/shop/order/shop_order_failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class FilePickSource;

// A picked picture waiting for upload; its bytes are wiped when dropped.
struct ShopRefundShot {
    QByteArray bytes;
    QString name;
    // "image/png" for a ".png" name (any case), else "image/jpeg".
    QString contentType() const;
};

struct ShopRefundTransport {
    // Posts a body (the poster adds the host's platform and toasts by the path's rule).
    std::function<QCoro::Task<Result>(QString path, Json body)> post;
    // FileService::uploadScoped into "shop_priv" for the order: the file key, or none.
    std::function<QCoro::Task<std::optional<QString>>(QString merchantid, QString orderid, ShopRefundShot shot)> upload;
    // The present time in milliseconds since the epoch: the receive time of the
    // buyer's replies (for the clock offset) and of the payout address proofs.
    std::function<qint64()> nowMs;
};

class ShopRefundApi {
public:
    static constexpr int kShotSide = 1600;
    static constexpr qsizetype kShotBytes = 2 * 1024 * 1024;

    explicit ShopRefundApi(ShopRefundTransport transport);

    qint64 nowMs() const { return m_t.nowMs(); }

    // Buyer side.
    QCoro::Task<ShopRefundOptions> options(QString merchantid, QString orderid);
    // The new request's id, "" when the reply names none.
    QCoro::Task<QString> apply(QString merchantid, QString orderid, int kind, QList<ShopRefundLineAmt> lines,
                               QString note, QStringList proofs, int reason);
    // Stamped with the receive time; "shop.not_found" without a valid "refundid".
    QCoro::Task<ShopRefund> detail(QString merchantid, QString refundid);
    QCoro::Task<ShopRefundPage> list(QString cursor = {});
    QCoro::Task<Json> cancel(QString merchantid, QString refundid);
    QCoro::Task<Json> ack(QString merchantid, QString refundid, QString execid);
    // The dispute the objection opened, "" when the reply names none.
    QCoro::Task<QString> nack(QString merchantid, QString refundid, QString note);
    QCoro::Task<Json> shipBack(QString merchantid, QString refundid, int carrier, QString trackNo);
    QCoro::Task<Json> reshipAck(QString merchantid, QString refundid);
    // "issued_ms" only when above 0 (an external wallet's text carries a time).
    QCoro::Task<Json> addr(QString merchantid, QString refundid, QString execid, QString address, qint64 issuedMs,
                           QString sig);
    // "refundid" and "orderid" only when set; the new dispute's id, "" when none.
    QCoro::Task<QString> disputeOpen(QString merchantid, QString note, QStringList proofs, QString orderid = {},
                                     QString refundid = {});

    // Merchant side: no receive time, so a clock offset of 0.
    QCoro::Task<ShopRefund> mDetail(QString merchantid, QString refundid);
    // tab: "pending", "return", "owe", "dispute" or "all".
    QCoro::Task<ShopRefundPage> mList(QString merchantid, QString cursor, QString tab);
    // "note" only when not blank; the pages send none.
    QCoro::Task<Json> mAgree(QString merchantid, QString refundid, QString note = {});
    QCoro::Task<Json> mReject(QString merchantid, QString refundid, QString note);
    // "objection" only when not blank.
    QCoro::Task<Json> mReceive(QString merchantid, QString refundid, QString objection = {}, bool restock = true);
    QCoro::Task<Json> mReship(QString merchantid, QString refundid, int carrier, QString trackNo);
    // "txhash" and "ref_no" only when not blank, "filekey" only when set.
    QCoro::Task<Json> mProof(QString merchantid, QString refundid, QString execid, QString filekey, QString refNo,
                             QString txhash);
    // None when the store has none.
    QCoro::Task<std::optional<ShopReturnAddr>> returnAddr(QString merchantid);
    QCoro::Task<Json> setReturnAddr(QString merchantid, ShopReturnAddr addr);
    QCoro::Task<ShopCredit> mCredit(QString merchantid);

    // Both sides; merchant picks the path. "shop.not_found" without a valid "disputeid".
    QCoro::Task<ShopDispute> dispute(QString merchantid, QString disputeid, bool merchant);
    // "text" only when not blank, "files" only when any, "im" only with a bundle.
    QCoro::Task<Json> evidence(QString merchantid, QString disputeid, QStringList files,
                               std::optional<ShopImBundle> bundle, bool merchant, QString text);
    // The first blob of the reply. Exactly one of disputeid and refundid and a
    // key are needed, else "shop.not_found" without a request; so is an empty answer.
    QCoro::Task<QByteArray> file(QString merchantid, QString key, bool merchant, QString disputeid = {},
                                 QString refundid = {});

    // Up to max pictures from the picker (1600 × 1600, 2 MiB each), in its
    // order; none asked for below 1 or without a picker. The picker's own
    // failure (PlatformPickError) reaches the caller.
    static QCoro::Task<QList<ShopRefundShot>> pickShots(FilePickSource* picker, int max);
    // The file keys in the shots' order, one upload at a time; none as soon as one fails.
    QCoro::Task<std::optional<QStringList>> uploadShots(QString merchantid, QString orderid, QList<ShopRefundShot> shots);

    // One call: a map reply as it is, any other value wrapped as {"_": value}.
    QCoro::Task<Json> call(QString path, Json body);

private:
    ShopRefundTransport m_t;
};

// Picked pictures' bytes overwritten with zeros in place, so no copy of the
// list that shares them keeps them.
void shopRefundWipeBytes(QList<ShopRefundShot>& shots);

}  // namespace zk
