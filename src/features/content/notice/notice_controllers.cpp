/*
 * Drives the notice centre, the announcements and the inbox list on top of a notice service and an
 * inbox repository. The page controllers read items and marks straight from the service, under the
 * kSystem or the kAnnounce kind, and keep no copy of them. InboxListState owns its items instead:
 * it changes them first, sends the request after, and tells the view through changed() and the
 * unread callback. Coroutines that touch their object after a co_await first check a QPointer to
 * it, as it may be gone by then.
 */
#include "features/content/notice/notice_controllers.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/content/news/notice_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/content/news/notice_service.h"
#include "widgets/translate_handle.h"

#include <QSet>
#include <QVariantMap>

#include <algorithm>

namespace zk {

namespace notice_controllers_detail {

// Without a shell the caller gets a chrome object of its own, so the controllers can use m_chrome
// without a null check.
std::unique_ptr<PageChrome> chromeOf(const ShellSlot* shell) {
    if (shell) return shell->pageChrome();
    return std::make_unique<ShellChrome>();
}

// The integer "id" of a map argument.
std::optional<qint64> idOf(const std::any& args) {
    if (const auto* m = std::any_cast<QVariantMap>(&args)) {
        const QVariant v = m->value(QStringLiteral("id"));
        // The type is checked before converting, because toLongLong() would also turn the string
        // "12" or a double into a number; here those count as no id.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
            v.typeId() == QMetaType::ULongLong)
            return v.toLongLong();
        return std::nullopt;
    }
    if (const auto* j = std::any_cast<Json>(&args)) {
        if (!j->is_object()) return std::nullopt;
        const auto it = j->find("id");
        if (it != j->end() && it->is_number_integer()) return it->get<qint64>();
    }
    return std::nullopt;
}

}  // namespace notice_controllers_detail

QString noticeCountText(int count) {
    // Only the top is capped: 99 gives "99", 100 gives "99+", and 0 or less is written as it is.
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QString announceLevelKey(qint64 level) {
    // announceLevelTone() has to split the levels in the same way, or a badge's text and colour
    // would disagree.
    if (level == 2) return QStringLiteral("announce_important");
    if (level == 1) return QStringLiteral("announce_normal");
    return QStringLiteral("announce_none");
}

BadgeTone announceLevelTone(qint64 level) {
    if (level == 2) return BadgeTone::critical;
    if (level == 1) return BadgeTone::warn;
    return BadgeTone::success;
}

// --- the notice centre ---

NoticeController::NoticeController(NoticePagesDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // m_ownChrome owns the object and m_chrome is a plain pointer to it, so the two have to be set
    // together.
    m_ownChrome = notice_controllers_detail::chromeOf(m_deps.shell);
    m_chrome = m_ownChrome.get();
}

// Defined here because the unique_ptr member needs the full PageChrome type to delete it, and the
// header only declares that class.
NoticeController::~NoticeController() = default;

void NoticeController::onInit() {
    BaseController::onInit();
    m_chrome->enterPage();
    claimChrome();
    launch(enter());
    launch(loadInboxUnread());
}

void NoticeController::claimChrome() {
    m_chrome->setTitle(zk::tr(QStringLiteral("notice_title")));
    QPointer<NoticeController> self = this;
    // The chrome holds this action, so it captures a QPointer and does nothing once the controller
    // is gone.
    m_chrome->setActions({ActionItem(
        m_deps.readAllIcon,
        [self] {
            if (self) self->launch(self->readAll());
        },
        zk::tr(QStringLiteral("inbox_read_all")))});
}

const Rx<QList<NoticeItem>>& NoticeController::items() const {
    return m_deps.notices->itemsOf(NoticeService::kSystem);
}

const Rx<NoticeMark>& NoticeController::mark() const {
    return m_deps.notices->markOf(NoticeService::kSystem);
}

bool NoticeController::canTranslate(const NoticeItem& notice) const {
    return m_deps.notices->canTranslate(notice);
}

const Rx<int>& NoticeController::unread() const {
    return m_deps.notices->unreadOf(NoticeService::kSystem);
}

QList<NoticeItem> NoticeController::ordered() const {
    const NoticeService& s = *m_deps.notices;
    // Ordered anew on each call from the current items and mark. The last argument is false here
    // and true for announcements.
    return NoticeService::order(s.itemsOf(NoticeService::kSystem).get(), s.markOf(NoticeService::kSystem).get(), false);
}

// Keeps one handle per notice id, so repeated calls give the same pointer and the list can tell by
// comparing whether its bar still fits. The controller is the parent and frees them.
TranslateHandle* NoticeController::translateOf(const NoticeItem& notice) {
    auto it = m_handles.find(notice.id);
    if (it != m_handles.end()) return *it;
    auto* h = new TranslateHandle(TranslateHandle::notice, QString::number(notice.id), m_deps.translate, this);
    m_handles.insert(notice.id, h);
    return h;
}

QCoro::Task<> NoticeController::enter() {
    QPointer<NoticeController> self = this;
    loading().set(true);
    try {
        co_await m_deps.notices->enter(NoticeService::kSystem);
    } catch (...) {
        // Cleared before the rethrow, or a failed load would leave the page loading for good. The
        // exception still reaches whoever runs the task.
        if (self && !self->isClosed()) self->loading().set(false);
        throw;
    }
    if (self && !self->isClosed()) self->loading().set(false);
}

QCoro::Task<> NoticeController::reload() {
    QPointer<NoticeController> self = this;
    loading().set(true);
    try {
        co_await m_deps.notices->reload(NoticeService::kSystem);
    } catch (...) {
        if (self && !self->isClosed()) self->loading().set(false);
        throw;
    }
    if (self && !self->isClosed()) self->loading().set(false);
}

QCoro::Task<> NoticeController::loadInboxUnread() {
    QPointer<NoticeController> self = this;
    const Result r = co_await m_deps.inbox->unread();
    if (!self || self->isClosed()) co_return;
    // A failed reply, or one that is no object, leaves the count as it stands.
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) co_return;
    self->m_inboxUnread.set(saturatedInt(news_read::integer(*r.value(), "unread")));
}

QCoro::Task<> NoticeController::readAll() {
    co_await m_deps.notices->markAllRead(NoticeService::kSystem);
}

// At most one notice is open. With 7 open, toggle(7) closes it and sends nothing, while toggle(9)
// moves the opening to 9 and then marks 9 read. The row opens before the wait, so it does not hang
// on the reply.
QCoro::Task<> NoticeController::toggle(qint64 id) {
    if (m_expanded.get() == id) {
        m_expanded.set(std::nullopt);
        co_return;
    }
    m_expanded.set(id);
    co_await m_deps.notices->markRead(NoticeService::kSystem, id);
}

// --- announcements ---

AnnounceController::AnnounceController(NoticePagesDeps deps, std::any args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_id(notice_controllers_detail::idOf(args)) {
    m_ownChrome = notice_controllers_detail::chromeOf(m_deps.shell);
    m_chrome = m_ownChrome.get();
}

AnnounceController::~AnnounceController() = default;

void AnnounceController::onInit() {
    BaseController::onInit();
    m_chrome->enterPage();
    m_chrome->setTitle(zk::tr(QStringLiteral("announce_title")));
    // An announcement that is named and held is only marked read: no read-all action and no fetch.
    // With no id, or an id the list does not hold, the controller starts as the list page does.
    if (const std::optional<NoticeItem> c = announcement()) {
        launch(m_deps.notices->markRead(NoticeService::kAnnounce, c->id));
        return;
    }
    QPointer<AnnounceController> self = this;
    m_chrome->setActions({ActionItem(
        m_deps.readAllIcon,
        [self] {
            if (self) self->launch(self->readAll());
        },
        zk::tr(QStringLiteral("inbox_read_all")))});
    launch(enter());
}

const Rx<QList<NoticeItem>>& AnnounceController::items() const {
    return m_deps.notices->itemsOf(NoticeService::kAnnounce);
}

const Rx<NoticeMark>& AnnounceController::mark() const {
    return m_deps.notices->markOf(NoticeService::kAnnounce);
}

bool AnnounceController::canTranslate(const NoticeItem& notice) const {
    return m_deps.notices->canTranslate(notice);
}

QList<NoticeItem> AnnounceController::ordered() const {
    const NoticeService& s = *m_deps.notices;
    return NoticeService::order(s.itemsOf(NoticeService::kAnnounce).get(), s.markOf(NoticeService::kAnnounce).get(),
                                true);
}

// Searches the service's current list on each call and returns a copy, so the answer can change
// when the list does.
std::optional<NoticeItem> AnnounceController::announcement() const {
    if (!m_id) return std::nullopt;
    for (const NoticeItem& n : m_deps.notices->itemsOf(NoticeService::kAnnounce).get()) {
        if (n.id == *m_id) return n;
    }
    return std::nullopt;
}

QCoro::Task<> AnnounceController::enter() {
    QPointer<AnnounceController> self = this;
    loading().set(true);
    try {
        co_await m_deps.notices->enter(NoticeService::kAnnounce);
    } catch (...) {
        if (self && !self->isClosed()) self->loading().set(false);
        throw;
    }
    if (self && !self->isClosed()) self->loading().set(false);
}

QCoro::Task<> AnnounceController::reload() {
    QPointer<AnnounceController> self = this;
    loading().set(true);
    try {
        co_await m_deps.notices->reload(NoticeService::kAnnounce);
    } catch (...) {
        if (self && !self->isClosed()) self->loading().set(false);
        throw;
    }
    if (self && !self->isClosed()) self->loading().set(false);
}

QCoro::Task<> AnnounceController::readAll() {
    co_await m_deps.notices->markAllRead(NoticeService::kAnnounce);
}

void AnnounceController::open(const NoticeItem& item) {
    if (m_deps.openAnnounce) {
        m_deps.openAnnounce(item.id);
        return;
    }
    // The id travels as a qint64 inside a QVariantMap, one of the shapes idOf() accepts on the
    // other side.
    openRoute(RouteId::mainAnnounceDetail, {}, std::any(QVariantMap{{QStringLiteral("id"), QVariant(item.id)}}));
}

void AnnounceDetailController::onInit() {
    AnnounceController::onInit();
    m_chrome->setTitle(zk::tr(QStringLiteral("announce_title")));
}

// The handle is made on the first call and its id stays fixed from then on; it is "0" when no
// announcement is held at that moment.
TranslateHandle* AnnounceDetailController::translate() {
    if (!m_handle) {
        const std::optional<NoticeItem> c = announcement();
        m_handle = new TranslateHandle(TranslateHandle::notice, c ? QString::number(c->id) : QStringLiteral("0"),
                                       m_deps.translate, this);
    }
    return m_handle;
}

// --- the inbox ---

InboxListState::InboxListState(InboxRepository* repo, std::function<void(int)> onUnread, QObject* parent)
    : QObject(parent), m_repo(repo), m_onUnread(std::move(onUnread)) {}

InboxListState::~InboxListState() {
    m_closed = true;
}

bool InboxListState::anyUnread() const {
    return std::any_of(m_items.begin(), m_items.end(), [](const InboxItem& i) { return i.unread; });
}

int InboxListState::unreadCount() const {
    return int(std::count_if(m_items.begin(), m_items.end(), [](const InboxItem& i) { return i.unread; }));
}

void InboxListState::report() {
    if (m_onUnread) m_onUnread(unreadCount());
}

QCoro::Task<> InboxListState::load() {
    QPointer<InboxListState> self = this;
    // A new ticket makes replies to earlier loads and further pages stale, so an old page cannot
    // land in the new list. m_loading is not raised again, which keeps the present rows on screen
    // during a pull.
    const quint64 ticket = m_gen.next();
    const Result r = co_await m_repo->list(0);
    if (!self || m_closed || !m_gen.isCurrent(ticket)) co_return;
    m_loading = false;
    // A further page under way when this load began is dropped by its ticket and cannot clear its
    // own flag, so it is cleared here.
    m_loadingMore = false;
    m_items = r.isSuccess() && r.value() ? inboxItemsOf(*r.value()) : QList<InboxItem>{};
    // A page shorter than kPage is taken as the last. A failed load gives no items and so ends
    // paging too.
    m_ended = m_items.size() < InboxRepository::kPage;
    report();
    Q_EMIT changed();
}

QCoro::Task<> InboxListState::loadMore() {
    // Besides keeping to one page at a time, this guards m_items.last() below, which needs a
    // non-empty list.
    if (m_loadingMore || m_ended || m_items.isEmpty() || m_loading) co_return;
    QPointer<InboxListState> self = this;
    // Takes the current ticket and not a new one, because a further page belongs to the load it
    // continues.
    const quint64 ticket = m_gen.current();
    m_loadingMore = true;
    Q_EMIT changed();
    const Result r = co_await m_repo->list(m_items.last().beforeMs());
    if (!self || m_closed || !m_gen.isCurrent(ticket)) co_return;
    // Pages may overlap at their edge; without this check by msgid such an item would show twice.
    QSet<QString> held;
    for (const InboxItem& i : m_items) held.insert(i.msgid);
    QList<InboxItem> fresh;
    if (r.isSuccess() && r.value()) {
        for (const InboxItem& i : inboxItemsOf(*r.value())) {
            if (!held.contains(i.msgid)) fresh << i;
        }
    }
    m_loadingMore = false;
    m_items << fresh;
    // A failed page reads as none, which ends paging until the next load.
    m_ended = fresh.size() < InboxRepository::kPage;
    Q_EMIT changed();
}

// The item turns read and the count is reported before the request goes out. The reply is ignored,
// so a failure does not turn the item back.
bool InboxListState::markOpened(const QString& msgid) {
    for (InboxItem& i : m_items) {
        if (i.msgid != msgid) continue;
        if (!i.unread) return false;
        i = i.read();
        report();
        Q_EMIT changed();
        runDetached(mapTask(m_repo->read(QStringList{msgid}), [](const Result&) {}), QStringLiteral("inbox read"));
        return true;
    }
    return false;
}

// msgid is taken by value so that it lives in the coroutine's frame; a reference could dangle
// after the first wait.
QCoro::Task<> InboxListState::remove(QString msgid) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].msgid == msgid) {
            at = i;
            break;
        }
    }
    if (at < 0) co_return;
    // The row leaves at once; its place and content are kept so that a failed request can put it
    // back.
    const InboxItem gone = m_items.takeAt(at);
    report();
    Q_EMIT changed();
    QPointer<InboxListState> self = this;
    QStringList ids;
    ids << msgid;
    const Result r = co_await m_repo->remove(ids);
    if (!self || m_closed) co_return;
    if (r.isSuccess()) {
        // Refills after a delete. An emptied list has no last item for loadMore() to continue
        // from, so it loads from the top; one shorter than a page asks for more.
        if (m_items.isEmpty() && !m_ended) {
            co_await load();
        } else if (m_items.size() < InboxRepository::kPage) {
            co_await loadMore();
        }
        co_return;
    }
    // The list may have shrunk during the wait: an item taken from index 4 goes back at index 2
    // when only two are left.
    m_items.insert(std::min(at, m_items.size()), gone);
    report();
    Q_EMIT changed();
}

void InboxListState::readAll() {
    if (!anyUnread()) return;
    for (InboxItem& i : m_items) i = i.read();
    report();
    Q_EMIT changed();
    // Sends an empty id list and not the ids held here, where markOpened() sends exactly one.
    runDetached(mapTask(m_repo->read(QStringList()), [](const Result&) {}), QStringLiteral("inbox read all"));
}

void InboxListState::start() {
    runDetached(load(), QStringLiteral("inbox load"));
}

void InboxListState::tapDelete(const QString& msgid) {
    runDetached(remove(msgid), QStringLiteral("inbox delete"));
}

void InboxListState::scrolled(int left) {
    // A distance of 399 asks for more, 400 does not, and a negative one counts as 0. Frequent
    // calls do no harm, since loadMore() turns away what it cannot use.
    if (std::max(0, left) < kMoreWithin) runDetached(loadMore(), QStringLiteral("inbox more"));
}

}  // namespace zk
