// The local wallet's login proof: the message it signs, the digest the vault
// signs, the checksummed (EIP-55) address and the proof JSON text.
#pragma once

#include "services/account/step_up/wallet_ports.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk::wallet_proof {

QByteArray keccak256(const QByteArray& data);

// The EIP-55 form of "0x" and 40 hex digits. All lower-case or all upper-case
// hex is written in its checksum form; mixed case must already be it. None
// for anything else.
std::optional<QString> checksumAddress(const QString& address);

// True for 32 lower-case hex digits.
bool validNonce(const QString& nonce);

// The signed text: product line, chain, the checksummed address and the nonce.
QString loginMessage(const QString& checksummed, const QString& nonce);
// Keccak-256 of 0x19, "Zem Ko Wallet Login:\n", the message's UTF-8 byte
// length in decimal and its UTF-8 bytes.
QByteArray loginDigest(const QString& message);
// {"kind": "proof", "address", "signature": "0x" + lower-case hex, "source": 1, "wallet": ""}.
QString proofJson(const QString& checksummed, const QString& signatureHex);

// Signs the login of the vault account sn with its EVM key. Throws
// WalletArgumentError for a bad nonce or address, WalletException from the
// vault, and WalletException(failed, "signature") for a signature that is not
// 65 bytes of hex.
QCoro::Task<QString> localSign(WalletVault& vault, QString sn, QString address, QString nonce, WalletUnlock unlock);

}  // namespace zk::wallet_proof
