// One streamed GET of the file service: the body goes to memory or a part
// file, bounded by a byte cap, a stall timer and a size-based deadline, and
// stopped by a cancellation token. The first outcome fills the result slot;
// later events change nothing.
#pragma once

#include "core/clock.h"
#include "core/media_cache/download_cancel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace zk {

class NetHooks;

class FetchJob : public QObject {
    Q_OBJECT
public:
    using OnBytes = std::function<void(qint64 received, std::optional<qint64> total)>;

    enum class Failure { none, httpStatus, tooLarge, writeFailed, empty, cancelled, stall, deadline, other };
    struct Slot {
        Failure failure = Failure::none;
        int httpStatus = 0;
        QString code = QStringLiteral("-");
        QString what;  // the underlying error's type or text
        QByteArray bytes;
        qint64 received = 0;
    };

    static constexpr qint64 kStallMs = 30'000;
    static constexpr qint64 kReportMs = 100;
    static constexpr qint64 kErrorBodyCap = 4096;
    static constexpr qint64 kBacklogPause = 8 * 1024 * 1024;

    FetchJob(QString url, bool allowEmpty, std::optional<DownloadCancel> cancel, OnBytes onBytes,
             std::optional<qint64> maxBytes, MediaPartFile* part, TimeSource time, NetHooks* net = nullptr,
             QObject* parent = nullptr);
    ~FetchJob() override;

    void start();
    bool settled() const { return m_slot.has_value() || m_needsClose; }
    // The body arrived whole into the part: the caller closes it and calls closed().
    bool needsClose() const { return m_needsClose && !m_slot; }
    void closed(std::optional<QString> error);
    const std::optional<Slot>& slot() const { return m_slot; }
    // Stops everything: timers, the request and the body.
    void shutdown();

    static qint64 deadlineMsFor(std::optional<qint64> length);

Q_SIGNALS:
    void settledChanged();

private:
    void onHeaders();
    void onReadyRead();
    void onFinished();
    void takeChunk(QByteArray chunk);
    void pauseUntilDrained();
    void report();
    void reportSoon();
    void bodyDone();
    void fail(Failure kind, QString what = {});
    void fill(Slot slot);
    void armStall();
    void armDeadline(std::optional<qint64> length);

    QString m_url;
    bool m_allowEmpty;
    std::optional<DownloadCancel> m_cancel;
    OnBytes m_onBytes;
    std::optional<qint64> m_maxBytes;
    MediaPartFile* m_part;
    TimeSource m_time;
    NetHooks* m_net;

    QNetworkAccessManager* m_client = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::optional<Slot> m_slot;
    bool m_finished = false;
    bool m_done = false;
    bool m_headersSeen = false;
    bool m_paused = false;
    bool m_needsClose = false;
    int m_status = 0;
    std::optional<qint64> m_total;
    qint64 m_received = 0;
    qint64 m_lastReported = -1;
    qint64 m_startMs = 0;
    qint64 m_reportStartMs = 0;
    QList<QByteArray> m_chunks;
    QByteArray m_errorBody;
    bool m_readingError = false;
    std::unique_ptr<OneShotTimer> m_deadline;
    std::unique_ptr<OneShotTimer> m_stall;
    std::unique_ptr<OneShotTimer> m_reportTimer;
};

}  // namespace zk
