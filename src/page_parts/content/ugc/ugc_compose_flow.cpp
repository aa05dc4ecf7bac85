/*
 * Runs the waiting steps behind composing: picking a mention, submitting the page, leaving it, and
 * reading how a pushed page closed. The page flow reads text and media through the callbacks it
 * was built with and keeps only two flags, one for a running send and one for an open leave
 * question. Submitting goes through the readiness check into a detached coroutine, and going back
 * either closes directly or asks first. Since the page can be destroyed during an await, each page
 * coroutine holds a QPointer and tests it before touching members again.
 */
#include "page_parts/content/ugc/ugc_compose_flow.h"

#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "routing/root_navigator.h"

#include <any>
#include <exception>
#include <utility>

namespace zk {

QCoro::Task<bool> ugcPickMention(UgcComposeDraft* draft, UgcCaps caps, UgcMentionPick pick, bool afterTypedAt) {
    QPointer<UgcComposeDraft> guard(draft);
    if (!guard || guard->disposed()) co_return false;
    // The limit is tested before the picker opens, so nobody chooses a person who could not be
    // inserted.
    if (guard->mentionCount() >= caps.mentionMax) {
        SnackbarUtil::say(
            trCount(QStringLiteral("ugc_mention_max"), caps.mentionMax),
            MessageType::fail);
        co_return false;
    }
    if (!pick) co_return false;
    const std::optional<UgcMentionCandidate> who = co_await pick();
    // The draft may have been disposed while the picker was open, so it is tested again; a
    // dismissed picker ends here too.
    if (!guard || guard->disposed() || !who) co_return false;
    guard->insertMention(*who, afterTypedAt);
    guard->requestFocus();
    co_return true;
}

void ugcStartPickMention(UgcComposeDraft* draft, const UgcCaps& caps, UgcMentionPick pick, bool afterTypedAt) {
    runDetached(ugcPickMention(draft, caps, std::move(pick), afterTypedAt), QStringLiteral("ugc.pick_mention"));
}

UgcComposePageFlow::UgcComposePageFlow(UgcComposePageFlowDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {}

UgcComposePageFlow::~UgcComposePageFlow() = default;

UgcComposeMediaState UgcComposePageFlow::mediaState() const {
    return m_deps.media ? m_deps.media() : UgcComposeMediaState{};
}

bool UgcComposePageFlow::ready() const {
    // A configured minimum of 0 still counts as 1 here: empty text has 0 characters, so a page
    // holding only media is not ready.
    return m_deps.draft && ugcCanSend(m_deps.draft->text(), std::max(1, m_deps.minChars), m_busy, mediaState());
}

bool UgcComposePageFlow::dirty() const {
    return m_deps.draft && ugcComposeDirty(m_deps.draft->text(), mediaState());
}

void UgcComposePageFlow::back() {
    if (m_busy || m_leaving) return;
    if (!dirty()) {
        if (m_deps.close) m_deps.close(false);
        return;
    }
    runDetached(leave(), QStringLiteral("ugc.compose_leave"));
}

QCoro::Task<> UgcComposePageFlow::leave() {
    QPointer<UgcComposePageFlow> guard(this);
    m_leaving = true;
    bool drop = false;
    try {
        if (m_deps.confirmLeave) drop = co_await m_deps.confirmLeave();
    } catch (...) {
        drop = false;
    }
    if (!guard) co_return;
    m_leaving = false;
    if (drop && m_deps.close) m_deps.close(false);
}

void UgcComposePageFlow::submit() {
    // This is the only gate before send(), which uses the draft pointer unchecked. It is also
    // false while busy, so a second tap starts no second post.
    if (!ready()) return;
    runDetached(send(), QStringLiteral("ugc.compose_submit"));
}

QCoro::Task<> UgcComposePageFlow::send() {
    QPointer<UgcComposePageFlow> guard(this);
    const QString text = m_deps.draft->text();
    m_busy = true;
    Q_EMIT changed();
    const QList<UgcRichSeg> rich = m_deps.draft->richOf(text);
    const QList<UgcMedia> media = m_deps.toMedia ? m_deps.toMedia() : QList<UgcMedia>{};
    // The callback is copied into the coroutine frame so that it outlives a page destroyed during
    // the await.
    UgcComposeSubmit submit = m_deps.onSubmit;
    bool ok = false;
    std::exception_ptr error;
    try {
        if (submit) ok = co_await submit(text, rich, media);
    } catch (...) {
        error = std::current_exception();
    }
    // Whatever ended the call, the page must not stay held: the user can try
    // again or leave.
    if (guard) {
        m_busy = false;
        Q_EMIT changed();
        if (ok && m_deps.close) m_deps.close(true);
    }
    // Rethrown only after the busy state is released, and also when the page is gone, so the
    // detached runner still receives the error.
    if (error) std::rethrow_exception(error);
}

QCoro::Task<bool> ugcPushComposePage(RootNavigator* nav, QWidget* page) {
    std::any result;
    try {
        result = co_await nav->pushPlain(QStringLiteral("ugc_compose"), {}, page, {});
    } catch (const std::exception&) {
        co_return false;
    }
    // The pointer form of any_cast gives null for an empty or differently typed result, which then
    // counts as false.
    const bool* ok = std::any_cast<bool>(&result);
    co_return ok != nullptr&&* ok;
}

}  // namespace zk
