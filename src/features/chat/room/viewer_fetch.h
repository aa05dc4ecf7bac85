// One viewer's download of its message's media through the IM media cache, as
// the image, video and file viewers share it: the lease is held while the
// viewer shows the media and let go of on the next load, on stop and when the
// fetch goes; an answer that comes after a stop (the viewer closed, or its
// message was recalled, burned or its media dropped) is released and comes
// back dropped. The download never touches its viewer: a viewer gone while it
// waits finds the answer dropped.
#pragma once

#include "core/media_cache/download_cancel.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_media_types.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ViewerFetch {
public:
    // The IM media download (ImMediaService::fetch).
    using Fetch = std::function<QCoro::Task<ImMediaFetch>(Attachment, int kind, ImFetchOptions)>;
    enum class Outcome { dropped, broken, failed, expired, ok };
    struct Result {
        Outcome outcome = Outcome::dropped;
        std::optional<QByteArray> bytes;
        // What a viewer shows for broken ("msg_broken") and failed ("msg_load_failed"); empty otherwise.
        QString errorText() const;
    };

    ViewerFetch(Fetch fetch, std::optional<Attachment> attachment, int kind);
    ~ViewerFetch();
    ViewerFetch(const ViewerFetch&) = delete;
    ViewerFetch& operator=(const ViewerFetch&) = delete;

    // Downloads with the lease held; force skips the disk copy. Broken without an
    // attachment, failed without a download or bytes, expired when the server lost it.
    QCoro::Task<Result> load(bool force, FileProgress onProgress = {}, FileOnBytes onBytes = {});
    // The bytes once more without a lease (the cache usually still has them).
    QCoro::Task<std::optional<QByteArray>> again();
    // Cancels the running download and lets go of the lease; every later answer is dropped.
    void stop();
    bool stopped() const { return m_state->cancel.isCancelled(); }

private:
    struct State {
        DownloadCancel cancel;
        std::optional<ImMediaFetch> held;
        void release();
    };
    static QCoro::Task<Result> run(std::shared_ptr<State> state, Fetch fetch, Attachment attachment, int kind,
                                   ImFetchOptions options);
    static QCoro::Task<std::optional<QByteArray>> fetchAgain(std::shared_ptr<State> state, Fetch fetch,
                                                             Attachment attachment, int kind);

    Fetch m_fetch;
    std::optional<Attachment> m_attachment;
    int m_kind;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace zk
