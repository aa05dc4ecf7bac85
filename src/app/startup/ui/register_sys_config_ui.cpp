/*
 * Builds the callbacks of the configuration pages and hands them over in one shared
 * SysConfigPagesDeps. Its editor member is a factory, so each call makes a new set of editor
 * callbacks with the step-up verifier as it is then. When staff console points are given, opening
 * an editor by name goes through their sysConfigOpener, both for the consoles and for the pages'
 * own open callback. The repository, the step-up parts and the points are held as plain pointers
 * and must outlive the pages.
 */
#include "app/startup/ui/register_sys_config_ui.h"

#include "app/startup/startup_part.h"
#include "core/controller/dialogs.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/staff/sys_config/ui/register_sys_config_page.h"
#include "models/staff/admin/sys_role.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "routing/staff_console_points.h"
#include "services/account/step_up/step_up_verifier.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QDateTime>

#include <memory>

namespace zk {

namespace register_sys_config_ui_detail {

QCoro::Task<bool> ask(ConfirmDialogArgs args) {
    Dialogs* dialogs = windowDialogs();
    // No dialogs means no consent: the rollback or discard that asked is answered with false.
    if (!dialogs) return readyTask(false);
    return dialogs->confirmDialog(std::move(args));
}

// The time wheel of a time item: hour and minute only, no zone.
QCoro::Task<std::optional<QTime>> pickTime(QString title, QTime initial) {
    // Shared between this coroutine and the sheet's callback, so the callback can write to it
    // whichever of the two is released first.
    auto picked = std::make_shared<std::optional<QTime>>();
    WheelSheetArgs args;
    args.title = std::move(title);
    args.mode = WheelMode::time;
    // The wheel works on a full date and time, so today's date is only a carrier: 09:30 goes in as
    // today at 09:30, and the date is dropped again on confirm.
    args.initial = QDateTime(QDate::currentDate(), initial);
    args.onConfirm = [picked](WheelValue value) -> QCoro::Task<bool> {
        if (value.dateTime) *picked = value.dateTime->time();
        co_return true;
    };
    // The result may be read only after the sheet is done. Closing it without a confirmation
    // leaves the optional empty.
    co_await showDateTimeWheel(std::move(args));
    const std::optional<QTime> chosen = *picked;
    co_return chosen;
}

}  // namespace register_sys_config_ui_detail

void registerSysConfigUi(SysConfigUiDeps ui) {
    namespace d = register_sys_config_ui_detail;
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    const StepUpParts* stepUp = ui.stepUp;
    auto deps = std::make_shared<SysConfigPagesDeps>();
    deps->configs = [sysadmin] { return sysadmin->configs(); };
    deps->editor = [sysadmin, stepUp] {
        SysConfigEditorDeps e;
        e.detail = [sysadmin](QString name) { return sysadmin->config(std::move(name)); };
        e.history = [sysadmin](QString name) { return sysadmin->configHistory(std::move(name)); };
        // Every refusal and a save without an answer show in the editor's own notices.
        e.stepUp = staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, StaffFailShown::byPage);
        e.confirmRollback = [](ConfigHistory entry, bool pending) {
            ConfirmDialogArgs args;
            args.title = zk::tr(QStringLiteral("sys_rollback_title"));
            args.content = zk::tr(QStringLiteral("sys_rollback_desc"),
                                  {{QStringLiteral("at"), fmtTime(entry.created)},
                                   {QStringLiteral("sn"), QString::number(entry.operatorSn)}});
            // Edits not yet saved are replaced by what the entry held.
            if (pending) args.content += QStringLiteral("\n\n") + zk::tr(QStringLiteral("sys_rollback_pending"));
            args.confirmText = zk::tr(QStringLiteral("sys_rollback"));
            args.danger = true;
            return d::ask(std::move(args));
        };
        // Asked through the same path as the rollback, so without dialogs the answer is false here
        // too.
        e.confirmDiscard = [] {
            ConfirmDialogArgs args{zk::tr(QStringLiteral("sys_discard_title")), zk::tr(QStringLiteral("sys_discard_desc")),
                                   zk::tr(QStringLiteral("sys_chain_discard")), {}, true};
            return d::ask(std::move(args));
        };
        e.pickDay = &pickDay;
        e.pickTime = &d::pickTime;
        e.toast = [](QString key) { SnackbarUtil::say(zk::tr(key), MessageType::success); };
        return e;
    };
    if (ui.points) {
        // The opener holds deps by shared pointer, which keeps the editor factory alive for as
        // long as the points hold the opener.
        ui.points->sysConfigOpener = [deps](QString name) { return openSysConfigEditor(std::move(name), deps->editor()); };
        StaffConsolePoints* points = ui.points;
        // Captures points rather than deps: a callback stored in deps that also owned deps would
        // form a cycle and never be freed. The opener is looked up on each call, so one set later
        // is the one used. Without points, open stays unset.
        deps->open = [points](QString name) { return points->sysConfigOpener(std::move(name)); };
    }
    registerSysConfigPages(deps);
}

}  // namespace zk
