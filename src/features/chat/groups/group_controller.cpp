/*
 * Holds the state of one group's page and runs its operations against the repository. load()
 * fetches the group record and then refreshes members and join requests, once a tab has asked for
 * them. Most changes go through act(), which admits one at a time and calls load() on success, so
 * the page shows the server's state and not a local guess. The edit and ask methods put a prompt
 * or confirmation in front of these operations. Since the page can close during an await,
 * coroutines hold a QPointer to the controller and test it, then m_closed, before touching members
 * again.
 */
#include "features/chat/groups/group_controller.h"

#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/im_layout_controller.h"
#include "models/chat/im/sys_message.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_e2e.h"
#include "services/chat/im/im_service.h"

#include <QPointer>

namespace zk {

namespace group_controller_detail {

// Sets a flag of the controller for a scope and clears it at its end, also
// when the scope is left by an exception, unless the controller is gone.
struct FlagGuard {
    // The flag is a member of the owner, so its address is valid just as long as the owner lives.
    // A coroutine can end after that, hence the test in the destructor.
    QPointer<QObject> owner;
    Rx<bool>* flag;
    FlagGuard(QObject* o, Rx<bool>& f) : owner(o), flag(&f) { flag->set(true); }
    ~FlagGuard() {
        if (owner) flag->set(false);
    }
};

}  // namespace group_controller_detail

namespace gcd = group_controller_detail;

// The repository and the chat service are required. showResult and toast get snackbar defaults;
// the other ports may stay empty, and the methods that need them then do nothing.
GroupController::GroupController(GroupDeps deps, QString groupId, QString name, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_groupId(std::move(groupId)), m_initialName(std::move(name)) {
    Q_ASSERT(m_deps.repo && m_deps.im);
    m_chrome = std::make_unique<ImPageChrome>(m_deps.shell);
    if (!m_deps.showResult) m_deps.showResult = [](const Result& r) { SnackbarUtil::show(r); };
    if (!m_deps.toast)
        m_deps.toast = [](const QString& key, bool failed) {
            SnackbarUtil::say(zk::tr(key), failed ? MessageType::fail : MessageType::success);
        };
}

GroupController::~GroupController() = default;

void GroupController::onInit() {
    BaseController::onInit();
    m_chrome->enterPage();
    m_chrome->setTitle(m_initialName);
    m_chrome->setActions({});
    // Subscribed before the first load, so the record it brings replaces the initial name in the
    // title.
    m_info.changes(this, [this](const std::optional<GroupInfo>&) { m_chrome->setTitle(title()); });
    connect(m_deps.im, &ImService::messageAnnounced, this, &GroupController::onMessage);
    launch(load());
}

void GroupController::onClose() {
    // Coroutines that are still suspended see this flag when they resume and stop, even if the
    // object itself has not been deleted yet.
    m_closed = true;
    if (m_deps.im) disconnect(m_deps.im, nullptr, this, nullptr);
    BaseController::onClose();
}

const Rx<ConvList>& GroupController::conversations() const { return m_deps.im->conversations(); }

// Before the record arrives the name given by the route is used. Afterwards the record decides:
// group "57" without a name is titled "57", not with the old initial name.
QString GroupController::title() const {
    const std::optional<GroupInfo>& i = m_info.get();
    if (!i) return m_initialName;
    return i->name.isEmpty() ? m_groupId : i->name;
}

void GroupController::onMessage(const QString& convKey, const ChatMessage& message) {
    // Conversation keys are the type, a colon and the id; group "57" listens for "2:57" and
    // ignores messages of other chats.
    if (m_closed || convKey != QStringLiteral("2:") + m_groupId) return;
    const std::optional<SysMessage> sys = SysMessage::parse(message.content);
    // Content that does not parse as a system message, or does not concern the group's data,
    // causes no request.
    if (!sys || !sys->touchesGroupInfo()) return;
    launch(load());
}

// --- loading

Result GroupController::notFoundResult() {
    Json reply = Json::object();
    reply["state"] = -1;
    reply["key"] = "verify.group_not_found";
    return Result::fromMap(reply);
}

// Works just after a failed first load. Clearing the flag first makes a second press return early
// while the new load runs.
void GroupController::retry() {
    if (m_closed || !m_loadFailed.get()) return;
    m_loadFailed.set(false);
    launch(load());
}

// Refreshes in order: group record, members, requests. A failed reload with a group already on
// screen takes neither branch below and still goes on to the members and requests.
QCoro::Task<> GroupController::load() {
    QPointer<GroupController> self(this);
    // A link without a group names nothing to ask for: the server's own answer for an unknown group.
    Result r = notFoundResult();
    if (!m_groupId.isEmpty()) r = co_await m_deps.repo->groupInfo(m_groupId);
    if (!self || m_closed) co_return;
    if (r.isSuccess() && r.value() && r.value()->is_object()) {
        m_info.set(GroupInfo::fromJson(*r.value()));
    } else if (!m_info.get()) {
        // Nothing shown yet: say so instead of loading for ever. A failed reload keeps the group.
        m_failure = r;
        m_loadFailed.set(true);
        co_return;
    }
    // Lists that no tab has asked for yet are left alone, which saves their requests on opening
    // the page and on later reloads.
    if (m_membersWanted) {
        co_await reloadMembers();
        if (!self || m_closed) co_return;
    }
    if (m_requestsWanted) launch(loadRequests());
}

// Starts again at the first page, so further pages loaded before must be asked for again. List,
// cursor and end mark are reset together: with the end mark left set, loadMoreMembers() would
// return at once and leave the list empty.
QCoro::Task<> GroupController::reloadMembers() {
    m_members.set({});
    m_memberCursor.clear();
    m_membersEnd = false;
    co_await loadMoreMembers();
}

QCoro::Task<> GroupController::loadMoreMembers() {
    // Calls that arrive during a running request are dropped, so the same page is not appended
    // twice.
    if (m_loadingMembers.get() || m_membersEnd) co_return;
    QPointer<GroupController> self(this);
    gcd::FlagGuard flag(this, m_loadingMembers);
    // Kept to compare with the cursor in the reply.
    const QString sent = m_memberCursor;
    const Result r = co_await m_deps.repo->groupMembers(m_groupId, sent, 0);
    if (!self || m_closed) co_return;
    // The tab's load-more asks again; the user learns why nothing came.
    if (!r.isSuccess()) {
        showFailure(r);
        co_return;
    }
    if (!r.value() || !r.value()->is_object()) co_return;
    const QList<Json> page = ImRepository::listOf(r);
    // An empty page ends the paging whatever cursor comes with it.
    if (page.isEmpty()) {
        m_membersEnd = true;
        co_return;
    }
    QList<GroupMember> list = m_members.get();
    for (const Json& j : page) list.append(GroupMember::fromJson(j));
    // With "" sent and "50" returned, the next call sends "50". If that reply names "50" again, or
    // no cursor, its members are still appended but m_membersEnd is set.
    const QString next = ImRepository::nextOf(r);
    // A missing or repeated cursor ends the paging rather than asking for the same page again.
    if (next.isEmpty() || next == sent) m_membersEnd = true;
    else m_memberCursor = next;
    // Published last, so listeners find the cursor and end mark already matching the new list.
    m_members.set(std::move(list));
}

// The first call loads page one; later calls return. The mark stays set, and from then on load()
// refreshes the members too.
void GroupController::ensureMembers() {
    if (m_membersWanted) return;
    m_membersWanted = true;
    launch(loadMoreMembers());
}

// Both must be emptied before the call: an empty cursor next to a filled list is how
// loadMoreRequests() recognises the end.
QCoro::Task<> GroupController::loadRequests() {
    m_requestCursor.clear();
    m_requests.set({});
    co_await loadMoreRequests();
}

QCoro::Task<> GroupController::loadMoreRequests() {
    if (!rights().canApprove() || m_loadingRequests.get()) co_return;
    // There is no separate end mark. Empty cursor and empty list mean nothing is loaded, so the
    // first page is asked for; an empty cursor with, say, 20 requests in the list means the last
    // page is in.
    if (m_requestsWanted && m_requestCursor.isEmpty() && !m_requests.get().isEmpty()) co_return;
    QPointer<GroupController> self(this);
    gcd::FlagGuard flag(this, m_loadingRequests);
    m_requestsFailed = false;
    const Result r = co_await m_deps.repo->groupRequests(m_groupId, m_requestCursor);
    if (!self || m_closed) co_return;
    if (!r.isSuccess()) {
        // Set before the loading flag drops, which redraws the tab.
        m_requestsFailed = true;
        showFailure(r);
        co_return;
    }
    if (!r.value() || !r.value()->is_object()) co_return;
    QList<GroupRequest> list = m_requests.get();
    for (const Json& j : ImRepository::listOf(r)) list.append(GroupRequest::fromJson(j));
    // The new cursor is stored before the list is published, so a listener that asks for more at
    // once continues from the right place.
    m_requestCursor = ImRepository::nextOf(r);
    m_requests.set(std::move(list));
}

// If the rights do not allow approving yet, for example while the group record is still on its
// way, nothing is requested now; the mark stays set and load() tries again after the record is in.
void GroupController::ensureRequests() {
    if (m_requestsWanted) return;
    m_requestsWanted = true;
    launch(loadRequests());
}

// --- operations

QCoro::Task<> GroupController::act(std::function<QCoro::Task<Result>()> operation) {
    if (m_busy.get()) {
        toast(QStringLiteral("im_busy"), true);
        co_return;
    }
    QPointer<GroupController> self(this);
    gcd::FlagGuard flag(this, m_busy);
    const Result r = co_await operation();
    if (!self || m_closed) co_return;
    // The busy flag is still set during this reload, so the next change starts from refreshed
    // data. Failures are shown and leave the current data as it is.
    if (r.isSuccess()) co_await load();
    else showFailure(r);
}

// The request carries name, notice and avatar together, so fields not given are filled from the
// current record. None keeps a value while an empty string replaces it: passing just a new notice
// sends the old name and avatar along unchanged.
QCoro::Task<> GroupController::updateInfo(std::optional<QString> name, std::optional<QString> notice,
                                          std::optional<QString> avatar) {
    if (!m_info.get()) co_return;
    ImRepository* repo = m_deps.repo;
    // A copy, since m_info may be replaced while the request is pending.
    const GroupInfo i = *m_info.get();
    const QString id = m_groupId;
    std::function<QCoro::Task<Result>()> op = [=]() { return repo->updateGroup(id, name.value_or(i.name), notice.value_or(i.notice), avatar.value_or(i.avatar)); };
    co_await act(std::move(op));
}

QCoro::Task<> GroupController::toggleGroupFlag(qint64 bit) {
    if (!m_info.get()) co_return;
    ImRepository* repo = m_deps.repo;
    // Flips one bit and sends the whole set: flags 5 with bit 4 become 1, and a second toggle
    // gives 5 again. Other bits keep the values of the last loaded record.
    const qint64 flags = m_info.get()->flags ^ bit;
    const QString id = m_groupId;
    std::function<QCoro::Task<Result>()> op = [=]() { return repo->setGroupFlags(id, flags); };
    co_await act(std::move(op));
}

// The group record's own field comes first. Otherwise the user is looked up among the members
// loaded so far, and the result is empty when neither knows a nickname.
QString GroupController::myNickname() const {
    const std::optional<GroupInfo>& i = m_info.get();
    if (i && !i->mynickname.isEmpty()) return i->mynickname;
    const QString me = m_deps.im->mySn();
    for (const GroupMember& m : m_members.get())
        if (!me.isEmpty() && m.sn == me) return m.nickname;
    return {};
}

QCoro::Task<> GroupController::setMyNickname(QString text) {
    ImRepository* repo = m_deps.repo;
    const QString id = m_groupId;
    std::function<QCoro::Task<Result>()> op = [=]() { return repo->setGroupNickname(id, text); };
    co_await act(std::move(op));
}

// The remark belongs to the user's conversation entry and not to the group record, so it is read
// from the conversation list.
QString GroupController::myRemark() const {
    for (const Conversation& c : m_deps.im->conversations().get())
        if (c.convtype == 2 && c.id == m_groupId) return c.remark;
    return {};
}

// Does not use act(): load() would not bring the new remark, as it refreshes the group record. The
// conversation list is synced instead, and that is where myRemark() looks.
QCoro::Task<> GroupController::setMyRemark(QString text) {
    QPointer<GroupController> self(this);
    const Result r = co_await m_deps.repo->setConvRemark(m_groupId, text);
    if (!self || m_closed) co_return;
    if (!r.isSuccess()) {
        showFailure(r);
        co_return;
    }
    co_await m_deps.im->syncConversations();
}

// Both switches are conversation flags held by the chat service; no copy is kept here that could
// go stale.
bool GroupController::muted() const { return m_deps.im->convFlag(2, m_groupId, kConvMuted); }
bool GroupController::mentionAlert() const { return m_deps.im->convFlag(2, m_groupId, kConvMentionAlert); }

QCoro::Task<> GroupController::setMentionAlert(bool on) {
    co_await m_deps.im->toggleConvFlag(2, m_groupId, kConvMentionAlert, on);
}

QCoro::Task<> GroupController::setMuted(bool on) {
    QPointer<GroupController> self(this);
    // Awaited first, so the mention flag is read and changed after the mute request has ended.
    // Unmuting leaves the mention flag as it is.
    co_await m_deps.im->toggleConvFlag(2, m_groupId, kConvMuted, on);
    if (!self || m_closed) co_return;
    // A muted group still alerts on mentions unless the user turns that off.
    if (on && !mentionAlert()) co_await setMentionAlert(true);
}

// A failed request, a reply that is no object and a missing or non-text payload all give an empty
// string.
QCoro::Task<QString> GroupController::qrPayload() {
    const Result r = co_await m_deps.repo->groupQrCode(m_groupId);
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) co_return QString();
    const auto it = r.value()->find("payload");
    if (it == r.value()->end() || !it->is_string()) co_return QString();
    co_return jsonText(*it);
}

// The payload is not cached in this class, so the next openQr() asks the server for it again.
QCoro::Task<> GroupController::resetQrToken() {
    ImRepository* repo = m_deps.repo;
    const QString id = m_groupId;
    std::function<QCoro::Task<Result>()> op = [=]() { return repo->resetGroupToken(id); };
    co_await act(std::move(op));
}

// The upload port tells a cancel (none, no message) from a failure (empty key, toast). A real key
// is then saved like any other change of the group record.
QCoro::Task<> GroupController::pickGroupAvatar() {
    if (!m_info.get() || m_avatarBusy.get() || !m_deps.uploadAvatar) co_return;
    QPointer<GroupController> self(this);
    std::optional<QString> key;
    {
        gcd::FlagGuard flag(this, m_avatarBusy);
        key = co_await m_deps.uploadAvatar(m_groupId);
        if (!self || m_closed) co_return;
        if (!key) co_return;
        if (key->isEmpty()) {
            toast(QStringLiteral("group_avatar_failed"), true);
            co_return;
        }
    }
    co_await updateInfo(std::nullopt, std::nullopt, *key);
}

QCoro::Task<> GroupController::leave() {
    QPointer<GroupController> self(this);
    const Result r = co_await m_deps.repo->leaveGroup(m_groupId);
    // leftGroup() runs just after the server has agreed, so a refused request keeps the
    // conversation and its keys on the device.
    if (!self || m_closed || !r.isSuccess()) co_return;
    co_await leftGroup();
}

QCoro::Task<> GroupController::disband() {
    QPointer<GroupController> self(this);
    const Result r = co_await m_deps.repo->disband(m_groupId);
    if (!self || m_closed || !r.isSuccess()) co_return;
    co_await leftGroup();
}

// Clears up after leaving or disbanding. The awaits and the closing of pages can destroy this
// controller, so all that is needed is copied to locals first and no member is read after the
// first await.
QCoro::Task<> GroupController::leftGroup() {
    QPointer<ImService> im(m_deps.im);
    ImGroupKeys* keys = m_deps.groupKeys;
    const QString id = m_groupId;
    const auto close = m_deps.closeGroupPages;
    // The conversation goes from the local list first, then the group's keys are dropped, then the
    // list is synced. Closing the pages comes last, as it may take this page with it.
    co_await im->removeConvLocally(id);
    if (keys) keys->invalidate(id);
    if (im) co_await im->syncConversations();
    if (close) close(id);
}

QCoro::Task<> GroupController::invite(QStringList sns) {
    ImRepository* repo = m_deps.repo;
    const QString id = m_groupId;
    std::function<QCoro::Task<Result>()> op = [=]() { return repo->invite(id, sns); };
    co_await act(std::move(op));
}

// The member is taken by value: a reference into the member list would dangle once a reload
// replaces that list during the request.
QCoro::Task<> GroupController::kick(GroupMember member) {
    ImRepository* repo = m_deps.repo;
    const QString id = m_groupId;
    std::function<QCoro::Task<Result>()> op = [=]() { return repo->kick(id, member.sn); };
    co_await act(std::move(op));
}

QCoro::Task<> GroupController::transfer(GroupMember member) {
    ImRepository* repo = m_deps.repo;
    const QString id = m_groupId;
    std::function<QCoro::Task<Result>()> op = [=]() { return repo->transferOwner(id, member.sn); };
    co_await act(std::move(op));
}

QCoro::Task<> GroupController::mute(GroupMember member, int minutes) {
    ImRepository* repo = m_deps.repo;
    const QString id = m_groupId;
    std::function<QCoro::Task<Result>()> op = [=]() { return repo->mute(id, member.sn, minutes); };
    co_await act(std::move(op));
}

QCoro::Task<> GroupController::setAdmin(GroupMember member, bool on) {
    ImRepository* repo = m_deps.repo;
    const QString id = m_groupId;
    std::function<QCoro::Task<Result>()> op = [=]() { return repo->setAdmin(id, member.sn, on); };
    co_await act(std::move(op));
}

// Picks from an earlier round are dropped before the mode shows.
void GroupController::startRemoving() {
    m_picked.set({});
    m_removing.set(true);
}

// Members the user may not manage cannot be picked. removeOne() reports whether the number was
// there, so a first tap adds it, a second removes it, and no number is listed twice.
void GroupController::toggle(const GroupMember& member) {
    if (!rights().canManage(member)) return;
    QStringList p = m_picked.get();
    if (!p.removeOne(member.sn)) p.append(member.sn);
    m_picked.set(std::move(p));
}

void GroupController::cancelRemoving() {
    m_picked.set({});
    m_removing.set(false);
}

QCoro::Task<> GroupController::removePicked() {
    // A snapshot taken before the question, so the count shown and the numbers sent are the same
    // even if the picks change meanwhile.
    const QStringList sns = m_picked.get();
    if (sns.isEmpty()) {
        toast(QStringLiteral("group_remove_none"), true);
        co_return;
    }
    QPointer<GroupController> self(this);
    const ConfirmDialogArgs args = dangerArgs(zk::tr(QStringLiteral("group_remove_mode")),
                                     zk::trCount(QStringLiteral("group_remove_confirm"), sns.size()),
                                     zk::tr(QStringLiteral("im_verb_remove")));
        const bool ok = co_await confirm(args);
    if (!self || m_closed || !ok) co_return;
    ImRepository* repo = m_deps.repo;
    const QString id = m_groupId;
    std::function<QCoro::Task<Result>()> op = [=]() { return repo->kickMany(id, sns); };
    co_await act(std::move(op));
    if (self) cancelRemoving();
}

// Sends its request directly and not through act(), so it neither sets nor respects the busy flag.
// The reload on success also refreshes the members, if they were asked for, since accepting can
// change them.
QCoro::Task<> GroupController::handleRequest(GroupRequest request, bool accept) {
    QPointer<GroupController> self(this);
    Result r;
    if (accept) r = co_await m_deps.repo->acceptGroupRequest(m_groupId, request.id);
    else r = co_await m_deps.repo->rejectGroupRequest(m_groupId, request.id);
    if (!self || m_closed) co_return;
    if (r.isSuccess()) co_await load();
    else showFailure(r);
}

QCoro::Task<> GroupController::revokeInvite(GroupRequest request) {
    QPointer<GroupController> self(this);
    const ConfirmDialogArgs args = dangerArgs(zk::tr(QStringLiteral("group_invite_revoke")),
                                     zk::tr(QStringLiteral("group_invite_revoke_confirm"), {{QStringLiteral("n"), request.targetDisplay()}}),
                                     zk::tr(QStringLiteral("im_verb_revoke")));
        const bool ok = co_await confirm(args);
    // Checked after the question and again after the request, because the page can close during
    // either.
    if (!self || m_closed || !ok) co_return;
    const Result r = co_await m_deps.repo->revokeGroupInvite(m_groupId, request.id);
    if (!self || m_closed) co_return;
    if (r.isSuccess()) co_await load();
    else showFailure(r);
}

// A record in state 1 is refused unless it has expired; records in other states go through.
QCoro::Task<> GroupController::deleteRecord(GroupRequest request) {
    if (request.state == 1 && !request.expired) co_return;  // a pending record stays
    QPointer<GroupController> self(this);
    const Result r = co_await m_deps.repo->deleteGroupRequest(m_groupId, request.id);
    if (!self || m_closed) co_return;
    if (!r.isSuccess()) {
        showFailure(r);
        co_return;
    }
    // Read after the request, so changes made to the list meanwhile are kept. Removing the one row
    // locally, instead of reloading, keeps the pages already loaded and the cursor.
    QList<GroupRequest> list = m_requests.get();
    list.removeIf([&](const GroupRequest& g) { return g.id == request.id; });
    m_requests.set(std::move(list));
}

QCoro::Task<> GroupController::clearRequestHistory() {
    QPointer<GroupController> self(this);
    const ConfirmDialogArgs args = dangerArgs(zk::tr(QStringLiteral("group_req_clear")), zk::tr(QStringLiteral("group_req_clear_confirm")),
                                     zk::tr(QStringLiteral("clear")));
        const bool ok = co_await confirm(args);
    if (!self || m_closed || !ok) co_return;
    const Result r = co_await m_deps.repo->clearGroupRequests(m_groupId);
    if (!self || m_closed) co_return;
    // Reloads instead of emptying the list here, so it shows whatever the server still keeps.
    if (r.isSuccess()) co_await load();
    else showFailure(r);
}

// --- intents

void GroupController::openChat() {
    if (!m_deps.openChat) return;
    const std::optional<GroupInfo>& i = m_info.get();
    // Works before the record has arrived; the id then serves as the name.
    m_deps.openChat(ChatRoomArgs{2, m_groupId, i ? i->name : m_groupId});
}

void GroupController::editName() {
    if (!m_info.get() || !m_deps.prompt) return;
    QPointer<GroupController> self(this);
    // The lambda captures nothing on purpose. A coroutine lambda reads captures from the lambda
    // object, which is gone when this function returns, while parameters are copied into the
    // coroutine frame. The other prompts and questions below are built the same way.
    auto task = [](QPointer<GroupController> self, QString current) -> QCoro::Task<> {
        const QString title = zk::tr(QStringLiteral("group_name"));
        const std::optional<QString> text = co_await self->m_deps.prompt(title, current, 1);
        // A cancelled prompt and a name of nothing but spaces both leave the group unchanged.
        if (!self || !text || text->trimmed().isEmpty()) co_return;
        co_await self->updateInfo(text->trimmed(), std::nullopt, std::nullopt);
    };
    launch(task(self, m_info.get()->name));
}

void GroupController::editNotice() {
    if (!m_info.get() || !m_deps.prompt) return;
    auto task = [](QPointer<GroupController> self, QString current) -> QCoro::Task<> {
        const QString title = zk::tr(QStringLiteral("group_notice"));
        const std::optional<QString> text = co_await self->m_deps.prompt(title, current, 4);
        // Unlike the name, an empty notice is accepted and passed on; a cancel (none) is what
        // stops here.
        if (!self || !text) co_return;
        co_await self->updateInfo(std::nullopt, text->trimmed(), std::nullopt);
    };
    launch(task(QPointer<GroupController>(this), m_info.get()->notice));
}

// Needs no loaded group record, because the remark comes from the conversation list. Answering
// with empty text stores an empty remark.
void GroupController::editRemark() {
    if (!m_deps.prompt) return;
    auto task = [](QPointer<GroupController> self, QString current) -> QCoro::Task<> {
        const QString title = zk::tr(QStringLiteral("group_remark"));
        const std::optional<QString> text = co_await self->m_deps.prompt(title, current, 1);
        if (!self || !text) co_return;
        co_await self->setMyRemark(text->trimmed());
    };
    launch(task(QPointer<GroupController>(this), myRemark()));
}

// The prompt starts with what myNickname() finds, which may be empty. The answer is saved through
// act(), so the reload brings the new nickname back.
void GroupController::editNickname() {
    if (!m_deps.prompt) return;
    auto task = [](QPointer<GroupController> self, QString current) -> QCoro::Task<> {
        const QString title = zk::tr(QStringLiteral("group_my_nickname"));
        const std::optional<QString> text = co_await self->m_deps.prompt(title, current, 1);
        if (!self || !text) co_return;
        co_await self->setMyNickname(text->trimmed());
    };
    launch(task(QPointer<GroupController>(this), myNickname()));
}

void GroupController::askLeave() {
    auto task = [](QPointer<GroupController> self) -> QCoro::Task<> {
        const ConfirmDialogArgs args = dangerArgs(zk::tr(QStringLiteral("group_leave")), zk::tr(QStringLiteral("group_leave_confirm")),
                                               zk::tr(QStringLiteral("im_verb_leave")));
        // Without a confirm port the answer is no, so the group is not left unasked.
        const bool ok = co_await self->confirm(args);
        if (self && ok) co_await self->leave();
    };
    launch(task(QPointer<GroupController>(this)));
}

void GroupController::askDisband() {
    auto task = [](QPointer<GroupController> self) -> QCoro::Task<> {
        const ConfirmDialogArgs args = dangerArgs(zk::tr(QStringLiteral("group_disband_action")),
                                               zk::tr(QStringLiteral("group_disband_confirm")), zk::tr(QStringLiteral("im_verb_disband")));
        const bool ok = co_await self->confirm(args);
        if (self && ok) co_await self->disband();
    };
    launch(task(QPointer<GroupController>(this)));
}

void GroupController::askInvite() {
    if (!m_deps.pickMembers) return;
    // Numbers of the members loaded so far, handed to the picker as those to leave out; the set is
    // empty if the members were not asked for yet.
    QSet<QString> loaded;
    for (const GroupMember& m : m_members.get()) loaded.insert(m.sn);
    auto task = [](QPointer<GroupController> self, QSet<QString> leaveOut) -> QCoro::Task<> {
        const QString title = zk::tr(QStringLiteral("group_invite"));
        const std::optional<QStringList> sns = co_await self->m_deps.pickMembers(leaveOut, title);
        if (!self || !sns || sns->isEmpty()) co_return;
        co_await self->invite(*sns);
    };
    launch(task(QPointer<GroupController>(this), loaded));
}

// The reference is copied into the coroutine's parameter, since the dialog can stay open longer
// than the caller's member exists.
void GroupController::askKick(const GroupMember& member) {
    auto task = [](QPointer<GroupController> self, GroupMember m) -> QCoro::Task<> {
        const ConfirmDialogArgs args = dangerArgs(zk::tr(QStringLiteral("group_kick")),
                                               zk::tr(QStringLiteral("group_kick_confirm"), {{QStringLiteral("n"), m.display()}}),
                                               zk::tr(QStringLiteral("im_verb_remove")));
        const bool ok = co_await self->confirm(args);
        if (self && ok) co_await self->kick(m);
    };
    launch(task(QPointer<GroupController>(this), member));
}

void GroupController::askTransfer(const GroupMember& member) {
    auto task = [](QPointer<GroupController> self, GroupMember m) -> QCoro::Task<> {
        const ConfirmDialogArgs args = dangerArgs(zk::tr(QStringLiteral("group_transfer")),
                                               zk::tr(QStringLiteral("group_transfer_confirm"), {{QStringLiteral("n"), m.display()}}),
                                               zk::tr(QStringLiteral("im_verb_transfer")));
        const bool ok = co_await self->confirm(args);
        if (self && ok) co_await self->transfer(m);
    };
    launch(task(QPointer<GroupController>(this), member));
}

void GroupController::resetQr() {
    auto task = [](QPointer<GroupController> self) -> QCoro::Task<> {
        co_await self->resetQrToken();
        if (self) self->toast(QStringLiteral("group_qr_reset_hint"), false);
    };
    launch(task(QPointer<GroupController>(this)));
}

void GroupController::openQr() {
    if (!m_info.get() || !m_deps.showQr) return;
    auto task = [](QPointer<GroupController> self) -> QCoro::Task<> {
        const QString payload = co_await self->qrPayload();
        if (!self || self->m_closed || !self->m_info.get()) co_return;
        GroupQrShow show;
        // Read after the payload request, so a record that was reloaded meanwhile is the one
        // shown. The right to reset is judged here once and stays fixed while the QR page is open.
        show.info = *self->m_info.get();
        show.payload = payload;
        show.canReset = self->rights().canEditInfo();
        // The QR page keeps this callback and may outlive the controller, so it holds a QPointer
        // and does nothing when that is null.
        show.reset = [self] {
            if (self) self->resetQr();
        };
        co_await self->m_deps.showQr(std::move(show));
    };
    launch(task(QPointer<GroupController>(this)));
}

ConfirmDialogArgs GroupController::dangerArgs(const QString& title, const QString& content, const QString& word) {
    ConfirmDialogArgs args;
    args.title = title;
    args.content = content;
    args.confirmText = word;
    args.danger = true;
    return args;
}

QCoro::Task<bool> GroupController::confirm(ConfirmDialogArgs args) {
    // A missing port counts as a refusal, so removing, leaving, disbanding, transferring, revoking
    // and clearing do not run without a question.
    if (!m_deps.confirm) co_return false;
    co_return co_await m_deps.confirm(std::move(args));
}

void GroupController::showFailure(const Result& r) {
    if (m_deps.showResult) m_deps.showResult(r);
}

void GroupController::toast(const QString& key, bool failed) {
    if (m_deps.toast) m_deps.toast(key, failed);
}

}  // namespace zk
