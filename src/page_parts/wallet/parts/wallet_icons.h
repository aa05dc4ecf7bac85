// How a coin, token or network icon is chosen: a remote icon under the
// configuration's icon base, else one of our built-in pictures of a
// well-known symbol, else a drawn initial in a tone fixed by the symbol. An
// unreviewed token never borrows a picture.
#pragma once

#include <QString>

#include <optional>

namespace zk {

// "assets/crypto/<code>.svg" for the 34 codes we carry; none for any other symbol.
std::optional<QString> cryptoIconAsset(const QString& symbol);
// The built-in code of a network: by EVM chain id, Tron by family, then key and name aliases.
std::optional<QString> chainIconCode(qint64 chainId, const QString& family, const QString& key, const QString& name);
// The first letter or digit, upper-cased; "?" without one.
QString cryptoInitial(const QString& symbol);
// FNV-1a over the trimmed, upper-cased symbol, modulo count.
int cryptoToneIndex(const QString& symbol, int count);
// url when it is a png or webp file under base on base's https origin; else empty.
QString walletIconUrl(const QString& url, const QString& base);

struct WalletIconChoice {
    std::optional<QString> asset;  // the built-in picture
    QString remoteUrl;             // empty: none
};
// What an icon shows: nothing borrowed for an unreviewed token.
WalletIconChoice walletIconChoice(const QString& symbol, bool unreviewed, const QString& iconUrl);

}  // namespace zk
