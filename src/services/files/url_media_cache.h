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
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QThreadPool;

namespace zk {

class NetHooks;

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

class UrlMediaCaches;

class UrlMediaCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kHeadTimeoutMs = 15'000;
    static constexpr qint64 kChunkGapMs = 15'000;

    // set: the caches it belongs to (their disk layer and session hooks); null:
    // a cache of its own, without the disk.
    explicit UrlMediaCache(UrlMediaCacheConfig config, TimeSource time = {}, UrlMediaCaches* set = nullptr,
                           QObject* parent = nullptr);
    ~UrlMediaCache() override;

    QCoro::Task<std::optional<QByteArray>> load(QString url, DownloadCancel cancel, bool persist = true);
    std::optional<QByteArray> memory(const QString& url);
    // Pictures decoded from this cache's bytes, by address and cap, kept within
    // the memory layer's budget: a picture made again is not decoded again.
    // A null image when none is kept; the memory's clearing drops them too.
    QImage decoded(const QString& url, int cap) const;
    void keepDecoded(const QString& url, int cap, const QImage& image);
    // The same for any picture made from the bytes (a tile scaled and rounded for
    // its cell), by a name of the way it was made.
    QImage decoded(const QString& url, const QString& made) const;
    void keepDecoded(const QString& url, const QString& made, const QImage& image);
    bool accepts(const QByteArray& bytes) const;
    QCoro::Task<std::optional<QByteArray>> fetch(QString url, DownloadCancel cancel);
    void clearMemory();
    QCoro::Task<> clear();

    const UrlMediaCacheConfig& config() const { return m_config; }

    static qint64 publicImageDeadlineMs(qint64 bytes, std::optional<qint64> minRate);
    // client: the HTTP client to ask through; null: a plain one for this download.
    static QCoro::Task<std::optional<QByteArray>> fetchPublicImage(QString url, DownloadCancel cancel, qint64 maxBytes,
                                                                   std::optional<qint64> minRate, QSet<QString> accept,
                                                                   TimeSource time = {},
                                                                   QNetworkAccessManager* client = nullptr);

private:
    friend class UrlMediaCaches;
    struct Flight;
    QCoro::Task<> runFlight(std::shared_ptr<Flight> flight, QString key, QString url, bool persist,
                            std::shared_ptr<Flight> previous);
    QCoro::Task<std::optional<QByteArray>> loadWork(QString url, bool persist, DownloadCancel token);
    QCoro::Task<FetchResult> fetchResult(QString url, DownloadCancel token);
    QCoro::Task<std::optional<QByteArray>> fetchChecked(QString url, DownloadCancel token);
    bool missRemembered(const QString& url);
    void dropMemoryOnly();
    UrlDiskLayer* disk() const;
    QNetworkAccessManager* client();

    UrlMediaCacheConfig m_config;
    TimeSource m_time;
    QPointer<UrlMediaCaches> m_set;
    ByteLru m_lru;
    QCache<QString, QImage> m_decoded;  // cost: kibibytes
    QHash<QString, qint64> m_storedAt;
    QHash<QString, std::shared_ptr<Flight>> m_flights;
    QHash<QString, qint64> m_misses;
    QSet<QString> m_memOnly;
    quint64 m_memGen = 0;
    quint64 m_memOnlyGen = 0;
    QNetworkAccessManager* m_client = nullptr;  // without a set: its own, made on first use
};

// The app's URL caches: the eight shared ones (each made on first use), every
// cache made over this set, the disk layer under them and the account the
// session hooks saw last. Start-up makes one and hands it to what loads pictures.
class UrlMediaCaches : public QObject {
    Q_OBJECT
public:
    // disk: not owned; null: every load downloads without the disk.
    // net: where downloads make their HTTP clients (pinning applies); null: plain ones.
    explicit UrlMediaCaches(UrlDiskLayer* disk = nullptr, TimeSource time = {}, NetHooks* net = nullptr,
                            QObject* parent = nullptr);
    ~UrlMediaCaches() override;

    UrlMediaCache& ugcFull();
    UrlMediaCache& ugcThumbs();
    UrlMediaCache& newsFull();
    UrlMediaCache& newsThumbs();
    UrlMediaCache& shopIcons();
    UrlMediaCache& bankLogos();
    UrlMediaCache& walletIcons();
    UrlMediaCache& appIcons();
    // Every cache made over this set so far.
    QList<UrlMediaCache*> all() const { return m_all; }

    UrlDiskLayer* disk() const { return m_disk; }
    NetHooks* net() const { return m_net; }
    // The one HTTP client of every download over this set, on the set's thread
    // (made through the hooks on first use): connections are reused and a
    // picture does not pay for a client of its own.
    QNetworkAccessManager* client();
    // The threads pictures from these caches are decoded and scaled on: not the
    // shared pool, which the painter splits tall fills over and waits for.
    QThreadPool* decoders();

    // Session hooks: memory-only images go; disk-backed ones stay.
    void forSession();
    void forAccount(const QString& account);

private:
    friend class UrlMediaCache;
    UrlMediaCache& shared(int slot, const UrlMediaCacheConfig& config);

    UrlDiskLayer* m_disk;
    TimeSource m_time;
    NetHooks* m_net;
    QNetworkAccessManager* m_client = nullptr;
    std::unique_ptr<QThreadPool> m_decoders;
    QList<UrlMediaCache*> m_all;
    std::array<std::unique_ptr<UrlMediaCache>, 8> m_shared;
    QString m_account;
};

}  // namespace zk
