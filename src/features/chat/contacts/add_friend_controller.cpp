/*
 * Finds one user by id and sends a friend request. onInit() reads the route's arguments and
 * searches at once when they carry an id. searchTask() clears the previous answer, then tries the
 * cheap answers held locally (the own account, a blocked contact, an active friend) before it asks
 * the repository. sendTask() repeats the own-account and blocked checks, because an id can be sent
 * without a search. Both tasks share m_busy, so a lookup and a request never overlap.
 */
#include "features/chat/contacts/add_friend_controller.h"

#include "core/json.h"
#include "core/translator.h"
#include "layout/im_layout_controller.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_service.h"

#include <QPointer>

namespace zk {

namespace add_friend_detail {

// No object, no such key and a null value all give an empty string, so the caller has one case to
// test.
QString textOf(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    return jsonText(*it);
}

}  // namespace add_friend_detail

AddFriendController::AddFriendController(PeopleDeps deps, Json args, QObject* parent)
    : BaseController(parent), m_deps(withPeopleDefaults(std::move(deps))), m_args(std::move(args)) {
    // Tests the stored member, since deps has been moved from by now.
    Q_ASSERT(m_deps.im && m_deps.repo);
    m_chrome = std::make_unique<ImPageChrome>(m_deps.shell);
}

AddFriendController::~AddFriendController() = default;

QString AddFriendController::mySn() const { return m_deps.im->mySn(); }
QString AddFriendController::myName() const { return m_deps.myName ? m_deps.myName() : QString(); }
QString AddFriendController::myAvatar() const { return m_deps.myAvatar ? m_deps.myAvatar() : QString(); }

void AddFriendController::onInit() {
    BaseController::onInit();
    m_chrome->enterPage();
    const Json args = m_args.is_object() ? m_args : Json::object();
    // The source may come as a number or as text: 3 and "3" both give 3, while "abc" or a fraction
    // leaves the default of 1.
    if (const auto it = args.find("source"); it != args.end() && it->is_number_integer()) {
        m_source = int(it->get<qint64>());
    } else if (it != args.end() && it->is_string()) {
        bool ok = false;
        const int v = toQString(it->get<std::string>()).toInt(&ok);
        if (ok) m_source = v;
    }
    const QString sn = add_friend_detail::textOf(args, "sn").trimmed();
    m_chrome->setTitle(zk::tr(QStringLiteral("contacts_add")));
    m_chrome->setActions({});
    // An empty list can mean not loaded yet or nobody blocked; both load it. The load is not
    // awaited, so the page does not wait for it.
    if (m_deps.im->blocked().get().isEmpty()) launch(m_deps.im->loadBlocked());
    if (!sn.isEmpty()) {
        // The field is filled first because searchTask() takes the id from there and not from an
        // argument.
        m_snInput.setText(sn);
        search();
    }
}

bool AddFriendController::isBlocked(const QString& sn) const {
    for (const Friend& f : m_deps.im->blocked().get())
        if (f.sn == sn) return true;
    return false;
}

QString AddFriendController::targetSN() const {
    // A lookup's answer wins over the field: after finding 1001, editing the field to 1002 still
    // targets 1001 until the next search clears the result.
    if (const auto& r = m_result.get()) return r->sn;
    return m_snInput.value().trimmed();
}

void AddFriendController::search() {
    if (m_snInput.value().trimmed().isEmpty() || m_busy.get()) return;
    launch(searchTask());
}

QCoro::Task<> AddFriendController::searchTask() {
    const QString text = m_snInput.value().trimmed();
    // Tested again because the task is public and can be awaited without going through search().
    if (text.isEmpty() || m_busy.get()) co_return;
    m_searched.set(false);
    m_friend.set(std::nullopt);
    m_result.set(std::nullopt);
    m_sent.set(false);
    m_blocked.set(false);
    if (text == mySn()) {
        m_isMe.set(true);
        m_searched.set(true);
        co_return;
    }
    m_isMe.set(false);
    // Comes before the friend list, so a blocked contact who is also listed as a friend shows as
    // blocked.
    if (isBlocked(text)) {
        m_blocked.set(true);
        m_searched.set(true);
        co_return;
    }
    // Friends in another state are passed over here and looked up through the repository.
    for (const Friend& f : m_deps.im->friends().get())
        if (f.sn == text && f.state == Friend::kActive) {
            m_friend.set(f);
            m_searched.set(true);
            co_return;
        }
    m_busy.set(true);
    QPointer<AddFriendController> self(this);
    try {
        const Result r = co_await m_deps.repo->lookup(text);
        if (!self) co_return;
        m_searched.set(true);
        const std::optional<LookupResult> found = r.isSuccess() ? lookupFound(r.value()) : std::nullopt;
        if (found) {
            // The answer may know of a friendship that the local list lacks, so the list is synced
            // once and read again. If the friend is still missing, m_friend stays empty while
            // m_result is set all the same.
            if (found->isfriend) {
                std::optional<Friend> known = m_deps.im->friendBySN(found->sn);
                if (!known) {
                    co_await m_deps.im->syncFriends();
                    if (!self) co_return;
                    known = m_deps.im->friendBySN(found->sn);
                }
                m_friend.set(known);
            }
            m_result.set(*found);
        }
    } catch (...) {
        // Without this a throw would leave m_busy set, and each later search or request would
        // return at its first check.
        if (self) m_busy.set(false);
        throw;
    }
    if (self) m_busy.set(false);
}

void AddFriendController::send() {
    if (targetSN().isEmpty() || m_busy.get()) return;
    launch(sendTask());
}

QCoro::Task<> AddFriendController::sendTask() {
    const QString target = targetSN();
    if (target.isEmpty() || m_busy.get()) co_return;
    if (target == mySn()) {
        m_deps.show(Result::fromError(zk::tr(QStringLiteral("contacts_add_self"))));
        co_return;
    }
    if (isBlocked(target)) {
        // Shows the blocked state in place of an earlier answer, so the page does not keep
        // offering a request.
        m_blocked.set(true);
        m_friend.set(std::nullopt);
        m_result.set(std::nullopt);
        co_return;
    }
    m_busy.set(true);
    QPointer<AddFriendController> self(this);
    try {
        const Result r = co_await m_deps.repo->sendRequest(target, m_greeting.value().trimmed(), m_source);
        if (!self) co_return;
        if (r.isSuccess()) {
            m_sent.set(true);
        } else {
            // A refusal is shown and m_sent stays as it was, with the greeting untouched, so the
            // user can try again.
            m_deps.show(r);
        }
    } catch (...) {
        if (self) m_busy.set(false);
        throw;
    }
    if (self) m_busy.set(false);
}

void AddFriendController::openChat() {
    const std::optional<Friend>& f = m_friend.get();
    if (!f) return;
    const ChatRoomArgs args{1, f->sn, f->display()};
    m_deps.replaceWithChat(args);
}

// Uses a fixed translated title, since openChat() needs a Friend and the own account sets none in
// searchTask().
void AddFriendController::openSelfChat() {
    const ChatRoomArgs args{1, mySn(), zk::tr(QStringLiteral("contacts_me"))};
    m_deps.replaceWithChat(args);
}

void AddFriendController::openScanner() { m_deps.open(RouteId::payScan, Json::object()); }

void AddFriendController::retranslate() { m_chromeStale = true; }

void AddFriendController::refreshChrome() {
    if (!m_chromeStale) return;
    m_chromeStale = false;
    m_chrome->setTitle(zk::tr(QStringLiteral("contacts_add")));
}

}  // namespace zk
