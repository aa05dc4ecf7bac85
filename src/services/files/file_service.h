// The client side of the server's file store. Bytes never pass through the API
// server: each transfer asks FileRepository for a presigned object-store
// address, then PUTs or GETs the bytes there. Uploads are sealed under a content
// key (the caller's own, else the one in the presign reply) unless no key is
// given, the caller did not ask for a sealed upload and the server marks the
// file public or plain; downloads are opened
// the same way. Every presigned GET goes through one streaming engine that
// gives a FetchResult and never throws.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/reply.h"
#include "core/media_cache/download_cancel.h"
#include "models/files/file_record.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

class FileRepository;
class NetHooks;

enum class DecryptPlan { none, raw, callerKey, serverKey };
QString toString(DecryptPlan plan);

struct ImPresign {
    std::optional<PresignDownload> presign;
};

using FileProgress = std::function<void(double)>;
using FileOnBytes = std::function<void(qint64 received, std::optional<qint64> total)>;
using FileOnSealed = std::function<QCoro::Task<>(QByteArray sealed, FileRecord record)>;

struct FileUploadOptions {
    std::optional<QByteArray> contentKey;  // the caller's own key: always seals
    // Never stored plain, whatever the presign says of "public": sealed with the
    // presign's key, and without one nothing is sent.
    bool sealed = false;
    QString convId;
    int convType = 0;
    FileProgress onProgress;
    FileOnSealed onSealed;
};

struct FileDownloadOptions {
    // Sent with the presign; its cap (FileSort::maxSizeOf) bounds the download unless maxBytes is given.
    QString sort;
    // The most content bytes taken (the sealing overhead comes on top); a larger file is stopped.
    std::optional<qint64> maxBytes;
    int convType = 0;
    QString convId;
    std::optional<QByteArray> contentKey;  // the caller's own key: always opens
    FileProgress onProgress;
    FileOnBytes onBytes;
    std::optional<DownloadCancel> cancel;
};

class FileService : public QObject {
    Q_OBJECT
public:
    using Progress = FileProgress;
    using OnBytes = FileOnBytes;
    using OnSealed = FileOnSealed;

    static constexpr int kCipherId = 1;
    static constexpr qint64 kSealedChatCap = 52'428'851;  // 50 MiB of content and the sealing overhead
    static constexpr qint64 kWorkerOpenFrom = 1'048'576;
    static constexpr qint64 kPutTimeoutMs = 300'000;
    // A download into memory whose sort has no cap of its own: the largest file any sort lets the app send.
    static constexpr qint64 kDefaultDownloadCap = 104'857'600;

    using UploadOptions = FileUploadOptions;
    using DownloadOptions = FileDownloadOptions;

    // repository: the file area's server calls; null: every transfer gives nothing.
    // net: where downloads and uploads make their HTTP clients (pinning applies); none: plain ones.
    explicit FileService(FileRepository* repository, TimeSource time = {}, NetHooks* net = nullptr,
                         QObject* parent = nullptr);
    NetHooks* net() const { return m_net; }

    QCoro::Task<std::optional<FileRecord>> upload(QByteArray bytes, QString contentType, QString name, QString sort,
                                                  UploadOptions options = {});
    QCoro::Task<std::optional<FileRecord>> uploadScoped(bool allowPlain, QByteArray bytes, QString contentType,
                                                        Json scope, QString name, QString sort,
                                                        Progress onProgress = {});
    // PUT of body with exactly these headers; true for 200 to 299.
    QCoro::Task<bool> putPresigned(QString url, QByteArray body, PutHeaders headers);
    static PutHeaders presignedPutHeadersOf(const Json& reply);
    static QString s3ErrorCode(const QString& body);

    // Stops at the cap (options.maxBytes, else the sort's, else kDefaultDownloadCap) and gives none.
    QCoro::Task<std::optional<QByteArray>> download(QString fileKey, DownloadOptions options = {});
    // The content cap of a download with these options.
    static qint64 downloadCapOf(const DownloadOptions& options);
    // A caller key always wins; without one, a public file is raw, else the server's key opens it.
    static DecryptPlan decryptPlanFor(const PresignDownload& presign, const std::optional<QByteArray>& callerKey);

    // At most maxBytes: a larger body is stopped and gives none.
    QCoro::Task<std::optional<QByteArray>> getPresigned(QString url, qint64 maxBytes,
                                                        std::optional<DownloadCancel> cancel = {}, OnBytes onBytes = {});
    QCoro::Task<FetchResult> fetchUrl(QString url, DownloadCancel cancel, qint64 maxBytes, OnBytes onBytes = {},
                                      MediaPartFile* toFile = nullptr);
    QCoro::Task<FetchResult> fetchSealedResult(QString url, DownloadCancel cancel, OnBytes onBytes,
                                               MediaPartFile* part);
    static qint64 transferTimeoutMsFor(std::optional<qint64> length);
    QCoro::Task<std::optional<QByteArray>> openSealed(QByteArray sealed, QByteArray key);

    QCoro::Task<ImPresign> presignIm(QString fileKey, QString convId, int convType, QString sort);
    // Avatars stop at the avatar sort's cap.
    QCoro::Task<std::optional<QByteArray>> downloadAvatar(QString sn);
    QCoro::Task<std::optional<QByteArray>> downloadGroupAvatar(QString groupId);
    QCoro::Task<QList<FileRecord>> list();

    // Only http and https addresses from a server are used.
    static bool isTransferUrl(const QString& url);
    static QString errorTypeOf(const std::exception& e);

private:
    using Step = std::function<QCoro::Task<Reply<UploadPresign>>()>;
    using Commit = std::function<QCoro::Task<Reply<FileRecord>>(QString fileKey)>;
    QCoro::Task<std::optional<FileRecord>> uploadWith(QByteArray bytes, Commit commit, Progress onProgress,
                                                      Step presign, bool allowPlain,
                                                      std::optional<QByteArray> contentKey, OnSealed onSealed,
                                                      bool sealed = false);
    QCoro::Task<FetchResult> fetch(QString url, bool allowEmpty, std::optional<DownloadCancel> cancel,
                                   OnBytes onBytes, std::optional<qint64> maxBytes, MediaPartFile* toFile);
    QCoro::Task<std::optional<QByteArray>> avatarBytes(Reply<QString> presigned);
    FileRepository* repository() const { return m_repository; }

    FileRepository* m_repository;
    TimeSource m_time;
    NetHooks* m_net;
};

}  // namespace zk
