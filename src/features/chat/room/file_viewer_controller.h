// The file viewer of one chat message: downloads the file through the IM media
// cache (holding its lease while open); small text files (at most 256 KiB,
// strict UTF-8, a text mime or name) show as text, others as a card; the bytes
// go to another app where the host shares files, else they are saved into the
// downloads folder. Expired media offer a retry; a recall, burn or media drop
// stops the download and shows its notice. Every wait checks afterwards that
// the viewer is still open.
#pragma once

#include "core/rx.h"
#include "features/chat/room/viewer_fetch.h"
#include "models/chat/im/chat_message.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_media_types.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct FileViewerDeps {
    // The IM media download (ImMediaService::fetch).
    std::function<QCoro::Task<ImMediaFetch>(Attachment, int kind, ImFetchOptions)> fetch;
    std::function<QString()> mySn;
    // Shares the bytes (or saves them where the host has no share sheet); reports its own outcome.
    std::function<QCoro::Task<>(QByteArray bytes, QString mime, QString name)> share;
    bool canShareFiles = false;
    // Event sources, each taking the viewer as context; none: not watched.
    std::function<void(QObject* ctx, std::function<void(const ChatMessage&)>)> onRecall;
    std::function<void(QObject* ctx, std::function<void(const ChatMessage&)>)> onBurned;
    std::function<void(QObject* ctx, std::function<void(const ImMediaGone&)>)> onGone;
};

class FileViewerController : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kTextMax = 262144;

    FileViewerController(FileViewerDeps deps, ChatMessage message, QObject* parent = nullptr);
    ~FileViewerController() override;

    // The text a file shows as: small, named or typed as text, strict UTF-8; none otherwise.
    static std::optional<QString> textPreview(const QByteArray& bytes, const QString& name, const QString& mime);

    const ChatMessage& message() const { return m_message; }
    const std::optional<Attachment>& attachment() const { return m_attachment; }
    // The bar's title: the file's name, else the translation of "msg_file".
    QString title() const;
    bool canShareFiles() const { return m_deps.canShareFiles; }
    const Rx<std::optional<QByteArray>>& bytes() const { return m_bytes; }
    const Rx<QString>& errorText() const { return m_errorText; }
    const Rx<bool>& expired() const { return m_expired; }
    const Rx<double>& progress() const { return m_progress; }
    std::optional<QString> text() const;

    void start();
    QCoro::Task<> load(bool force = false);
    void retry();
    void share();
    void close();

private:
    void markGone(const QString& text);

    FileViewerDeps m_deps;
    ChatMessage m_message;
    std::optional<Attachment> m_attachment;
    ViewerFetch m_fetch;
    QString m_goneText;
    bool m_closed = false;
    bool m_started = false;

    Rx<std::optional<QByteArray>> m_bytes;
    Rx<QString> m_errorText;
    Rx<bool> m_expired{false};
    Rx<double> m_progress{0.0};
};

}  // namespace zk
