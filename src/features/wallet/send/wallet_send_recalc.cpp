/*
 * Picks how much native coin to hold back by testing which chain's prepared data it was given.
 */
#include "features/wallet/send/wallet_send_recalc.h"

#include "core/json.h"
#include "core/text/big_int.h"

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
        // Adding 3 before dividing by 4 rounds up: a cap of 10 gives 53 / 4 = 13, so 21000 gas
        // keeps back 273000.
        const BigInt fee = BigInt(evm->gasLimit) * ((*cap * 5 + 3) / 4);
        return toQString(fee.str());
    }
    return std::nullopt;
}

}  // namespace zk
