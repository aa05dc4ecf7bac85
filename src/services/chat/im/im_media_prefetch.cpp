/*
 * Queues the attachments of incoming messages and downloads them through ImMediaService. schedule
 * filters a message with plan, appends a Job and asks for a pump on a later turn of the event
 * loop. pump moves jobs from m_queue to m_running while a slot is free, and a finished run gives
 * its slot back and pumps again. m_done remembers settled files so that schedule can turn them
 * away.
 */
#include "services/chat/im/im_media_prefetch.h"

#include "core/uncaught_error.h"
#include "services/chat/im/im_media.h"

#include <QTimer>

namespace zk {

ImMediaPrefetcher::ImMediaPrefetcher(ImPrefetchDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_media(m_deps.media) {}

std::optional<std::pair<Attachment, int>> ImMediaPrefetcher::plan(const ChatMessage& m) const {
    if (!m_media) return std::nullopt;
    if (m.kind != MsgKind::image && m.kind != MsgKind::voice) return std::nullopt;
    if (m.burnSecs() >= 1 && m.state == MsgState::normal) return std::nullopt;
    std::optional<Attachment> a = im_media::attachmentOf(m, m_media->mySn());
    if (!a || a->key.isEmpty() || a->msgId.isEmpty()) return std::nullopt;
    const bool mine = m_deps.mine ? m_deps.mine(m) : im_media::isMine(m, m_media->mySn());
    if (mine) return std::nullopt;
    if (m_deps.muted && m_deps.muted(a->convKey)) return std::nullopt;
    // A message without a readable time passes this test, and so does one exactly a week old.
    if (a->createdAt && m_media->nowMs() - a->createdAt->toMSecsSinceEpoch() > im_media::kWeekMs) return std::nullopt;
    return std::make_pair(*a, m.kind);
}

ImMediaPrefetcher::JobPtr ImMediaPrefetcher::schedule(const ChatMessage& message) {
    try {
        if (!m_media) return nullptr;
        const QString sn = m_media->mySn();
        if (!m_media->canPrefetch(sn)) return nullptr;
        auto planned = plan(message);
        if (!planned) return nullptr;
        auto job = std::make_shared<Job>();
        job->attachment = planned->first;
        job->kind = planned->second;
        job->sn = sn;
        // The NUL separators keep the joined parts distinct: without them "a" + "bc" and "ab" +
        // "c" would give the same key.
        job->key = sn + QChar(0) + job->attachment.convKey + QChar(0) + job->attachment.fileKey;
        if (m_done.contains(job->key)) return nullptr;
        m_queue.push_back(job);
        pumpLater();
        return job;
    } catch (const std::exception& e) {
        qInfo().noquote() << "imc: 排预取失败 " << typeid(e).name();
        return nullptr;
    }
}

void ImMediaPrefetcher::cancel(const JobPtr& job) {
    if (!job) return;
    // A queued job is taken out and completed here at once. A running one only gets its token set,
    // and run completes it when the fetch returns.
    job->cancel.cancel();
    auto it = std::find(m_queue.begin(), m_queue.end(), job);
    if (it != m_queue.end()) {
        m_queue.erase(it);
        job->done.complete(std::nullopt);
    }
}

bool ImMediaPrefetcher::autoAllowed(const ChatMessage& m) const {
    if (m.burnSecs() >= 1 && m.state == MsgState::normal) return false;
    if (m_deps.muted && m_deps.muted(m.convkey)) return false;
    // An account setting that permits automatic loading on metered connections outranks the
    // metered check below, but not the two refusals above.
    if (m_media && m_media->autoMetered()) return true;
    return !(m_deps.metered && m_deps.metered());
}

// A separate step after the current one, never inside the caller's.
void ImMediaPrefetcher::pumpLater() {
    if (m_pumpQueued) return;
    m_pumpQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_pumpQueued = false;
        pump();
    });
}

void ImMediaPrefetcher::pump() {
    while (m_running.size() < kParallel && !m_queue.empty()) {
        JobPtr job = m_queue.front();
        m_queue.pop_front();
        if (job->cancel.isCancelled()) {
            job->done.complete(std::nullopt);
            continue;
        }
        // Must come before run: a QCoro task starts at once and may finish before the call
        // returns, and its remove would then precede the insert and leave the slot taken.
        m_running.insert(job.get());
        runDetached(run(job), QStringLiteral("ImMediaPrefetch.run"));
    }
}

QCoro::Task<> ImMediaPrefetcher::run(JobPtr job) {
    QPointer<ImMediaPrefetcher> self(this);
    std::optional<MediaFetchState> state;
    try {
        // Account, connection and cancellation may have changed while the job waited in the queue,
        // so they are tested again just before the fetch.
        const bool refused = (m_media && !m_media->autoMetered() && m_deps.metered && m_deps.metered()) ||
                             job->cancel.isCancelled() || !m_media || m_media->mySn() != job->sn;
        if (!refused) {
            ImFetchOptions o;
            o.cancel = job->cancel;
            o.prefetch = true;
            ImMediaFetch r = co_await m_media->fetch(job->attachment, job->kind, o);
            state = r.state;
            if (self && (r.state == MediaFetchState::ok || r.state == MediaFetchState::expired)) {
                // Emptying the whole set bounds its memory; the price is that a forgotten file may
                // be asked for again.
                if (m_done.size() >= kDoneMax) m_done.clear();
                m_done.insert(job->key);
            }
        }
    } catch (const std::exception& e) {
        qInfo().noquote() << "imc: 预取失败 " << typeid(e).name();
        state.reset();
    }
    // Completed on the refused and failed paths too, so that a waiter is released even if the
    // prefetcher has gone.
    job->done.complete(state);
    if (!self) co_return;
    m_running.remove(job.get());
    pump();
}

}  // namespace zk
