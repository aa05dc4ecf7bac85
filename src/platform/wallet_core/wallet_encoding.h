// The encodings the wallet's address checks and chain codecs share: lower-case
// hex and its strict reading, base58 in the Bitcoin alphabet and base58check
// (Tron and legacy Bitcoin addresses, Solana keys, extended keys), and the
// EIP-55 checksum form of EVM addresses.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace zk::wallet {

// Two lower-case digits a byte, no prefix.
QString hexEncode(QByteArrayView bytes);
// An optional "0x" or "0X", then an even number of hex digits of either case
// (none gives empty bytes); none for anything else.
std::optional<QByteArray> hexDecode(QStringView text);

// One "1" per leading zero byte, then the base-58 digits of the number.
QString base58Encode(QByteArrayView bytes);
// None when a character is outside the alphabet; one zero byte per leading "1".
std::optional<QByteArray> base58Decode(QStringView text);
// The payload followed by the first 4 bytes of its double SHA-256.
QString base58CheckEncode(QByteArrayView payload);
// The payload of a base58check text; none for a bad character, fewer than 4
// bytes or a checksum that does not match.
std::optional<QByteArray> base58CheckDecode(QStringView text);

// True for "0x" (lower case) and 40 hex digits of either case.
bool isEvmAddressText(QStringView text);
// The EIP-55 form of a "0x" address; throws ArgumentError ("address") for
// anything that is not "0x" and 40 hex digits.
QString eip55(QStringView address);
// "0x" and the EIP-55 form of 20 address bytes; throws ArgumentError ("bytes") otherwise.
QString walletEip55(QByteArrayView bytes20);

}  // namespace zk::wallet
