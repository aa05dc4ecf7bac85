// Background downloads of the pictures and voice notes of incoming messages,
// two at a time in arrival order, so they show without waiting. Skips own
// messages, live burn-after-reading ones, muted conversations, media older
// than a week and files already fetched (or found gone). No retries: a
// message is tried again only when it is scheduled again.
#pragma once

#include "core/media_cache/download_cancel.h"
#include "core/media_cache/media_cache.h"
#include "services/chat/im/im_e2e.h"
#include "services/chat/im/im_media_types.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImMediaService;

struct ImPrefetchDeps {
    ImMediaService* media = nullptr;
    std::function<bool(const ChatMessage&)> mine;   // sent by the account itself
    std::function<bool(const QString& convKey)> muted;
    std::function<bool()> metered;  // none: never metered (this host)
};

class ImMediaPrefetcher : public QObject, public ImMediaPrefetch {
    Q_OBJECT
public:
    static constexpr int kParallel = 2;
    static constexpr int kDoneMax = 20000;

    struct Job {
        Attachment attachment;
        int kind = 0;
        QString key;
        QString sn;
        DownloadCancel cancel;
        // The final state; none when skipped, refused, cancelled before it ran or failed with an error.
        media_cache_detail::Completer<std::optional<MediaFetchState>> done;
    };
    using JobPtr = std::shared_ptr<Job>;

    explicit ImMediaPrefetcher(ImPrefetchDeps deps, QObject* parent = nullptr);

    void onMessage(const ChatMessage& message) override { schedule(message); }
    // A handle to wait for or cancel; none when nothing is to be fetched.
    JobPtr schedule(const ChatMessage& message);
    void cancel(const JobPtr& job);
    // Whether the message's media may be fetched without the user asking.
    bool autoAllowed(const ChatMessage& message) const;

    int runningCount() const { return int(m_running.size()); }
    int queued() const { return int(m_queue.size()); }

private:
    std::optional<std::pair<Attachment, int>> plan(const ChatMessage& message) const;
    void pumpLater();
    void pump();
    QCoro::Task<> run(JobPtr job);

    ImPrefetchDeps m_deps;
    QPointer<ImMediaService> m_media;
    std::deque<JobPtr> m_queue;
    QSet<Job*> m_running;
    QSet<QString> m_done;
    bool m_pumpQueued = false;
};

}  // namespace zk
