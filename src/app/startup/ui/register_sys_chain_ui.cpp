/*
 * Fills one shared SysChainPagesDeps with callbacks and hands it to registerSysChainPages. The api
 * callback is a factory: it reads the step-up verifier at the moment it is called, since the
 * verifier may not be there yet when the page is registered. For a token icon, pickIcon yields the
 * raw bytes and uploadIcon turns them into a file key; an empty optional from either means there
 * is no icon to go on with. The callbacks hold sysadmin and stepUp as plain pointers, so both must
 * outlive the registered page.
 */
#include "app/startup/ui/register_sys_chain_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"
#include "core/controller/dialogs.h"
#include "core/net/http_provider.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/staff/sys_chain/ui/register_sys_chain_page.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "repositories/staff/chain/sys_chain_repository.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/files/file_service.h"
#include "platform/image/file_picker.h"

#include <QDebug>
#include <QPointer>

#include <memory>

namespace zk {

namespace register_sys_chain_ui_detail {

// The picked file as it is: its magic decides, so nothing is converted on the way.
QCoro::Task<std::optional<SysChainIconFile>> pickIcon() {
    FilePickSource* picker = windowFilePicker();
    if (!picker) co_return std::nullopt;
    PickOptions o;
    o.allowMultiple = false;
    o.shouldCompress = false;
    o.allowedExtensions = QStringList{QStringLiteral("png"), QStringLiteral("webp")};
    QList<PickedFileData> picked;
    // A picker error is shown here in its own words and then reaches the caller as an empty
    // optional, just like a cancelled pick. Other exceptions pass through.
    try {
        auto picking = picker->pickFiles(PickFileType::image, o);
        picked = co_await picking;
    } catch (const PlatformPickError& e) {
        SnackbarUtil::say(e.message(), MessageType::fail);
        co_return std::nullopt;
    }
    if (picked.isEmpty()) co_return std::nullopt;
    // ext stays empty at this point; uploadIcon reads it, so it has to be set before a WebP file
    // goes up.
    co_return SysChainIconFile{picked.first().bytes, {}};
}

QCoro::Task<std::optional<QString>> uploadIcon(QPointer<FileService> files, SysChainIconFile file) {
    if (!files) co_return std::nullopt;
    // Any ext other than webp is sent as PNG: webp gives image/webp and icon.webp, while png or an
    // empty ext gives image/png and icon.png.
    const bool webp = file.ext == QLatin1String("webp");
    try {
        auto uploading = files->upload(std::move(file.bytes), webp ? QStringLiteral("image/webp") : QStringLiteral("image/png"),
                                       webp ? QStringLiteral("icon.webp") : QStringLiteral("icon.png"), QStringLiteral("wallet_icon"));
        const std::optional<FileRecord> record = co_await uploading;
        // A missing record or an empty key counts as a failed upload, so the caller never receives
        // an empty key.
        if (!record || record->filekey.isEmpty()) co_return std::nullopt;
        co_return QString(record->filekey);
    } catch (const std::exception& e) {
        qWarning().noquote() << "sys chain: icon upload failed" << e.what();
    }
    co_return std::nullopt;
}

}  // namespace register_sys_chain_ui_detail

void registerSysChainUi(SysChainUiDeps ui) {
    // These two parts are required and pass through needPart; stepUp and files may be null and are
    // checked where they are used.
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    HttpProvider* http = &needPart(ui.http, "session.http");
    auto repository = std::make_shared<SysChainRepository>(http);
    const std::shared_ptr<QThreadPool> readers = http->readers();
    const StepUpParts* stepUp = ui.stepUp;
    auto deps = std::make_shared<SysChainPagesDeps>();
    deps->api = [repository, sysadmin, stepUp, readers] {
        SysChainApiDeps api;
        api.list = [repository](bool deleted) { return repository->list(deleted); };
        api.readers = readers;
        api.run = staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr);
        return api;
    };
    deps->page.confirm = [](QString title, QString content) {
        Dialogs* dialogs = windowDialogs();
        // With no dialogs to ask through, the answer is false, the same as a refusal.
        if (!dialogs) return readyTask(false);
        ConfirmDialogArgs args{std::move(title), std::move(content), zk::tr(QStringLiteral("delete")), {}, true};
        return dialogs->confirmDialog(std::move(args));
    };
    deps->page.ask = [](QString title, QString content, QString confirmLabel) {
        Dialogs* dialogs = windowDialogs();
        if (!dialogs) return readyTask(false);
        ConfirmDialogArgs args{std::move(title), std::move(content), std::move(confirmLabel), {}, true};
        return dialogs->confirmDialog(std::move(args));
    };
    // Without a file service, pick, upload and error all stay unset. The QPointer lets uploadIcon
    // notice a service destroyed after registration.
    if (ui.files) {
        QPointer<FileService> files = ui.files;
        deps->page.icon.pick = &register_sys_chain_ui_detail::pickIcon;
        deps->page.icon.upload = [files](SysChainIconFile file) { return register_sys_chain_ui_detail::uploadIcon(files, std::move(file)); };
        deps->page.icon.error = [](QString text) { SnackbarUtil::say(text, MessageType::error); };
    }
    deps->page.toast = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
    deps->onError = [](QString text) { SnackbarUtil::say(text, MessageType::error); };
    registerSysChainPages(deps);
}

}  // namespace zk
