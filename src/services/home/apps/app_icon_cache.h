// Icons of mini-apps: one size-capped URL cache over the device-wide media
// partition "app_icon" (4 MiB in memory, 512 KiB per icon, a day on disk,
// picture types only). Views ask memory first so a cached icon shows in the
// first frame, then load.
#pragma once

#include "core/media_cache/download_cancel.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class AppIconSource;
class UrlMediaCache;

class AppIconCache {
public:
    // icons: the URL caches' "app_icon" cache (UrlMediaCaches::appIcons).
    explicit AppIconCache(UrlMediaCache& icons) : m_icons(icons) {}

    // The icon's bytes from memory, the partition or the network; none for a
    // bad URL, a refused type, a picture too large, a failure or a cancel.
    QCoro::Task<std::optional<QByteArray>> load(QString url, DownloadCancel cancel);
    // The bytes held in memory and younger than a day; no disk or network.
    std::optional<QByteArray> memory(const QString& url);

private:
    UrlMediaCache& m_icons;
};

// The cache over icons as the kit's AppIconSource (the window phase fills the port).
std::unique_ptr<AppIconSource> makeAppIconSource(UrlMediaCache& icons);

}  // namespace zk
