/*
 * Wires the staff balance console: puts the admin repository into the registry, fills one shared
 * set of callbacks and passes it, with two tile builders, to the page registration, whose opener
 * it returns. Each api call builds a new client from the repository, the step-up verifier of that
 * moment and the two logo coroutines. A logo is first picked into memory and later uploaded for a
 * file key; both steps answer nothing when they fail with a standard exception. Repositories,
 * step-up parts and points are captured as plain pointers and have to outlive the pages, while the
 * file service is held weakly and tested at upload.
 */
#include "app/startup/ui/register_balance_admin_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"
#include "page_parts/account/step_up/step_up_parts.h"

#include "core/clock.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/net/http_provider.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "features/staff/balance_admin/ui/register_balance_admin_pages.h"
#include "platform/image/file_picker.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "repositories/money/balance/admin_balance_repository.h"
#include "routing/navigation.h"
#include "services/money/balance/balance_points.h"
#include "services/money/balance/ui/balance_entry_tile.h"
#include "services/money/balance/ui/balance_tiles.h"
#include "services/files/file_service.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/account/step_up/step_up_verifier.h"
#include "widgets/date_time_wheel.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QDateTime>
#include <QPointer>
#include <QDebug>
#include <QTimeZone>

#include <memory>

namespace zk {

namespace register_balance_admin_ui_detail {

// One image, converted within 512 x 512 and kept under 256 KiB; the picker
// skips a larger one with its own toast.
QCoro::Task<std::optional<AdminBankLogoFile>> pickLogo() {
    // No picker, an empty pick and a failed pick all answer nullopt, so the caller can't tell them
    // apart; only the failure leaves a log line.
    FilePickSource* picker = windowFilePicker();
    if (!picker) co_return std::nullopt;
    PickOptions options;
    options.width = 512;
    options.height = 512;
    options.maxSize = 262144;
    options.shouldCompress = true;
    try {
        auto pick = picker->pickFiles(PickFileType::image, options);
        const QList<PickedFileData> files = co_await pick;
        if (files.isEmpty()) co_return std::nullopt;
        co_return AdminBankLogoFile{files.front().bytes, files.front().name};
    } catch (const std::exception& error) {
        qDebug().noquote() << "balance admin: logo pick failed:" << error.what();
        co_return std::nullopt;
    }
}

// Answers the stored file's key, or nullopt when the service is gone, no record comes back or its
// key is empty. An empty key therefore never reaches the caller as a success.
QCoro::Task<std::optional<QString>> uploadLogo(QPointer<FileService> files, AdminBankLogoFile file) {
    if (!files) co_return std::nullopt;
    try {
        // Read while file is still whole: the next line moves its bytes and its name away.
        const QString type = file.contentType();
        auto upload = files->upload(std::move(file.bytes), type, std::move(file.name), QStringLiteral("bank_logo"));
        const std::optional<FileRecord> record = co_await upload;
        if (!record || record->filekey.isEmpty()) co_return std::nullopt;
        QString key = record->filekey;
        co_return key;
    } catch (const std::exception& error) {
        qDebug().noquote() << "balance admin: logo upload failed:" << error.what();
        co_return std::nullopt;
    }
}

}  // namespace register_balance_admin_ui_detail

QrKindAttrOpener registerBalanceAdminUi(Registry& reg, BalanceAdminUiDeps admin) {
    namespace d = register_balance_admin_ui_detail;
    // Only http is required. The other parts may be null and are passed on or tested where they
    // are used.
    AdminBalanceRepository* repository =
        reg.put(std::make_unique<AdminBalanceRepository>(&needPart(admin.http, "session.http")), {}, true);
    const BalancePoints* points = admin.points;
    auto deps = std::make_shared<BalanceAdminDeps>();
    SysadminRepository* sysadmin = admin.sysadmin;
    const StepUpParts* stepUp = admin.stepUp;
    QPointer<FileService> files(admin.files);
    deps->api = [repository, sysadmin, stepUp, files] {
        // Read per page: the step-up dialog joins after this registration.
        return AdminBalanceApi(AdminBalanceApi::httpPost(repository),
                               staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr), &d::pickLogo,
                               [files](AdminBankLogoFile file) { return d::uploadLogo(files, std::move(file)); });
    };
    deps->open = [](RouteId route) { openRoute(route); };
    deps->back = [](RouteId fallback) { safeBack(routePath(fallback)); };
    deps->done = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
    deps->fail = [](QString text) { SnackbarUtil::say(text, MessageType::error); };
    deps->pickDate = &pickDay;
    // The day is taken in UTC from the registered clock, not from the local zone: at 23:30 UTC on
    // the 4th a user at UTC+2 already has the 5th on the wall, but this answers the 4th.
    deps->today = [] { return QDateTime::fromMSecsSinceEpoch(Clock::registered().nowMs(), QTimeZone::utc()).date(); };
    // The callback is set only if the point is filled at this moment, so its provider has to come
    // before this registration. The test inside covers a point that is emptied later and answers
    // nullopt then.
    if (points && points->flowAssets) {
        deps->flowAssets = keepCaptures([points]() -> QCoro::Task<std::optional<QList<BalanceFlowAsset>>> {
            if (!points->flowAssets) co_return std::nullopt;
            auto load = points->flowAssets(false);
            co_return co_await load;
        });
    }
    deps->log = [](QString line) { qDebug().noquote() << line; };
    BalanceAdminParts parts;
    parts.assetTile = [](const BalanceAsset& asset, const BalanceAccount& account, QWidget* parent) -> QWidget* {
        return makeBalanceAssetTile(asset, account, false, {}, parent);
    };
    parts.entryTile = [](const BalanceEntry& entry, const BalanceAsset& asset, QWidget* parent) -> QWidget* {
        return new BalanceEntryTile(entry, asset, false, {}, parent);
    };
    // Without a dialog host the answer is false, the same as a refusal, so nothing counts as
    // confirmed unless the user was asked.
    deps->confirmDiscard = []() -> QCoro::Task<bool> {
        Dialogs* dialogs = windowDialogs();
        if (!dialogs) co_return false;
        ConfirmDialogArgs args{zk::tr(QStringLiteral("sys_discard_title")), zk::tr(QStringLiteral("sys_discard_desc")),
                               zk::tr(QStringLiteral("bal_admin_discard")), {}, true};
        co_return co_await dialogs->confirmDialog(std::move(args));
    };
    return registerBalanceAdminPages(std::move(deps), std::move(parts));
}

}  // namespace zk
