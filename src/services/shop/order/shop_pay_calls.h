// The checkout payment calls of the buyer: the checkout being paid, crypto
// quotes and submitted transactions, the QR target of a row, paid claims with
// a screenshot, and the points payment under the trading-password step-up.
// Every answer becomes a record of shop_pay_records.h, every failure
// ShopFeatureOffError or ShopOrderFailure.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/account/approval/tx_summary.h"
#include "models/shop/order/shop_pay_records.h"
#include "services/shop/order/shop_order_failure.h"
#include "services/shop/order/shop_pay_tx_expect.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// A picked payment screenshot.
struct ShopClaimShot {
    QByteArray bytes;
    QString name;
    // "image/png" for a ".png" name, else "image/jpeg".
    QString contentType() const;
};

struct ShopPointsPayResult {
    QString state;  // "done", "pending" or "failed"
    QString key;
    static ShopPointsPayResult fromJson(const Json& value);
};

struct ShopPayTransport {
    // Posts a body (the host's platform added by the poster); silent false
    // lets the transport toast a failed reply.
    std::function<QCoro::Task<Result>(QString path, Json body, bool silent)> post;
    // The trading-password step-up of another area's payment (BalanceApi::stepUpTrading):
    // the final answer, or none when the user closed it; throws BalanceApiError.
    std::function<QCoro::Task<std::optional<Json>>(QString path, Json body,
                                                   std::function<bool(const std::optional<TxSummary>&)> guard)>
        stepUp;
    // FileService::uploadScoped into "shop_priv": the file key, or none.
    std::function<QCoro::Task<std::optional<QString>>(QString merchantid, QString orderid, QString payid,
                                                      ShopClaimShot shot)>
        shotUpload;
};

class ShopPayCalls {
public:
    explicit ShopPayCalls(ShopPayTransport transport) : m_t(std::move(transport)) {}

    // Whether the transport toasts a failed reply of path itself.
    static bool toasts(const QString& path);

    QCoro::Task<ShopPayCheckout> get(QString checkoutid);
    // Fails with "shop.bad_quote" for an answer that is no valid quote.
    QCoro::Task<ShopCryptoQuote> cryptoQuote(QString merchantid, QString orderid, QString payid, QString networkid,
                                             QString tokenid);
    // quiet: no toast of the transport (the background flush).
    QCoro::Task<ShopCryptoSubmitRes> cryptoSubmit(QString merchantid, QString orderid, QString payid,
                                                  QString intentid, QString txhash, bool quiet = false);
    QCoro::Task<ShopQrView> qrView(QString merchantid, QString orderid, QString payid);
    // refNo is trimmed; empty texts are left out.
    QCoro::Task<Json> claim(QString merchantid, QString orderid, QString payid, QString filekey, QString refNo);
    QCoro::Task<std::optional<QString>> uploadClaimShot(QString merchantid, QString orderid, QString payid,
                                                        ShopClaimShot shot);
    // Through the step-up guarded by expect (made by ShopPayTxExpect::of with the same idem);
    // none when the user closed the verification. An altered summary passes the
    // step-up's BalanceApiError "balance.client_tx_mismatch" on unchanged.
    QCoro::Task<std::optional<ShopPointsPayResult>> payPoints(QString checkoutid, QString idem,
                                                              ShopPayTxExpect expect);

private:
    QCoro::Task<Json> call(QString path, Json body, bool quiet = false);

    ShopPayTransport m_t;
};

}  // namespace zk
