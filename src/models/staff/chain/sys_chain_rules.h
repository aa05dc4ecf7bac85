// The chain catalogue editors' field checks. Error rules give the translation
// key of the error to show, or none; value parsers give the number to send, or
// none. No input, however long or odd, makes them throw.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace zk {

std::optional<QString> sysChainNetkeyError(const QString& netkey, const QString& family);
std::optional<QString> sysChainNameError(const QString& name);
std::optional<QString> sysChainSymbolError(const QString& symbol);
std::optional<QString> sysChainExplorerError(const QString& url);
std::optional<QString> sysChainCoingeckoError(const QString& id);
std::optional<QString> sysChainHeaderError(const QString& name);
// Not trimmed: a blank at either end is an error, not something to drop.
std::optional<QString> sysChainKeyError(const QString& key);
std::optional<QString> sysChainRemarksError(const QString& remarks);
std::optional<QString> sysChainTokenNameError(const QString& name);
std::optional<QString> sysChainContractError(const QString& address, const QString& family);
// mainnet: plain http is refused; suffixAuth: the provider appends its key, so the URL ends in "/".
std::optional<QString> sysChainUrlError(const QString& url, bool mainnet, bool suffixAuth);
std::optional<QString> sysChainIconError(const QByteArray& bytes);

std::optional<std::int64_t> sysChainSeq(const QString& text);
std::optional<std::int64_t> sysChainDecimals(const QString& text, std::int64_t max = 36);
std::optional<std::int64_t> sysChainChainId(const QString& text);

// "png" or "webp" by the file's magic, else none.
std::optional<QString> sysChainIconExt(const QByteArray& bytes);

// A local, private or reserved destination. Only a help to the administrator:
// the server applies the same list to what it is sent.
bool sysChainHostDenied(const QString& host);

}  // namespace zk
