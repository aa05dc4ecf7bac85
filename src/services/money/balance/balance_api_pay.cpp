/*
 * Posts the payment calls that follow a scan. Each one fills a small JSON body and awaits one of
 * the two private helpers, value or stepUp. Only pay goes through stepUp, so it alone can end with
 * nothing instead of a record or an error. The bool given to value is its silent flag, true where
 * the caller words the failure itself.
 */
#include "models/money/balance/balance_values.h"
#include "services/money/balance/balance_api.h"

namespace zk {

QCoro::Task<BalanceCryptoConfirm> BalanceApi::pendingConfirmCrypto(QString pendid) const {
    Json body{{"pendid", toStd(pendid)}};
    co_return BalanceCryptoConfirm::fromJson(
        co_await value(QStringLiteral("/balance/pending/confirm-crypto"), std::move(body), true));
}

QCoro::Task<BalancePending> BalanceApi::pendingCancel(QString pendid) const {
    Json body{{"pendid", toStd(pendid)}};
    co_return BalancePending::fromJson(co_await value(QStringLiteral("/balance/pending/cancel"), std::move(body), false));
}

QCoro::Task<> BalanceApi::pendingTxid(QString pendid, QString txid) const {
    Json body{{"pendid", toStd(pendid)}, {"txid", toStd(txid)}};
    co_await value(QStringLiteral("/balance/pending/txid"), std::move(body), true);
}

QCoro::Task<BalanceCollect> BalanceApi::paycodeCollect(QString ch, std::optional<BigInt> amount, QString remark) const {
    Json body{{"ch", toStd(ch)}};
    // No amount leaves the key out of the body, so an unnamed amount stays distinct from an amount
    // of zero.
    if (amount) body["amount"] = toStd(balanceAmountText(*amount));
    if (!remark.isEmpty()) body["remark"] = toStd(remark);
    co_return BalanceCollect::fromJson(co_await value(QStringLiteral("/balance/paycode/collect"), std::move(body), true));
}

QCoro::Task<BalanceResolved> BalanceApi::resolve(QString token) const {
    Json body{{"token", toStd(token)}};
    co_return balanceResolvedFromJson(co_await value(QStringLiteral("/balance/code/resolve"), std::move(body), false));
}

QCoro::Task<std::optional<BalanceSendResult>> BalanceApi::pay(BigInt amount, QString asset, int decimals, bool fixed,
                                                              QString idem, QString payeeName, QString payeeSn,
                                                              QString remark, QString rh) const {
    const QString amountText = balanceAmountText(amount);
    Json body{{"rh", toStd(rh)}, {"source", toStd(sourceBalance(asset))}, {"idem", toStd(idem)}};
    // A fixed code already names its amount, so the body omits it. The expected summary below is
    // still built from amount, so callers must pass the code's own figure even then.
    if (!fixed) body["amount"] = toStd(amountText);
    if (!remark.isEmpty()) body["remark"] = toStd(remark);
    // The summary names the payment by its key and by the code it answers.
    const TransferTxExpect expect =
        TransferTxExpect::forRoute(amountText, asset, decimals, {idem, rh}, QStringLiteral("scanpay"), payeeName,
                                   payeeSn, {QStringLiteral("/api/v1/balance/pay")});
    // The guard captures expect by value, so it does not depend on this coroutine's locals
    // wherever stepUp keeps it.
    auto guard = [expect](const std::optional<TxSummary>& tx) { return expect.matches(tx); };
    const auto map = co_await stepUp(QStringLiteral("/balance/pay"), std::move(body), ValidateType::verifyTrading, guard);
    if (!map) co_return std::nullopt;
    co_return BalanceSendResult::fromJson(*map);
}

}  // namespace zk
