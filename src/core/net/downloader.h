// Plain downloads of the app's own public resources (language packs and their
// index, update installers): no presign, no sealing, revalidated by entity tag.
// DownloadProgress is the observable record a page shows; its cancel stops the
// download at the next chunk.
#pragma once

#include "core/clock.h"
#include "core/rx.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class NetHooks;

class DownloadProgress {
public:
    const Rx<qint64>& received() const { return m_received; }
    const Rx<qint64>& total() const { return m_total; }
    const Rx<bool>& running() const { return m_running; }
    bool cancelled = false;

    // Clears cancelled and the counts; running is left alone.
    void reset() {
        cancelled = false;
        m_received.set(0);
        m_total.set(0);
    }
    void cancel() { cancelled = true; }
    // The download's writes (Downloader::fetch).
    void setRunning(bool on) { m_running.set(on); }
    void setTotal(qint64 bytes) { m_total.set(bytes); }
    void setReceived(qint64 bytes) { m_received.set(bytes); }
    // -1 while no total is known, else received / total within 0..1.
    double ratio() const;
    // -1 while no total is known, else the ratio in whole percent.
    int percent() const;

private:
    Rx<qint64> m_received{0};
    Rx<qint64> m_total{0};
    Rx<bool> m_running{false};
};

// In this order: callers compare against cancelled.
enum class DownloadOutcome { ok, notFound, notModified, cancelled, failed };

struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::failed;
    std::optional<QByteArray> bytes;
    std::optional<QString> etag;
    QString message;
};

// Takes the body chunk by chunk; finish runs once the body is complete. Either
// may throw, which fails the download with the error's text.
struct DownloadSink {
    std::function<void(const QByteArray& chunk)> chunk;
    std::function<QCoro::Task<>()> finish;
    // The most bytes it takes: a larger announced length fails before the body,
    // and the body stops once it brings more.
    std::optional<qint64> maxBytes;
    // Awaited before each chunk is read: completes once the sink has room for
    // one more (a bounded queue behind it). Meanwhile the reply's own buffer is
    // bounded too, so the network waits. May throw, which fails the download.
    std::function<QCoro::Task<>()> ready{};
};

class Downloader {
public:
    static constexpr qint64 kDefaultTimeoutMs = 30'000;
    // The most a sink is given at once, and what the reply buffers while a sink has no room.
    static constexpr qint64 kChunkBytes = 65'536;
    static constexpr qint64 kReplyBufferBytes = 1'048'576;

    // hooks: where its HTTP clients are made (pinning applies); none: plain
    // clients (tests).
    explicit Downloader(TimeSource time = {}, NetHooks* hooks = nullptr) : m_time(std::move(time)), m_hooks(hooks) {}

    // Into memory, at most maxBytes (the announced length or the bytes received).
    QCoro::Task<DownloadResult> fetch(QUrl uri, qint64 maxBytes, std::optional<QString> etag = std::nullopt,
                                      DownloadProgress* progress = nullptr, qint64 timeoutMs = kDefaultTimeoutMs);
    QCoro::Task<DownloadResult> fetchTo(QUrl uri, DownloadSink sink, DownloadProgress* progress, qint64 timeoutMs,
                                        std::optional<QString> etag = std::nullopt);

private:
    TimeSource m_time;
    NetHooks* m_hooks;
};

}  // namespace zk
