/*
 * Backs two pages: one creates a group from a name and chosen friends, the other finds a group by
 * query and applies to join it. Both fill missing callbacks with navigation and snackbar defaults,
 * and their page chrome is entered before its title and actions are set. A button method checks
 * its conditions and launches a coroutine, which checks them again, raises a busy flag, awaits the
 * repository and reports through the callbacks. The page may be destroyed during an await, so a
 * QPointer is tested before members are touched again.
 */
#include "features/chat/groups/group_entry_controllers.h"

#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/im_layout_controller.h"
#include "repositories/chat/im/im_repository.h"
#include "routing/navigation.h"
#include "services/chat/im/im_service.h"

#include <QPointer>

namespace zk {

namespace group_entry_detail {

// Gives "" when the result holds no object, or its "id" is missing or null; createTask treats that
// as a failed creation even though the request succeeded.
QString idOf(const Result& r) {
    const auto value = r.value();
    if (!value || !value->is_object()) return {};
    const auto it = value->find("id");
    return it == value->end() || it->is_null() ? QString() : jsonText(*it).trimmed();
}

}  // namespace group_entry_detail

// Only empty callbacks are filled, so a caller can replace some and keep the other defaults. The
// pointers pass through unchanged and are asserted by the constructors.
GroupEntryDeps withGroupEntryDefaults(GroupEntryDeps deps) {
    if (!deps.openChatInstead)
        deps.openChatInstead = [](const ChatRoomArgs& args, bool) { replaceRoute(RouteId::imChat, {}, args); };
    if (!deps.closePage) deps.closePage = [] { safeBack(routePath(RouteId::imGroups)); };
    if (!deps.showResult) deps.showResult = [](const Result& r) { SnackbarUtil::show(r); };
    if (!deps.toast)
        deps.toast = [](const QString& key, const QMap<QString, QString>& params, bool failed) {
            SnackbarUtil::say(zk::trCountOf(key, params), failed ? MessageType::fail : MessageType::success);
        };
    return deps;
}

// ---- creation ----

GroupNewController::GroupNewController(GroupEntryDeps deps, QObject* parent)
    : BaseController(parent), m_deps(withGroupEntryDefaults(std::move(deps))) {
    Q_ASSERT(m_deps.repo && m_deps.im);
    m_chrome = std::make_unique<ImPageChrome>(m_deps.shell);
}

GroupNewController::~GroupNewController() = default;

void GroupNewController::onInit() {
    BaseController::onInit();
    m_chrome->enterPage();
    m_chrome->setTitle(zk::tr(QStringLiteral("group_create")));
    m_chrome->setActions({});
    // The candidates follow the engine's list; it is brought up to date first.
    launch(m_deps.im->syncFriends());
}

void GroupNewController::refreshChrome() {
    if (!m_chromeStale) return;
    m_chromeStale = false;
    m_chrome->setTitle(zk::tr(QStringLiteral("group_create")));
}

const Rx<QList<Friend>>& GroupNewController::friends() const { return m_deps.im->friends(); }

// Keeps the order of the input and drops friends who are not active, whatever the query. A blank
// query keeps all active friends; " An " is compared as "an", so a friend displayed as "Joanna"
// matches.
QList<Friend> GroupNewController::filterCandidates(const QList<Friend>& friends, const QString& query) {
    const QString q = query.trimmed().toLower();
    QList<Friend> out;
    for (const Friend& f : friends) {
        if (f.state != Friend::kActive) continue;
        if (!q.isEmpty() && !f.display().toLower().contains(q) && !f.sn.contains(q)) continue;
        out.append(f);
    }
    return out;
}

void GroupNewController::toggle(const QString& sn) {
    QStringList s = m_selected.get();
    // removeOne reports whether the sn was there, so a friend is never listed twice. With [a, b],
    // toggling a gives [b], and toggling it again gives [b, a].
    if (!s.removeOne(sn)) s.append(sn);
    m_selected.set(std::move(s));
}

void GroupNewController::create() {
    if (!canCreate()) return;
    launch(createTask());
}

QCoro::Task<> GroupNewController::createTask() {
    const QString name = m_name.value().trimmed();
    // The busy flag is tested and raised with no await between, so a second call during a running
    // request ends here and creates no second group.
    if (name.isEmpty() || m_creating.get()) co_return;
    m_creating.set(true);
    QPointer<GroupNewController> self(this);
    // The service is watched separately from the page: if it is gone once the group exists, the
    // sync is skipped and the chat still opens.
    QPointer<ImService> im(m_deps.im);
    // Friends hidden by the filter stay chosen and are invited too.
    const QStringList sns = m_selected.get();
    try {
        const Result r = co_await m_deps.repo->createGroup(name, sns);
        if (!self) co_return;
        if (!r.isSuccess()) {
            m_deps.showResult(r);
        } else if (const QString id = group_entry_detail::idOf(r); id.isEmpty()) {
            m_deps.toast(QStringLiteral("group_create_failed"), {}, true);
        } else {
            if (im) co_await im->syncConversations();
            if (!self) co_return;
            // Counts the list copied before the request, so friends toggled meanwhile do not
            // change the number. With nobody chosen there is no toast.
            if (!sns.isEmpty())
                m_deps.toast(QStringLiteral("group_invites_sent"), {{QStringLiteral("n"), QString::number(sns.size())}},
                             false);
            // The callback is copied into the coroutine and the flag lowered first, because
            // opening the chat may destroy this controller together with m_deps; nothing of it is
            // touched afterwards.
            const auto open = m_deps.openChatInstead;
            m_creating.set(false);
            open(ChatRoomArgs{2, id, name}, true);  // may close this page
            co_return;
        }
    } catch (...) {
        if (self) m_creating.set(false);
        throw;
    }
    if (self) m_creating.set(false);
}

// ---- search ----

GroupFindController::GroupFindController(GroupEntryDeps deps, QObject* parent)
    : BaseController(parent), m_deps(withGroupEntryDefaults(std::move(deps))) {
    Q_ASSERT(m_deps.repo && m_deps.im);
    m_chrome = std::make_unique<ImPageChrome>(m_deps.shell);
}

GroupFindController::~GroupFindController() = default;

void GroupFindController::onInit() {
    BaseController::onInit();
    m_chrome->enterPage();
    m_chrome->setTitle(zk::tr(QStringLiteral("group_find_title")));
    m_chrome->setActions({});
}

void GroupFindController::refreshChrome() {
    if (!m_chromeStale) return;
    m_chromeStale = false;
    m_chrome->setTitle(zk::tr(QStringLiteral("group_find_title")));
}

void GroupFindController::search() {
    if (m_query.value().trimmed().isEmpty() || m_searching.get()) return;
    launch(searchTask());
}

QCoro::Task<> GroupFindController::searchTask() {
    const QString query = m_query.value().trimmed();
    if (query.isEmpty() || m_searching.get()) co_return;
    m_searching.set(true);
    // The previous hit is cleared before the request, so a failed search cannot leave an older
    // group there to apply to.
    m_found.set(std::nullopt);
    QPointer<GroupFindController> self(this);
    try {
        const Result r = co_await m_deps.repo->findGroup(query);
        if (!self) co_return;
        // Set for a refused answer too, but not when the request throws.
        m_searched.set(true);
        const auto value = r.value();
        if (r.isSuccess() && value && value->is_object()) m_found.set(GroupBrief::fromJson(*value));
        else m_deps.showResult(r);
    } catch (...) {
        if (self) m_searching.set(false);
        throw;
    }
    if (self) m_searching.set(false);
}

void GroupFindController::open(const GroupBrief& brief) {
    m_deps.openChatInstead(ChatRoomArgs{2, brief.id, brief.name}, false);
}

void GroupFindController::apply() {
    if (!m_found.get() || m_applying.get()) return;
    launch(applyTask());
}

QCoro::Task<> GroupFindController::applyTask() {
    // A copy, so the id stays valid during the await even if a new search clears m_found.
    const std::optional<GroupBrief> group = m_found.get();
    if (!group || m_applying.get()) co_return;
    m_applying.set(true);
    QPointer<GroupFindController> self(this);
    try {
        const Result r = co_await m_deps.repo->applyFoundGroup(group->id, m_greeting.value().trimmed());
        if (!self) co_return;
        if (!r.isSuccess()) {
            m_deps.showResult(r);
        } else {
            m_deps.toast(QStringLiteral("group_applied"), {}, false);
            // Same order as after a creation: copy the callback, lower the flag, then close, since
            // the page may not outlive the call.
            const auto close = m_deps.closePage;
            m_applying.set(false);
            close();  // closes this page
            co_return;
        }
    } catch (...) {
        if (self) m_applying.set(false);
        throw;
    }
    if (self) m_applying.set(false);
}

}  // namespace zk
