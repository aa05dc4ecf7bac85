/*
 * Registers the breaker, server errors and feature pages, each through a factory that builds its
 * ports anew when called. All three share one SysOpsSource, whose repository does their reads,
 * while writes go through the sysadmin repository and the staff step-up. The verifier is fetched
 * from stepUp inside each factory, because it may not exist yet at registration. The factories own
 * the source through a shared pointer but hold sysadmin and stepUp as plain pointers, which must
 * outlive them.
 */
#include "app/startup/ui/register_sys_ops_ui.h"

#include "app/startup/startup_part.h"
#include "core/controller/dialogs.h"
#include "core/net/base_repository.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/staff/sys_ops/ui/register_sys_ops_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/money/balance/admin_balance_repository.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/money/balance/balance_flow_assets.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QDateTime>

#include <memory>

namespace zk {

namespace register_sys_ops_ui_detail {

// The breaker's reads, and the staff asset list its sheets fetch anew each time.
struct SysOpsSource {
    // The cache's loader captures this, so the object must stay at one address: a copied or moved
    // one would still load through the old object. make_shared below builds it in place, and the
    // factories share that one instance.
    explicit SysOpsSource(HttpProvider* http)
        : reads(http), assetsRepository(http), assets([this] { return balanceAdminAssets(assetsRepository); }) {}
    BaseRepository reads;
    AdminBalanceRepository assetsRepository;
    // Declared after the repository its loader uses, so it is destroyed first and never outlives
    // it.
    BalanceFlowAssetCache assets;
};

QCoro::Task<bool> askDanger(QString title, QString content, QString verb) {
    Dialogs* dialogs = windowDialogs();
    // A missing dialog service counts as a refusal, so the dangerous action does not get a yes
    // nobody gave.
    if (!dialogs) co_return false;
    ConfirmDialogArgs args{std::move(title), std::move(content), std::move(verb), {}, true};
    auto asking = dialogs->confirmDialog(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

// The wheel cuts its bounds to whole minutes.
QCoro::Task<std::optional<qint64>> pickTime(qint64 initial, qint64 min, qint64 max) {
    auto picked = std::make_shared<std::optional<qint64>>();
    WheelSheetArgs args;
    args.title = zk::tr(QStringLiteral("bal_brk_bf_time_hint"));
    args.mode = WheelMode::dateTime;
    // Times travel as seconds since the epoch and are shown in local time: 0 appears as 02:00 on 1
    // January 1970 in a UTC+2 zone, and confirming that same moment gives 0 back.
    args.initial = QDateTime::fromSecsSinceEpoch(initial);
    args.minimum = QDateTime::fromSecsSinceEpoch(min);
    args.maximum = QDateTime::fromSecsSinceEpoch(max);
    // The body awaits nothing, so it finishes within the call and can read its capture without
    // keepCaptures.
    args.onConfirm = [picked](WheelValue value) -> QCoro::Task<bool> {
        if (value.dateTime) *picked = value.dateTime->toSecsSinceEpoch();
        co_return true;
    };
    co_await showDateTimeWheel(std::move(args));
    // Still empty if the sheet was closed without a confirmation, which tells that case apart from
    // a chosen time of 0.
    const std::optional<qint64> chosen = *picked;
    co_return chosen;
}

}  // namespace register_sys_ops_ui_detail

void registerSysOpsUi(SysOpsUiDeps ui) {
    namespace d = register_sys_ops_ui_detail;
    HttpProvider* http = &needPart(ui.http, "session.http");
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    const StepUpParts* stepUp = ui.stepUp;
    // Lives as long as the process, like the route tree that reads it.
    auto source = std::make_shared<d::SysOpsSource>(http);
    registerSysOpsPages([source, sysadmin, stepUp] {
        SysBreakerPorts ports;
        // Read once per build of the ports and then captured by the write callback. Ports built
        // before the verifier exists keep a null one; a later build picks it up.
        StepUpVerifier* verifier = stepUp ? stepUp->verifier.get() : nullptr;
        // The breaker chooses for each read whether it is silent and passes failKeys with each
        // write. The two pages below fix silent to true and use the shared staff writer, which
        // takes no such keys here.
        ports.api = std::make_shared<SysBreakerApi>(
            [source](QString path, Json body, bool silent) { return source->reads.post(std::move(path), std::move(body), silent); },
            [sysadmin, verifier](QString path, Json body, QStringList failKeys) {
                return stepUpWrite(sysadmin, verifier, std::move(path), std::move(body), std::move(failKeys));
            });
        // Each sheet fetches the list anew.
        ports.assets = [source] { return loadBalanceFlowAssets(source->assets, true); };
        ports.errorToast = [](QString text) { SnackbarUtil::say(text, MessageType::error); };
        ports.successToast = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
        // Plain function pointers suffice here, as neither function needs any state from this
        // registration.
        ports.confirm = &d::askDanger;
        ports.pickTime = &d::pickTime;
        return ports;
    });
    registerSysErrorsPage([source, sysadmin, stepUp] {
        SysErrorsPorts ports;
        ports.api = std::make_shared<SysErrorsApi>(
            [source](QString path, Json body) { return source->reads.post(std::move(path), std::move(body), true); },
            staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
        ports.errorToast = [](QString text) { SnackbarUtil::say(text, MessageType::error); };
        ports.successToast = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
        ports.pickDay = [](QString title, QDate initial, QDate first, QDate last) {
            return pickDay(std::move(title), initial, first, last);
        };
        return ports;
    });
    // Same shape as the errors page, but its changes are confirmed through askDanger and it takes
    // no day picker.
    registerSysFeaturesPage([source, sysadmin, stepUp] {
        SysFeaturesPorts ports;
        ports.api = std::make_shared<SysFeatureApi>(
            [source](QString path, Json body) { return source->reads.post(std::move(path), std::move(body), true); },
            staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
        ports.errorToast = [](QString text) { SnackbarUtil::say(text, MessageType::error); };
        ports.successToast = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
        ports.confirm = &d::askDanger;
        return ports;
    });
}

}  // namespace zk
