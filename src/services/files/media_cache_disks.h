// The scoped media cache's partitions as the disk layers of the URL caches and
// the avatar cache. Both look the partition up among the installed store's
// partitions on every call, so they work once start-up has opened the local
// database and do without the disk before that.
#pragma once

#include "services/files/avatar_cache.h"
#include "services/files/url_media_cache.h"

#include <memory>

namespace zk {

class MediaCache;

// The partition's cache; throws std::runtime_error when the media cache is not
// installed yet or has no partition of that name.
std::shared_ptr<MediaCache> mediaCacheOfPartition(const QString& name);

class MediaCacheUrlDisk : public UrlDiskLayer {
public:
    QCoro::Task<std::optional<QByteArray>> get(QString partition, QString url, Fill fill, Validate valid,
                                               DownloadCancel cancel) override;
    QCoro::Task<> clear(QString partition) override;
};

// The account-scoped "avatar" partition.
class MediaCacheAvatarDisk : public AvatarDisk {
public:
    static constexpr const char* kPartition = "avatar";

    QCoro::Task<bool> ready(QString account) override;
    QCoro::Task<std::optional<QByteArray>> read(QString fileKey, QString account, Validate valid) override;
    QCoro::Task<> write(QString fileKey, QByteArray bytes, QString account) override;
    QCoro::Task<> remove(QString fileKey, QString account) override;
    QCoro::Task<> removeScope(QString account) override;
};

}  // namespace zk
