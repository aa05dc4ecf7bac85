// The request the vault is handed is the prepared request exactly: texts whole
// (a leading U+FEFF of a token's symbol too) and integers past 2^53 exact.
#include "features/wallet/send/wallet_send_rules.h"

#include "models/wallet/common/wallet_prepared.h"

#include <gtest/gtest.h>

#include <variant>

namespace zk {
namespace wallet_send_rules_test {

TEST(WalletSendRequestOf, TheVaultsRequestKeepsEveryTextAndNumberAsPrepared) {
    const QString bom = QString(QChar(0xFEFF));
    EvmPrepared prepared;
    prepared.chainId = 1;
    prepared.nonce = 9007199254740993;  // 2^53 + 1: a double cannot hold it
    prepared.gasLimit = 65000;
    prepared.maxFeePerGas = QStringLiteral("30000000000");
    prepared.maxPriorityFeePerGas = QStringLiteral("1000000000");
    WalletTransferDraft draft;
    draft.network = QStringLiteral("eth");
    draft.from = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
    draft.to = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");
    draft.contract = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
    draft.amount = QStringLiteral("1000000");
    draft.decimals = 6;
    for (const QString& symbol : {bom + QStringLiteral("USDT"), QStringLiteral("USD") + bom, bom + bom}) {
        draft.symbol = symbol;
        const wallet::WalletSignRequest request = walletSendRequestOf(prepared, draft);
        const auto* evm = std::get_if<wallet::EvmTransferRequest>(&request);
        ASSERT_NE(evm, nullptr);
        EXPECT_EQ(evm->symbol, symbol) << evm->symbol.size();
        EXPECT_EQ(evm->nonce, 9007199254740993);
        EXPECT_EQ(evm->to, draft.to);
        EXPECT_EQ(evm->contract, draft.contract);
    }
}

}  // namespace wallet_send_rules_test
}  // namespace zk
