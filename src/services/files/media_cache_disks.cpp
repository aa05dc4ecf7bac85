/*
 * Adapts the partitions of the media cache to two disk interfaces, one keyed by URL and one by
 * avatar file key. Each call looks its partition up again through mediaCacheOfPartition, so no
 * cache is held between calls and a missing store surfaces as an exception from the awaited task.
 * Reads hand the cache's get a validator and a fetch callback: the URL side wraps the caller's
 * fill, the avatar side passes one that reports failure without any traffic. A result other than
 * ok with bytes becomes nullopt.
 */
#include "services/files/media_cache_disks.h"

#include "core/media_cache/media_cache.h"

#include <stdexcept>

namespace zk {

namespace media_cache_disks_detail {

QCoro::Task<std::any> judge(std::function<bool(const QByteArray&)> valid, QByteArray bytes) {
    // An empty answer tells the cache the stored bytes are corrupt, so it drops them.
    co_return valid&& valid(bytes) ? std::any(true) : std::any();
}

MediaValidator validatorOf(std::function<bool(const QByteArray&)> valid) {
    // Each check copies valid and the bytes into its own judge coroutine, so a check that suspends
    // does not depend on this lambda or its argument staying alive.
    return [valid = std::move(valid)](const QByteArray& bytes) { return judge(valid, bytes); };
}

// The avatar cache reads stored copies only; a miss never downloads.
QCoro::Task<FetchResult> noDownload(MediaFetchArgs) {
    co_return FetchResult::of(FetchStatus::network);
}

}  // namespace media_cache_disks_detail

std::shared_ptr<MediaCache> mediaCacheOfPartition(const QString& name) {
    if (!MediaCaches::installed()) throw std::runtime_error("media cache not installed");
    const QList<MediaCachePartition> partitions = MediaCaches::port().partitions();
    for (const MediaCachePartition& p : partitions)
        if (p.name == name) return MediaCaches::of(p);
    throw std::runtime_error("no media partition " + name.toStdString());
}

QCoro::Task<std::optional<QByteArray>> MediaCacheUrlDisk::get(QString partition, QString url, Fill fill, Validate valid,
                                                              DownloadCancel cancel) {
    std::shared_ptr<MediaCache> cache = mediaCacheOfPartition(partition);
    // The fill runs with the token the cache hands to the fetch; the caller's own token goes into
    // the options below.
    MediaFetch fetch = [fill = std::move(fill)](MediaFetchArgs args) { return fill(std::move(args.cancel)); };
    MediaGetOptions options;
    options.cancel = std::move(cancel);
    options.validate = media_cache_disks_detail::validatorOf(std::move(valid));
    MediaGetResult result = co_await cache->get(std::move(url), std::move(fetch), std::move(options));
    if (result.state != MediaGetState::ok || !result.bytes) co_return std::nullopt;
    co_return std::move(result.bytes);
}

QCoro::Task<> MediaCacheUrlDisk::clear(QString partition) {
    std::shared_ptr<MediaCache> cache = mediaCacheOfPartition(partition);
    co_await cache->clear();
}

QCoro::Task<bool> MediaCacheAvatarDisk::ready(QString account) {
    std::shared_ptr<MediaCache> cache = mediaCacheOfPartition(QString::fromLatin1(kPartition));
    co_return co_await cache->ready(std::move(account));
}

QCoro::Task<std::optional<QByteArray>> MediaCacheAvatarDisk::read(QString fileKey, QString account, Validate valid) {
    std::shared_ptr<MediaCache> cache = mediaCacheOfPartition(QString::fromLatin1(kPartition));
    MediaGetOptions options;
    // The account goes in as sn, the same value that write, remove and removeScope pass, so that a
    // read looks in the scope the bytes were stored under.
    options.sn = std::move(account);
    options.validate = media_cache_disks_detail::validatorOf(std::move(valid));
    MediaFetch fetch = &media_cache_disks_detail::noDownload;
    MediaGetResult result = co_await cache->get(std::move(fileKey), std::move(fetch), std::move(options));
    if (result.state != MediaGetState::ok || !result.bytes) co_return std::nullopt;
    co_return std::move(result.bytes);
}

QCoro::Task<> MediaCacheAvatarDisk::write(QString fileKey, QByteArray bytes, QString account) {
    std::shared_ptr<MediaCache> cache = mediaCacheOfPartition(QString::fromLatin1(kPartition));
    co_await cache->put(std::move(fileKey), std::move(bytes), std::move(account));
}

QCoro::Task<> MediaCacheAvatarDisk::remove(QString fileKey, QString account) {
    std::shared_ptr<MediaCache> cache = mediaCacheOfPartition(QString::fromLatin1(kPartition));
    QStringList keys;
    keys.append(std::move(fileKey));
    auto removal = cache->remove(std::move(keys), std::move(account), std::nullopt, {});
    co_await removal;
}

QCoro::Task<> MediaCacheAvatarDisk::removeScope(QString account) {
    std::shared_ptr<MediaCache> cache = mediaCacheOfPartition(QString::fromLatin1(kPartition));
    co_await cache->removeScope(std::move(account));
}

}  // namespace zk
