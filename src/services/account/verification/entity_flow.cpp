/*
 * Turns entity records into what the verification pages show and offer. Steps are first completed
 * to a full list of three by entityStepsOf, and the primary action, blocking step and reject code
 * are then read from such a list. Notices and badges go by the numeric state of an application or
 * a line, while the kind functions read the flags of dictionary items. The functions keep no data
 * between calls, but some return pointers into the caller's data.
 */
#include "services/account/verification/entity_flow.h"

#include "core/result.h"
#include "core/text/count_text.h"
#include "core/translator.h"

#include <QSet>

namespace zk {

namespace entity_flow_detail {

// The pointer leads into the given list, so it must not be kept after that list is changed or
// gone.
const EntityStep* stepOf(const QList<EntityStep>& steps, int n) {
    for (const EntityStep& s : steps)
        if (s.step == n) return &s;
    return nullptr;
}

// A missing step gives an empty status, which matches none of the names compared against, so
// callers need no null check.
QString statusOf(const QList<EntityStep>& steps, int n) {
    const EntityStep* s = stepOf(steps, n);
    return s ? s->status : QString();
}

EntityStep made(int n, const char* status) { return EntityStep{n, QString::fromLatin1(status), 0, 0}; }

}  // namespace entity_flow_detail

using entity_flow_detail::statusOf;

QList<EntityStep> entityNewSteps(bool kycOk) {
    using entity_flow_detail::made;
    if (kycOk) return {made(1, "done"), made(2, "todo"), made(3, "locked")};
    return {made(1, "todo"), made(2, "locked"), made(3, "locked")};
}

// With an application kycOk has no effect; its own steps count. If it carries steps 1, 3 and 4,
// the result is its step 1, a made-up "locked" step 2 and its step 3, while 4 is dropped.
QList<EntityStep> entityStepsOf(const std::optional<EntityApp>& app, bool kycOk) {
    if (!app) return entityNewSteps(kycOk);
    QList<EntityStep> out;
    for (int n = 1; n <= 3; ++n) {
        const EntityStep* s = entity_flow_detail::stepOf(app->steps, n);
        out.append(s ? *s : entity_flow_detail::made(n, n == 1 ? "todo" : "locked"));
    }
    return out;
}

EntityStepLook entityStepLook(const QString& status) {
    if (status == QLatin1String("done")) return {BadgeTone::success, VerifyIcon::checkCircle};
    if (status == QLatin1String("todo")) return {BadgeTone::primary, VerifyIcon::radioOff};
    if (status == QLatin1String("redo")) return {BadgeTone::warn, VerifyIcon::replay};
    if (status == QLatin1String("reviewing")) return {BadgeTone::primary, VerifyIcon::hourglass};
    if (status == QLatin1String("passed")) return {BadgeTone::success, VerifyIcon::verifiedUser};
    if (status == QLatin1String("rejected")) return {BadgeTone::warn, VerifyIcon::replay};
    if (status == QLatin1String("expired")) return {BadgeTone::warn, VerifyIcon::eventBusy};
    // "locked" and any status not known here share the neutral lock.
    return {BadgeTone::neutral, VerifyIcon::lock};
}

// The key is built from the status only for the names in this set. An unknown status gives an
// empty key instead of one that may have no text.
QString entityStepSubtitleKey(const EntityStep& step) {
    static const QSet<QString> plain = {"done", "todo", "redo", "reviewing", "passed", "rejected", "expired"};
    if (plain.contains(step.status)) return QStringLiteral("entity_st_") + step.status;
    if (step.status == QLatin1String("locked"))
        return step.step == 2 ? QStringLiteral("entity_st_locked_doc") : QStringLiteral("entity_st_locked_review");
    return {};
}

// Needs the steps in ascending order, as entityStepsOf gives them, because the loop stops at the
// first step numbered n or higher. With "done", "redo", "locked" and n = 3 it passes step 1 and
// returns 2.
int entityBlockingStep(const QList<EntityStep>& steps, int n) {
    for (const EntityStep& s : steps) {
        if (s.step >= n) return 1;
        if (s.status != QLatin1String("done")) return s.step;
    }
    return 1;
}

// Earlier steps are tested first, so the user is sent to the first thing still open: with step 1
// at "redo" and step 2 at "redo" the action is goKyc. A review in progress, or a rejection that
// can't be edited, offers none.
EntityPrimary entityPrimaryOf(const QList<EntityStep>& steps, bool editable) {
    const QString s1 = statusOf(steps, 1), s2 = statusOf(steps, 2), s3 = statusOf(steps, 3);
    if (s1 == QLatin1String("todo") || s1 == QLatin1String("redo")) return EntityPrimary::goKyc;
    if (s2 == QLatin1String("todo")) return EntityPrimary::fillDoc;
    if (s2 == QLatin1String("redo")) return EntityPrimary::editDoc;
    if (s3 == QLatin1String("todo")) return EntityPrimary::commit;
    if (s3 == QLatin1String("rejected") && editable) return EntityPrimary::editDoc;
    return EntityPrimary::none;
}

int entityRejectCodeOf(const EntityApp& app, const QList<EntityStep>& steps) {
    const EntityStep* s3 = entity_flow_detail::stepOf(steps, 3);
    return s3 && s3->rejectcode >= 1 ? s3->rejectcode : app.rejectcode;
}

// An application takes precedence over the line: once there is one, the line's notice is not
// shown, even when the application's state has no notice of its own.
std::optional<EntityNoticeSpec> entityNoticeOf(const std::optional<EntityApp>& app,
                                               const std::optional<EntityLine>& line) {
    if (app) {
        if (app->state == 2)
            return EntityNoticeSpec{VerifyIcon::hourglass, false,
                                    tr(app->renew ? QStringLiteral("entity_notice_reviewing_renew")
                                                  : QStringLiteral("entity_notice_reviewing"))};
        if (app->state == 4) {
            // The true passed for kycOk is only a filler, since it isn't read when an application
            // is given.
            const int code = entityRejectCodeOf(*app, entityStepsOf(app, true));
            return EntityNoticeSpec{VerifyIcon::warning, true,
                                    tr(QStringLiteral("entity_notice_rejected"),
                                       {{QStringLiteral("reason"), tr(entityRejectKey(code))}})};
        }
        return std::nullopt;
    }
    if (!line) return std::nullopt;
    switch (line->state) {
    case 1:
        // An active line is worth a notice only when it can be renewed.
        if (!line->canRenew) return std::nullopt;
        return EntityNoticeSpec{VerifyIcon::eventRepeat, true,
                                tr(QStringLiteral("entity_notice_can_renew"), {{QStringLiteral("date"), line->expire}})};
    case 2: return EntityNoticeSpec{VerifyIcon::eventBusy, true, tr(QStringLiteral("entity_notice_lapsed"))};
    case 3: return EntityNoticeSpec{VerifyIcon::block, true, tr(QStringLiteral("entity_notice_revoked"))};
    default: return EntityNoticeSpec{VerifyIcon::info, false, tr(QStringLiteral("entity_notice_cancelled"))};
    }
}

EntityLineBadgeSpec entityLineBadge(const EntityLine& line) {
    // The server's badge replaces the plain one only in state 1. A lapsed or revoked line shows
    // its state even if it still carries a badge.
    if (line.state == 1 && line.badge) return {line.badge, {}, BadgeTone::neutral};
    switch (line.state) {
    case 1: return {std::nullopt, QStringLiteral("entity_line_st_1"), BadgeTone::success};
    case 2: return {std::nullopt, QStringLiteral("entity_line_st_2"), BadgeTone::warn};
    case 3: return {std::nullopt, QStringLiteral("entity_line_st_3"), BadgeTone::critical};
    default: return {std::nullopt, QStringLiteral("entity_line_st_4"), BadgeTone::neutral};
    }
}

EntityAppBadgeSpec entityAppBadge(int state) {
    if (state == 2) return {QStringLiteral("entity_app_st_2"), BadgeTone::primary};
    if (state == 4) return {QStringLiteral("entity_app_st_4"), BadgeTone::critical};
    return {QStringLiteral("entity_app_st_1"), BadgeTone::neutral};
}

QString entityRejectKey(int code) {
    // Codes outside 1 to 9 fall back to 6, so 7 gives "entity_reject_7" while 0 and 12 both give
    // "entity_reject_6".
    return QStringLiteral("entity_reject_") + QString::number(code >= 1 && code <= 9 ? code : 6);
}

QString entityFailKey(EntityAction action) {
    switch (action) {
    case EntityAction::commit: return QStringLiteral("entity_commit_failed");
    case EntityAction::discard: return QStringLiteral("entity_discard_failed");
    case EntityAction::cancel: return QStringLiteral("entity_cancel_failed");
    // Save shares the return after the switch, which also covers a value outside the enum.
    case EntityAction::save: break;
    }
    return QStringLiteral("entity_doc_save_failed");
}

QString entityErrorText(const Result& result, EntityAction action) {
    // The two busy keys are tested before the message, which would otherwise hide their own texts.
    if (result.key() == QLatin1String("entity.person_busy")) return tr(QStringLiteral("entity_err_person_busy"));
    if (result.key() == QLatin1String("entity.line_busy")) return tr(QStringLiteral("entity_err_line_busy"));
    if (!result.message().isEmpty()) return result.message();
    return tr(entityFailKey(action));
}

QString entityCancelBody(int stores) {
    // A negative count stands for an unknown number of stores and must not reach the counted text.
    if (stores < 0) return tr(QStringLiteral("entity_cancel_desc_unknown"));
    if (stores == 0) return tr(QStringLiteral("entity_cancel_desc_none"));
    return trCount(QStringLiteral("entity_cancel_desc"), stores);
}

QString entityStoresText(int stores) {
    if (stores < 0) return tr(QStringLiteral("entity_stores_unknown"));
    return trCount(QStringLiteral("entity_stores_n"), stores);
}

QString entityExpireText(const QString& expire) {
    // An empty date means no expiry, the same form in which the document form saves a long-term
    // document.
    return expire.isEmpty() ? tr(QStringLiteral("entity_long_term")) : expire;
}

bool entityDocNoExp(const DictItem* item) { return item && item->flags.contains(QStringLiteral("noexp")); }

int entityKindOf(const DictItem& item) {
    for (const QString& f : item.flags) {
        if (!f.startsWith(QLatin1String("type:"))) continue;
        // The first "type:" flag settles the result. "type:3" gives 3; "type:x" gives 0 at once,
        // even if a readable "type:" flag follows.
        bool ok = false;
        const int n = f.mid(5).toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// The pointers lead into tree->items, so the tree must stay alive and unchanged while the list is
// used. Items of kinds 3, 1, 3, 5 give the first 3 and the 5.
QList<std::pair<int, const DictItem*>> entityKindNodes(const DictTree* tree) {
    QList<std::pair<int, const DictItem*>> out;
    if (!tree) return out;
    QSet<int> seen;
    for (const DictItem& item : tree->items) {
        const int kind = entityKindOf(item);
        if (kind < 2 || kind > 99 || seen.contains(kind)) continue;
        seen.insert(kind);
        out.append({kind, &item});
    }
    return out;
}

// Searching the filtered list keeps this in line with the kinds offered: a kind outside 2 to 99
// gives null, and a repeated kind gives its first item. The temporary list may go, as the item
// belongs to the tree.
const DictItem* entityKindNode(const DictTree* tree, int kind) {
    for (const auto& [k, item] : entityKindNodes(tree))
        if (k == kind) return item;
    return nullptr;
}

}  // namespace zk
