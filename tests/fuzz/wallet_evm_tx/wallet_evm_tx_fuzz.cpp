// Raw EVM transactions as the vault returns them, checked against a request.
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_rlp.h"
#include "fuzz_util.h"

namespace zk::wallet::fuzz_evm {

// The requests the seeds were signed for (tests/platform/wallet_core/wallet_evm_test.cpp).
EvmTransferRequest request(bool token) {
    // One flag picks between a native transfer and a token transfer; the contract is set only for
    // the token. The native case allows 21000 gas at up to 30000000000 wei, so its fee is at most
    // 630000000000000 wei.
    EvmTransferRequest r;
    r.network = QStringLiteral("ethereum");
    r.chainId = token ? 56 : 1;
    r.nonce = token ? 0 : 7;
    r.gasLimit = token ? 65000 : 21000;
    r.maxFeePerGas = token ? QStringLiteral("3000000000") : QStringLiteral("30000000000");
    r.maxPriorityFeePerGas = token ? QStringLiteral("0") : QStringLiteral("1500000000");
    r.from = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
    r.to = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");
    r.amount = token ? QStringLiteral("2500000") : QStringLiteral("1000000000000000000");
    if (token) r.contract = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
    return r;
}

}  // namespace zk::wallet::fuzz_evm

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    using namespace zk::wallet;
    const QString raw = fuzz::textOf(data, size);
    // The same text is held against both requests, and neither call may throw, as no try surrounds
    // them.
    for (const bool token : {false, true}) {
        const std::optional<QString> reason = walletEvmSignedMatches(fuzz_evm::request(token), raw);
        // An accepted text must start with transaction type 02, with either spelling of the hex
        // prefix or with none.
        if (!reason) ZK_FUZZ_CHECK(raw.startsWith(QLatin1String("0x02")) || raw.startsWith(QLatin1String("0X02")) ||
                                   raw.startsWith(QLatin1String("02")));
    }
    // RLP gets the input's bytes directly, not decoded from hex text, so changed bytes reach the
    // parser as they are.
    const QByteArray bytes = fuzz::bytesOf(data, size);
    try {
        const auto [item, end] = rlpDecode(bytes);
        // The end is the offset just past the first item and may fall short of the input's length.
        // For 83 64 6f 67 the item takes four bytes, so end is 4 and raw must equal those four.
        ZK_FUZZ_CHECK(end > 0 && end <= bytes.size());
        ZK_FUZZ_CHECK(item.raw == bytes.left(end));
    } catch (const RlpError&) {
    }
    try {
        WalletSignedTx::checked(QStringLiteral("ethereum"), QStringLiteral("evm"), raw);
    } catch (const WalletFormatError&) {
    }
    return 0;
}
