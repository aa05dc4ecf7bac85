// The image viewer of one chat message: downloads the picture through the IM
// media cache (holding its lease while open), shows progress, the expired
// placeholder with retry, or the failure text; saves it when the
// burn-after-reading rule allows; and stops at once when the message is
// recalled or burned or its media is dropped. Every wait checks afterwards that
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

struct ImageViewerDeps {
    // The IM media download (ImMediaService::fetch).
    std::function<QCoro::Task<ImMediaFetch>(Attachment, int kind, ImFetchOptions)> fetch;
    std::function<QString()> mySn;
    // A conversation's flag (type, id, bit), read anew at each ask; none: no flag is set.
    std::function<bool(int convType, const QString& id, qint64 bit)> convFlag;
    // Saves the picture for the user and tells the outcome itself.
    std::function<QCoro::Task<>(QByteArray bytes, QString name)> saveBytes;
    // Event sources, each taking the viewer as context: recalled and burned
    // messages, dropped media, changes of the conversation list. None: not watched.
    std::function<void(QObject* ctx, std::function<void(const ChatMessage&)>)> onRecall;
    std::function<void(QObject* ctx, std::function<void(const ChatMessage&)>)> onBurned;
    std::function<void(QObject* ctx, std::function<void(const ImMediaGone&)>)> onGone;
    std::function<void(QObject* ctx, std::function<void()>)> onConversations;
    // The blur placeholder behind the loading ring (blur text, parent); none: a black page.
    std::function<QWidget*(const QString& blur, QWidget* parent)> placeholder;
};

class ImageViewerController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kDefaultName = "image.jpg";

    ImageViewerController(ImageViewerDeps deps, ChatMessage message, QObject* parent = nullptr);
    ~ImageViewerController() override;

    const ChatMessage& message() const { return m_message; }
    const std::optional<Attachment>& attachment() const { return m_attachment; }
    // The loading view's background for the attachment's blur text; null without one.
    QWidget* placeholder(QWidget* parent) const;
    const Rx<std::optional<QByteArray>>& bytes() const { return m_bytes; }
    const Rx<QString>& errorText() const { return m_errorText; }
    const Rx<QString>& goneText() const { return m_goneText; }
    const Rx<bool>& expired() const { return m_expired; }
    const Rx<bool>& saving() const { return m_saving; }
    const Rx<double>& progress() const { return m_progress; }
    // Moves whenever the save rule may answer differently (the conversation list changed).
    const Rx<int>& saveRev() const { return m_saveRev; }
    // The save button shows: bytes are here and the rule allows saving.
    bool canSave() const;
    bool saveAllowed() const;

    // Starts the first load; once, after the view is built.
    void start();
    QCoro::Task<> load(bool force = false);
    void retry();
    QCoro::Task<> save();
    // The save button: saves without anyone awaiting it.
    void saveShown();
    // Leaves: the download is cancelled and the lease released.
    void close();

private:
    void markGone(const QString& text);

    ImageViewerDeps m_deps;
    ChatMessage m_message;
    std::optional<Attachment> m_attachment;
    ViewerFetch m_fetch;
    bool m_closed = false;
    bool m_started = false;

    Rx<std::optional<QByteArray>> m_bytes;
    Rx<QString> m_errorText;
    Rx<QString> m_goneText;
    Rx<bool> m_expired{false};
    Rx<bool> m_saving{false};
    Rx<double> m_progress{0.0};
    Rx<int> m_saveRev{0};
};

}  // namespace zk
