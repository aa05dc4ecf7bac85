// The one door to chat media: sealed uploads under a fresh content key per
// file, downloads through the sealed "im" partition of the media cache (or
// straight from the file service when the partition cannot be used), a
// memory layer of small plain files, leases for viewers, and forgetting when
// messages are recalled, burned, deleted or cleared. A forget wins over a
// download still running: its result becomes cancelled and its entry goes.
// Open viewers follow the gone notices. All on the UI thread.
#pragma once

#include "core/cache/byte_lru.h"
#include "core/clock.h"
#include "core/media_cache/download_cancel.h"
#include "core/media_cache/media_cache.h"
#include "services/files/file_service.h"
#include "services/chat/im/im_e2e.h"
#include "services/chat/im/im_media_types.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <list>
#include <memory>
#include <optional>

namespace zk {

class MediaCache;
class MediaTicket;

struct ImMediaDeps {
    FileService* files = nullptr;
    std::function<QString()> mySn;  // "" when nobody is signed in
    const Clock* clock = nullptr;   // wall time of the gone test; null: the system clock
    // A fresh 32-byte content key; none: secure random bytes.
    std::function<QByteArray()> newKey;
    std::function<void(const QString&)> log;
};

struct ImFetchOptions {
    std::optional<DownloadCancel> cancel;
    bool force = false;      // skips the disk copy, not the memory one
    bool hold = false;       // a lease in the result
    bool localOnly = false;  // never the network
    bool prefetch = false;   // background: caches fill, no bytes come back
    FileOnBytes onBytes;
    FileProgress onProgress;
};

class ImMediaService : public QObject, public ImMedia {
    Q_OBJECT
public:
    static constexpr qint64 kMemoryBudget = 67108864;
    static constexpr qint64 kMemoryItemMax = 2097152;
    static constexpr int kOwnerSlack = 256;
    static constexpr int kRegisterMax = 20000;
    static constexpr const char* kAutoMeteredKey = "im.media.auto_metered";

    explicit ImMediaService(ImMediaDeps deps, QObject* parent = nullptr);
    ~ImMediaService() override;

    // Sealed upload of a draft; none when it cannot be sent.
    QCoro::Task<std::optional<MediaPayload>> upload(MediaDraft draft, QString convId, int convType,
                                                    FileProgress onProgress = {}, int seconds = 0);
    // Always completes with a result.
    QCoro::Task<ImMediaFetch> fetch(Attachment attachment, int kind, ImFetchOptions options = {});
    // The plain bytes, or none.
    QCoro::Task<std::optional<QByteArray>> download(Attachment attachment, int kind,
                                                    std::optional<DownloadCancel> cancel = {});
    // Registers an own message's cached file (and thumbnail) for its message id.
    void noteItem(const Attachment& attachment);

    void forgetItem(const QString& convKey, const QString& messageId) override;
    void forgetMessage(const ChatMessage& message, const QString& convKey) override;
    void forgetConv(const QString& convKey) override;
    void forgetUpTo(const QString& convKey, const QString& floorId) override;

    // The partition and its settings.
    QCoro::Task<bool> handles(QString sn);
    bool canPrefetch(const QString& sn) const;
    qint64 cap() const;
    QCoro::Task<> setCap(qint64 bytes);
    bool autoMetered() const;
    void setAutoMetered(bool allowed);

    QString mySn() const { return m_deps.mySn ? m_deps.mySn() : QString(); }
    qint64 nowMs() const;
    int running() const { return int(m_live.size()); }
    bool inMemory(const Attachment& attachment) const;

Q_SIGNALS:
    // Delivered synchronously inside the forget call.
    void gone(const zk::ImMediaGone& notice);

private:
    struct Live {
        QString sn, fileKey, convKey, msgId;
        bool gone = false;
    };
    using StageFn = std::function<void(ImFetchStage)>;

    std::shared_ptr<MediaCache> cache() const;
    std::optional<MediaTicket> ticketOf(const QString& sn) const;
    QString memKey(const QString& sn, const Attachment& a) const;
    QString cutKey(const QString& sn, const QString& convKey) const { return sn + QChar(0) + convKey; }

    QCoro::Task<ImMediaFetch> fetchBody(Attachment a, int kind, ImFetchOptions o, std::shared_ptr<Live> live);
    QCoro::Task<ImMediaFetch> sealedFetch(Attachment a, int kind, ImFetchOptions o, QString sn, QByteArray key,
                                          QString flight, int convType, QString convId,
                                          std::optional<MediaTicket> ticket);
    // The cache's answer for a sealed attachment: a small one whole, a large one streamed to its part file.
    QCoro::Task<ImMediaFetch> sealedGet(Attachment a, bool large, ImFetchOptions o, QString sn, QByteArray key,
                                        QString stageKey, std::shared_ptr<MediaCache> c, MediaFetch fetcher,
                                        MediaGetOptions g);
    QCoro::Task<ImMediaFetch> readCached(QString sn, QString fileKey, QByteArray key,
                                         std::optional<DownloadCancel> cancel, QString convKey, QString stageKey);
    static QCoro::Task<FetchResult> transfer(QPointer<ImMediaService> self, MediaFetchArgs args, QString fileKey,
                                             QString convId, int convType, QString sort, bool localOnly,
                                             QString stageKey);
    void fireStage(const QString& stageKey, ImFetchStage stage);
    static QCoro::Task<> keepSent(QPointer<ImMediaService> self, QString sn, QString fileKey, QByteArray sealed,
                                  QString convKey, int kind, std::optional<MediaTicket> ticket, bool thumb, QString cut,
                                  qint64 gen);
    QCoro::Task<bool> putSent(QString sn, QString fileKey, QByteArray sealed, QString convKey, int kind,
                              std::optional<MediaTicket> ticket, bool thumb);
    QCoro::Task<std::optional<QString>> uploadOne(QByteArray bytes, QString mime, QString name, QString sort,
                                                  QString convId, int convType, FileProgress onProgress,
                                                  QString sn, QString convKey, int kind, bool thumb,
                                                  std::optional<MediaTicket> ticket, qint64 gen, QString* keyB64);

    void noteMem(const QString& key, const Attachment& a);
    void forgetOne(const QString& sn, const Attachment& a);
    void forgetWhere(const QString& sn, const std::function<bool(const QString& conv, const QString& item)>& test);
    void publish(const ImMediaGone& notice);
    void note(const QString& sn, const Attachment& a);
    void reclaim(const QString& sn, const Attachment& a);
    void ensureForgetListener();
    bool canDrop(const QString& sn) const { return canPrefetch(sn); }
    QCoro::Task<> dropMessage(QString sn, QString convKey, QString msgId, QStringList keys, bool mine);
    QCoro::Task<> dropUpTo(QString sn, QString convKey, QString floor);
    QCoro::Task<> dropConv(QString sn, QString convKey);
    void log(const QString& line) const;

    ImMediaDeps m_deps;
    ByteLru m_memory{kMemoryBudget};
    QHash<QString, QString> m_memOf;
    std::list<std::shared_ptr<Live>> m_live;
    QHash<QString, qint64> m_convCuts;
    QHash<QString, QList<std::pair<int, StageFn>>> m_stages;
    int m_nextStage = 0;
    QSet<QString> m_noted;
    QHash<QString, QString> m_reclaimed;
    bool m_forgetHooked = false;
};

}  // namespace zk
