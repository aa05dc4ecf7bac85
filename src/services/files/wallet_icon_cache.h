// Remote icons of coins and tokens: the "wallet_icon" URL cache (device-wide,
// a day on disk, 2 MiB in memory, at most 512 KiB per icon, PNG and WebP by
// their bytes, a failed address remembered). Rows ask memory first so a
// rebuild never fetches; one download per address however many rows load it.
#pragma once

#include "widgets/wallet_icon_source.h"

namespace zk {

class UrlMediaCache;

class WalletIconCache : public WalletIconSource {
public:
    // icons: the URL caches' "wallet_icon" cache (UrlMediaCaches::walletIcons).
    explicit WalletIconCache(UrlMediaCache& icons) : m_icons(icons) {}

    // Only https addresses are fetched; the icon base check is the caller's.
    std::optional<QByteArray> memory(const QString& url) override;
    QCoro::Task<std::optional<QByteArray>> load(QString url, DownloadCancel cancel) override;

private:
    UrlMediaCache& m_icons;
};

}  // namespace zk
