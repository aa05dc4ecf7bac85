// EVM: the EIP-191 digest of a personal message, the signer's address from a
// signature, the check that a signed EIP-1559 (type 2) transaction is exactly
// the requested transfer, and the vault's side: building and signing it (the
// chain id inside, low s).
#pragma once

#include "platform/wallet_core/wallet_requests.h"
#include "platform/wallet_core/wallet_secure.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace zk::wallet {

// Keccak-256 of 0x19, "Ethereum Signed Message:", a line feed, the byte length
// in decimal and the message.
QByteArray eip191Digest(QByteArrayView message);
// The EIP-55 address of a 65-byte uncompressed key (0x04, x, y).
QString walletEvmAddressOfPublicKey(QByteArrayView publicKey);
// The signer's address (EIP-55) of a 32-byte digest and a 65-byte signature,
// or none.
std::optional<QString> recoverEvmAddress(QByteArrayView digest, QByteArrayView signature);

// None when the raw transaction matches the request; otherwise the first
// reason ("hex", "type", "chain_id", "to", "value", "data", "access_list",
// "signature", "signer", an "rlp ..." text, ...). Never throws.
std::optional<QString> walletEvmSignedMatches(const EvmTransferRequest& request, QStringView raw);

// The signed raw transaction ("0x" and hex) with the sender's key. Throws
// WalletException(failed, "request.<key>") for a request it cannot sign and
// "request.from is not this wallet" for another key.
QString walletEvmSignTx(const EvmTransferRequest& request, const SecureBytes& privateKey);

}  // namespace zk::wallet
