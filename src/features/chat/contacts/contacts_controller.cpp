/*
 * Drives the contact list: friends, requests and the blacklist stay in the IM service, and the
 * accessors here hand out its observable lists. A change of the friends or of the settled keyword
 * leads to rebuild(), which puts the own account and the friends through ContactIndex::build into
 * m_sections. Typed text reaches the keyword only through the timer in setKeyword(). Taps on
 * requests start coroutines that ask the server first and touch the local lists only after it
 * agreed. Those coroutines hold a QPointer to the controller and test it after waiting, since the
 * page may be gone by then.
 */
#include "features/chat/contacts/contacts_controller.h"

#include "core/translator.h"
#include "features/chat/contacts/pinyin_cache.h"
#include "layout/im_layout_controller.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_service.h"

#include <QPointer>

namespace zk {

ContactsController::ContactsController(PeopleDeps deps, QObject* parent)
    : BaseController(parent), m_deps(withPeopleDefaults(std::move(deps))) {
    // Checked after withPeopleDefaults has filled the gaps; the methods below use these three
    // without a null test.
    Q_ASSERT(m_deps.im && m_deps.repo && m_deps.pinyin);
    m_chrome = std::make_unique<ImPageChrome>(m_deps.shell);
}

// Defined here because the header only forward-declares ImPageChrome, and the unique_ptr needs the
// whole type to delete it.
ContactsController::~ContactsController() = default;

const Rx<QList<Friend>>& ContactsController::friends() const { return m_deps.im->friends(); }
const Rx<QList<FriendRequest>>& ContactsController::requests() const { return m_deps.im->requests(); }
const Rx<QList<FriendRequest>>& ContactsController::sentRequests() const { return m_deps.im->sentRequests(); }
const Rx<QList<Friend>>& ContactsController::blocked() const { return m_deps.im->blocked(); }
const Rx<QList<GroupRequest>>& ContactsController::groupInvites() const { return m_deps.im->groupInvites(); }
int ContactsController::pendingCount() const { return int(m_deps.im->requests().get().size()); }

// The empty test matters: without it a record with no sn would count as the own account while
// mySn() is empty too.
bool ContactsController::isSelf(const Friend& f) const { return !f.sn.isEmpty() && f.sn == m_deps.im->mySn(); }

void ContactsController::onInit() {
    BaseController::onInit();
    m_chrome->enterPage();
    m_chrome->setTitle(zk::tr(QStringLiteral("contacts")));
    QPointer<ContactsController> self(this);
    m_chrome->setActions({ActionItem(m_deps.addIcon ? m_deps.addIcon() : QIcon(), [self] {
        if (self) self->openAddFriend();
    }, zk::tr(QStringLiteral("contacts_add")))});
    // Both subscriptions stand before the launches below, so a list that arrives from
    // syncFriends() finds its listener. The direct rebuild() shows what the service already holds.
    m_deps.im->friends().changes(this, [this](const QList<Friend>&) { rebuild(); });
    m_keyword.changes(this, [this](const QString&) { rebuild(); });
    rebuild();
    launch(m_deps.im->syncFriends());
    launch(m_deps.im->loadRequests());
    launch(m_deps.im->loadGroupInvites(false));
}

void ContactsController::onClose() {
    m_debounce.reset();
    BaseController::onClose();
}

void ContactsController::rebuild() {
    std::optional<Friend> self = m_deps.im->selfFriend();
    // The signed-in account's current name and avatar, where the deps supply them, replace those
    // in the service's record, for the list only: self is a local copy.
    if (self && m_deps.myName) self->name = m_deps.myName();
    if (self && m_deps.myAvatar) self->avatar = m_deps.myAvatar();
    m_sections.set(ContactIndex::build(self, m_deps.im->friends().get(), m_keyword.get(), m_deps.im->mySn(),
                                       *m_deps.pinyin));
}

// Each call replaces the timer, so the wait starts anew. With "a" typed at 0 ms and "an" at 100
// ms, the keyword changes once, at about 250 ms, to "an".
void ContactsController::setKeyword(const QString& text) {
    m_typed = text;
    QPointer<ContactsController> self(this);
    m_debounce = m_deps.time.oneShot(kKeywordQuietMs, [self] {
        if (self) self->m_keyword.set(self->m_typed);
    });
}

QCoro::Task<> ContactsController::sync() {
    QPointer<ContactsController> self(this);
    co_await m_deps.im->syncFriends();
    if (!self) co_return;
    // Runs after the friends are in, not beside them as in onInit(), so whoever awaits sync()
    // resumes when both are done.
    co_await m_deps.im->loadRequests();
}

void ContactsController::syncNow() { launch(sync()); }

void ContactsController::openRequests() {
    launch(m_deps.im->loadSentRequests());
    launch(m_deps.im->loadBlocked());
}

// The request comes by value: the coroutine outlives the caller's reference, which may point into
// the very list that dropRequest() shortens.
QCoro::Task<> ContactsController::acceptTask(FriendRequest request) {
    QPointer<ContactsController> self(this);
    const Result r = co_await m_deps.repo->acceptRequest(request.id);
    if (!self) co_return;
    if (!r.isSuccess()) {
        m_deps.show(r);
        co_return;
    }
    m_deps.im->dropRequest(request.id);
    // Fetches the new contact; the change of the friends then rebuilds the sections. rejectTask()
    // needs no such step, as it adds no friend.
    co_await m_deps.im->syncFriends();
}

QCoro::Task<> ContactsController::rejectTask(FriendRequest request) {
    QPointer<ContactsController> self(this);
    const Result r = co_await m_deps.repo->rejectRequest(request.id);
    if (!self) co_return;
    if (!r.isSuccess()) {
        m_deps.show(r);
        co_return;
    }
    m_deps.im->dropRequest(request.id);
}

QCoro::Task<> ContactsController::revokeTask(FriendRequest request) {
    QPointer<ContactsController> self(this);
    const bool ok = co_await m_deps.im->revokeFriendRequest(request);
    // Only a failure is reported here, while unblockTask() reports both outcomes.
    if (!self || ok) co_return;
    m_deps.show(Result::fromError(zk::tr(QStringLiteral("contacts_revoke_failed"))));
}

QCoro::Task<> ContactsController::unblockTask(Friend f) {
    QPointer<ContactsController> self(this);
    const bool ok = co_await m_deps.im->unblock(f.sn);
    if (!self) co_return;
    m_deps.show(ok ? Result::fromSuccess(zk::tr(QStringLiteral("contacts_unblocked")))
                   : Result::fromError(zk::tr(QStringLiteral("contacts_unblock_failed"))));
}

void ContactsController::accept(const FriendRequest& request) { launch(acceptTask(request)); }
void ContactsController::reject(const FriendRequest& request) { launch(rejectTask(request)); }
void ContactsController::revoke(const FriendRequest& request) { launch(revokeTask(request)); }
void ContactsController::unblock(const Friend& f) { launch(unblockTask(f)); }

void ContactsController::openFriend(const Friend& f) { m_deps.open(RouteId::imFriend, Json{{"sn", toStd(f.sn)}}); }

void ContactsController::openSelfChat() {
    std::optional<Friend> self = m_deps.im->selfFriend();
    if (!self) return;
    // The same name as in rebuild(), so the chat opens under the name the list shows.
    if (m_deps.myName) self->name = m_deps.myName();
    m_deps.openChat(ChatRoomArgs{1, self->sn, self->display()});
}

void ContactsController::openGroups() { m_deps.open(RouteId::imGroups, Json::object()); }
void ContactsController::openAddFriend() { m_deps.open(RouteId::imAddFriend, Json::object()); }

void ContactsController::activate(const Friend& f) {
    if (isSelf(f)) {
        openSelfChat();
    } else {
        openFriend(f);
    }
}

// Only leaves a mark; refreshChrome() clears it and writes the title once, however often the
// language changed in between.
void ContactsController::retranslate() { m_chromeStale = true; }

void ContactsController::refreshChrome() {
    if (!m_chromeStale) return;
    m_chromeStale = false;
    m_chrome->setTitle(zk::tr(QStringLiteral("contacts")));
}

}  // namespace zk
