/*
 * Sends the buyer's checkout payment requests through the functions of a ShopPayTransport and
 * turns the replies into results for the page. Ordinary calls build a JSON body and go through
 * call(), where shopOrderReplyValue() throws on a failed reply. payPoints() and uploadClaimShot()
 * bypass call(): the first runs the step-up and translates its errors, save one, to the same
 * exception types, the second just hands the screenshot on. No payment state is kept between
 * calls, so each one needs its ids again.
 */
#include "services/shop/order/shop_pay_calls.h"

#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "platform/host_facts.h"
#include "services/money/balance/balance_api.h"

namespace zk {

// Goes by the name alone, never by the bytes: "SHOT.PNG" gives image/png, "scan.webp" gives
// image/jpeg.
QString ShopClaimShot::contentType() const {
    return name.toLower().endsWith(QLatin1String(".png")) ? QStringLiteral("image/png")
                                                           : QStringLiteral("image/jpeg");
}

ShopPointsPayResult ShopPointsPayResult::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopPointsPayResult out;
    const QString state = rd::str(rd::at(value, "state"));
    const bool known = state == QLatin1String("done") || state == QLatin1String("pending") ||
                       state == QLatin1String("failed");
    // An unknown or missing state reads as "pending", so an answer that is not understood counts
    // neither as paid nor as failed.
    out.state = known ? state : QStringLiteral("pending");
    out.key = rd::str(rd::at(value, "key"));
    return out;
}

// A path outside this list, such as /shop/checkout/get, is posted silently, and its failure
// reaches only the caller, as an exception.
bool ShopPayCalls::toasts(const QString& path) {
    static const QStringList paths{
        QStringLiteral("/shop/pay/crypto/quote"),      QStringLiteral("/shop/pay/crypto/submit"),
        QStringLiteral("/shop/pay/qr/view"),           QStringLiteral("/shop/pay/claim"),
        QStringLiteral("/shop/order/cancel"),          QStringLiteral("/shop/order/confirm_receipt"),
        QStringLiteral("/shop/order/extend_receipt"),  QStringLiteral("/shop/order/rebuy"),
        QStringLiteral("/shop/order/contact"),         QStringLiteral("/shop/order/invoice/apply")};
    return paths.contains(path);
}

QCoro::Task<Json> ShopPayCalls::call(QString path, Json body, bool quiet) {
    // Has to be worked out before path is moved into post(). quiet can only mute: true silences a
    // listed path, but false does not make an unlisted one toast.
    const bool silent = quiet || !toasts(path);
    auto post = m_t.post(std::move(path), std::move(body), silent);
    const Result result = co_await post;
    // result lives in this coroutine's frame, so the value leaves as a copy rather than as a
    // reference into it.
    co_return shopOrderReplyValue(result);
}

namespace shop_pay_calls_detail {

// The three ids that name one payment row. Calls about a row start from this body and add their
// own fields to it.
Json row(const QString& merchantid, const QString& orderid, const QString& payid) {
    return Json{{"merchantid", toStd(merchantid)}, {"orderid", toStd(orderid)}, {"payid", toStd(payid)}};
}

}  // namespace shop_pay_calls_detail

QCoro::Task<ShopPayCheckout> ShopPayCalls::get(QString checkoutid) {
    auto send = call(QStringLiteral("/shop/checkout/get"), Json{{"checkoutid", toStd(checkoutid)}});
    const Json reply = co_await send;
    co_return ShopPayCheckout::fromJson(reply);
}

QCoro::Task<ShopCryptoQuote> ShopPayCalls::cryptoQuote(QString merchantid, QString orderid, QString payid,
                                                       QString networkid, QString tokenid) {
    Json body = shop_pay_calls_detail::row(merchantid, orderid, payid);
    body["networkid"] = toStd(networkid);
    body["tokenid"] = toStd(tokenid);
    auto send = call(QStringLiteral("/shop/pay/crypto/quote"), std::move(body));
    const Json reply = co_await send;
    std::optional<ShopCryptoQuote> quote = ShopCryptoQuote::fromJson(reply);
    // The reply itself succeeded, so there is no server message to pass on. With this key and an
    // empty message shopPayFailText() ends at "shopo_pay_failed".
    if (!quote) throw ShopOrderFailure(QStringLiteral("shop.bad_quote"), {}, Json::object());
    co_return std::move(*quote);
}

QCoro::Task<ShopCryptoSubmitRes> ShopPayCalls::cryptoSubmit(QString merchantid, QString orderid, QString payid,
                                                            QString intentid, QString txhash, bool quiet) {
    Json body = shop_pay_calls_detail::row(merchantid, orderid, payid);
    body["intentid"] = toStd(intentid);
    body["txhash"] = toStd(txhash.trimmed());
    auto send = call(QStringLiteral("/shop/pay/crypto/submit"), std::move(body), quiet);
    const Json reply = co_await send;
    co_return ShopCryptoSubmitRes::fromJson(reply);
}

QCoro::Task<ShopQrView> ShopPayCalls::qrView(QString merchantid, QString orderid, QString payid) {
    auto send = call(QStringLiteral("/shop/pay/qr/view"), shop_pay_calls_detail::row(merchantid, orderid, payid));
    const Json reply = co_await send;
    co_return ShopQrView::fromJson(reply);
}

QCoro::Task<Json> ShopPayCalls::claim(QString merchantid, QString orderid, QString payid, QString filekey,
                                      QString refNo) {
    Json body = shop_pay_calls_detail::row(merchantid, orderid, payid);
    const QString ref = refNo.trimmed();
    if (!ref.isEmpty()) body["ref_no"] = toStd(ref);
    if (!filekey.isEmpty()) body["filekey"] = toStd(filekey);
    auto send = call(QStringLiteral("/shop/pay/claim"), std::move(body));
    // Unlike the other calls this one hands on the plain reply map, which is empty when the reply
    // held no map.
    co_return co_await send;
}

QCoro::Task<std::optional<QString>> ShopPayCalls::uploadClaimShot(QString merchantid, QString orderid, QString payid,
                                                                  ShopClaimShot shot) {
    // A transport without an uploader gives the same answer as an upload that returns no file key.
    // post and stepUp have no such check and must be set.
    if (!m_t.shotUpload) co_return std::nullopt;
    auto up = m_t.shotUpload(std::move(merchantid), std::move(orderid), std::move(payid), std::move(shot));
    co_return co_await up;
}

QCoro::Task<std::optional<ShopPointsPayResult>> ShopPayCalls::payPoints(QString checkoutid, QString idem,
                                                                        ShopPayTxExpect expect) {
    // This body does not pass through post, whose poster adds the platform, so it is added here.
    const Json body = withHostPlatform(Json{{"checkoutid", toStd(checkoutid)}, {"idem", toStd(idem)}});
    std::optional<Json> answer;
    try {
        auto step = m_t.stepUp(QStringLiteral("/shop/pay/points"), body,
                               [expect](const std::optional<TxSummary>& s) { return expect.matches(s); });
        answer = co_await step;
    } catch (const BalanceApiError& e) {
        // Sorted as in shopOrderReplyMap(). Without this test the key would end up in a
        // ShopOrderFailure, and shopLoadFailOf() would say other instead of off.
        if (e.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
        // Leaves as a BalanceApiError, so callers of payPoints() have to handle that type besides
        // the two shop exceptions.
        if (e.key() == QLatin1String("balance.client_tx_mismatch")) throw;
        throw ShopOrderFailure(e.key(), e.result().message(),
                               ShopOrderFailure::argsOf(e.result().value().value_or(Json())));
    }
    // A closed verification is no failure and throws nothing; the caller must tell none apart from
    // a result whose state is "pending".
    if (!answer) co_return std::nullopt;
    co_return ShopPointsPayResult::fromJson(shop_read::map(*answer));
}

}  // namespace zk
