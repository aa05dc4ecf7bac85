/*
 * Serves pictures by URL from memory, then from a disk layer, then over HTTP. load lets callers of
 * the same URL share one Flight; runFlight drives it and loadWork does the work, either through
 * the disk layer, whose fill calls back into fetchResult, or by fetching directly. Generation
 * counters taken when the work starts keep late results out of memory that was cleared meanwhile.
 * UrlMediaCaches creates the shared caches on demand, lends them its disk layer and network
 * client, and drops their memory-only entries when the session or account changes.
 */
#include "services/files/url_media_cache.h"

#include "core/async_util.h"
#include "core/net_hooks.h"
#include "core/waker.h"
#include "platform/image/img_fmt.h"
#include "services/files/file_service.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <limits>

namespace zk {

namespace url_media_cache_detail {

constexpr qint64 kMiB = 1024 * 1024;

// A null reply means it was deleted during a wait, for instance along with its network client.
// Test this first in a condition, before dereferencing reply.
bool stoppedNow(bool overall, bool gap, const DownloadCancel& cancel, const QPointer<QNetworkReply>& reply) {
    return overall || gap || cancel.isCancelled() || !reply;
}

// A gap of ms without data sets *gap and wakes the reader.
std::unique_ptr<OneShotTimer> gapTimer(const TimeSource& time, qint64 ms, bool* gap, std::shared_ptr<Waker> wake) {
    // gap points into the waiting coroutine's frame, so the timer must be destroyed before that
    // frame ends. The waker is shared and may outlive it.
    return time.oneShot(ms, [gap, wake] {
        *gap = true;
        wake->notify();
    });
}

QCoro::Task<FetchResult> cancelledFetch() { co_return FetchResult::of(FetchStatus::cancelled); }

const QSet<QString> kPictures = {"image/jpeg", "image/png", "image/webp", "image/gif"};
const QSet<QString> kIcons = {"image/png", "image/jpeg", "image/webp"};

// Pictures do not go stale by age, get a deadline that grows with their size through the minimum
// rate, and have no remembered misses.
UrlMediaCacheConfig picture(const char* partition, qint64 memoryBytes) {
    return {partition, std::nullopt, memoryBytes, 20 * kMiB, kPictures, 51'200, std::nullopt, false};
}

// Icons go stale in memory after 86,400,000 ms, one day. Without a minimum rate their download
// gets the flat 15 seconds. Misses are remembered for missTtlMs, or until clearMemory when that is
// nullopt.
UrlMediaCacheConfig icon(const char* partition, qint64 memoryBytes, qint64 maxBytes, QSet<QString> accept,
                         std::optional<qint64> missTtlMs) {
    return {partition, 86'400'000, memoryBytes, maxBytes, std::move(accept), std::nullopt, missTtlMs, true};
}

}  // namespace url_media_cache_detail

// Shared by runFlight and the waiting callers, so the value stays readable after the flight has
// left m_flights. refs counts the callers still waiting.
struct UrlMediaCache::Flight {
    DownloadCancel token;
    int refs = 0;
    bool settled = false;
    std::optional<QByteArray> value;
    FlightSignal done;
};

// m_lru is sized from m_config because the parameter has been moved from, so m_config has to be
// initialised before it.
UrlMediaCache::UrlMediaCache(UrlMediaCacheConfig config, TimeSource time, UrlMediaCaches* set, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_time(std::move(time)), m_set(set), m_lru(m_config.memoryBytes) {
    // Decoded images are budgeted in KiB to fit the int cost: 24 MiB of memoryBytes becomes
    // 24,576.
    m_decoded.setMaxCost(int(std::clamp<qint64>(m_config.memoryBytes / 1024, 0, std::numeric_limits<int>::max())));
    if (set) set->m_all.append(this);
}

namespace url_media_cache_detail {
QString decodedKey(const QString& url, const QString& made) { return made + QLatin1Char('|') + url; }
}  // namespace url_media_cache_detail

QImage UrlMediaCache::decoded(const QString& url, int cap) const { return decoded(url, QString::number(cap)); }

void UrlMediaCache::keepDecoded(const QString& url, int cap, const QImage& image) {
    keepDecoded(url, QString::number(cap), image);
}

QImage UrlMediaCache::decoded(const QString& url, const QString& made) const {
    const QImage* kept = m_decoded.object(url_media_cache_detail::decodedKey(url, made));
    return kept ? *kept : QImage();
}

void UrlMediaCache::keepDecoded(const QString& url, const QString& made, const QImage& image) {
    // An image is kept only while its bytes are in memory, so a decode that ends after a clear
    // does not bring the picture back.
    if (image.isNull() || !m_lru.containsKey(url)) return;
    // The cache takes ownership of the new image. The cost is in KiB and at least 1, so tiny
    // images count too: 40,000 bytes cost 39.
    m_decoded.insert(url_media_cache_detail::decodedKey(url, made), new QImage(image),
                     std::max(1, int(image.sizeInBytes() / 1024)));
}

UrlMediaCache::~UrlMediaCache() {
    if (m_set) m_set->m_all.removeAll(this);
}

UrlDiskLayer* UrlMediaCache::disk() const { return m_set ? m_set->disk() : nullptr; }

QNetworkAccessManager* UrlMediaCache::client() {
    if (m_set) return m_set->client();
    if (!m_client) m_client = NetHooks::clientOf(nullptr, this);
    return m_client;
}

UrlMediaCaches::UrlMediaCaches(UrlDiskLayer* disk, TimeSource time, NetHooks* net, QObject* parent)
    : QObject(parent), m_disk(disk), m_time(std::move(time)), m_net(net) {}

QNetworkAccessManager* UrlMediaCaches::client() {
    if (!m_client) m_client = NetHooks::clientOf(m_net, this);
    return m_client;
}

QThreadPool* UrlMediaCaches::decoders() {
    if (!m_decoders) {
        m_decoders = std::make_unique<QThreadPool>();
        m_decoders->setObjectName(QStringLiteral("picture decoders"));
        // A quarter of the ideal thread count, kept between 1 and 4: 2 threads give 1, 8 give 2,
        // 32 give 4.
        m_decoders->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 4, 1, 4));
    }
    return m_decoders.get();
}

UrlMediaCaches::~UrlMediaCaches() {
    // The shared caches go first; their destructors find no entry to leave.
    m_all.clear();
    for (auto& c : m_shared) {
        if (c) c->m_set = nullptr;
        c.reset();
    }
}

// The config matters only on the first call for a slot. Each accessor needs a slot number of its
// own, or it would get the cache that another one configured.
UrlMediaCache& UrlMediaCaches::shared(int slot, const UrlMediaCacheConfig& config) {
    std::unique_ptr<UrlMediaCache>& c = m_shared.at(size_t(slot));
    if (!c) c = std::make_unique<UrlMediaCache>(config, m_time, this);
    return *c;
}

UrlMediaCache& UrlMediaCaches::ugcFull() {
    using namespace url_media_cache_detail;
    return shared(0, picture("ugc_full", 48 * kMiB));
}
UrlMediaCache& UrlMediaCaches::ugcThumbs() {
    using namespace url_media_cache_detail;
    return shared(1, picture("ugc", 24 * kMiB));
}
UrlMediaCache& UrlMediaCaches::newsFull() {
    using namespace url_media_cache_detail;
    return shared(2, picture("news_full", 48 * kMiB));
}
UrlMediaCache& UrlMediaCaches::newsThumbs() {
    using namespace url_media_cache_detail;
    return shared(3, picture("news", 24 * kMiB));
}
UrlMediaCache& UrlMediaCaches::shopIcons() {
    using namespace url_media_cache_detail;
    return shared(4, icon("shop_icon", 4 * kMiB, kMiB, kIcons, 300'000));
}
UrlMediaCache& UrlMediaCaches::bankLogos() {
    using namespace url_media_cache_detail;
    return shared(5, icon("bank_logo", 2 * kMiB, 512 * 1024, kIcons, 300'000));
}
UrlMediaCache& UrlMediaCaches::walletIcons() {
    using namespace url_media_cache_detail;
    return shared(6, icon("wallet_icon", 2 * kMiB, 512 * 1024, {"image/png", "image/webp"}, std::nullopt));
}
UrlMediaCache& UrlMediaCaches::appIcons() {
    using namespace url_media_cache_detail;
    return shared(7, icon("app_icon", 4 * kMiB, 512 * 1024,
                          {"image/png", "image/jpeg", "image/webp", "image/gif", "image/x-icon",
                           "image/vnd.microsoft.icon"},
                          std::nullopt));
}

void UrlMediaCaches::forSession() {
    // Forgetting the account makes the next forAccount drop memory again, even when the same
    // account returns.
    m_account.clear();
    for (UrlMediaCache* c : std::as_const(m_all)) c->dropMemoryOnly();
}

void UrlMediaCaches::forAccount(const QString& account) {
    // Repeated calls for the current account must not throw away its memory-only pictures.
    if (account == m_account) return;
    m_account = account;
    for (UrlMediaCache* c : std::as_const(m_all)) c->dropMemoryOnly();
}

// 15 seconds plus the transfer time at the minimum rate, rounded up to whole seconds. 20 MiB at
// 51,200 bytes per second is 409.6, so 410 seconds, which makes 425,000 ms.
qint64 UrlMediaCache::publicImageDeadlineMs(qint64 bytes, std::optional<qint64> minRate) {
    if (!minRate || *minRate < 1) return 15'000;
    return 15'000 + ((bytes + *minRate - 1) / *minRate) * 1000;
}

std::optional<QByteArray> UrlMediaCache::memory(const QString& url) {
    if (url.isEmpty()) return std::nullopt;
    std::optional<QByteArray> bytes = m_lru.get(url);
    if (!bytes) {
        // The LRU evicts by itself without telling m_storedAt, so a leftover time stamp is removed
        // here.
        m_storedAt.remove(url);
        return std::nullopt;
    }
    if (!m_config.maxAgeMs) return bytes;
    const auto at = m_storedAt.constFind(url);
    // A copy exactly maxAgeMs old still counts as fresh. One without a time stamp is treated as
    // stale and dropped.
    if (at != m_storedAt.constEnd() && m_time.clock->nowMs() - at.value() <= *m_config.maxAgeMs) return bytes;
    m_lru.remove(url);
    m_storedAt.remove(url);
    return std::nullopt;
}

bool UrlMediaCache::accepts(const QByteArray& bytes) const {
    // Judged by the bytes themselves, not by a declared content type.
    const auto type = sniffImageType(bytes);
    return type && m_config.accept.contains(*type);
}

bool UrlMediaCache::missRemembered(const QString& url) {
    const auto it = m_misses.constFind(url);
    if (it == m_misses.constEnd()) return false;
    if (!m_config.missTtlMs) return true;
    // With a limit of 300,000 ms the miss still holds at 299,999 and is forgotten at 300,000.
    if (m_time.clock->nowMs() - it.value() >= *m_config.missTtlMs) {
        m_misses.remove(url);
        return false;
    }
    return true;
}

QCoro::Task<std::optional<QByteArray>> UrlMediaCache::load(QString url, DownloadCancel cancel, bool persist) {
    if (url.isEmpty() || missRemembered(url) || cancel.isCancelled()) co_return std::nullopt;
    if (std::optional<QByteArray> held = memory(url)) co_return held;
    // Persisted and memory-only loads of one URL do not join each other. The "m|" prefix is also
    // how dropMemoryOnly finds its flights.
    const QString key = (persist ? QStringLiteral("d|") : QStringLiteral("m|")) + url;
    std::shared_ptr<Flight> flight = m_flights.value(key);
    // A cancelled flight will deliver nothing, so a new caller starts a fresh one, which first
    // waits for the old one to end.
    if (!flight || flight->token.isCancelled()) {
        std::shared_ptr<Flight> previous = flight;
        flight = std::make_shared<Flight>();
        m_flights.insert(key, flight);
        // The flight runs on independently of the caller that started it, so that caller can leave
        // while others wait. It may already be settled when this returns; the loop below checks
        // before waiting.
        QCoro::connect(runFlight(flight, key, url, persist, previous), this, [] {});
    }
    flight->refs += 1;
    // The first of the flight's result and the caller's own token.
    Waker wake;
    QObject::connect(&flight->done, &FlightSignal::done, &wake, &Waker::notify);
    cancel.onCancel(&wake, [&wake] { wake.notify(); });
    while (!flight->settled && !cancel.isCancelled()) co_await wake.next();
    if (flight->settled) co_return std::as_const(flight->value);
    flight->refs -= 1;
    // Only the last caller to leave stops the work: with two waiting, the first cancel takes refs
    // to 1 and the load goes on, the second takes it to 0 and cancels.
    if (flight->refs <= 0) flight->token.cancel();
    co_return std::nullopt;
}

QCoro::Task<> UrlMediaCache::runFlight(std::shared_ptr<Flight> flight, QString key, QString url, bool persist,
                                       std::shared_ptr<Flight> previous) {
    QPointer<UrlMediaCache> guard = this;
    // Waiting for the cancelled predecessor keeps two loads under the same key from overlapping.
    if (previous && !previous->settled) co_await qCoro(&previous->done, &FlightSignal::done);
    std::optional<QByteArray> value;
    if (guard) {
        auto work = loadWork(url, persist, flight->token);
        value = co_await work;
    }
    // A newer flight may have taken over the key, or dropMemoryOnly may have erased it, so only
    // this flight's own entry is removed.
    if (guard && m_flights.value(key) == flight) m_flights.remove(key);
    // The value must be in place before settled is set, and both before the signal, because
    // waiters read them as soon as they wake. This also runs when the cache is gone, so that no
    // waiter hangs.
    flight->value = std::move(value);
    flight->settled = true;
    Q_EMIT flight->done.done();
}

QCoro::Task<std::optional<QByteArray>> UrlMediaCache::loadWork(QString url, bool persist, DownloadCancel token) {
    QPointer<UrlMediaCache> guard = this;
    // Both counters are read before the first suspension, so a clear at any later moment shows up
    // as a difference.
    const quint64 gen = m_memGen;
    const quint64 onlyGen = m_memOnlyGen;
    std::optional<QByteArray> bytes;
    UrlDiskLayer* layer = disk();
    bool viaDisk = persist && layer;
    if (viaDisk) {
        // The disk layer may call these after the cache has been destroyed, so they hold the guard
        // instead of this.
        UrlDiskLayer::Fill fill = [guard, url](DownloadCancel t) {
            return guard ? guard->fetchResult(url, std::move(t)) : url_media_cache_detail::cancelledFetch();
        };
        UrlDiskLayer::Validate valid = [guard](const QByteArray& b) { return guard && guard->accepts(b); };
        try {
            auto task = layer->get(m_config.partition, url, std::move(fill), std::move(valid), token);
            bytes = co_await task;
        } catch (...) {
            // A disk layer that throws, for instance because its partition is missing, is bypassed
            // and the picture is downloaded directly.
            viaDisk = false;
        }
        if (!guard) co_return std::nullopt;
    }
    if (!viaDisk) {
        bytes = co_await fetchChecked(url, token);
        if (!guard) co_return std::nullopt;
    }
    // Must come before the miss is recorded below, or a caller's cancel would be remembered as a
    // missing picture.
    if (token.isCancelled()) co_return std::nullopt;
    if (bytes && !bytes->isEmpty()) {
        // clearMemory keeps out each load that was running; dropMemoryOnly keeps out only
        // memory-only ones. The caller gets the bytes either way.
        if (m_memGen == gen && (persist || m_memOnlyGen == onlyGen)) {
            m_lru.put(url, *bytes);
            m_storedAt.insert(url, m_time.clock->nowMs());
            if (persist) {
                // Once persisted, the URL no longer belongs to the entries that dropMemoryOnly
                // removes.
                m_memOnly.remove(url);
            } else {
                m_memOnly.insert(url);
            }
        }
        co_return bytes;
    }
    if (m_config.rememberMisses && m_memGen == gen) m_misses.insert(url, m_time.clock->nowMs());
    co_return std::nullopt;
}

QCoro::Task<FetchResult> UrlMediaCache::fetchResult(QString url, DownloadCancel token) {
    std::optional<QByteArray> bytes = co_await fetch(std::move(url), token);
    // Checked before the bytes, so a cancelled load is not reported as a network failure.
    if (token.isCancelled()) co_return FetchResult::of(FetchStatus::cancelled);
    if (bytes && !bytes->isEmpty()) {
        FetchResult ok = FetchResult::of(FetchStatus::ok);
        ok.received = bytes->size();
        ok.bytes = std::move(bytes);
        // fetch hands over bytes but no status; fetchPublicImage yields them only for a 200.
        ok.httpStatus = 200;
        co_return ok;
    }
    co_return FetchResult::of(FetchStatus::network);
}

QCoro::Task<std::optional<QByteArray>> UrlMediaCache::fetchChecked(QString url, DownloadCancel token) {
    QPointer<UrlMediaCache> guard = this;
    FetchResult r = co_await fetchResult(std::move(url), std::move(token));
    // On this path no disk layer validates the bytes, so they are checked here.
    if (!guard || r.status != FetchStatus::ok || !r.bytes || !accepts(*r.bytes)) co_return std::nullopt;
    co_return std::move(r.bytes);
}

QCoro::Task<std::optional<QByteArray>> UrlMediaCache::fetch(QString url, DownloadCancel cancel) {
    co_return co_await fetchPublicImage(std::move(url), std::move(cancel), m_config.maxBytes, m_config.minRate,
                                        m_config.accept, m_time, client());
}

QCoro::Task<std::optional<QByteArray>> UrlMediaCache::fetchPublicImage(QString url, DownloadCancel cancel,
                                                                       qint64 maxBytes, std::optional<qint64> minRate,
                                                                       QSet<QString> accept, TimeSource time,
                                                                       QNetworkAccessManager* shared) {
    if (cancel.isCancelled() || !FileService::isTransferUrl(url)) co_return std::nullopt;
    const QUrl requested(url);
    // Its own client only when none is shared; a shared one can go while this waits.
    QNetworkAccessManager* own = shared ? nullptr : NetHooks::clientOf(nullptr, nullptr);
    QNetworkAccessManager* client = shared ? shared : own;
    QNetworkRequest request(requested);
    // Redirects are not followed: one arrives with its own status and fails the test for 200
    // below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QPointer<QNetworkReply> reply = client->get(request);
    auto wake = std::make_shared<Waker>();
    QObject::connect(reply, &QNetworkReply::readyRead, wake.get(), &Waker::notify);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, wake.get(), &Waker::notify);
    QObject::connect(reply, &QNetworkReply::finished, wake.get(), &Waker::notify);
    cancel.onCancel(wake.get(), [wake] { wake->notify(); });
    const qint64 startMs = time.clock->monotonicMs();
    bool overall = false;
    bool gap = false;
    // The size is still unknown, so this timer allows for maxBytes. Once a length is announced,
    // the read loop applies a tighter limit: 512,000 bytes at 51,200 per second get 25,000 ms.
    auto deadline = time.oneShot(publicImageDeadlineMs(maxBytes, minRate), [&overall, wake] {
        overall = true;
        wake->notify();
    });
    std::unique_ptr<OneShotTimer> gapTimer = url_media_cache_detail::gapTimer(time, kHeadTimeoutMs, &gap, wake);

    std::optional<QByteArray> out;
    while (!url_media_cache_detail::stoppedNow(overall, gap, cancel, reply) && !reply->isFinished() && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        co_await wake->next();
    if (!url_media_cache_detail::stoppedNow(overall, gap, cancel, reply) && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const RemoteImageType type =
            remoteImageTypeOf(reply->header(QNetworkRequest::ContentTypeHeader).toString(), accept);
        // A missing length reads as 0 and passes the size test. The announced value only allows an
        // early refusal; the read loop counts the real bytes.
        const qint64 announced = std::max<qint64>(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        if (reply->url() == requested && status == 200 && type != RemoteImageType::reject && announced <= maxBytes) {
            const qint64 allowed = publicImageDeadlineMs(announced >= 1 ? announced : maxBytes, minRate);
            QByteArray body;
            bool failed = false;
            // Assigning a new timer destroys the old one, so the header timeout ends here and each
            // chunk restarts the gap.
            gapTimer = url_media_cache_detail::gapTimer(time, kChunkGapMs, &gap, wake);
            while (!url_media_cache_detail::stoppedNow(overall, gap, cancel, reply)) {
                // Data is drained before the finished test, because a reply can be finished with
                // bytes still unread.
                if (reply->bytesAvailable() > 0) {
                    body += reply->readAll();
                    gapTimer = url_media_cache_detail::gapTimer(time, kChunkGapMs, &gap, wake);
                    if (body.size() > maxBytes || time.clock->monotonicMs() - startMs > allowed) {
                        failed = true;
                        break;
                    }
                    continue;
                }
                if (reply->isFinished()) break;
                co_await wake->next();
            }
            if (!failed && !url_media_cache_detail::stoppedNow(overall, gap, cancel, reply) && reply->error() == QNetworkReply::NoError && !body.isEmpty() &&
                remoteImageBytesOk(type, body, accept))
                out = std::move(body);
        }
    }
    // The timer callbacks write to overall and gap in this frame, so both timers go before it
    // ends.
    deadline.reset();
    gapTimer.reset();
    if (reply) {
        // Disconnected before the abort, since abort emits finished and would wake the waker
        // again.
        QObject::disconnect(reply, nullptr, wake.get(), nullptr);
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }
    if (own) own->deleteLater();
    co_return out;
}

void UrlMediaCache::dropMemoryOnly() {
    // Memory-only loads already running will see the change and not store their result.
    ++m_memOnlyGen;
    // Decoded images of persisted URLs go as well; their bytes stay in memory and can be decoded
    // again.
    m_decoded.clear();
    for (const QString& url : std::as_const(m_memOnly)) {
        m_lru.remove(url);
        m_storedAt.remove(url);
    }
    m_memOnly.clear();
    for (auto it = m_flights.begin(); it != m_flights.end();) {
        if (it.key().startsWith(QLatin1String("m|"))) {
            // The erased flight still serves the callers waiting on it, but new callers no longer
            // join it.
            it = m_flights.erase(it);
        } else {
            ++it;
        }
    }
}

void UrlMediaCache::clearMemory() {
    // Running flights stay in the map and still deliver to their callers, but their results are no
    // longer stored. Remembered misses go too, so failed URLs are tried again.
    ++m_memGen;
    m_lru.clear();
    m_decoded.clear();
    m_storedAt.clear();
    m_memOnly.clear();
    m_misses.clear();
}

QCoro::Task<> UrlMediaCache::clear() {
    // Memory goes first, so it is emptied even when there is no disk layer or the disk layer
    // throws.
    clearMemory();
    UrlDiskLayer* layer = disk();
    if (!layer) co_return;
    try {
        co_await layer->clear(m_config.partition);
    } catch (...) {
    }
}

}  // namespace zk
