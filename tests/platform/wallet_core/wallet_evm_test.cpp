/*
 * Tests signing of type 2 EVM transfers and the check that compares a signed transaction with the
 * request it should fulfil. A fixture supplies two keys and two valid requests, one for the native
 * coin and one for a token. Tests sign a request, alter single RLP fields of the result,
 * optionally sign again, and expect walletEvmSignedMatches to name the first mismatch. An empty
 * optional from that check means the transaction matches. Bad requests given to the signer itself
 * raise WalletException instead.
 */
#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_rlp.h"
#include "platform/wallet_core/wallet_sign.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_test_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

namespace zk::wallet {
namespace {

namespace wd = test::wallet_data;

// This address belongs to the fixture's `key`; signing a request from it with `otherKey` is
// refused.
const QString kEvmFrom = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
const QString kEvmTo = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");
// Serves as the token contract, and also as a well-formed address that differs from kEvmTo where a
// test needs a wrong recipient.
const QString kUsdt = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");

class WalletEvmTx : public ::testing::Test {
protected:
    // Declared before the two keys because members are initialised in declaration order and both
    // keys are derived from it.
    SecureBytes seed = walletMnemonicToSeed(wd::kAbandon);
    SecureBytes key = walletSigningKey(seed.view(), u"evm", false, 0);
    // Differs from `key` just in the last derivation argument, so it is a valid signer with
    // another address.
    SecureBytes otherKey = walletSigningKey(seed.view(), u"evm", false, 1);

    // Amounts and fees are decimal strings in the smallest unit: 1000000000000000000 with 18
    // decimals is 1 ETH. With no contract set, the transfer is native and its data field stays
    // empty.
    static EvmTransferRequest native() {
        EvmTransferRequest r;
        r.network = QStringLiteral("ethereum");
        r.chainId = 1;
        r.nonce = 7;
        r.gasLimit = 21000;
        r.maxFeePerGas = QStringLiteral("30000000000");
        r.maxPriorityFeePerGas = QStringLiteral("1500000000");
        r.from = kEvmFrom;
        r.to = kEvmTo;
        r.amount = QStringLiteral("1000000000000000000");
        r.symbol = QStringLiteral("ETH");
        r.decimals = 18;
        return r;
    }

    // Starts from native() and sets a contract, which turns the request into a token transfer.
    // 2500000 with 6 decimals is 2.5 USDT. The zero nonce and zero tip also exercise integer zero,
    // which RLP writes as the empty string 0x80.
    static EvmTransferRequest token() {
        EvmTransferRequest r = native();
        r.network = QStringLiteral("bsc");
        r.chainId = 56;
        r.nonce = 0;
        r.gasLimit = 65000;
        r.maxFeePerGas = QStringLiteral("3000000000");
        r.maxPriorityFeePerGas = QStringLiteral("0");
        r.contract = kUsdt;
        r.amount = QStringLiteral("2500000");
        r.symbol = QStringLiteral("USDT");
        r.decimals = 6;
        return r;
    }

    // The fields of a signed transaction, changed and written out again; `sign` signs them afresh.
    QString edited(const QString& raw, const std::function<void(QList<QByteArray>&)>& change,
                   const SecureBytes* sign = nullptr) const {
        const QByteArray bytes = *hexDecode(raw);
        // Decoding starts at offset 1 to step over the type byte 0x02, which stands outside the
        // RLP list.
        const auto [tx, end] = rlpDecode(bytes, 1);
        QList<QByteArray> fields;
        // The raw form includes the RLP header, so untouched fields are written back byte for byte
        // and a change can plant an encoding that a normal encoder would not produce.
        for (const RlpItem& item : tx.items) fields.append(item.raw);
        change(fields);
        if (sign) {
            // The signed hash covers the type byte and fields 0 to 8, chain id to access list. It
            // is taken after the change, so the new signature fits the altered fields.
            const QByteArray hash = keccak256(QByteArray(1, '\x02') + rlpEncodeList(fields.mid(0, 9)));
            const QByteArray sig = secp256k1SignRecoverable(hash, sign->view());
            // The 65-byte signature holds r in bytes 0 to 31, s in 32 to 63 and the recovery id in
            // byte 64; the transaction wants the id first, then r and s, as integers.
            fields[9] = rlpEncodeUint(static_cast<quint64>(sig[64]));
            fields[10] = rlpEncodeUint(sig.first(32));
            fields[11] = rlpEncodeUint(sig.sliced(32, 32));
        }
        // Without a signer the old signature remains, so a changed field no longer agrees with it.
        return QStringLiteral("0x") + hexEncode(QByteArray(1, '\x02') + rlpEncodeList(fields));
    }
};

TEST_F(WalletEvmTx, IndependentlyMadeVectors) {
    // tests/data/wallet/fixtures/make_evm_vectors.mjs
    EXPECT_EQ(walletEvmSignTx(native(), key),
              QStringLiteral("0x02f87301078459682f008506fc23ac0082520894fb6916095ca1df60bb79ce92ce3ea74c37c5d359880de0b6b3a764000080c080a03a5ccffce7ee05e37ee5829a46be45ccdb9cf3173c0fb09ce4685489dd4eb200a049125e905d762101be9ab62df2d76fb297ab63d023ecccbb39d469f449ba676e"));
    // Token data is 68 bytes (0x44): the selector a9059cbb, then recipient and amount padded to 32
    // bytes each. The amount ends in 2625a0, which is 2500000. Comparing the whole text relies on
    // signing being deterministic.
    EXPECT_EQ(walletEvmSignTx(token(), key),
              QStringLiteral("0x02f8ab38808084b2d05e0082fde894dac17f958d2ee523a2206206994597c13d831ec780b844a9059cbb000000000000000000000000fb6916095ca1df60bb79ce92ce3ea74c37c5d35900000000000000000000000000000000000000000000000000000000002625a0c001a02e9f97ff1decdcc9f168baab0b76b9cf4de5bde88bb957054e6b65b3227eed3ea07d65acc3693423d546748c884daeded9b74db6f12b160afdfb15aab0f621ac22"));
}

TEST_F(WalletEvmTx, SignedTransfersPassTheirCheck) {
    for (const EvmTransferRequest& r : {native(), token()}) {
        const QString raw = walletEvmSignTx(r, key);
        EXPECT_EQ(walletEvmSignedMatches(r, raw), std::nullopt) << r.symbol.toStdString();
        EXPECT_NO_THROW(WalletSignedTx::fromSigner(r.network, r, raw));
    }
    // A recipient in any letter case matches the lower-case destination.
    EvmTransferRequest lower = native();
    lower.to = lower.to.toLower();
    EXPECT_EQ(walletEvmSignedMatches(lower, walletEvmSignTx(native(), key)), std::nullopt);
}

TEST_F(WalletEvmTx, ChangedTransactionsFailWithTheirReason) {
    const EvmTransferRequest r = native();
    const QString raw = walletEvmSignTx(r, key);
    // Compares against the unmodified request, so a reported reason comes from the edited
    // transaction alone.
    const auto reason = [&](const QString& tx) { return walletEvmSignedMatches(r, tx); };
    // A changed byte: of the value, the amount no longer matches; of the signature, the signer no longer recovers.
    const auto valueByte = [](QList<QByteArray>& f) { f[6][3] = static_cast<char>(f[6][3] ^ 1); };
    // Field 6 is 0x88 followed by eight value bytes, so index 3 turns b6 into b7 and keeps the
    // length valid. The signature is stale too, yet the value is what gets reported.
    EXPECT_EQ(reason(edited(raw, valueByte)), QStringLiteral("value"));
    const auto rByte = [](QList<QByteArray>& f) { f[10][5] = static_cast<char>(f[10][5] ^ 1); };
    EXPECT_EQ(reason(edited(raw, rByte)), QStringLiteral("signer"));
    // Signed again, but another amount or recipient.
    const auto otherValue = [](QList<QByteArray>& f) { f[6] = rlpEncodeUint(quint64{2}); };
    // Signing with the right key rules out a stale signature, so these cases show that the field
    // comparison itself refuses the transaction.
    EXPECT_EQ(reason(edited(raw, otherValue, &key)), QStringLiteral("value"));
    const auto otherTo = [](QList<QByteArray>& f) { f[5] = rlpEncodeBytes(*hexDecode(kUsdt)); };
    EXPECT_EQ(reason(edited(raw, otherTo, &key)), QStringLiteral("to"));
    // A native transfer must carry no data, even a single byte.
    const auto withData = [](QList<QByteArray>& f) { f[7] = rlpEncodeBytes("x"); };
    EXPECT_EQ(reason(edited(raw, withData, &key)), QStringLiteral("data"));
    const auto otherChain = [](QList<QByteArray>& f) { f[0] = rlpEncodeUint(quint64{5}); };
    EXPECT_EQ(reason(edited(raw, otherChain, &key)), QStringLiteral("chain_id"));
    const auto otherNonce = [](QList<QByteArray>& f) { f[1] = rlpEncodeUint(quint64{8}); };
    EXPECT_EQ(reason(edited(raw, otherNonce, &key)), QStringLiteral("nonce"));
    // A tip or fee cap below the requested one is refused as well: the fields must equal the
    // request, not merely stay under it.
    const auto otherTip = [](QList<QByteArray>& f) { f[2] = rlpEncodeUint(quint64{1}); };
    EXPECT_EQ(reason(edited(raw, otherTip, &key)), QStringLiteral("max_priority_fee_per_gas"));
    const auto otherCap = [](QList<QByteArray>& f) { f[3] = rlpEncodeUint(quint64{1}); };
    EXPECT_EQ(reason(edited(raw, otherCap, &key)), QStringLiteral("max_fee_per_gas"));
    const auto otherGas = [](QList<QByteArray>& f) { f[4] = rlpEncodeUint(quint64{21001}); };
    EXPECT_EQ(reason(edited(raw, otherGas, &key)), QStringLiteral("gas_limit"));
    // Turns the empty access list, c0, into a list holding one empty list, c1c0.
    const auto accessList = [](QList<QByteArray>& f) { f[8] = rlpEncodeList({rlpEncodeList({})}); };
    EXPECT_EQ(reason(edited(raw, accessList, &key)), QStringLiteral("access_list"));
    // A foreign signer.
    EXPECT_EQ(reason(edited(raw, [](QList<QByteArray>&) {}, &otherKey)), QStringLiteral("signer"));
    // The high-s twin of the signature.
    const auto highS = [](QList<QByteArray>& f) {
        // For a signature (r, s), the pair (r, n - s) with flipped parity recovers the same
        // address. The signer comparison alone would therefore accept it, and a separate low-s
        // rule has to refuse it.
        const auto [s, end] = rlpDecode(f[11]);
        BigInt sv = 0;
        // Reads s with the most significant byte first, eight bits per element; the export below
        // must use the same order.
        boost::multiprecision::import_bits(sv, s.bytes.cbegin(), s.bytes.cend(), 8, true);
        const BigInt n("0xfffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141");
        std::vector<unsigned char> high;
        boost::multiprecision::export_bits(BigInt(n - sv), std::back_inserter(high), 8, true);
        f[11] = rlpEncodeUint(QByteArrayView(reinterpret_cast<const char*>(high.data()), static_cast<qsizetype>(high.size())));
        const auto [y, end2] = rlpDecode(f[9]);
        // Parity 0 decodes to empty bytes, so an empty field becomes 1 and any other becomes 0.
        // Without this flip another address would be recovered.
        f[9] = rlpEncodeUint(static_cast<quint64>(y.bytes.isEmpty() ? 1 : 0));
    };
    EXPECT_EQ(reason(edited(raw, highS)), QStringLiteral("signature"));
    const auto parity2 = [](QList<QByteArray>& f) { f[9] = rlpEncodeUint(quint64{2}); };
    EXPECT_EQ(reason(edited(raw, parity2)), QStringLiteral("y_parity"));
    // A lone 0x00 byte is a valid RLP string but not a valid integer, since zero must be written
    // as 0x80.
    const auto parityByte = [](QList<QByteArray>& f) { f[9] = QByteArray(1, '\0'); };
    EXPECT_EQ(reason(edited(raw, parityByte)), QStringLiteral("rlp int y_parity"));
    // An empty destination is how Ethereum marks contract creation, which a transfer must not be.
    const auto creation = [](QList<QByteArray>& f) { f[5] = rlpEncodeBytes({}); };
    EXPECT_EQ(reason(edited(raw, creation)), QStringLiteral("rlp address to"));
    const auto listField = [](QList<QByteArray>& f) { f[2] = rlpEncodeList({}); };
    EXPECT_EQ(reason(edited(raw, listField)), QStringLiteral("field 2"));
    // Dropping s leaves eleven of the twelve fields.
    const auto eleven = [](QList<QByteArray>& f) { f.removeLast(); };
    EXPECT_EQ(reason(edited(raw, eleven)), QStringLiteral("fields"));
    // Outer forms.
    EXPECT_EQ(reason(raw + QStringLiteral("00")), QStringLiteral("trailing"));
    // Skips four characters, 0x and the two digits of the type, so just the type byte changes.
    EXPECT_EQ(reason(QStringLiteral("0x01") + raw.mid(4)), QStringLiteral("type"));
    // A type byte with nothing after it is refused before any RLP is read.
    EXPECT_EQ(reason(QStringLiteral("0x02")), QStringLiteral("hex"));
    EXPECT_EQ(reason(raw.mid(0, raw.size() - 1)), QStringLiteral("hex"));
    // The header f8 37 announces 55 bytes and 110 zeros supply them, so the length is true. Lists
    // of up to 55 bytes must use the short header, here f7, which makes this long form
    // non-canonical.
    EXPECT_EQ(reason(QStringLiteral("0x02f8") + QStringLiteral("37") + QString(110, QLatin1Char('0'))),
              QStringLiteral("rlp non-canonical length"));
    // Requests that do not match the transaction.
    EvmTransferRequest unprefixed = r;
    unprefixed.to = unprefixed.to.mid(2);
    EXPECT_EQ(walletEvmSignedMatches(unprefixed, raw), QStringLiteral("to"));
    EvmTransferRequest badAmount = r;
    // A request that cannot be parsed yields a reason as well, and no exception leaves the check.
    badAmount.amount = QStringLiteral("one");
    EXPECT_EQ(walletEvmSignedMatches(badAmount, raw), QStringLiteral("decode"));
}

TEST_F(WalletEvmTx, TokenTransferRules) {
    const EvmTransferRequest r = token();
    const QString raw = walletEvmSignTx(r, key);
    const auto reason = [&](const QString& tx) { return walletEvmSignedMatches(r, tx); };
    // A token transfer moves its amount through the call data, so the native value has to be zero.
    const auto withValue = [](QList<QByteArray>& f) { f[6] = rlpEncodeUint(quint64{1}); };
    EXPECT_EQ(reason(edited(raw, withValue, &key)), QStringLiteral("value"));
    const auto otherContract = [](QList<QByteArray>& f) { f[5] = rlpEncodeBytes(*hexDecode(kEvmTo)); };
    // In a token transfer field 5 holds the contract, hence the reason differs from the native
    // case.
    EXPECT_EQ(reason(edited(raw, otherContract, &key)), QStringLiteral("contract"));
    const auto paddedDifferently = [](QList<QByteArray>& f) {
        const auto [d, end] = rlpDecode(f[7]);
        QByteArray data = d.bytes;
        // One extra zero byte makes 69 bytes; the selector, recipient and amount are unchanged,
        // yet the data must match exactly.
        data.append('\0');
        f[7] = rlpEncodeBytes(data);
    };
    EXPECT_EQ(reason(edited(raw, paddedDifferently, &key)), QStringLiteral("data"));
    EvmTransferRequest otherRecipient = r;
    // The token recipient sits inside the call data, so a different one shows up as a data
    // mismatch.
    otherRecipient.to = kUsdt;
    EXPECT_EQ(walletEvmSignedMatches(otherRecipient, raw), QStringLiteral("data"));
    EvmTransferRequest shortRecipient = r;
    shortRecipient.to = QStringLiteral("0x1234");
    EXPECT_EQ(walletEvmSignedMatches(shortRecipient, raw), QStringLiteral("request.to"));
}

TEST_F(WalletEvmTx, TheVaultRefusesRequestsItCannotSign) {
    try {
        walletEvmSignTx(native(), otherKey);
        ADD_FAILURE();
    } catch (const WalletException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("request.from is not this wallet"));
    }
    // Each case spoils one field of a valid request, so the message must name that field. The fee
    // of 79 nines is well-formed but too large: the highest 256-bit number has 78 digits.
    const struct {
        std::function<void(EvmTransferRequest&)> change;
        const char* detail;
    } cases[] = {
        {[](EvmTransferRequest& r) { r.chainId = 0; }, "request.chain_id"},
        {[](EvmTransferRequest& r) { r.amount = QStringLiteral("-1"); }, "request.amount"},
        {[](EvmTransferRequest& r) { r.to = QStringLiteral("0x12"); }, "request.to"},
        {[](EvmTransferRequest& r) { r.contract = QStringLiteral("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t"); }, "request.contract"},
        {[](EvmTransferRequest& r) { r.maxFeePerGas = QString(79, QLatin1Char('9')); }, "request.max_fee_per_gas"},
        {[](EvmTransferRequest& r) { r.network.clear(); }, "request.network"},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps one change from leaking into the next.
        EvmTransferRequest r = native();
        c.change(r);
        try {
            walletEvmSignTx(r, key);
            ADD_FAILURE() << c.detail;
        } catch (const WalletException& e) {
            EXPECT_EQ(e.message(), QLatin1String(c.detail));
        }
    }
}

}  // namespace
}  // namespace zk::wallet
