/*
 * Holds the state behind one target's comment sheet: it loads the comments page by page, expands
 * reply threads, and takes the composer's draft through sending, replying, quoting and editing. A
 * send moves the draft into a pending entry and posts it; the answer then turns that entry into a
 * listed post, a restored draft, a dropped entry or a failed one waiting for a retry. Code that
 * touches the thread after a wait first checks that it still exists and is not closed, and list
 * answers must also match the current load generation. start() follows construction to bring back
 * what an earlier sheet left and to run the first load, and close() stores what remains.
 */
#include "page_parts/content/ugc/ugc_comment_thread.h"

#include "core/cache/resident_cache.h"
#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "services/content/ugc/ugc_resident.h"
#include "services/content/ugc/ugc_rich_rules.h"
#include "services/content/ugc/ugc_texts.h"

#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <utility>

namespace zk {

namespace {

const QString kUcCommentKind = QStringLiteral("comment");

// Matches on either identifier, but only on a non-empty one, so two authors who both lack a userid
// are not taken for the same person. An anonymous post never matches, which keeps a mute from
// revealing who wrote it.
bool ucSameAuthor(const UgcPost& p, const UgcAuthor& a) {
    if (p.author.anon) return false;
    return (!a.userid.isEmpty() && p.author.userid == a.userid) || (!a.sn.isEmpty() && p.author.sn == a.sn);
}

using UcUnsent = QList<UgcPendingComment>;

// Newest first, as a sheet lists them.
bool ucNewerFirst(const UgcPendingComment& a, const UgcPendingComment& b) {
    return a.sentNs > b.sentNs;
}

// Keeps a failed entry for the next sheet of the target (once per entry) and
// tells a sheet of the target that is open now.
void ucKeepUnsent(ResidentCache* resident, const QString& key, UgcPendingComment entry) {
    // The entry is a by-value copy, so marking it failed here leaves the caller's own entry
    // untouched.
    if (!resident) return;
    entry.failed = true;
    // The kept entry outlives the sheet, so it lets go of the sheet's media draft; the media
    // already taken into the entry stays with it for the retry.
    entry.mediaDraft.reset();
    UcUnsent kept = resident->peek<UcUnsent>(UgcResident::unsentZone(), key).value_or(UcUnsent{});
    // An older copy with the same uid gives way to this one, so keeping an entry twice still
    // leaves a single copy in the list.
    kept.removeIf([&](const UgcPendingComment& p) { return p.uid == entry.uid; });
    kept.append(std::move(entry));
    std::stable_sort(kept.begin(), kept.end(), ucNewerFirst);
    resident->put(UgcResident::unsentZone(), key, kept);
    // The update returns the list unchanged. It is there for its notification: the listener set up
    // in start() reacts to changes of kind updated and to nothing else.
    resident->update<UcUnsent>(UgcResident::unsentZone(), key, [](const UcUnsent& v) { return v; });
}

}  // namespace

UgcCommentThread::UgcCommentThread(int type, QString target, UgcCommentThreadDeps deps,
                                   std::function<void(int)> onChanged, QObject* parent)
    : QObject(parent),
      m_type(type),
      m_target(std::move(target)),
      m_deps(std::move(deps)),
      m_onChanged(std::move(onChanged)),
      m_draft(new UgcComposeDraft(this)) {
    connect(m_draft, &UgcComposeDraft::changed, this, &UgcCommentThread::changed);
}

// close() returns at once when it already ran, so a thread destroyed without an explicit close
// still stores its draft and failed entries, and one closed earlier does nothing twice.
UgcCommentThread::~UgcCommentThread() {
    close();
}

QString UgcCommentThread::draftKey() const {
    return UgcResident::draftKey(m_type, m_target);
}

// Until a load has brought an area, caps() and form() give default values, while open(), canPost()
// and canLike() are false.
UgcCaps UgcCommentThread::caps() const {
    return m_area ? m_area->capsOf(kUcCommentKind) : UgcCaps{};
}
UgcFormArea UgcCommentThread::form() const {
    return m_area ? m_area->form(kUcCommentKind) : UgcFormArea{};
}
// False while no area is known, so a sheet still loading is not mistaken for one whose comments
// are hidden.
bool UgcCommentThread::hidden() const {
    return m_area && form().state == UgcAreaState::hidden;
}
bool UgcCommentThread::open() const {
    return m_area && form().state == UgcAreaState::open;
}
bool UgcCommentThread::canPost() const {
    return open() && form().canPost;
}
bool UgcCommentThread::canLike() const {
    return open() && caps().like;
}
// At least 1 even if the caps give 0, so an empty text never passes the length checks in send()
// and saveEdit().
int UgcCommentThread::minChars() const {
    return std::max(1, caps().textMin);
}
// Counts only the composer's media. Media that already moved into a pending entry does not hold
// the sheet open.
bool UgcCommentThread::guarded() const {
    return m_media && !m_media->isEmpty();
}

// An expanded list takes the place of the root's preview entirely; the two are not merged here.
// expand() and settle() build on this result, so their lists begin with what was already visible.
QList<UgcPost> UgcCommentThread::shownReplies(const UgcPost& root) const {
    auto it = m_expanded.constFind(root.postid);
    return it != m_expanded.constEnd() ? *it : root.preview;
}

UgcPostActions& UgcCommentThread::actions() {
    if (!m_acts) m_acts = std::make_unique<UgcPostActions>(m_type, m_target, kUcCommentKind, m_deps.actions);
    return *m_acts;
}

void UgcCommentThread::say(const QString& text) const {
    if (m_deps.say)
        m_deps.say(text);
    else
        SnackbarUtil::say(text, MessageType::warn);
}

void UgcCommentThread::toast(const UgcFailure& failure) const {
    if (m_deps.toastFailure)
        m_deps.toastFailure(failure);
    else
        ugcToastFailure(failure);
}

void UgcCommentThread::start() {
    if (m_deps.resident) {
        // The stored draft is put back before the first load is started, so the composer has its
        // text without waiting for the repository.
        if (auto snap = m_deps.resident->peek<UgcDraftSnap>(UgcResident::draftZone(), draftKey()))
            m_draft->restore(*snap);
        adoptUnsent();
        // A send of an earlier sheet may fail while this one is open.
        QPointer<UgcCommentThread> self(this);
        m_unlisten = m_deps.resident->listen([self](const ResidentChange& change) {
            if (!self || self->m_closed || change.kind != ResidentChangeKind::updated ||
                !change.touches(UgcResident::unsentZone(), self->draftKey()))
                return;
            self->adoptUnsent();
        });
    }
    runDetached(load(), QStringLiteral("ugc.comments"));
}

// Moves the kept entries out of the cache into this thread. They leave the cache here, and close()
// puts back those that are still failed.
void UgcCommentThread::adoptUnsent() {
    if (!m_deps.resident || m_closed) return;
    const std::optional<UcUnsent> kept = m_deps.resident->peek<UcUnsent>(UgcResident::unsentZone(), draftKey());
    if (!kept) return;
    m_deps.resident->remove(UgcResident::unsentZone(), draftKey());
    for (UgcPendingComment e : *kept) {
        // The uid identifies an entry across sheets, so one that is already pending here is not
        // listed a second time.
        if (std::any_of(m_pending.cbegin(), m_pending.cend(), [&](const UgcPendingComment& p) { return p.uid == e.uid; }))
            continue;
        // seq numbers are local to one thread, so an adopted entry gets a fresh one; its old
        // number could belong to another entry here.
        e.seq = ++m_seq;
        e.failed = true;
        m_pending.append(std::move(e));
    }
    std::stable_sort(m_pending.begin(), m_pending.end(), ucNewerFirst);
    Q_EMIT changed();
}

void UgcCommentThread::setSort(const QString& sort) {
    // Choosing the current sort again does not reload. Before a sort is known, m_sort is empty;
    // load() then takes the first one the caps offer.
    if (m_closed || sort == m_sort) return;
    m_sort = sort;
    runDetached(load(), QStringLiteral("ugc.comments"));
}

QCoro::Task<> UgcCommentThread::load() {
    if (m_closed || !m_deps.repo) co_return;
    // A new number makes every earlier load() and loadMore() stale, so after a quick change of
    // sort the older answer cannot overwrite the newer one.
    const quint64 gen = m_gen.next();
    m_loading = true;
    // m_loadingMore has to be cleared here: a loadMore() that this load overtakes returns at its
    // generation check without resetting the flag, and further paging would stay blocked.
    m_failed = m_loadingMore = m_moreFailed = false;
    Q_EMIT changed();
    UgcListQuery q;
    q.form = kUcCommentKind;
    q.target = m_target;
    q.type = m_type;
    q.sort = m_sort;
    QPointer<UgcCommentThread> self(this);
    std::optional<UgcPage> page;
    QString key;
    bool other = false;
    try {
        page = co_await m_deps.repo->list(q);
    } catch (const UgcFailure& f) {
        key = f.key();
    } catch (...) {
        other = true;  // an unreadable reply: the error state, never a busy sheet for good
    }
    // The order matters: self is tested first because the members after it may only be read while
    // the thread exists.
    if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
    m_loading = false;
    if (page) {
        // A page that carries no area counts as a hidden one.
        m_area = page->area ? *page->area : UgcAreaData::hiddenOf(m_type, m_target);
        if (m_sort.isEmpty() && !caps().sorts.isEmpty()) m_sort = caps().sorts.first();
        // Made once the caps allow media and then kept, so a reload or a new sort does not throw
        // away what the user has attached.
        if (!m_media && !caps().media.isEmpty()) m_media = newMedia();
        m_items = page->items;
        m_cursor = page->cursor;
        // The fresh roots bring their own previews, so reply lists gathered for the previous page
        // no longer apply.
        m_expanded.clear();
    } else if (!other && key == QLatin1String("ugc.not_found")) {
        m_area = UgcAreaData::hiddenOf(m_type, m_target);
    } else {
        // Area, items and cursor from an earlier load stay as they were; only the flag tells that
        // this load failed.
        m_failed = true;
    }
    Q_EMIT changed();
}

QCoro::Task<> UgcCommentThread::loadMore(bool retry) {
    // An empty cursor means there is no further page. After a failure only an explicit retry goes
    // on, so repeated calls without retry do not send the same failing request again and again.
    if (m_closed || m_loading || m_loadingMore || m_cursor.isEmpty() || (m_moreFailed && !retry) || !m_deps.repo)
        co_return;
    // Joins the running generation instead of opening a new one: paging must not cancel a load,
    // but a load that starts meanwhile must cancel this page.
    const quint64 gen = m_gen.current();
    m_loadingMore = true;
    m_moreFailed = false;
    Q_EMIT changed();
    UgcListQuery q;
    q.form = kUcCommentKind;
    q.target = m_target;
    q.type = m_type;
    q.sort = m_sort;
    q.cursor = m_cursor;
    QPointer<UgcCommentThread> self(this);
    std::optional<UgcPage> page;
    try {
        page = co_await m_deps.repo->list(q);
    } catch (...) {
    }
    if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
    m_loadingMore = false;
    if (page) {
        // A post can already be listed, for instance one that settle() inserted. With a, b, c
        // shown and a page of c, d, the list becomes a, b, c, d.
        QSet<QString> have;
        for (const UgcPost& p : m_items) have.insert(p.postid);
        for (const UgcPost& p : page->items)
            if (!have.contains(p.postid)) m_items << p;
        m_cursor = page->cursor;
    } else {
        m_moreFailed = true;
    }
    Q_EMIT changed();
}

// Fetches the next replies of a listed root. rootId is taken by value because the coroutine needs
// it after the wait, when a caller's reference may be gone. A second call for a root whose request
// is still running returns at once.
QCoro::Task<> UgcCommentThread::expand(QString rootId) {
    if (m_closed || m_expanding.running(rootId) || !m_deps.repo) co_return;
    auto it = std::find_if(m_items.cbegin(), m_items.cend(), [&](const UgcPost& p) { return p.postid == rootId; });
    if (it == m_items.cend()) co_return;
    const QList<UgcPost> have = shownReplies(*it);
    // The last visible reply is where the request continues. With r1 and r2 in the preview it asks
    // for what follows r2, and an answer of r3, r4 gives four shown replies. With none visible it
    // asks from the beginning.
    const QString after = have.isEmpty() ? QString() : have.last().postid;
    UgcRepository* repo = m_deps.repo;
    const QString target = m_target;
    const int type = m_type;
    QPointer<UgcCommentThread> self(this);
    // The request captures the repository and copies of the values rather than the thread, so it
    // reads no member of a thread that may be gone.
    auto running = m_expanding.run(rootId, keepCaptures([repo, after, rootId, target, type]() -> QCoro::Task<UgcPage> {
        co_return co_await repo->replies(after, rootId, target, type);
    }));
    if (m_expanding.running(rootId)) Q_EMIT changed();  // the spinner, while the answer is out
    std::optional<UgcPage> page;
    try {
        page = co_await std::move(running);
    } catch (...) {
        // The expand button stays.
    }
    if (!self || m_closed) co_return;
    if (page) {
        QList<UgcPost> shown = have;
        QSet<QString> known;
        for (const UgcPost& p : have) known.insert(p.postid);
        for (const UgcPost& p : page->items)
            if (!known.contains(p.postid)) shown << p;
        m_expanded.insert(rootId, shown);
    }
    // Sent after a failure too, since the spinner has to go in either case.
    Q_EMIT changed();
}

void UgcCommentThread::collapse(const QString& rootId) {
    // Forgetting the expanded list brings the root's preview back through shownReplies(). A root
    // that was not expanded causes no signal.
    if (m_expanded.remove(rootId)) Q_EMIT changed();
}

std::shared_ptr<UgcMediaDraft> UgcCommentThread::newMedia() {
    if (!m_deps.makeMedia) return {};
    QPointer<UgcCommentThread> self(this);
    // The media draft gets a way to ask for the caps rather than a copy, so it sees those of the
    // latest load and plain defaults once the thread is gone.
    return m_deps.makeMedia([self] { return self ? self->caps() : UgcCaps{}; },
                            [self] {
                                if (!self || self->m_closed) return;
                                Q_EMIT self->changed();
                                self->syncGuard();
                            });
}

// Signals only when the state flips: adding a second attachment sends nothing, removing the last
// one sends false.
void UgcCommentThread::syncGuard() {
    const bool on = !m_closed && guarded();
    if (on == m_guard) return;
    m_guard = on;
    Q_EMIT guardChanged(on);
}

// The pointer goes straight into m_pending and is good only until that list changes. Code that
// waits therefore holds the seq and looks the entry up again.
UgcPendingComment* UgcCommentThread::pendingOf(int seq) {
    for (UgcPendingComment& p : m_pending)
        if (p.seq == seq) return &p;
    return nullptr;
}

void UgcCommentThread::dropPending(int seq) {
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].seq != seq) continue;
        // Disposes the entry's media along with it. Where the media is to live on, as in
        // refused(), the entry must be taken out another way.
        if (auto media = m_pending[i].mediaDraft) media->dispose();
        m_pending.removeAt(i);
        return;
    }
}

// Zero sends what the composer holds, or saves the edit if one is open; any other seq retries that
// failed entry. Either way the text passes the same length and permission checks before anything
// is posted.
QCoro::Task<> UgcCommentThread::send(int seq) {
    if (m_closed) co_return;
    if (seq == 0 && m_editing) {
        co_await saveEdit();
        co_return;
    }
    UgcPendingComment* retry = seq ? pendingOf(seq) : nullptr;
    if (seq && (!retry || !retry->failed)) co_return;  // a retry posts once
    const QString text = retry ? retry->text : m_draft->text();
    if (ugcGraphemes(text) < minChars() || !canPost()) co_return;
    if (!retry) {
        // A reply is sent without media. The composer's attachments stay where they are for a
        // later top-level comment.
        std::shared_ptr<UgcMediaDraft> media = m_replyTo ? nullptr : m_media;
        // Uploads still running or failed stop the send before the draft is touched, so nothing is
        // lost from the composer.
        if (media && (media->busy() || media->failed())) co_return;
        UgcPendingComment e;
        e.seq = ++m_seq;
        e.uid = QRandomGenerator::global()->generate64();
        // A steady clock does not jump when the system time is set, so the newest-first order
        // holds for entries of different sheets.
        e.sentNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
        e.text = text;
        if (m_replyTo) {
            e.replyTo = m_replyTo->postid;
            // Replies stay one level deep. Answering r2, which sits under c1, gives replyTo r2 and
            // root c1; answering c1 itself gives c1 for both.
            e.root = m_replyTo->root.isEmpty() ? m_replyTo->postid : m_replyTo->root;
            e.replyName = ugcAuthorName(m_replyTo->author);
        }
        // Rich text, quote and snapshot must be taken before the draft is cleared below. The
        // snapshot is what refused() uses to give the text back.
        e.rich = m_draft->richOf(text);
        e.quote = m_draft->quote();
        e.snap = m_draft->snapshot();
        const bool withMedia = media && !media->toMedia().isEmpty();
        if (withMedia) {
            e.media = media->toMedia();
            e.mediaDraft = media;
        }
        seq = e.seq;
        m_pending.prepend(std::move(e));
        m_draft->clear();
        m_replyTo.reset();
        // The old media draft now belongs to the pending entry, so the composer needs a new one;
        // sharing it would let later attachments change what was sent.
        if (withMedia) m_media = newMedia();
    } else {
        // Cleared before the post starts, so a second retry of the same entry stops at the failed
        // check above and does not post twice.
        retry->failed = false;
    }
    syncGuard();
    // The stored copy is outdated once the text has left the composer. close() writes a new one
    // from whatever the composer holds then.
    if (m_deps.resident) m_deps.resident->remove(UgcResident::draftZone(), draftKey());
    if (m_deps.actions && m_deps.actions->haptic) m_deps.actions->haptic(UgcHaptic::light);
    Q_EMIT changed();
    co_await post(seq);
}

QCoro::Task<> UgcCommentThread::post(int seq) {
    const UgcPendingComment* e = pendingOf(seq);
    if (!e || !m_deps.repo) co_return;
    UgcPostInput in;
    in.content = e->text;
    // A top-level comment goes out as form 1, a reply as form 2.
    in.form = e->replyTo.isEmpty() ? 1 : 2;
    in.target = m_target;
    in.type = m_type;
    in.replyTo = e->replyTo;
    in.quoteId = e->quote ? e->quote->postid : QString();
    in.rich = e->rich;
    in.media = e->media;
    // A send that fails once the sheet is gone is kept for the target's next sheet.
    const UgcPendingComment sent = *e;
    // Taken into locals because the thread may be gone when the answer comes. The guarded pointer
    // turns null if the cache goes first, and ucKeepUnsent() then does nothing.
    const QPointer<ResidentCache> resident = m_deps.resident;
    const QString key = draftKey();
    QPointer<UgcCommentThread> self(this);
    try {
        const UgcPost made = co_await m_deps.repo->post(in);
        if (!self || m_closed) co_return;
        settle(seq, made);
    } catch (const UgcFailure& f) {
        if (!self || m_closed) {
            // A closed or missing target would refuse a retry as well, so the entry is not kept.
            // refused() drops entries for the same two keys while the sheet is open.
            if (f.key() != QLatin1String("ugc.closed") && f.key() != QLatin1String("ugc.not_found"))
                ucKeepUnsent(resident, key, sent);
            co_return;
        }
        refused(seq, f);
    } catch (...) {
        // An unreadable answer: the entry waits for a retry rather than spinning for good.
        if (!self || m_closed) {
            ucKeepUnsent(resident, key, sent);
            co_return;
        }
        // Looked up again by seq, since the list may have changed during the wait and the earlier
        // pointer may no longer hold.
        if (UgcPendingComment* p = pendingOf(seq)) p->failed = true;
        Q_EMIT changed();
    }
}

void UgcCommentThread::settle(int seq, const UgcPost& made) {
    dropPending(seq);
    if (made.root.isEmpty()) {
        // A new top-level comment goes below the pinned ones: with pinned values 1, 1, 0, 0 it
        // lands at index 2. If every item is pinned, or there are none, it goes to the end.
        auto at = std::find_if(m_items.begin(), m_items.end(), [](const UgcPost& p) { return p.pinned == 0; });
        m_items.insert(at, made);
    } else {
        for (UgcPost& root : m_items) {
            if (root.postid != made.root) continue;
            // The new reply joins what was visible and the result becomes the expanded list. With
            // r1 in the preview, sending r2 shows r1, r2 and raises the count by one. If the root
            // is not among the loaded items, no list changes, but the host is still told.
            const QList<UgcPost> before = shownReplies(root);
            UgcPostChange c;
            c.replies = root.replies + 1;
            root = root.copyWith(c);
            m_expanded.insert(root.postid, before + QList<UgcPost>{made});
            break;
        }
    }
    Q_EMIT changed();
    if (m_onChanged) m_onChanged(1);
}

// Sorts a refusal into three outcomes: a problem with the content or media goes back to the
// composer for correction, a closed or missing target drops the entry and loads again, and
// anything else leaves the entry failed for a retry.
void UgcCommentThread::refused(int seq, const UgcFailure& f) {
    UgcPendingComment* e = pendingOf(seq);
    if (!e) return;
    if (f.contentProblem() || f.mediaProblem()) {
        UgcPendingComment gone = std::move(*e);
        // Removed directly rather than with dropPending(), which would dispose the media that may
        // return to the composer. The plain number seq survives the move above, so the entry is
        // still found.
        m_pending.removeIf([seq](const UgcPendingComment& p) { return p.seq == seq; });
        m_draft->restore(gone.snap);
        m_draft->setQuote(gone.quote);
        if (gone.mediaDraft) {
            if (ugcMediaKeyGone(f.key())) gone.mediaDraft->markFailed();
            // The returned media takes the composer's place only if nothing was attached there
            // meanwhile. Otherwise the newer attachments win, the returned ones are disposed and
            // the user is told.
            if (!m_media || m_media->isEmpty()) {
                if (m_media && m_media != gone.mediaDraft) m_media->dispose();
                m_media = gone.mediaDraft;
            } else {
                gone.mediaDraft->dispose();
                say(zk::tr(QStringLiteral("ugc_media_dropped")));
            }
        }
        syncGuard();
        Q_EMIT changed();
        toast(f);
        return;
    }
    if (f.key() == QLatin1String("ugc.closed") || f.key() == QLatin1String("ugc.not_found")) {
        dropPending(seq);
        Q_EMIT changed();
        // The new load fetches the area's current state, so the sheet stops offering a composer
        // the server no longer accepts.
        runDetached(load(), QStringLiteral("ugc.comments"));
        return;
    }
    e->failed = true;
    Q_EMIT changed();
}

void UgcCommentThread::startReply(const UgcPost& post) {
    if (!canPost() || post.deleted) return;
    if (m_editing) leaveEdit();
    m_replyTo = post;
    m_draft->requestFocus();
    Q_EMIT changed();
}

void UgcCommentThread::startQuote(const UgcPost& post) {
    if (!canPost()) return;
    // Leaving the edit has to come before setQuote(), because it clears the draft and may restore
    // the stashed quote over the new one.
    if (m_editing) leaveEdit();
    m_draft->setQuote(post);
    m_draft->requestFocus();
    Q_EMIT changed();
}

void UgcCommentThread::cancelReply() {
    if (!m_replyTo) return;
    m_replyTo.reset();
    Q_EMIT changed();
}

void UgcCommentThread::startEdit(const UgcPost& post) {
    // Stashed only when no edit is open. Going from editing one post straight to another must keep
    // the user's own unsent text, not the text of the first edit.
    if (!m_editing) {
        m_stash = m_draft->snapshot();
        m_stashQuote = m_draft->quote();
    }
    m_editing = post;
    m_replyTo.reset();
    m_draft->setQuote(std::nullopt);
    m_draft->load(post.content, post.rich);
    m_draft->requestFocus();
    Q_EMIT changed();
}

// Puts the composer back to what it held before the edit. A stash with blank text is not restored,
// and its quote goes with it. The stash is then emptied so the next edit takes a new one; the
// callers send the signal.
void UgcCommentThread::leaveEdit() {
    m_editing.reset();
    m_draft->clear();
    if (m_stash && !m_stash->text.trimmed().isEmpty()) {
        m_draft->restore(*m_stash);
        m_draft->setQuote(m_stashQuote);
    }
    m_stash.reset();
    m_stashQuote.reset();
}

void UgcCommentThread::cancelEdit() {
    if (!m_editing) return;
    leaveEdit();
    Q_EMIT changed();
}

QCoro::Task<> UgcCommentThread::saveEdit() {
    // m_saving lets one save run at a time. After a failure the edit stays open with its text, so
    // it can be saved again.
    if (!m_editing || m_saving || m_closed || !m_deps.repo) co_return;
    const QString text = m_draft->text();
    if (ugcGraphemes(text) < minChars()) co_return;
    // A copy, because m_editing may be reset or point to another post by the time the answer
    // arrives.
    const UgcPost old = *m_editing;
    m_saving = true;
    Q_EMIT changed();
    QPointer<UgcCommentThread> self(this);
    try {
        const UgcPost made = co_await m_deps.repo->edit(text, old.postid, m_draft->richOf(text), m_target, m_type);
        if (!self || m_closed) co_return;
        replace(old.edited(made));
        m_saving = false;
        leaveEdit();
    } catch (const UgcFailure& f) {
        if (!self || m_closed) co_return;
        m_saving = false;
        if (f.contentProblem()) toast(f);
    } catch (...) {
        if (!self || m_closed) co_return;
        m_saving = false;
    }
    Q_EMIT changed();
}

QCoro::Task<> UgcCommentThread::like(UgcPost post) {
    if (!canLike() || m_closed) co_return;
    QPointer<UgcCommentThread> self(this);
    // The callback may be called after the sheet has closed, so it checks for itself before
    // touching the list.
    std::function<void(const UgcPost&)> show = [self](const UgcPost& p) {
        if (self && !self->m_closed) self->replace(p);
    };
    co_await actions().like(std::move(post), std::move(show));
}

void UgcCommentThread::sendNow() {
    runDetached(send(), QStringLiteral("ugc.comments"));
}
void UgcCommentThread::retry(int seq) {
    runDetached(send(seq), QStringLiteral("ugc.comments"));
}
void UgcCommentThread::drop(int seq) {
    const UgcPendingComment* e = pendingOf(seq);
    // Only a failed entry can be dropped. One still on its way may yet be accepted, and settle()
    // or refused() decides about it.
    if (m_closed || !e || !e->failed) return;
    dropPending(seq);
    Q_EMIT changed();
}
void UgcCommentThread::likeNow(const UgcPost& post) {
    runDetached(like(post), QStringLiteral("ugc.comments"));
}
void UgcCommentThread::expandNow(const QString& rootId) {
    runDetached(expand(rootId), QStringLiteral("ugc.comments"));
}
void UgcCommentThread::loadMoreNow(bool retry) {
    runDetached(loadMore(retry), QStringLiteral("ugc.comments"));
}
void UgcCommentThread::reload() {
    runDetached(load(), QStringLiteral("ugc.comments"));
}
void UgcCommentThread::openMenu(QObject* context, const UgcPost& post) {
    runDetached(menu(context, post), QStringLiteral("ugc.comments"));
}

void UgcCommentThread::requestLeave(std::function<void()> close) {
    if (!guarded() || !m_deps.confirmDropMedia) {
        close();
        return;
    }
    // While the question is open, a further request is ignored together with its close callback;
    // the first one decides.
    if (m_asking) return;
    runDetached(askLeave(std::move(close)), QStringLiteral("ugc.comments"));
}

QCoro::Task<> UgcCommentThread::askLeave(std::function<void()> close) {
    m_asking = true;
    QPointer<UgcCommentThread> self(this);
    const bool drop = co_await m_deps.confirmDropMedia();
    if (!self) co_return;
    m_asking = false;
    // Runs only on a yes, and not if the sheet was closed while the question stood. A no leaves
    // everything in place, and the next request asks again.
    if (drop && !m_closed) close();
}

// One post can be held in several places: as a root, in a root's preview and in an expanded list.
// All are updated so they do not drift apart, and the signal is sent only if a copy was found.
void UgcCommentThread::replace(const UgcPost& post) {
    bool hit = false;
    for (UgcPost& p : m_items) {
        if (p.postid == post.postid) p = post, hit = true;
        // A reply shown under its root before the thread is expanded lives in the root's preview.
        for (UgcPost& r : p.preview)
            if (r.postid == post.postid) r = post, hit = true;
    }
    for (auto it = m_expanded.begin(); it != m_expanded.end(); ++it)
        for (UgcPost& p : *it)
            if (p.postid == post.postid) p = post, hit = true;
    if (hit) Q_EMIT changed();
}

void UgcCommentThread::removed(const UgcPost& post) {
    if (!post.root.isEmpty()) {
        auto it = m_expanded.find(post.root);
        if (it != m_expanded.end()) it->removeIf([&](const UgcPost& p) { return p.postid == post.postid; });
        for (UgcPost& root : m_items) {
            if (root.postid != post.root) continue;
            UgcPostChange c;
            // Never below zero, even if the loaded count was already 0.
            c.replies = std::max(0, root.replies - 1);
            root = root.copyWith(c);
        }
    } else {
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items[i].postid != post.postid) continue;
            // A root without replies leaves the list. One with, say, 3 replies stays as an
            // emptied, deleted post, so the replies keep a root to hang on.
            if (m_items[i].replies < 1) {
                m_items.removeAt(i);
            } else {
                UgcPostChange c;
                c.deleted = true;
                c.content = QString();
                c.media = QList<UgcMedia>{};
                m_items[i] = m_items[i].copyWith(c);
            }
            break;
        }
    }
    Q_EMIT changed();
}

// Takes the author's posts out of the roots and the expanded lists at once; act() then loads again
// for the server's view.
void UgcCommentThread::dropAuthor(const UgcAuthor& author) {
    m_items.removeIf([&](const UgcPost& p) { return ucSameAuthor(p, author); });
    for (auto it = m_expanded.begin(); it != m_expanded.end(); ++it)
        it->removeIf([&](const UgcPost& p) { return ucSameAuthor(p, author); });
    Q_EMIT changed();
}

QCoro::Task<> UgcCommentThread::menu(QObject* context, UgcPost post) {
    // Without a loaded area there is nothing to choose the actions from, so no menu opens.
    if (!m_area || m_closed) co_return;
    QPointer<UgcCommentThread> self(this);
    const std::optional<UgcPostAction> action = co_await actions().pickAction(context, post, *m_area);
    if (!self || m_closed || !action) co_return;
    co_await act(context, *action, std::move(post));
}

QCoro::Task<> UgcCommentThread::act(QObject* context, UgcPostAction action, UgcPost post) {
    QPointer<UgcCommentThread> self(this);
    switch (action) {
        case UgcPostAction::reply:
            startReply(post);
            break;
        case UgcPostAction::quote:
            startQuote(post);
            break;
        case UgcPostAction::copy:
            actions().copy(post);
            break;
        case UgcPostAction::edit:
            startEdit(post);
            break;
        case UgcPostAction::followup:
            break;
        case UgcPostAction::pin: {
            const bool done = co_await actions().pin(post);
            if (!self || m_closed) co_return;
            // A pin changes where posts stand in the list, so the order is taken from a new load
            // rather than worked out here.
            if (done) co_await load();
            break;
        }
        case UgcPostAction::mute: {
            const bool done = co_await actions().mute(post);
            if (!self || m_closed) co_return;
            if (!done) break;
            dropAuthor(post.author);
            co_await load();
            break;
        }
        case UgcPostAction::block:
            co_await actions().block(post);
            break;
        case UgcPostAction::report:
            co_await actions().report(context, post);
            break;
        case UgcPostAction::remove: {
            const bool done = co_await actions().remove(post);
            if (!self || m_closed) co_return;
            if (!done) break;
            // A removal is applied to the loaded lists without a reload, which keeps the expanded
            // threads; the host gets -1 to match the +1 of settle().
            removed(post);
            if (m_onChanged) m_onChanged(-1);
            break;
        }
    }
}

void UgcCommentThread::close() {
    if (m_closed) return;
    // The listener must go before the failed entries are kept below: that step notifies listeners
    // of this target, and this thread, not yet marked closed, would take its own entries back.
    if (m_unlisten) std::exchange(m_unlisten, {})();
    // What stays for the next opening: the text before an edit began, else the
    // composer's, and every entry waiting for a retry (one still on its way is
    // kept by its send if it fails).
    const UgcDraftSnap keep = m_stash && m_editing ? *m_stash : m_draft->snapshot();
    for (const UgcPendingComment& p : m_pending)
        if (p.failed) ucKeepUnsent(m_deps.resident, draftKey(), p);
    if (m_deps.resident) {
        if (!keep.text.trimmed().isEmpty())
            m_deps.resident->put(UgcResident::draftZone(), draftKey(), keep);
        else
            m_deps.resident->remove(UgcResident::draftZone(), draftKey());
    }
    m_closed = true;
    // Makes any list request still out stale. A send still out holds its own copy of the entry and
    // does not need m_pending.
    m_gen.invalidate();
    // Disposed only now because the snapshot above had to be read from it first.
    m_draft->dispose();
    if (m_media) m_media->dispose();
    for (const UgcPendingComment& p : m_pending)
        if (p.mediaDraft) p.mediaDraft->dispose();
    m_pending.clear();
}

}  // namespace zk
