/*
 * Shows the latest posts of one kind for one target and runs the actions a user takes on them.
 * load() fills m_view; a like, vote, follow-up or owner reply swaps the single post through
 * replace(), while pin, mute, remove and the return from the comments or list page ask for a
 * reload. Coroutines keep a QPointer to the controller and test it with isClosed() after a wait
 * before they touch members. load() also holds a ticket from m_gen, so the reply to an outdated
 * load is dropped.
 */
#include "page_parts/content/ugc/ugc_area_controller.h"

#include "core/diag/stack_text.h"
#include "core/translator.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_shape_diag.h"

#include <QPointer>

namespace zk {

namespace ugc_area_controller_detail {

constexpr int kNoteForm = 4;

}  // namespace ugc_area_controller_detail

UgcAreaController::UgcAreaController(int type, QString target, QString kind, UgcAreaDeps deps, QObject* parent)
    : BaseController(parent),
      m_type(type),
      m_target(std::move(target)),
      m_kind(std::move(kind)),
      m_deps(std::move(deps)),
      m_acts(m_type, m_target, m_kind, m_deps.actionPorts) {}

void UgcAreaController::onClose() {
    // Makes the ticket of a running load stale, so its reply cannot write to the view after the
    // close.
    m_gen.invalidate();
    BaseController::onClose();
}

UgcAreaReach UgcAreaController::reach() const {
    return UgcAreaReach{static_cast<bool>(m_deps.openers.comments), static_cast<bool>(m_deps.openers.list),
                        static_cast<bool>(m_deps.openers.filter)};
}

UgcAreaShows UgcAreaController::shows() const {
    const UgcAreaView& v = m_view.get();
    if (!v.data) return {};
    UgcAreaShows s = ugcAreaShowsOf(m_kind, *v.data, !v.items.isEmpty(), reach());
    // sendNote() returns at once without a picker or a repository, so the note button is hidden in
    // that case.
    if (!m_deps.pickNote || !m_deps.repo) s.writeNote = false;
    return s;
}

void UgcAreaController::update(int type, const QString& target, const QString& kind, int refresh) {
    // With the same type, target and kind, only a different refresh number reloads: 3 after 3 does
    // nothing, 4 after 3 loads again while the present posts stay on view.
    if (type == m_type && target == m_target && kind == m_kind) {
        if (refresh == m_refresh) return;
        m_refresh = refresh;
        reload();
        return;
    }
    m_type = type;
    m_target = target;
    m_kind = kind;
    m_refresh = refresh;
    // The actions are built from the type, target and kind, so they are made again once the new
    // values are set. A menu already open goes on with its own copy.
    m_acts = UgcPostActions(m_type, m_target, m_kind, m_deps.actionPorts);
    // Comes before the view is emptied and also holds if the reload brings nothing: a late reply
    // for the old target can no longer fill the view.
    m_gen.invalidate();
    m_view.update([](UgcAreaView& v) {
        v.data.reset();
        v.items.clear();
        v.noteBusy = false;
    });
    reload();
}

QCoro::Task<> UgcAreaController::load() {
    QPointer guard = this;
    // Taken before the repository check, so each call outdates the loads before it.
    const quint64 ticket = m_gen.next();
    if (m_view.get().failed) m_view.update([](UgcAreaView& v) { v.failed = false; });
    if (!m_deps.repo) co_return;
    UgcListQuery q;
    q.form = m_kind;
    q.target = m_target;
    q.type = m_type;
    q.limit = kLatest;
    q.preview = 0;
    const int type = m_type;
    const QString target = m_target;
    // Copied out because the record below is made before the guard is tested, when the controller
    // may be gone.
    UgcShapeDiag* diag = m_deps.shapeDiag;
    std::exception_ptr odd;
    std::optional<UgcPage> page;
    std::optional<QString> key;
    try {
        page = co_await m_deps.repo->list(std::move(q));
    } catch (const UgcFailure& failure) {
        key = failure.key();
    } catch (...) {
        odd = std::current_exception();
    }
    // An unexpected error is recorded even when its reply is outdated or the area has closed; an
    // ordinary UgcFailure is not recorded.
    if (odd && diag) diag->record(QStringLiteral("ugc_area_list"), odd, currentStackText());
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    if (page) {
        // A page without area data gives a hidden area, though its posts are still stored.
        const UgcAreaData data = page->area ? *page->area : UgcAreaData::hiddenOf(type, target);
        m_view.update([&](UgcAreaView& v) {
            v.data = data;
            v.items = page->items;
        });
        // Called after the view update, so a listener that reads the view finds the same data it
        // is handed.
        if (onArea) onArea(data);
        co_return;
    }
    // Not found is an answer and not a failure: the area becomes hidden, listeners hear of it, and
    // the failed flag stays off.
    if (key && *key == QLatin1String("ugc.not_found")) {
        const UgcAreaData data = UgcAreaData::hiddenOf(type, target);
        m_view.update([&](UgcAreaView& v) { v.data = data; });
        if (onArea) onArea(data);
        co_return;
    }
    // Only the flag changes. After a failed refresh the earlier data and posts remain; after a
    // change of target there are none to show.
    m_view.update([](UgcAreaView& v) { v.failed = true; });
}

void UgcAreaController::replace(const UgcPost& post) {
    if (isClosed()) return;
    m_view.update([&](UgcAreaView& v) {
        QList<UgcPost> next;
        next.reserve(v.items.size());
        // Order and length stay the same. With posts 7, 8 and 9, a new 8 takes the middle place;
        // an id that is not in the list changes nothing.
        for (const UgcPost& p : v.items) next.append(p.postid == post.postid ? post : p);
        v.items = std::move(next);
    });
}

void UgcAreaController::like(const UgcPost& post) {
    QPointer guard = this;
    // The callback can arrive when the controller is gone, hence the guard; after a mere close,
    // replace() ignores it.
    launch(m_acts.like(post, [guard](const UgcPost& p) {
        if (guard) guard->replace(p);
    }));
}

void UgcAreaController::vote(const UgcPost& post, int value) {
    QPointer guard = this;
    launch(m_acts.vote(post, value, [guard](const UgcPost& p) {
        if (guard) guard->replace(p);
    }));
}

void UgcAreaController::ownerReplied(const UgcPost& review, const UgcPost& reply) {
    UgcPostChange change;
    change.ownerReply = reply;
    // The reply is put into a copy of the review on the spot, without asking the server again.
    replace(review.copyWith(change));
}

void UgcAreaController::openHistory(const UgcPost& post) {
    if (!m_deps.showHistory || !post.mine) return;
    launch(m_deps.showHistory(UgcPostRef{post.postid, m_target, m_type}));
}

void UgcAreaController::changed() {
    if (onChanged) onChanged();
}

void UgcAreaController::menu(QObject* context, const UgcPost& post) {
    launch(runMenu(context, post));
}

QCoro::Task<> UgcAreaController::runMenu(QObject* context, UgcPost post) {
    QPointer guard = this;
    if (!m_view.get().data) co_return;
    const UgcAreaData data = *m_view.get().data;
    // Copies of the data and actions keep the menu on the target it was opened for, even if
    // update() switches m_acts during a wait.
    const UgcPostActions acts = m_acts;
    const std::optional<UgcPostAction> picked = co_await acts.pickAction(context, post, data);
    if (!guard || isClosed() || !picked) co_return;
    switch (*picked) {
        case UgcPostAction::reply:
        case UgcPostAction::quote:
        case UgcPostAction::edit:
            // Writing is done on the comments page, so these three only open it, without passing
            // on the post or the action picked.
            co_await runComments(context);
            co_return;
        case UgcPostAction::copy:
            acts.copy(post);
            co_return;
        case UgcPostAction::followup: {
            UgcCaps caps = data.capsOf(m_kind);
            const std::optional<UgcPost> added = co_await acts.followup(context, post, std::move(caps));
            if (!guard || isClosed() || !added) co_return;
            UgcPostChange change;
            change.followup = *added;
            // The follow-up becomes part of the original post, so that post is swapped in place
            // and no reload is needed.
            replace(post.copyWith(change));
            co_return;
        }
        case UgcPostAction::pin: {
            const bool done = co_await acts.pin(post);
            if (!guard || isClosed() || !done) co_return;
            reload();
            co_return;
        }
        case UgcPostAction::mute: {
            const bool done = co_await acts.mute(post);
            if (!guard || isClosed() || !done) co_return;
            reload();
            co_return;
        }
        case UgcPostAction::block:
            co_await acts.block(post);
            co_return;
        case UgcPostAction::report:
            co_await acts.report(context, post);
            co_return;
        // Unlike pin and mute, a removal also calls changed(), so the owner of the area hears of
        // it as well as the area itself.
        case UgcPostAction::remove: {
            const bool done = co_await acts.remove(post);
            if (!guard || isClosed() || !done) co_return;
            reload();
            changed();
            co_return;
        }
    }
}

QCoro::Task<> UgcAreaController::runComments(QObject* context) {
    QPointer guard = this;
    // A copy in the coroutine frame keeps the opener alive for the whole wait, even if the
    // controller and its m_deps go.
    const auto open = m_deps.openers.comments;
    if (!open) co_return;
    std::function<void()> told = [guard] {
        if (guard) guard->changed();
    };
    const int type = m_type;
    QString target = m_target;
    co_await open(context, type, std::move(target), std::move(told));
    if (!guard || isClosed()) co_return;
    // Runs each time the page returns, whether or not it reported a change through told.
    reload();
}

QCoro::Task<> UgcAreaController::sendNote() {
    namespace d = ugc_area_controller_detail;
    QPointer guard = this;
    // noteBusy blocks a second send while one is running.
    if (!m_view.get().data || m_view.get().noteBusy || !m_deps.pickNote || !m_deps.repo) co_return;
    const auto pick = m_deps.pickNote;
    UgcCaps caps = m_view.get().data->capsOf(QStringLiteral("note"));
    const std::optional<UgcNoteInput> note = co_await pick(std::move(caps));
    if (!guard || isClosed() || !note) co_return;
    // Set only after the picker returned a note, so cancelling it leaves the button as it was.
    m_view.update([](UgcAreaView& v) { v.noteBusy = true; });
    UgcPostInput in;
    in.content = note->text;
    in.form = d::kNoteForm;
    in.target = m_target;
    in.type = m_type;
    in.attrs = note->attrs();
    UgcRepository* repo = m_deps.repo;
    // The toasts are copied out so the user still learns how the send ended if the controller goes
    // before the post returns.
    const auto toastDone = m_deps.toastDone;
    const auto toastFailure = m_deps.toastFailure;
    std::exception_ptr other;
    try {
        co_await repo->post(std::move(in));
        if (toastDone) toastDone(zk::tr(QStringLiteral("ugc_note_sent")));
    } catch (const UgcFailure& failure) {
        if (toastFailure) toastFailure(failure);
    } catch (...) {
        // Held back and thrown again at the end, so that the busy flag is cleared first.
        other = std::current_exception();
    }
    // Whatever ended the send, the button comes back.
    if (guard && !guard->isClosed()) guard->m_view.update([](UgcAreaView& v) { v.noteBusy = false; });
    if (other) std::rethrow_exception(other);
}

void UgcAreaController::tagTap(QObject* context, const UgcTag& tag) {
    launch(runTagTap(context, tag));
}

QCoro::Task<> UgcAreaController::runTagTap(QObject* context, UgcTag tag) {
    QPointer guard = this;
    const auto pick = m_deps.openers.filter;
    if (!m_view.get().data || !pick) co_return;
    const UgcAreaData data = *m_view.get().data;
    UgcCaps caps = data.capsOf(m_kind);
    QList<UgcTag> hot = data.hotTags(m_kind);
    UgcFilter none;
    // The picker starts from an empty filter and gets the tapped tag's id beside it. No result
    // means it was cancelled, and the list stays closed.
    const std::optional<UgcFilter> filter =
        co_await pick(context, std::move(caps), std::move(hot), std::move(none), tag.id);
    if (!guard || isClosed() || !filter) co_return;
    co_await runOpenAll(context, *filter);
}

void UgcAreaController::openAll(QObject* context, UgcFilter filter) {
    launch(runOpenAll(context, std::move(filter)));
}

QCoro::Task<> UgcAreaController::runOpenAll(QObject* context, UgcFilter filter) {
    QPointer guard = this;
    // Comments have a page of their own that takes no filter, so the one passed in is dropped for
    // this kind.
    if (m_kind == QLatin1String("comment")) {
        co_await runComments(context);
        co_return;
    }
    // Copied for the same reason as the comments opener: it has to outlive the wait.
    const auto open = m_deps.openers.list;
    if (!open) co_return;
    std::function<void()> told = [guard] {
        if (guard) guard->changed();
    };
    const int type = m_type;
    QString target = m_target;
    QString kind = m_kind;
    co_await open(context, type, std::move(target), std::move(kind), std::move(filter), std::move(told));
    if (!guard || isClosed()) co_return;
    reload();
}

}  // namespace zk
