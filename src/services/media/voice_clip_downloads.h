// Where the voice clips posts name play from: their bytes, kept in the media
// cache's user-content partition beside the posts' full pictures and
// downloaded there on a miss. The player never opens a path from outside.
#pragma once

#include "core/media_cache/download_cancel.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class UrlDiskLayer;

struct VoiceClipDownloads {
    static constexpr qint64 kMaxBytes = 16LL * 1024 * 1024;
    static constexpr const char* kPartition = "ugc_full";

    // One GET of an address, at most maxBytes of body kept in memory (FileService::fetchUrl).
    std::function<QCoro::Task<FetchResult>(QString url, DownloadCancel cancel, qint64 maxBytes)> fetch;
    // The media cache's partitions; null, or not open yet: every play downloads.
    UrlDiskLayer* disk = nullptr;
};

// The clip's bytes, or none when they cannot be had (failed, empty or too large).
QCoro::Task<std::optional<QByteArray>> voiceClipBytes(VoiceClipDownloads downloads, QString url);

}  // namespace zk
