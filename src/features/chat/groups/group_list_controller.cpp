/*
 * Drives the page of the user's groups: it loads the joined groups itself and passes the engine's
 * lists of invitations and applications straight through. onInit fills the shell's bar and then
 * launches four loads that run side by side, so no load may count on another having finished. The
 * work that waits on the network or a dialog sits in coroutines that hold the controller by a weak
 * pointer and test it after each wait before touching members. Two guards keep requests from
 * doubling: m_busy for the list, m_handling for each invitation.
 */
#include "features/chat/groups/group_list_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "layout/im_layout_controller.h"
#include "layout/menu_item.h"
#include "repositories/chat/im/im_repository.h"
#include "routing/navigation.h"
#include "services/chat/im/im_service.h"

#include <QPointer>

#include <algorithm>

namespace zk {

GroupListController::GroupListController(GroupListDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // Both pointers are used without further checks from onInit on. Of the callbacks, open and
    // showResult get a default below, while confirm stays empty and cancelApply tests for that.
    Q_ASSERT(m_deps.repo && m_deps.im);
    m_chrome = std::make_unique<ImPageChrome>(m_deps.shell);
    if (!m_deps.open) m_deps.open = [](RouteId id, Json args) { openRoute(id, {}, std::move(args)); };
    if (!m_deps.showResult) m_deps.showResult = [](const Result& r) { SnackbarUtil::show(r); };
}

GroupListController::~GroupListController() = default;

void GroupListController::onInit() {
    BaseController::onInit();
    m_chrome->enterPage();
    m_chrome->setTitle(zk::tr(QStringLiteral("contacts_groups")));
    // The bar keeps these callbacks, so they go through a weak pointer and do nothing once the
    // controller is gone.
    QPointer<GroupListController> self(this);
    m_chrome->setActions({ActionItem(m_deps.addIcon, [self] { if (self) self->create(); },
                                     zk::tr(QStringLiteral("group_create")))});
    m_chrome->setMenus({MenuItem{zk::tr(QStringLiteral("group_join_scan")), [self] { if (self) self->joinByScan(); }},
                        MenuItem{zk::tr(QStringLiteral("group_find_title")), [self] { if (self) self->joinByFind(); }}});
    launch(m_deps.im->syncConversations());
    launch(loadMine());
    launch(m_deps.im->loadGroupInvites(true));
    launch(m_deps.im->loadGroupApplies());
}

void GroupListController::onClose() {
    // Set first, so that a load or dialog that ends between closing and destruction finds the flag
    // and drops its outcome.
    m_closed = true;
    BaseController::onClose();
}

const Rx<QList<GroupRequest>>& GroupListController::invites() const { return m_deps.im->groupInvites(); }
const Rx<QList<GroupRequest>>& GroupListController::applies() const { return m_deps.im->groupApplies(); }

bool GroupListController::moreApplies() const {
    // An empty cursor means two things: the last page was reached, or nothing was loaded yet.
    // appliesLoaded tells them apart, so before the first page this is true even without a cursor.
    return !m_deps.im->appliesCursor().isEmpty() || !m_deps.im->appliesLoaded();
}

QList<GroupBrief> GroupListController::filterGroups(const QList<GroupBrief>& all, const QString& keyword) {
    const QString q = keyword.trimmed().toLower();
    QList<GroupBrief> out;
    for (const GroupBrief& g : all)
        if (q.isEmpty() || shownName(g).toLower().contains(q) || g.id.contains(q)) out.append(g);
    // Stable, so groups whose names differ only in case, such as "Team" and "team", keep the order
    // they had in the list.
    std::stable_sort(out.begin(), out.end(), [](const GroupBrief& a, const GroupBrief& b) {
        return shownName(a).toLower() < shownName(b).toLower();
    });
    return out;
}

QList<GroupBrief> GroupListController::groups() const { return filterGroups(m_allGroups.get(), m_keyword.get()); }

QString GroupListController::applyStateKey(const GroupRequest& r) {
    // State 1 is the one open state and expired splits it: 1 and not expired is waiting, 1 and
    // expired is expired. Past this point, 2, 3 and 4 have their own text and any other number,
    // say 0 or 7, also reads as expired.
    if (r.state == 1 && !r.expired) return QStringLiteral("group_apply_waiting");
    if (r.state == 1) return QStringLiteral("group_req_state_expired");
    switch (r.state) {
    case 2: return QStringLiteral("group_req_state_accepted");
    case 3: return QStringLiteral("group_req_state_rejected");
    case 4: return QStringLiteral("group_req_state_revoked");
    default: return QStringLiteral("group_req_state_expired");
    }
}

QString GroupListController::applyStateTime(const GroupRequest& r) {
    // A waiting application shows no time. Otherwise the time of handling is used, or the creation
    // time when that is empty, as it may be for one that ran out unanswered.
    if (r.state == 1 && !r.expired) return {};
    return !r.handletime.isEmpty() ? r.handletime : r.createtime;
}

QCoro::Task<> GroupListController::loadMine() {
    if (m_busy.get()) co_return;
    m_busy.set(true);
    QPointer<GroupListController> self(this);
    Result r;
    try {
        r = co_await m_deps.repo->myGroups();
    } catch (...) {
        // Without this reset a throwing request would leave m_busy set, and each later loadMine
        // would return at its first line.
        if (self) m_busy.set(false);
        throw;
    }
    if (!self) co_return;
    m_busy.set(false);
    // On failure or an unexpected body the list already shown stays as it is.
    if (m_closed || !r.isSuccess() || !r.value() || !r.value()->is_object()) co_return;
    QList<GroupBrief> list;
    for (const Json& j : ImRepository::listOf(r)) list.append(GroupBrief::fromJson(j));
    m_allGroups.set(std::move(list));
}

QCoro::Task<> GroupListController::handleInvite(GroupRequest request, bool accept) {
    if (m_handling.contains(request.id)) co_return;  // an answer for it is in flight
    // Keyed by request id, so a second tap on one invitation is dropped while others can still be
    // answered.
    m_handling.insert(request.id);
    QPointer<GroupListController> self(this);
    QPointer<ImService> im(m_deps.im);
    const QString id = request.id;
    try {
        Result r;
        if (accept) r = co_await m_deps.repo->acceptGroupRequest(request.groupid, id);
        else r = co_await m_deps.repo->rejectGroupRequest(request.groupid, id);
        if (self && im) {
            if (!r.isSuccess()) {
                m_deps.showResult(r);
                // Both keys mean that this invitation can no longer be answered, so it is noted as
                // handled despite the failure. After other failures it stays open for another try.
                if (r.key() == QLatin1String("verify.group_disbanded") || r.key() == QLatin1String("verify.request_handled"))
                    im->noteInviteHandled(id);
                if (r.key() == QLatin1String("verify.request_handled")) co_await im->loadGroupInvites(true);
            } else {
                im->noteInviteHandled(id);
                if (accept) co_await im->syncConversations();
            }
        }
    } catch (...) {
        if (self) m_handling.remove(id);
        throw;
    }
    // Released after success and failure alike, otherwise the invitation could not be answered
    // again.
    if (self) m_handling.remove(id);
}

QCoro::Task<> GroupListController::cancelApply(GroupRequest request) {
    if (!m_deps.confirm) co_return;
    QPointer<GroupListController> self(this);
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("group_apply_cancel"));
    args.content = zk::tr(QStringLiteral("group_apply_cancel_confirm"));
    args.confirmText = zk::tr(QStringLiteral("im_verb_revoke"));
    args.danger = true;
    const bool ok = co_await m_deps.confirm(std::move(args));
    // The page may have closed while the dialog was open; then even a yes withdraws nothing.
    if (!self || m_closed || !ok) co_return;
    co_await m_deps.im->cancelGroupApply(std::move(request));
}

void GroupListController::open(const GroupBrief& group) {
    m_deps.open(RouteId::imGroup, Json{{"id", toStd(group.id)}, {"name", toStd(shownName(group))}});
}

void GroupListController::loadMoreApplies() { launch(m_deps.im->loadMoreApplies()); }
void GroupListController::create() { m_deps.open(RouteId::imGroupNew, Json()); }
void GroupListController::joinByFind() { m_deps.open(RouteId::imGroupFind, Json()); }
void GroupListController::joinByScan() { m_deps.open(RouteId::payScan, Json()); }

void GroupListController::retranslate() { m_chromeStale = true; }

void GroupListController::refreshChrome() {
    if (!m_chromeStale) return;
    m_chromeStale = false;
    m_chrome->setTitle(zk::tr(QStringLiteral("contacts_groups")));
}

}  // namespace zk
