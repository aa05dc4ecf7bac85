#include "services/files/file_service.h"

#include "core/net/one_shot_body.h"
#include "core/net_hooks.h"
#include "core/waker.h"
#include "core/result.h"
#include "crypto/crypto_util.h"
#include "models/common/json_read.h"
#include "platform/keys/key_bytes.h"
#include "repositories/files/file_repository.h"
#include "services/files/fetch_job.h"

#include <QDebug>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

#include <cxxabi.h>

#include <memory>

namespace zk {

namespace file_service_detail {

void log(const QString& line) { qWarning().noquote() << line; }

QString typeOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return FileService::errorTypeOf(e);
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

QCoro::Task<> discardQuietly(MediaPartFile* part) {
    if (!part) co_return;
    try {
        co_await part->discard();
    } catch (...) {
    }
}

// The opened bytes, or the type of the error; the key copy is zero-filled here.
struct OpenOutcome {
    std::optional<QByteArray> bytes;
    QString errorType;
};

OpenOutcome openOnWorker(QByteArray sealed, std::shared_ptr<QByteArray> key) {
    OpenOutcome out;
    try {
        out.bytes = CryptoUtil::openDataSync(sealed, *key, true);
    } catch (const std::exception& e) {
        out.errorType = FileService::errorTypeOf(e);
    } catch (...) {
        out.errorType = QStringLiteral("unknown");
    }
    keybytes::wipe(*key);
    return out;
}

// Bytes decoded from a reply's base64 key; empty when it is not base64.
QByteArray decodeKey(const QString& base64) {
    try {
        return keybytes::fromBase64(base64);
    } catch (...) {
        return {};
    }
}

void reportProgress(const FileProgress& onProgress, double f) {
    if (onProgress) onProgress(f);
}

// Byte reports of a download, and its fraction from 0.1 up to 0.89 when a total is known.
FileOnBytes transferProgress(FileProgress onProgress, FileOnBytes onBytes) {
    return [onProgress, onBytes](qint64 received, std::optional<qint64> total) {
        if (onBytes) onBytes(received, total);
        if (onProgress && total && *total > 0) onProgress(0.1 + 0.79 * std::min(1.0, double(received) / double(*total)));
    };
}

QCoro::Task<> runOnSealed(FileService::OnSealed onSealed, QByteArray sealed, FileRecord record) {
    try {
        co_await onSealed(std::move(sealed), std::move(record));
    } catch (const std::exception& e) {
        log(QStringLiteral("file: onSealed 回调异常 ") + FileService::errorTypeOf(e));
    } catch (...) {
        log(QStringLiteral("file: onSealed 回调异常 unknown"));
    }
}

}  // namespace file_service_detail

QString toString(DecryptPlan plan) {
    switch (plan) {
    case DecryptPlan::none: return QStringLiteral("DecryptPlan.none");
    case DecryptPlan::raw: return QStringLiteral("DecryptPlan.raw");
    case DecryptPlan::callerKey: return QStringLiteral("DecryptPlan.callerKey");
    case DecryptPlan::serverKey: return QStringLiteral("DecryptPlan.serverKey");
    }
    return {};
}

FileService::FileService(FileRepository* repository, TimeSource time, NetHooks* net, QObject* parent)
    : QObject(parent), m_repository(repository), m_time(std::move(time)), m_net(net) {}

QString FileService::errorTypeOf(const std::exception& e) {
    int status = 0;
    char* raw = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    QString name = status == 0 && raw ? QString::fromLatin1(raw) : QString::fromLatin1(typeid(e).name());
    std::free(raw);
    return name;
}

bool FileService::isTransferUrl(const QString& url) {
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

PutHeaders FileService::presignedPutHeadersOf(const Json& reply) { return UploadPresign::headersOf(reply); }

QString FileService::s3ErrorCode(const QString& body) {
    static const QRegularExpression kCode(QStringLiteral("<Code>([A-Za-z0-9._-]{1,64})</Code>"));
    const auto m = kCode.match(body);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("-");
}

DecryptPlan FileService::decryptPlanFor(const PresignDownload& presign, const std::optional<QByteArray>& callerKey) {
    if (callerKey && !callerKey->isEmpty()) return DecryptPlan::callerKey;
    if (presign.isPublic) return DecryptPlan::raw;
    if (!presign.contentkey.isEmpty()) return DecryptPlan::serverKey;
    return DecryptPlan::none;
}

qint64 FileService::transferTimeoutMsFor(std::optional<qint64> length) { return FetchJob::deadlineMsFor(length); }

QCoro::Task<std::optional<FileRecord>> FileService::upload(QByteArray bytes, QString contentType, QString name,
                                                           QString sort, UploadOptions options) {
    FileRepository* repo = repository();
    if (!repo) co_return std::nullopt;
    const qint64 size = bytes.size();
    Step presign = [repo, convId = options.convId, convType = options.convType, name, size, sort] {
        return repo->presignUpload(convId, convType, name, size, sort);
    };
    Commit commit = [repo, contentType, convId = options.convId, convType = options.convType, name,
                     sort](QString fileKey) {
        return repo->commit(contentType, convId, convType, std::move(fileKey), name, sort);
    };
    auto task = uploadWith(std::move(bytes), std::move(commit), std::move(options.onProgress), std::move(presign),
                           false, std::move(options.contentKey), std::move(options.onSealed), options.sealed);
    co_return co_await task;
}

QCoro::Task<std::optional<FileRecord>> FileService::uploadScoped(bool allowPlain, QByteArray bytes,
                                                                 QString contentType, Json scope, QString name,
                                                                 QString sort, Progress onProgress) {
    FileRepository* repo = repository();
    if (!repo) co_return std::nullopt;
    const qint64 size = bytes.size();
    Step presign = [repo, scope, name, size, sort] { return repo->presignUploadScoped(scope, name, size, sort); };
    Commit commit = [repo, contentType, scope, name, sort](QString fileKey) {
        return repo->commitScoped(contentType, scope, std::move(fileKey), name, sort);
    };
    auto task = uploadWith(std::move(bytes), std::move(commit), std::move(onProgress), std::move(presign), allowPlain,
                           std::nullopt, {});
    co_return co_await task;
}

QCoro::Task<std::optional<FileRecord>> FileService::uploadWith(QByteArray bytes, Commit commit, Progress onProgress,
                                                               Step presign, bool allowPlain,
                                                               std::optional<QByteArray> contentKey,
                                                               OnSealed onSealed, bool sealed) {
    using namespace file_service_detail;
    QPointer<FileService> guard = this;
    reportProgress(onProgress, 0.0);
    std::optional<UploadPresign> presigned;
    try {
        auto call = presign();
        Reply<UploadPresign> reply = co_await call;
        presigned = std::move(reply.value);
    } catch (const ModelTypeError& e) {
        log(QStringLiteral("file: presign reply unreadable ") + errorTypeOf(e));
        co_return std::nullopt;
    }
    if (!guard || !presigned) co_return std::nullopt;
    const PresignUpload& p = presigned->presign;
    if (p.url.isEmpty()) co_return std::nullopt;
    if (!isTransferUrl(p.url)) {
        log(QStringLiteral("file: presigned address refused (not http or https)"));
        co_return std::nullopt;
    }
    const PutHeaders& headers = presigned->headers;
    reportProgress(onProgress, 0.1);

    // A caller's own key always seals; without one the server decides.
    QByteArray key;
    bool plain = false;
    if (contentKey && !contentKey->isEmpty()) {
        key = QByteArray(contentKey->constData(), contentKey->size());
    } else if (p.isPublic && !sealed) {
        plain = true;
    } else if (allowPlain && presigned->plain && !sealed) {
        plain = true;
    } else if (!p.contentkey.isEmpty()) {
        key = decodeKey(p.contentkey);
    }
    if (!plain && key.isEmpty()) co_return std::nullopt;
    QByteArray body = bytes;
    if (!plain) {
        try {
            body = CryptoUtil::sealDataSync(bytes, key, kCipherId);
        } catch (const std::exception& e) {
            keybytes::wipe(key);
            log(QStringLiteral("file: 加密失败 ") + errorTypeOf(e));
            co_return std::nullopt;
        }
        keybytes::wipe(key);
    }
    reportProgress(onProgress, 0.2);

    const bool put = co_await putPresigned(p.url, body, headers);
    if (!guard || !put) co_return std::nullopt;
    reportProgress(onProgress, 0.9);

    // A failed commit is tried once more; a reply that cannot be read is not.
    std::optional<FileRecord> committed;
    try {
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto call = commit(p.filekey);
            Reply<FileRecord> reply = co_await call;
            if (!guard) co_return std::nullopt;
            committed = std::move(reply.value);
            if (reply.result.isSuccess()) break;
        }
    } catch (const ModelTypeError& e) {
        if (!guard) co_return std::nullopt;
        reportProgress(onProgress, 1.0);
        log(QStringLiteral("file: commit reply unreadable ") + errorTypeOf(e));
        co_return std::nullopt;
    }
    reportProgress(onProgress, 1.0);
    if (!committed) co_return std::nullopt;
    const FileRecord record = std::move(*committed);
    if (!plain && onSealed) {
        try {
            QCoro::connect(runOnSealed(onSealed, body, record), this, [] {});
        } catch (const std::exception& e) {
            log(QStringLiteral("file: onSealed 回调异常 ") + errorTypeOf(e));
        }
    }
    co_return record;
}

QCoro::Task<bool> FileService::putPresigned(QString url, QByteArray body, PutHeaders headers) {
    using namespace file_service_detail;
    if (!isTransferUrl(url)) {
        log(QStringLiteral("file: presigned address refused (not http or https)"));
        co_return false;
    }
    QNetworkAccessManager* client = NetHooks::clientOf(m_net, nullptr);
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : std::as_const(headers)) request.setRawHeader(name.toUtf8(), value.toUtf8());
    // Read once: Qt never sends the upload again by itself.
    QPointer<QNetworkReply> reply = sendOnce(*client, request, "PUT", body);
    bool timedOut = false;
    auto timer = m_time.oneShot(kPutTimeoutMs, [reply, &timedOut] {
        timedOut = true;
        if (reply) reply->abort();
    });
    if (reply && !reply->isFinished()) co_await qCoro(reply.data(), &QNetworkReply::finished);
    timer.reset();
    bool ok = false;
    if (reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (timedOut) {
            log(QStringLiteral("file: 直传异常 TimeoutException"));
        } else if (status >= 200 && status <= 299) {
            ok = true;
        } else if (status > 0) {
            log(QStringLiteral("file: 直传失败 %1 %2").arg(status).arg(s3ErrorCode(QString::fromUtf8(reply->read(4096)))));
        } else {
            log(QStringLiteral("file: 直传异常 ") + reply->errorString());
        }
        reply->deleteLater();
    }
    client->deleteLater();
    co_return ok;
}

QCoro::Task<std::optional<QByteArray>> FileService::download(QString fileKey, DownloadOptions options) {
    using namespace file_service_detail;
    if (options.cancel && options.cancel->isCancelled()) co_return std::nullopt;
    FileRepository* repo = repository();
    if (!repo) co_return std::nullopt;
    QPointer<FileService> guard = this;
    const FileProgress& onProgress = options.onProgress;
    reportProgress(onProgress, 0.0);
    std::optional<PresignDownload> presigned;
    try {
        auto call = repo->presignDownload(fileKey, options.convId, options.convType, options.sort);
        Reply<PresignDownload> reply = co_await call;
        presigned = std::move(reply.value);
    } catch (const ModelTypeError& e) {
        log(QStringLiteral("file: presign reply unreadable ") + errorTypeOf(e));
        co_return std::nullopt;
    }
    if (!guard || !presigned) co_return std::nullopt;
    const PresignDownload p = std::move(*presigned);
    if (p.url.isEmpty()) co_return std::nullopt;
    const DecryptPlan plan = decryptPlanFor(p, options.contentKey);
    if (plan == DecryptPlan::none) co_return std::nullopt;
    reportProgress(onProgress, 0.1);
    if (options.cancel && options.cancel->isCancelled()) co_return std::nullopt;
    OnBytes onBytes;
    if (options.onProgress || options.onBytes) onBytes = transferProgress(options.onProgress, options.onBytes);
    // Sealed bytes carry the sealing overhead on top of the content.
    const qint64 cap = downloadCapOf(options) + (plan == DecryptPlan::raw ? 0 : CryptoUtil::kOverhead);
    std::optional<QByteArray> bytes = co_await getPresigned(p.url, cap, options.cancel, onBytes);
    if (!guard || !bytes || (options.cancel && options.cancel->isCancelled())) co_return std::nullopt;
    reportProgress(onProgress, 0.9);
    if (plan == DecryptPlan::raw) {
        reportProgress(onProgress, 1.0);
        co_return bytes;
    }
    QByteArray key = plan == DecryptPlan::callerKey
                         ? QByteArray(options.contentKey->constData(), options.contentKey->size())
                         : decodeKey(p.contentkey);
    std::optional<QByteArray> opened;
    if (!key.isEmpty()) opened = co_await openSealed(std::move(*bytes), key);
    keybytes::wipe(key);
    if (!guard) co_return std::nullopt;
    if (opened) reportProgress(onProgress, 1.0);
    co_return opened;
}

qint64 FileService::downloadCapOf(const DownloadOptions& options) {
    if (options.maxBytes) return std::max<qint64>(*options.maxBytes, 0);
    const qint64 sortCap = FileSort::maxSizeOf(options.sort);
    return sortCap > 0 ? sortCap : kDefaultDownloadCap;
}

QCoro::Task<std::optional<QByteArray>> FileService::getPresigned(QString url, qint64 maxBytes,
                                                                 std::optional<DownloadCancel> cancel, OnBytes onBytes) {
    FetchResult r = co_await fetch(std::move(url), true, std::move(cancel), std::move(onBytes), maxBytes, nullptr);
    if (r.status != FetchStatus::ok) co_return std::nullopt;
    co_return std::move(r.bytes).value_or(QByteArray());
}

QCoro::Task<FetchResult> FileService::fetchUrl(QString url, DownloadCancel cancel, qint64 maxBytes, OnBytes onBytes,
                                               MediaPartFile* toFile) {
    co_return co_await fetch(std::move(url), false, std::move(cancel), std::move(onBytes), maxBytes, toFile);
}

QCoro::Task<FetchResult> FileService::fetchSealedResult(QString url, DownloadCancel cancel, OnBytes onBytes,
                                                        MediaPartFile* part) {
    co_return co_await fetch(std::move(url), false, std::move(cancel), std::move(onBytes), kSealedChatCap, part);
}

QCoro::Task<FetchResult> FileService::fetch(QString url, bool allowEmpty, std::optional<DownloadCancel> cancel,
                                            OnBytes onBytes, std::optional<qint64> maxBytes, MediaPartFile* toFile) {
    using namespace file_service_detail;
    if (cancel && cancel->isCancelled()) {
        co_await discardQuietly(toFile);
        co_return FetchResult::of(FetchStatus::cancelled);
    }
    if (!isTransferUrl(url)) {
        log(QStringLiteral("file: 直取异常 address refused (not http or https)"));
        co_await discardQuietly(toFile);
        co_return FetchResult::of(FetchStatus::network);
    }
    std::unique_ptr<FetchJob, void (*)(FetchJob*)> job(
        new FetchJob(std::move(url), allowEmpty, std::move(cancel), std::move(onBytes), maxBytes, toFile, m_time,
                     m_net),
        [](FetchJob* j) {
            j->shutdown();
            j->deleteLater();
        });
    Waker wake;
    QObject::connect(job.get(), &FetchJob::settledChanged, &wake, &Waker::notify);
    job->start();
    while (!job->settled()) co_await wake.next();
    if (job->needsClose()) {
        std::optional<QString> error;
        try {
            co_await toFile->close();
        } catch (const std::exception& e) {
            error = errorTypeOf(e);
        } catch (...) {
            error = QStringLiteral("unknown");
        }
        job->closed(error);
    }
    const FetchJob::Slot slot = *job->slot();
    job.reset();
    using F = FetchJob::Failure;
    if (slot.failure == F::none) {
        FetchResult ok = FetchResult::of(FetchStatus::ok);
        if (!toFile) ok.bytes = slot.bytes;
        ok.part = toFile;
        ok.httpStatus = slot.httpStatus;
        ok.received = slot.received;
        co_return ok;
    }
    co_await discardQuietly(toFile);
    switch (slot.failure) {
    case F::httpStatus: {
        log(QStringLiteral("file: 直取失败 %1 %2").arg(slot.httpStatus).arg(slot.code));
        FetchResult r = FetchResult::of(slot.httpStatus == 404   ? FetchStatus::notFound
                                        : slot.httpStatus == 403 ? FetchStatus::forbidden
                                                                 : FetchStatus::httpError);
        r.httpStatus = slot.httpStatus;
        r.code = slot.code;
        co_return r;
    }
    case F::writeFailed:
        log(QStringLiteral("file: 写缓存文件失败 ") + slot.what);
        co_return FetchResult::of(FetchStatus::writeFailed);
    case F::empty: {
        FetchResult r = FetchResult::of(FetchStatus::empty);
        r.httpStatus = slot.httpStatus;
        co_return r;
    }
    case F::tooLarge: {
        log(QStringLiteral("file: download stopped, larger than its cap of %1 bytes").arg(maxBytes.value_or(0)));
        FetchResult r = FetchResult::of(FetchStatus::tooLarge);
        r.httpStatus = slot.httpStatus;
        co_return r;
    }
    case F::cancelled: co_return FetchResult::of(FetchStatus::cancelled);
    default:
        log(QStringLiteral("file: 直取异常 ") + (slot.what.isEmpty() ? QStringLiteral("unknown") : slot.what));
        co_return FetchResult::of(FetchStatus::network);
    }
}

QCoro::Task<std::optional<QByteArray>> FileService::openSealed(QByteArray sealed, QByteArray key) {
    using namespace file_service_detail;
    if (sealed.size() < kWorkerOpenFrom) {
        try {
            QByteArray opened = CryptoUtil::openDataSync(sealed, key);
            co_return opened;
        } catch (const std::exception& e) {
            log(QStringLiteral("file: 解密失败 ") + errorTypeOf(e));
            co_return std::nullopt;
        }
    }
    // The worker shares nothing: it gets the bytes and its own copy of the key.
    auto keyCopy = std::make_shared<QByteArray>(key.constData(), key.size());
    QFuture<OpenOutcome> job = QtConcurrent::run(&openOnWorker, std::move(sealed), std::move(keyCopy));
    OpenOutcome out = co_await job;
    if (!out.bytes) log(QStringLiteral("file: 解密失败 ") + out.errorType);
    co_return std::move(out.bytes);
}

QCoro::Task<ImPresign> FileService::presignIm(QString fileKey, QString convId, int convType, QString sort) {
    ImPresign out;
    FileRepository* repo = repository();
    if (!repo) co_return out;
    // A field of the wrong type reaches the caller.
    auto call = repo->presignDownload(std::move(fileKey), std::move(convId), convType, std::move(sort));
    Reply<PresignDownload> r = co_await call;
    if (r.value && !r.value->url.isEmpty()) out.presign = std::move(r.value);
    co_return out;
}

QCoro::Task<std::optional<QByteArray>> FileService::avatarBytes(Reply<QString> presigned) {
    if (!presigned.value || presigned.value->isEmpty()) co_return std::nullopt;
    co_return co_await getPresigned(*presigned.value, FileSort::maxSizeOf(QStringLiteral("avatar")));
}

QCoro::Task<std::optional<QByteArray>> FileService::downloadAvatar(QString sn) {
    FileRepository* repo = repository();
    if (!repo) co_return std::nullopt;
    QPointer<FileService> guard = this;
    Reply<QString> r = co_await repo->presignAvatar(std::move(sn));
    if (!guard) co_return std::nullopt;
    co_return co_await avatarBytes(std::move(r));
}

QCoro::Task<std::optional<QByteArray>> FileService::downloadGroupAvatar(QString groupId) {
    FileRepository* repo = repository();
    if (!repo) co_return std::nullopt;
    QPointer<FileService> guard = this;
    Reply<QString> r = co_await repo->presignGroupAvatar(std::move(groupId));
    if (!guard) co_return std::nullopt;
    co_return co_await avatarBytes(std::move(r));
}

QCoro::Task<QList<FileRecord>> FileService::list() {
    QList<FileRecord> out;
    FileRepository* repo = repository();
    if (!repo) co_return out;
    auto call = repo->list();
    Reply<QList<FileRecord>> r = co_await call;
    if (r.value) out = std::move(*r.value);
    co_return out;
}

}  // namespace zk
