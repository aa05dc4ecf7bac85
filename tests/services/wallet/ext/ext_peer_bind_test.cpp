// The test peer's binding: a sign-in message built from its challenge and
// signed by the wallet's key binds the address; a message signed by another
// key, or a challenge used twice, is refused.
#include "peer/wallet_peer.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_sign.h"
#include "services/wallet/ext/siwe_message.h"

#include <gtest/gtest.h>

namespace zk {
namespace ext_peer_bind_test {

// Produces a wallet's personal_sign answer: EIP-191 digest, recoverable signature, and the
// recovery id in the last byte raised to 27 or 28.
QString sign(const QString& message, const QByteArray& key) {
    QByteArray sig = wallet::secp256k1SignRecoverable(wallet::eip191Digest(message.toUtf8()), key);
    sig[64] = char(27 + sig[64]);
    return QStringLiteral("0x") + QString::fromLatin1(sig.toHex());
}

// Talks to the peer directly, with no flow or service in between, so a failure here points at the
// peer's own checks.
TEST(ExtPeerBindTest, BindChecksTheSignInSignature) {
    peer::WalletPeer wallet;
    const QString sn = QStringLiteral("77");
    const QByteArray key = QByteArray::fromHex("4646464646464646464646464646464646464646464646464646464646464646");
    const QByteArray other = QByteArray::fromHex("0101010101010101010101010101010101010101010101010101010101010101");
    const QString address = wallet::walletEvmAddressOfPublicKey(wallet::secp256k1PublicKey(key, false));
    // Each call fetches a new challenge and builds its message for chain 1. Calling it twice
    // therefore gives two messages with separate challenges.
    const auto messageFor = [&] {
        const Json challenge = wallet.answer(QStringLiteral("/wallet/ext/nonce"), Json{{"net", "mainnet"}}, sn).map["value"];
        return buildSiweMessage(ExtSiweFields::fromNonce(challenge, address, 1));
    };
    // Returns the whole answer, since a success is read from state and a refusal from key.
    const auto bind = [&](const QString& message, const QString& signature) {
        return wallet.answer(QStringLiteral("/wallet/ext/bind"),
                             Json{{"message", toStd(message)}, {"signature", toStd(signature)}, {"source", 1},
                                  {"wallet", "lumen"}, {"net", "mainnet"}},
                             sn).map;
    };
    const QString refused = messageFor();
    // The message names the address of key but is signed by other, so the recovered address does
    // not match.
    EXPECT_EQ(bind(refused, sign(refused, other))["key"], "wallet.siwe_invalid");
    // A fresh message, so this success does not depend on what the refusal did to the first
    // challenge.
    const QString message = messageFor();
    EXPECT_EQ(bind(message, sign(message, key))["state"], 1);
    EXPECT_EQ(wallet.extBinds, 1);
    EXPECT_EQ(bind(message, sign(message, key))["key"], "wallet.challenge_expired") << "a challenge binds once";
    const Json list = wallet.answer(QStringLiteral("/wallet/ext/list"), Json{{"net", "mainnet"}}, sn).map["value"];
    ASSERT_EQ(list.size(), 1u);
    // The peer lists addresses in lower case, so the mixed-case address is lowered before the
    // comparison.
    EXPECT_EQ(QString::fromStdString(list[0]["address"].get<std::string>()), address.toLower());
}

}  // namespace ext_peer_bind_test
}  // namespace zk
