/*
 * Decides which actions a post offers and carries them out through the ports. available() derives
 * the rows from the area's form and caps, the owner's permissions and the post; pickAction()
 * returns the chosen one and leaves it to the caller to start it. Likes and votes hand the changed
 * post to the screen first and the old one again on a UgcFailure, while the other server calls
 * report their outcome as a result. Each member coroutine begins by copying the object, which
 * keeps the shared ports alive across its waits even if the original is destroyed.
 */
#include "services/content/ugc/ugc_post_actions.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"

#include <algorithm>

namespace zk {

namespace {

constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kDayMs = 86'400'000;

// Takes 64 bits so that a count of INT_MAX plus one does not overflow before it is clamped. Taking
// a like from a count of 0 leaves 0.
int clampCount(qint64 n) { return int(std::clamp<qint64>(n, 0, UgcPostActions::kMaxCount)); }

}  // namespace

QString ugcPostActionName(UgcPostAction action) {
    switch (action) {
    case UgcPostAction::reply: return QStringLiteral("reply");
    case UgcPostAction::quote: return QStringLiteral("quote");
    case UgcPostAction::copy: return QStringLiteral("copy");
    case UgcPostAction::edit: return QStringLiteral("edit");
    case UgcPostAction::followup: return QStringLiteral("followup");
    case UgcPostAction::pin: return QStringLiteral("pin");
    case UgcPostAction::mute: return QStringLiteral("mute");
    case UgcPostAction::block: return QStringLiteral("block");
    case UgcPostAction::report: return QStringLiteral("report");
    // delete is a C++ keyword, so the enumerator is called remove while the name handed out is
    // "delete".
    case UgcPostAction::remove: return QStringLiteral("delete");
    }
    return {};
}

QString toString(UgcPostAction action) { return QStringLiteral("UgcPostAction.") + ugcPostActionName(action); }

// Null ports are replaced by an empty set, so the methods can dereference m_ports unchecked and
// test just the single ports.
UgcPostActions::UgcPostActions(int type, QString target, QString kind, std::shared_ptr<const UgcActionPorts> ports)
    : m_type(type),
      m_target(std::move(target)),
      m_kind(std::move(kind)),
      m_ports(ports ? std::move(ports) : std::make_shared<const UgcActionPorts>()) {}

QList<UgcPostAction> UgcPostActions::available(const UgcPost& post, const UgcAreaData& area) const {
    // A deleted post offers no rows, not even copy or delete.
    if (post.deleted) return {};
    using A = UgcPostAction;
    const UgcFormArea form = area.form(m_kind);
    const UgcCaps caps = area.capsOf(m_kind);
    const std::optional<UgcOwnerView>& owner = area.owner;
    const bool open = form.state == UgcAreaState::open;
    const bool mayPost = open && form.canPost;
    const bool comment = m_kind == QLatin1String("comment");
    const bool review = m_kind == QLatin1String("review");
    const bool top = post.root.isEmpty();
    // Ages are measured with the injected clock when there is one, else with the system's. A clock
    // behind the post's time gives a negative age, which counts as within the limits below.
    const qint64 now = m_ports->clock ? m_ports->clock->nowMs() : Clock::system().nowMs();
    const qint64 age = now - post.createMs;
    const UgcAuthor& author = post.author;
    const auto ownerMay = [&owner](UgcOwnerView::Perm p) { return owner && owner->can(p); };

    QList<A> out;
    if (mayPost && comment && caps.replyMode == 1) out << A::reply;
    if (mayPost && comment && caps.quote) out << A::quote;
    if (!post.content.isEmpty()) out << A::copy;
    // With editMinutes 15 the row is there while the age is below 900,000 ms and gone at exactly
    // that age. A limit of 0 switches editing off, and a post without a creation time cannot be
    // edited.
    if (post.mine && comment && open && caps.editMinutes > 0 && post.createMs > 0 &&
        age < qint64(caps.editMinutes) * kMinuteMs && post.editCount < kMaxEdits)
        out << A::edit;
    // Unlike editMinutes, followupDays below 1 means no time limit, and then the creation time is
    // not needed. Thirty days are 2,592,000,000 ms, more than an int holds, hence the 64-bit
    // product.
    if (post.mine && review && top && open && caps.followup && !post.followup &&
        (caps.followupDays < 1 || (post.createMs > 0 && age < qint64(caps.followupDays) * kDayMs)))
        out << A::followup;
    // Pinning needs both the capability and the owner's permission; ownerMay() is false when the
    // area has no owner view.
    if (open && top && caps.pinOwner && ownerMay(UgcOwnerView::pinPosts)) out << A::pin;
    // Muting needs an author who can be named by userid or sn, and a signed-in user. Without a
    // signedIn port the row stays away.
    if (!post.mine && !author.anon && !author.gone && (!author.userid.isEmpty() || !author.sn.isEmpty()) &&
        m_ports->signedIn && m_ports->signedIn())
        out << A::mute;
    // Blocking, unlike muting, also reaches an anonymous author when the account is filled in.
    // Posts by the owner are left out.
    if (!post.mine && !post.byOwner && !author.gone && (!author.anon || !author.account.isEmpty()) &&
        ownerMay(UgcOwnerView::blockAuthors))
        out << A::block;
    if (!post.mine && reportOffered()) out << A::report;
    // Deleting does not ask whether the form is open, so posts can still be removed from an area
    // that takes no new ones. Own posts depend on deleteSelf, those of others on deleteOwner and
    // the permission.
    if ((post.mine && caps.deleteSelf) || (!post.mine && caps.deleteOwner && ownerMay(UgcOwnerView::deleteOthers)))
        out << A::remove;
    return out;
}

bool UgcPostActions::reportOffered() const {
    // Without a reportOffered port, having a report port is enough.
    return m_ports->report && (!m_ports->reportOffered || m_ports->reportOffered());
}

QString UgcPostActions::label(UgcPostAction action, const UgcPost& post) {
    switch (action) {
    case UgcPostAction::reply: return zk::tr(QStringLiteral("ugc_reply"));
    case UgcPostAction::quote: return zk::tr(QStringLiteral("ugc_quote"));
    case UgcPostAction::copy: return zk::tr(QStringLiteral("copy"));
    case UgcPostAction::edit: return zk::tr(QStringLiteral("ugc_edit"));
    case UgcPostAction::followup: return zk::tr(QStringLiteral("ugc_followup_write"));
    // Tests the same field as pin(), so the label matches what the call will ask for.
    case UgcPostAction::pin: return zk::tr(post.pinned ? QStringLiteral("ugc_unpin") : QStringLiteral("ugc_pin"));
    case UgcPostAction::mute: return zk::tr(QStringLiteral("ugc_mute"));
    case UgcPostAction::block: return zk::tr(QStringLiteral("ugc_block"));
    case UgcPostAction::report: return zk::tr(QStringLiteral("report"));
    case UgcPostAction::remove: return zk::tr(QStringLiteral("delete"));
    }
    return {};
}

QCoro::Task<std::optional<UgcPostAction>> UgcPostActions::pickAction(QObject* context, UgcPost post,
                                                                      UgcAreaData area) const {
    const UgcPostActions self = *this;
    const QList<UgcPostAction> rows = self.available(post, area);
    // With no rows or no picker it ends before the haptic, so the user feels nothing when nothing
    // opens.
    if (rows.isEmpty() || !self.m_ports->pick) co_return std::nullopt;
    if (self.m_ports->haptic) self.m_ports->haptic(UgcHaptic::medium);
    co_return co_await self.m_ports->pick(context, rows, std::move(post));
}

UgcPost UgcPostActions::liked(const UgcPost& post) {
    UgcPost next = post;
    next.liked = !post.liked;
    // A post with 5 likes goes to 6 when liked and back to 5 when the like is withdrawn.
    next.likes = clampCount(qint64(post.likes) + (next.liked ? 1 : -1));
    return next;
}

UgcPost UgcPostActions::voted(const UgcPost& post, int value) {
    const int old = post.vote;
    // Voting the same value again withdraws the vote. With 10 likes, 2 dislikes and an old vote of
    // 1, value -1 gives 9 and 3, while value 1 gives vote 0 with 9 and 2.
    const int now = value == old ? 0 : value;
    UgcPost next = post;
    next.vote = now;
    qint64 likes = post.likes, dislikes = post.dislikes;
    if (old == 1) --likes;
    if (now == 1) ++likes;
    if (old == -1) --dislikes;
    if (now == -1) ++dislikes;
    next.likes = clampCount(likes);
    next.dislikes = clampCount(dislikes);
    return next;
}

QCoro::Task<> UgcPostActions::like(UgcPost post, std::function<void(const UgcPost&)> onChange) const {
    const UgcPostActions self = *this;
    const UgcActionPorts& p = *self.m_ports;
    if (p.haptic) p.haptic(UgcHaptic::selection);
    const UgcPost next = liked(post);
    // The change is shown before the call; without a repository it stays as shown and nothing is
    // sent.
    if (onChange) onChange(next);
    if (!p.repo) co_return;
    try {
        // ref and the task are named locals, so both stay in the coroutine frame until the wait is
        // over.
        const UgcPostRef ref{post.postid, self.m_target, self.m_type};
        auto asking = p.repo->like(next.liked, ref);
        co_await std::move(asking);
    } catch (const UgcFailure& f) {
        // Hands back the post as it was at the tap, which restores the flag and the count
        // together.
        if (onChange) onChange(post);
        if (p.toastFailure) p.toastFailure(f);
    }
}

QCoro::Task<> UgcPostActions::vote(UgcPost post, int value, std::function<void(const UgcPost&)> onChange) const {
    const UgcPostActions self = *this;
    const UgcActionPorts& p = *self.m_ports;
    if (p.haptic) p.haptic(UgcHaptic::selection);
    const UgcPost next = voted(post, value);
    if (onChange) onChange(next);
    if (!p.repo) co_return;
    try {
        const UgcPostRef ref{post.postid, self.m_target, self.m_type};
        // Sends the resulting vote rather than the tapped value, so a repeated tap reaches the
        // server as 0.
        auto asking = p.repo->noteVote(ref, next.vote);
        co_await std::move(asking);
    } catch (const UgcFailure& f) {
        if (onChange) onChange(post);
        if (p.toastFailure) p.toastFailure(f);
    }
}

void UgcPostActions::copy(const UgcPost& post) const {
    // Copies the content alone, without the author or media.
    if (m_ports->copyText) m_ports->copyText(post.content);
}

QCoro::Task<bool> UgcPostActions::pin(UgcPost post) const {
    const UgcPostActions self = *this;
    const UgcActionPorts& p = *self.m_ports;
    if (!p.repo) co_return false;
    try {
        const UgcPostRef ref{post.postid, self.m_target, self.m_type};
        // Asks for the opposite of the post's current state. The post is not changed here, so on
        // true the caller has to update its own list.
        auto asking = p.repo->pin(post.pinned == 0, ref);
        co_await std::move(asking);
        co_return true;
    } catch (const UgcFailure& f) {
        if (p.toastFailure) p.toastFailure(f);
    }
    co_return false;
}

QCoro::Task<bool> UgcPostActions::mute(UgcPost post) const {
    return rel(UgcRelKind::mute, std::move(post), QStringLiteral("ugc_muted_done"));
}

QCoro::Task<bool> UgcPostActions::block(UgcPost post) const {
    return rel(UgcRelKind::block, std::move(post), QStringLiteral("ugc_blocked_done"));
}

// Shared by mute and block, which differ in the kind sent and the text shown. doneKey is a
// translation key with a "name" placeholder.
QCoro::Task<bool> UgcPostActions::rel(UgcRelKind kind, UgcPost post, QString doneKey) const {
    const UgcPostActions self = *this;
    const UgcActionPorts& p = *self.m_ports;
    if (!p.repo) co_return false;
    try {
        const UgcPostRef ref{post.postid, self.m_target, self.m_type};
        auto asking = p.repo->addRel(kind, ref);
        co_await std::move(asking);
    } catch (const UgcFailure& f) {
        if (p.toastFailure) p.toastFailure(f);
        co_return false;
    }
    // Reached after the server has accepted: listeners hear of the change first, then the user
    // sees the toast. Without an authorName port the plain name is used.
    if (p.relChanged) p.relChanged(kind);
    const QString name = p.authorName ? p.authorName(post.author) : post.author.name;
    if (p.toastDone) p.toastDone(zk::tr(doneKey, {{QStringLiteral("name"), name}}));
    co_return true;
}

QCoro::Task<bool> UgcPostActions::report(QObject* context, UgcPost post) const {
    const UgcPostActions self = *this;
    const UgcActionPorts& p = *self.m_ports;
    // The repository is checked before the form opens, so nobody fills in a report that cannot be
    // sent.
    if (!self.reportOffered() || !p.repo) co_return false;
    const std::optional<UgcReportInput> input = co_await p.report(context);
    // A dismissed form gives false just as a refusal does; the difference for the user is the
    // toast.
    if (!input) co_return false;
    try {
        co_await p.repo->report(input->detail, input->evidenceUrl, post.postid, input->reason);
        co_return true;
    } catch (const UgcFailure& f) {
        if (p.toastFailure) p.toastFailure(f);
    }
    co_return false;
}

QCoro::Task<bool> UgcPostActions::remove(UgcPost post) const {
    const UgcPostActions self = *this;
    const UgcActionPorts& p = *self.m_ports;
    // Without a confirmDelete port nothing is deleted, since there is no way to ask the user
    // first.
    if (!p.repo || !p.confirmDelete) co_return false;
    const UgcPostRef ref{post.postid, self.target(), self.type()};
    if (!co_await p.confirmDelete()) co_return false;
    try {
        co_await p.repo->remove(ref);
        co_return true;
    } catch (const UgcFailure& f) {
        if (p.toastFailure) p.toastFailure(f);
    }
    co_return false;
}

QCoro::Task<std::optional<UgcPost>> UgcPostActions::followup(QObject* context, UgcPost post, UgcCaps caps) const {
    const UgcPostActions self = *this;
    const std::shared_ptr<const UgcActionPorts> ports = self.m_ports;
    if (!ports->composeFollowup || !ports->repo) co_return std::nullopt;
    // Shared between this coroutine and the submit callback: the callback stores the made post,
    // and it is read once the compose page has finished. It stays empty when the page is closed
    // without a successful submit.
    auto result = std::make_shared<std::optional<UgcPost>>();
    // A coroutine lambda's captures live in the lambda object, not in the coroutine frame, so that
    // object has to last through the wait inside; this is why it is passed through keepCaptures.
    UgcActionPorts::FollowupSubmit submit = keepCaptures([self, ports, result, root = post.postid](
                                                UgcFollowupDraft draft) -> QCoro::Task<bool> {
        try {
            // The input is built before the wait: a braced temporary inside the awaited
            // expression is destroyed twice by the compiler, and root's text with it.
            UgcFollowupInput input{draft.content, draft.media, draft.rich, root, self.target(), self.type()};
            // root was copied into the input, so a second submit after a refusal still has it.
            auto sending = ports->repo->followup(std::move(input));
            UgcPost made = co_await std::move(sending);
            // A pending follow-up counts as sent and the callback returns true, but no post is
            // stored, so the caller gets none and has nothing to show yet.
            if (made.pending()) {
                if (ports->toastDone) ports->toastDone(zk::tr(QStringLiteral("ugc_followup_pending")));
            } else {
                *result = std::move(made);
            }
            co_return true;
        } catch (const UgcFailure& f) {
            // The page stays open for a correction; only a refused text is told here.
            if (f.contentProblem() && ports->toastFailure) ports->toastFailure(f);
        }
        co_return false;
    });
    // The callback may run several times during this wait, once for each attempt on the page.
    co_await ports->composeFollowup(context, caps.forFollowup(), std::move(submit));
    co_return std::optional<UgcPost>(*result);
}

}  // namespace zk
