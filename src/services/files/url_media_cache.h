// Pictures from public URLs (news and user-content images, shop icons, bank
// logos, token and app icons): a byte-budgeted memory layer in front of a
// plain device-scoped disk partition, one download per URL however many
// callers ask, each bounded by size, time and minimum speed, and only image
// types recognised in the bytes themselves.
#pragma once

#include "core/cache/byte_lru.h"
#include "core/clock.h"
#include "core/media_cache/download_cancel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// The disk layer under the URL caches: the scoped media cache's get of one
// partition (start-up installs it once the media cache runs). get throws when
// the cache itself fails; the URL cache then downloads without it.
class UrlDiskLayer {
public:
    using Fill = std::function<QCoro::Task<FetchResult>(DownloadCancel)>;
    using Validate = std::function<bool(const QByteArray&)>;
    virtual ~UrlDiskLayer() = default;
    virtual QCoro::Task<std::optional<QByteArray>> get(QString partition, QString url, Fill fill, Validate valid,
                                                       DownloadCancel cancel) = 0;
    virtual QCoro::Task<> clear(QString partition) = 0;
};

struct UrlMediaCacheConfig {
    QString partition;
    std::optional<qint64> maxAgeMs;  // the partition's maxAge
    qint64 memoryBytes = 0;
    qint64 maxBytes = 0;
    QSet<QString> accept;
    std::optional<qint64> minRate;  // bytes per second
    std::optional<qint64> missTtlMs;
    bool rememberMisses = true;
};

class UrlMediaCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kHeadTimeoutMs = 15'000;
    static constexpr qint64 kChunkGapMs = 15'000;

    explicit UrlMediaCache(UrlMediaCacheConfig config, TimeSource time = {}, QObject* parent = nullptr);
    ~UrlMediaCache() override;

    // The eight process-wide instances, each made on first use.
    static UrlMediaCache& ugcFull();
    static UrlMediaCache& ugcThumbs();
    static UrlMediaCache& newsFull();
    static UrlMediaCache& newsThumbs();
    static UrlMediaCache& shopIcons();
    static UrlMediaCache& bankLogos();
    static UrlMediaCache& walletIcons();
    static UrlMediaCache& appIcons();
    // Every cache made so far.
    static QList<UrlMediaCache*> all();

    // The disk layer (not owned); none: every load downloads without the disk.
    static void setDiskLayer(UrlDiskLayer* layer);

    QCoro::Task<std::optional<QByteArray>> load(QString url, DownloadCancel cancel, bool persist = true);
    std::optional<QByteArray> memory(const QString& url);
    bool accepts(const QByteArray& bytes) const;
    QCoro::Task<std::optional<QByteArray>> fetch(QString url, DownloadCancel cancel);
    void clearMemory();
    QCoro::Task<> clear();

    // Session hooks: memory-only images go; disk-backed ones stay.
    static void forSession();
    static void forAccount(const QString& account);

    const UrlMediaCacheConfig& config() const { return m_config; }

    static qint64 publicImageDeadlineMs(qint64 bytes, std::optional<qint64> minRate);
    static QCoro::Task<std::optional<QByteArray>> fetchPublicImage(QString url, DownloadCancel cancel, qint64 maxBytes,
                                                                   std::optional<qint64> minRate, QSet<QString> accept,
                                                                   TimeSource time = {});

private:
    struct Flight;
    QCoro::Task<> runFlight(std::shared_ptr<Flight> flight, QString key, QString url, bool persist,
                            std::shared_ptr<Flight> previous);
    QCoro::Task<std::optional<QByteArray>> loadWork(QString url, bool persist, DownloadCancel token);
    QCoro::Task<FetchResult> fetchResult(QString url, DownloadCancel token);
    QCoro::Task<std::optional<QByteArray>> fetchChecked(QString url, DownloadCancel token);
    bool missRemembered(const QString& url);
    void dropMemoryOnly();

    UrlMediaCacheConfig m_config;
    TimeSource m_time;
    ByteLru m_lru;
    QHash<QString, qint64> m_storedAt;
    QHash<QString, std::shared_ptr<Flight>> m_flights;
    QHash<QString, qint64> m_misses;
    QSet<QString> m_memOnly;
    quint64 m_memGen = 0;
    quint64 m_memOnlyGen = 0;
};

}  // namespace zk
