/*
 * Opens the group page's sheets and turns the row picked into a call on the same controller. Each
 * menu builds its rows, launches a coroutine that awaits the sheet, and matches the returned row
 * name against the names it offered. An unset port makes the method return without doing anything.
 * Picking mute in the member menu leads on to a second sheet with the durations.
 */
#include "features/chat/groups/group_controller.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

namespace group_sheets_detail {

GroupSheetEntry entry(const QString& key) { return {key, zk::tr(key)}; }

}  // namespace group_sheets_detail

void GroupController::openMemberMenu(const GroupMember& member) {
    namespace d = group_sheets_detail;
    if (!m_deps.sheets.pickAction) return;
    const bool owner = rights().iAmOwner();
    QList<GroupSheetEntry> entries;
    // The owner gets four rows and others two: for an admin the owner sees unset admin, mute,
    // transfer and kick, while a non-owner sees mute and kick.
    if (owner) entries << d::entry(member.role == GroupRole::admin ? QStringLiteral("group_unset_admin") : QStringLiteral("group_set_admin"));
    entries << d::entry(QStringLiteral("group_mute_member"));
    if (owner) entries << d::entry(QStringLiteral("group_transfer"));
    entries << d::entry(QStringLiteral("group_kick"));
    // The lambda captures nothing on purpose: a coroutine copies its parameters into its frame,
    // but captures live in the lambda object, which is gone once this method returns while the
    // sheet is still open.
    auto task = [](QPointer<GroupController> self, GroupMember m, QList<GroupSheetEntry> rows) -> QCoro::Task<> {
        const std::optional<QString> picked = co_await self->m_deps.sheets.pickAction(QStringLiteral("group_member_sheet"), rows);
        if (!self || self->m_closed || !picked) co_return;
        if (*picked == QLatin1String("group_set_admin") || *picked == QLatin1String("group_unset_admin")) self->switchAdmin(m);
        if (*picked == QLatin1String("group_mute_member")) self->openMuteMenu(m);
        if (*picked == QLatin1String("group_transfer")) self->askTransfer(m);
        if (*picked == QLatin1String("group_kick")) self->askKick(m);
    };
    launch(task(QPointer<GroupController>(this), member, entries));
}

void GroupController::openMuteMenu(const GroupMember& member) {
    if (!m_deps.sheets.pickAction) return;
    QList<GroupSheetEntry> entries;
    // The row name carries the minutes, so a choice of 10 becomes "group_mute_10", and the loop
    // after the sheet rebuilds the same string to find it. Both patterns must change together, and
    // two choices with equal minutes would both match.
    for (const MuteChoice& c : kMuteChoices)
        entries << GroupSheetEntry{QStringLiteral("group_mute_%1").arg(c.minutes), zk::tr(QString::fromLatin1(c.key))};
    auto task = [](QPointer<GroupController> self, GroupMember m, QList<GroupSheetEntry> rows) -> QCoro::Task<> {
        const std::optional<QString> picked = co_await self->m_deps.sheets.pickAction(QStringLiteral("group_mute_sheet"), rows);
        if (!self || self->m_closed || !picked) co_return;
        for (const MuteChoice& c : kMuteChoices)
            if (*picked == QStringLiteral("group_mute_%1").arg(c.minutes)) self->muteMember(m, c.minutes);
    };
    launch(task(QPointer<GroupController>(this), member, entries));
}

void GroupController::readNotice() {
    if (!m_deps.sheets.showText) return;
    // Before the group's info is there the text is empty, which the sheet shows as its "nothing
    // yet" line.
    const QString text = m_info.get() ? m_info.get()->notice : QString();
    launch(m_deps.sheets.showText(zk::tr(QStringLiteral("group_notice")), text));
}

void GroupController::openRequestMenu(const GroupRequest& request) {
    if (!m_deps.sheets.pickAction) return;
    auto task = [](QPointer<GroupController> self, GroupRequest r) -> QCoro::Task<> {
        const QList<GroupSheetEntry> rows{group_sheets_detail::entry(QStringLiteral("group_req_delete"))};
        const std::optional<QString> picked = co_await self->m_deps.sheets.pickAction(QString(), rows);
        // An empty optional is unequal to any string, so this one test also covers a dismissed
        // sheet.
        if (!self || self->m_closed || picked != QStringLiteral("group_req_delete")) co_return;
        self->deleteRequest(r);
    };
    launch(task(QPointer<GroupController>(this), request));
}

}  // namespace zk
