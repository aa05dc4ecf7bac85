#include "services/files/fetch_job.h"

#include "core/net_hooks.h"
#include "core/registry.h"
#include "services/files/file_service.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcorotask.h>

namespace zk {

namespace fetch_job_detail {
constexpr qint64 kReadBuffer = 1024 * 1024;
}  // namespace fetch_job_detail

FetchJob::FetchJob(QString url, bool allowEmpty, std::optional<DownloadCancel> cancel, OnBytes onBytes,
                   std::optional<qint64> maxBytes, MediaPartFile* part, TimeSource time, NetHooks* net,
                   QObject* parent)
    : QObject(parent), m_url(std::move(url)), m_allowEmpty(allowEmpty), m_cancel(std::move(cancel)),
      m_onBytes(std::move(onBytes)), m_maxBytes(maxBytes), m_part(part), m_time(std::move(time)), m_net(net) {}

FetchJob::~FetchJob() { shutdown(); }

qint64 FetchJob::deadlineMsFor(std::optional<qint64> length) {
    if (!length || *length <= 0) return 1200'000;
    // Rounded up without adding to a length the server may have made huge.
    const qint64 secs = *length / 51'200 + (*length % 51'200 != 0 ? 1 : 0);
    return std::clamp<qint64>(secs, 300, 1800) * 1000;
}

void FetchJob::start() {
    m_startMs = m_time.clock->monotonicMs();
    m_client = NetHooks::clientOf(m_net, this);
    if (m_cancel) m_cancel->onCancel(this, [this] { fail(Failure::cancelled); });
    if (m_finished) return;
    armDeadline(std::nullopt);
    armStall();
    QNetworkRequest request{QUrl(m_url)};
    // A presigned address answers itself; a redirect is an error, not a new host to follow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_client->get(request);
    if (m_part) m_reply->setReadBufferSize(fetch_job_detail::kReadBuffer);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &FetchJob::onHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &FetchJob::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &FetchJob::onFinished);
}

void FetchJob::armStall() {
    m_stall = m_time.oneShot(kStallMs, [this] { fail(Failure::stall, QStringLiteral("stall")); });
}

void FetchJob::armDeadline(std::optional<qint64> length) {
    const qint64 spent = m_time.clock->monotonicMs() - m_startMs;
    const qint64 left = std::max<qint64>(0, deadlineMsFor(length) - spent);
    m_deadline = m_time.oneShot(left, [this] { fail(Failure::deadline, QStringLiteral("deadline")); });
}

void FetchJob::onHeaders() {
    if (m_finished || m_headersSeen || !m_reply) return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;
    m_headersSeen = true;
    m_status = status.toInt();
    armStall();
    if (m_status < 200 || m_status > 299) {
        m_readingError = true;
        return;
    }
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (length > 0) m_total = length;
    if (m_maxBytes && m_total && *m_total > *m_maxBytes) {
        fail(Failure::tooLarge);
        return;
    }
    armDeadline(m_total);
    report();
    m_reportStartMs = m_time.clock->monotonicMs();
}

void FetchJob::onReadyRead() {
    if (!m_reply) return;
    if (!m_headersSeen) onHeaders();
    if (m_finished) return;
    if (m_readingError) {
        const qint64 room = kErrorBodyCap - m_errorBody.size();
        if (room > 0) m_errorBody += m_reply->read(room);
        if (m_errorBody.size() >= kErrorBodyCap) onFinished();
        return;
    }
    while (!m_finished && !m_paused && m_reply && m_reply->bytesAvailable() > 0)
        takeChunk(m_reply->read(std::min<qint64>(m_reply->bytesAvailable(), fetch_job_detail::kReadBuffer)));
}

void FetchJob::takeChunk(QByteArray chunk) {
    if (m_finished || chunk.isEmpty()) return;
    armStall();
    m_received += chunk.size();
    if (m_maxBytes && m_received > *m_maxBytes) {
        fail(Failure::tooLarge);
        return;
    }
    if (m_part) {
        if (m_part->hasError()) {
            fail(Failure::writeFailed, QStringLiteral("write"));
            return;
        }
        try {
            m_part->add(chunk);
        } catch (const std::exception& e) {
            fail(Failure::writeFailed, QString::fromUtf8(e.what()));
            return;
        }
        if (m_part->queuedBytes() > kBacklogPause && !m_paused) pauseUntilDrained();
    } else {
        m_chunks.append(std::move(chunk));
    }
    const qint64 now = m_time.clock->monotonicMs();
    if (now - m_reportStartMs >= kReportMs) {
        m_reportStartMs = now;
        m_reportTimer.reset();
        report();
    } else if (!m_reportTimer) {
        reportSoon();
    }
}

void FetchJob::reportSoon() {
    const qint64 rest = kReportMs - (m_time.clock->monotonicMs() - m_reportStartMs);
    m_reportTimer = m_time.oneShot(std::max<qint64>(rest, 0), [this] {
        auto keep = std::move(m_reportTimer);  // the handle may go while its callback runs
        if (m_received == m_lastReported) return;
        m_reportStartMs = m_time.clock->monotonicMs();
        report();
    });
}

void FetchJob::pauseUntilDrained() {
    m_paused = true;
    QPointer<FetchJob> self = this;
    MediaPartFile* part = m_part;
    QCoro::connect(part->drained(), this, [self] {
        if (!self || self->m_finished) return;
        if (self->m_part->hasError()) {
            self->fail(Failure::writeFailed, QStringLiteral("write"));
            return;
        }
        self->m_paused = false;
        self->onReadyRead();
        if (self && !self->m_finished && self->m_reply && self->m_reply->isFinished()) self->onFinished();
    });
}

void FetchJob::report() {
    if (m_finished) return;
    m_lastReported = m_received;
    if (!m_onBytes) return;
    try {
        m_onBytes(m_received, m_total);
    } catch (const std::exception& e) {
        qWarning().noquote() << "file: 进度回调异常 " + FileService::errorTypeOf(e);
    } catch (...) {
        qWarning().noquote() << "file: 进度回调异常 unknown";
    }
}

void FetchJob::onFinished() {
    if (m_finished || !m_reply) return;
    if (m_readingError) {
        m_errorBody += m_reply->read(std::max<qint64>(0, kErrorBodyCap - m_errorBody.size()));
        Slot s;
        s.failure = Failure::httpStatus;
        s.httpStatus = m_status;
        s.code = FileService::s3ErrorCode(QString::fromUtf8(m_errorBody));
        fail(Failure::httpStatus);  // stops the rest of the body
        m_slot = s;
        Q_EMIT settledChanged();
        return;
    }
    if (m_paused) return;  // the rest is read once the part drains
    if (m_reply->bytesAvailable() > 0) onReadyRead();
    if (m_finished || m_paused) return;
    if (m_reply->error() != QNetworkReply::NoError || !m_headersSeen) {
        fail(Failure::other, m_reply->errorString());
        return;
    }
    bodyDone();
}

void FetchJob::bodyDone() {
    if (m_finished) return;
    m_done = true;
    m_deadline.reset();
    m_stall.reset();
    m_reportTimer.reset();
    if (m_received != m_lastReported) report();
    m_finished = true;
    if (m_received <= 0 && !m_allowEmpty) {
        Slot s;
        s.failure = Failure::empty;
        s.httpStatus = m_status;
        fill(s);
        return;
    }
    if (m_part) {
        m_needsClose = true;
        Q_EMIT settledChanged();
        return;
    }
    Slot s;
    s.received = m_received;
    s.httpStatus = m_status;
    s.bytes.reserve(m_received);
    for (const QByteArray& c : std::as_const(m_chunks)) s.bytes.append(c);
    m_chunks.clear();
    fill(s);
}

void FetchJob::closed(std::optional<QString> error) {
    Slot s;
    s.httpStatus = m_status;
    if (error) {
        s.failure = Failure::writeFailed;
        s.what = *error;
    } else {
        s.received = m_received;
    }
    m_needsClose = false;
    fill(s);
}

void FetchJob::fail(Failure kind, QString what) {
    if (m_done) return;
    m_finished = true;
    if (m_reply) m_reply->abort();
    if (kind == Failure::httpStatus) return;  // the caller fills the slot with the status and code
    Slot s;
    s.failure = kind;
    s.httpStatus = m_status;
    s.what = std::move(what);
    fill(s);
}

void FetchJob::fill(Slot slot) {
    if (m_slot) return;
    m_slot = std::move(slot);
    Q_EMIT settledChanged();
}

void FetchJob::shutdown() {
    m_finished = true;
    m_deadline.reset();
    m_stall.reset();
    m_reportTimer.reset();
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        if (!m_reply->isFinished()) m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_client) {
        m_client->deleteLater();
        m_client = nullptr;
    }
}

}  // namespace zk
