/*
 * Runs a viewer's media downloads as static coroutines that work on a shared State rather than on
 * the ViewerFetch itself. That State carries the cancel token and the current lease, so stop() or
 * the destructor can end a download whose coroutine still runs on. load() keeps the lease of its
 * answer, while again() only borrows one for the time it takes to copy the bytes.
 */
#include "features/chat/room/viewer_fetch.h"

#include "core/translator.h"

namespace zk {

QString ViewerFetch::Result::errorText() const {
    if (outcome == Outcome::broken) return zk::tr(QStringLiteral("msg_broken"));
    if (outcome == Outcome::failed) return zk::tr(QStringLiteral("msg_load_failed"));
    return {};
}

ViewerFetch::ViewerFetch(Fetch fetch, std::optional<Attachment> attachment, int kind)
    : m_fetch(std::move(fetch)), m_attachment(std::move(attachment)), m_kind(kind) {}

ViewerFetch::~ViewerFetch() { stop(); }

void ViewerFetch::State::release() {
    if (held) held->release();
    held.reset();
}

// The cancel is final: later loads share the same token, so they come back dropped and a new
// viewer needs a new ViewerFetch.
void ViewerFetch::stop() {
    m_state->cancel.cancel();
    m_state->release();
}

QCoro::Task<ViewerFetch::Result> ViewerFetch::load(bool force, FileProgress onProgress, FileOnBytes onBytes) {
    ImFetchOptions options;
    options.cancel = m_state->cancel;
    options.hold = true;
    options.force = force;
    options.onProgress = std::move(onProgress);
    options.onBytes = std::move(onBytes);
    // Everything is passed by value, and a missing attachment travels as kind -1, which run()
    // turns into broken before any download starts.
    return run(m_state, m_fetch, m_attachment.value_or(Attachment{}), m_attachment ? m_kind : -1, std::move(options));
}

QCoro::Task<ViewerFetch::Result> ViewerFetch::run(std::shared_ptr<State> state, Fetch fetch, Attachment attachment,
                                                  int kind, ImFetchOptions options) {
    if (kind < 0) co_return Result{Outcome::broken, std::nullopt};
    if (!fetch) co_return Result{Outcome::failed, std::nullopt};
    ImMediaFetch got = co_await fetch(std::move(attachment), kind, std::move(options));
    // stop() has already let go of the held lease but could not know this one, so it is released
    // here.
    if (state->cancel.isCancelled()) {
        got.release();
        co_return Result{};
    }
    // The previous lease is kept until the new answer has arrived, then exchanged for it, whatever
    // the outcome.
    state->release();
    state->held = got;
    if (got.state == MediaFetchState::expired) co_return Result{Outcome::expired, std::nullopt};
    Result result{got.bytes ? Outcome::ok : Outcome::failed, got.bytes};
    co_return result;
}

QCoro::Task<std::optional<QByteArray>> ViewerFetch::again() {
    return fetchAgain(m_state, m_fetch, m_attachment.value_or(Attachment{}), m_attachment ? m_kind : -1);
}

// Leaves state->held alone, so a lease from load() survives. It does not test the cancel after the
// wait, so the caller has to check whether it still wants the bytes.
QCoro::Task<std::optional<QByteArray>> ViewerFetch::fetchAgain(std::shared_ptr<State> state, Fetch fetch,
                                                               Attachment attachment, int kind) {
    if (kind < 0 || !fetch) co_return std::nullopt;
    ImFetchOptions options;
    options.cancel = state->cancel;
    ImMediaFetch got = co_await fetch(std::move(attachment), kind, std::move(options));
    std::optional<QByteArray> bytes = got.bytes;
    got.release();
    co_return bytes;
}

}  // namespace zk
