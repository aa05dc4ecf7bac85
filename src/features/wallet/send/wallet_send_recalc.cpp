#include "features/wallet/send/wallet_send_recalc.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "core/translator.h"
#include "features/wallet/send/wallet_send_controller.h"

namespace zk {

std::optional<QString> walletAllFee(const WalletPrepared& prepared) {
    if (const auto* sol = dynamic_cast<const SolanaPrepared*>(&prepared)) return sol->feeLamports();
    if (dynamic_cast<const BitcoinPrepared*>(&prepared)) return QStringLiteral("0");
    if (const auto* tron = dynamic_cast<const TronPrepared*>(&prepared)) {
        if (!parseBigInt(tron->feeSun)) return std::nullopt;
        return tron->feeSun;
    }
    if (const auto* evm = dynamic_cast<const EvmPrepared*>(&prepared)) {
        const std::optional<BigInt> cap = parseBigInt(evm->maxFeePerGas);
        if (!cap || evm->gasLimit < 0) return std::nullopt;
        const BigInt fee = BigInt(evm->gasLimit) * ((*cap * 5 + 3) / 4);
        return toQString(fee.str());
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> WalletSendController::recalcAll(WalletSendPlan plan) {
    if (!plan.contract().isEmpty() || confirming().get() || holdsSigned() || amountLocked()) co_return std::nullopt;
    cancelPlan(plan.serial);
    // A fee it cannot read leaves nothing to send rather than a guess.
    const std::optional<QString> fee = plan.prepared ? walletAllFee(*plan.prepared) : std::nullopt;
    const BigInt balance = parseBigInt(plan.nativeBalance).value_or(0);
    const BigInt left = fee ? balance - parseBigInt(*fee).value_or(balance) : BigInt(0);
    const QString text = left > 0 ? amountTrimmed(left, plan.decimals()) : QStringLiteral("0");
    m_form->setAmount(text);
    m_form->setFormError(QString());
    m_form->setNote(zk::tr(left > 0 ? QStringLiteral("wallet_send_recalc_done") : QStringLiteral("wallet_send_all_not_enough")));
    co_return text;
}

}  // namespace zk
