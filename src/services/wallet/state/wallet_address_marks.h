// The parts of an address, a transaction hash or a safety code that people
// compare by eye: character ranges [start, end) as a flat ascending list
// (start, end, start, end, ...). Addresses mark six characters after the type
// prefix, five in the middle of the body (from 19 characters on) and the last
// five; safety codes mark their first, middle and last digit groups.
#pragma once

#include <QList>
#include <QString>

namespace zk {

// Leading characters that only tell the address type: 2 for "0x" EVM
// addresses, the bech32 human-readable part plus 2 for a one-case bech32
// address, 1 for a Base58Check address whose version fits its first
// character, else 0. Base58 answers are memoised (at most 512 texts).
int walletAddressPrefixLength(const QString& text);
QList<int> walletAddressMarks(const QString& text);
QList<int> walletSafetyCodeMarks(const QString& text);
// 1 when the text decodes to 25 bytes of the first character's version with a good checksum.
int walletBase58CheckPrefix(const QString& text);

}  // namespace zk
