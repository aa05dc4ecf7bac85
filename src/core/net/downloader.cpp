#include "core/net/downloader.h"

#include "core/async_util.h"
#include "core/diag/app_diag.h"
#include "core/net_hooks.h"
#include "core/registry.h"
#include "core/waker.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace zk {

namespace downloader_detail {

const QString kTimeout = QStringLiteral("超时");

class TooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace downloader_detail

double DownloadProgress::ratio() const {
    if (m_total.get() < 1) return -1;
    return std::clamp(double(m_received.get()) / double(m_total.get()), 0.0, 1.0);
}

int DownloadProgress::percent() const {
    const double r = ratio();
    return r < 0 ? -1 : int(std::lround(r * 100));
}

QCoro::Task<DownloadResult> Downloader::fetch(QUrl uri, qint64 maxBytes, std::optional<QString> etag,
                                              DownloadProgress* progress, qint64 timeoutMs) {
    auto collected = std::make_shared<QByteArray>();
    DownloadSink sink;
    sink.chunk = [collected, maxBytes](const QByteArray& chunk) {
        if (collected->size() + chunk.size() > maxBytes)
            throw downloader_detail::TooLarge("more than " + std::to_string(maxBytes) + " bytes");
        collected->append(chunk);
    };
    sink.maxBytes = maxBytes;
    DownloadResult r = co_await fetchTo(std::move(uri), std::move(sink), progress, timeoutMs, std::move(etag));
    if (r.outcome == DownloadOutcome::ok) r.bytes = *collected;
    co_return r;
}

QCoro::Task<DownloadResult> Downloader::fetchTo(QUrl uri, DownloadSink sink, DownloadProgress* progress,
                                                qint64 timeoutMs, std::optional<QString> etag) {
    using namespace downloader_detail;
    DownloadResult result;
    const QString scheme = uri.scheme().toLower();
    if (!uri.isValid() || uri.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        qWarning().noquote() << "downloader: " + AppDiag::scrub(uri.toString()) + " -> not an http(s) address";
        result.message = QStringLiteral("not an http(s) address");
        co_return result;
    }
    QNetworkAccessManager* client = NetHooks::clientOf(m_hooks, nullptr);
    if (progress) {
        progress->reset();
        progress->setRunning(true);
    }
    QNetworkRequest request(uri);
    if (etag && !etag->isEmpty()) request.setRawHeader("If-None-Match", etag->toUtf8());
    QPointer<QNetworkReply> reply = client->get(request);
    // A sink that waits for room must not make the reply hold the rest of the body instead.
    if (sink.ready) reply->setReadBufferSize(kReplyBufferBytes);
    auto wake = std::make_shared<Waker>();
    QObject::connect(reply, &QNetworkReply::readyRead, wake.get(), &Waker::notify);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, wake.get(), &Waker::notify);
    QObject::connect(reply, &QNetworkReply::finished, wake.get(), &Waker::notify);
    bool timedOut = false;
    std::unique_ptr<OneShotTimer> timer;
    auto arm = [&] {
        timer = m_time.oneShot(timeoutMs, [&timedOut, wake] {
            timedOut = true;
            wake->notify();
        });
    };
    arm();
    try {
        while (!timedOut && reply && !reply->isFinished() &&
               !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            co_await wake->next();
        if (timedOut) throw std::runtime_error("timeout");
        const int status = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
        if (status == 0) throw std::runtime_error(reply ? reply->errorString().toStdString() : "no reply");
        if (status == 304) {
            result.outcome = DownloadOutcome::notModified;
            result.etag = etag;
        } else if (status == 404) {
            result.outcome = DownloadOutcome::notFound;
        } else if (status != 200) {
            result.message = QStringLiteral("HTTP %1").arg(status);
        } else {
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > 0 && sink.maxBytes && announced > *sink.maxBytes)
                throw TooLarge("announced " + std::to_string(announced) + " bytes");
            if (progress) progress->setTotal(std::max<qint64>(announced, 0));
            qint64 count = 0;
            bool cancelled = false;
            arm();
            while (true) {
                if (timedOut) throw std::runtime_error("timeout");
                if (reply->bytesAvailable() > 0) {
                    if (progress && progress->cancelled) {
                        cancelled = true;
                        break;
                    }
                    if (sink.ready) {
                        timer.reset();  // waiting for the sink is no silence of the server
                        auto room = sink.ready();
                        co_await room;
                        if (!reply) throw std::runtime_error("no reply");
                        arm();
                        if (progress && progress->cancelled) {
                            cancelled = true;
                            break;
                        }
                    }
                    const QByteArray chunk = reply->read(kChunkBytes);
                    count += chunk.size();
                    if (sink.maxBytes && count > *sink.maxBytes)
                        throw TooLarge("more than " + std::to_string(*sink.maxBytes) + " bytes");
                    if (progress) progress->setReceived(count);
                    if (sink.chunk) sink.chunk(chunk);
                    arm();
                    continue;
                }
                if (reply->isFinished()) break;
                co_await wake->next();
            }
            if (cancelled) {
                result.outcome = DownloadOutcome::cancelled;
            } else if (announced > 0 && count != announced) {
                result.message = QStringLiteral("收到 %1 字节，应有 %2").arg(count).arg(announced);
            } else if (reply->error() != QNetworkReply::NoError) {
                throw std::runtime_error(reply->errorString().toStdString());
            } else {
                if (sink.finish) co_await sink.finish();
                result.outcome = DownloadOutcome::ok;
                const QByteArray tag = reply->rawHeader("etag");
                if (!tag.isEmpty()) result.etag = QString::fromUtf8(tag);
            }
        }
    } catch (const std::exception& e) {
        result.outcome = DownloadOutcome::failed;
        if (timedOut) {
            result.message = kTimeout;
        } else {
            result.message = QString::fromUtf8(e.what());
            qWarning().noquote() << "downloader: " + AppDiag::scrub(uri.toString()) + " -> " + result.message;
        }
    }
    timer.reset();
    if (progress) progress->setRunning(false);
    if (reply) {
        QObject::disconnect(reply, nullptr, wake.get(), nullptr);
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }
    client->deleteLater();
    co_return result;
}

}  // namespace zk
