/*
 * Wires the identity-verification pages to the window's picker, the file service and the dialogs.
 * registerVerifyPages gives registerKycPages a builder that fills a KycDeps from pointers taken at
 * registration; of these, the file service alone is watched for deletion. A photo has three steps
 * for the page to call: pickPhoto returns its bytes, uploadPhoto turns them into a file key, and
 * removePhoto deletes by such a key. Failures come back as plain values: nullopt, an empty key or
 * false.
 */
#include "app/startup/ui/register_verify_ui.h"

#include "app/startup/app_startup.h"
#include "app/startup/register_verify.h"
#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/account/kyc/ui/register_kyc_pages.h"
#include "models/files/file_record.h"
#include "platform/image/file_picker.h"
#include "repositories/files/file_repository.h"
#include "routing/navigation.h"
#include "services/files/file_service.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QDebug>
#include <QPointer>

namespace zk {

namespace register_verify_ui_detail {

// Picking, upload and removal share this one sort, so the size limit given to the picker is the
// one for the sort the file is stored under.
const QString kIdSort = QStringLiteral("id");

QCoro::Task<std::optional<KycPicked>> pickPhoto() {
    FilePickSource* picker = windowFilePicker();
    if (!picker) co_return std::nullopt;
    PickOptions o;
    o.width = 1600;
    o.height = 1600;
    o.shouldCompress = true;
    o.maxSize = FileSort::maxSizeOf(kIdSort);
    o.wipeSpent = true;
    QList<PickedFileData> picked;
    try {
        auto picking = picker->pickFiles(PickFileType::image, o);
        picked = co_await picking;
    } catch (const PlatformPickError& e) {
        // The picker's own message is shown here, so the caller gets the same nullopt as for an
        // empty pick and need not report the error again.
        SnackbarUtil::show(Result::fromError(e.message()));
        co_return std::nullopt;
    }
    if (picked.isEmpty()) co_return std::nullopt;
    // takeFirst needs a list with at least one entry, hence the check before it; further files are
    // ignored.
    PickedFileData first = picked.takeFirst();
    co_return KycPicked{std::move(first.bytes), std::move(first.name), std::move(first.extension)};
}

QCoro::Task<QString> uploadPhoto(QPointer<FileService> files, QByteArray bytes, QString type, QString name) {
    if (!files) co_return QString();
    // A document of identity is stored sealed, whatever the presign says.
    FileUploadOptions sealed;
    sealed.sealed = true;
    auto uploading = files->upload(std::move(bytes), std::move(type), std::move(name), kIdSort, std::move(sealed));
    const std::optional<FileRecord> record = co_await uploading;
    // An empty key stands for failure, here as well as when the file service is gone, so the
    // caller must test for it before keeping the key.
    co_return record ? QString(record->filekey) : QString();
}

QCoro::Task<bool> removePhoto(FileRepository* repository, QString key) {
    if (!repository) co_return false;
    auto removing = repository->remove(std::move(key), kIdSort, true);
    const Result r = co_await removing;
    co_return r.isSuccess();
}

}  // namespace register_verify_ui_detail

void registerVerifyPages(const StartupServices& app, const ShellSlot* mainShell) {
    namespace d = register_verify_ui_detail;
    KycRepository* kyc = &needPart(app.verify.kyc, "verify.kyc");
    VerifyLivePages* live = app.verify.live;
    // A QPointer, because the upload may run long after registration: if the service has been
    // deleted by then, uploadPhoto sees null and returns an empty key. The raw pointers beside it
    // give no such sign.
    QPointer<FileService> files(app.files.files);
    FileRepository* fileRepository = app.files.repository;
    registerKycPages([kyc, live, files, fileRepository, mainShell] {
        KycDeps deps;
        deps.repo = kyc;
        deps.live = live;
        deps.shell = mainShell;
        deps.confirm = [](QString title, QString content, QString confirmText, bool danger) {
            return confirmDialog(ConfirmDialogArgs{std::move(title), std::move(content), std::move(confirmText), {}, danger});
        };
        deps.openAndWait = [](RouteId id) -> QCoro::Task<> {
            auto visiting = pushRoute(id);
            co_await visiting;
        };
        deps.back = [] { safeBack(routePath(RouteId::mainIdentityVerify)); };
        deps.pick = &d::pickPhoto;
        deps.upload = [files](QByteArray bytes, QString type, QString name) {
            return d::uploadPhoto(files, std::move(bytes), std::move(type), std::move(name));
        };
        deps.remove = [fileRepository](QString key) { return d::removePhoto(fileRepository, std::move(key)); };
        deps.askLeave = [] {
            return confirmDialog(ConfirmDialogArgs{zk::tr(QStringLiteral("sys_discard_title")),
                                                   zk::tr(QStringLiteral("sys_discard_desc")),
                                                   zk::tr(QStringLiteral("kyc_leave_discard")), {}, true});
        };
        deps.pickDate = &pickDay;
        return deps;
    });
}

}  // namespace zk
