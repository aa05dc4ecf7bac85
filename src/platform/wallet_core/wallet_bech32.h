// Bech32 (BIP-173) and bech32m (BIP-350): the checksummed base-32 texts of
// native segwit addresses.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace zk::wallet {

struct WalletBech32 {
    QString hrp;                // lower case
    std::vector<int> data;      // 5-bit values, without the 6 checksum values
    bool bech32m = false;       // the checksum is bech32m's
};

// The bech32 text of 5-bit values (bech32m when asked); values must be 0..31.
QString walletBech32Encode(const QString& hrp, const std::vector<int>& data, bool bech32m = false);
// None for anything that is not a whole bech32 or bech32m text (at most 90
// characters, printable ASCII, one case, a separator with a part of at least
// one character before it and six checksum characters after it).
std::optional<WalletBech32> walletBech32Decode(QStringView text);

// Regroups values of fromBits bits into groups of toBits bits (BIP-173). With
// padding the last group is filled with zero bits; without, leftover bits must
// be fewer than fromBits and all zero. None when a value does not fit.
std::optional<std::vector<int>> walletConvertBits(const std::vector<int>& values, int fromBits, int toBits, bool pad);

}  // namespace zk::wallet
