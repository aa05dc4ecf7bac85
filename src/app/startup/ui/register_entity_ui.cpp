#include "app/startup/ui/register_entity_ui.h"

#include "app/startup/register_verify.h"
#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/controller/dialogs.h"
#include "core/uncaught_error.h"
#include "features/account/entity/ui/register_entity_pages.h"
#include "models/files/file_record.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "platform/image/file_picker.h"
#include "repositories/files/file_repository.h"
#include "repositories/account/kyc/entity_repository.h"
#include "routing/navigation.h"
#include "services/display/screen_service.h"
#include "services/files/file_service.h"
#include "services/account/step_up/step_up_entry.h"
#include "services/account/step_up/step_up_verifier.h"
#include "widgets/date_time_wheel.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QDebug>
#include <QPointer>

namespace zk {

namespace register_entity_ui_detail {

const QString kSort = QStringLiteral("entity");

QCoro::Task<bool> confirm(QString title, QString content, QString confirmText, bool danger) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) co_return false;
    ConfirmDialogArgs args{std::move(title), std::move(content), std::move(confirmText), {}, danger};
    co_return co_await dialogs->confirmDialog(std::move(args));
}

// One image, converted to 1600 by 1600 and shrunk below the sort's cap; the
// picker refuses a larger one with its own toast.
QCoro::Task<std::optional<EntityPicked>> pick() {
    FilePickSource* picker = windowFilePicker();
    if (!picker) co_return std::nullopt;
    PickOptions options;
    options.width = 1600;
    options.height = 1600;
    options.maxSize = FileSort::maxSizeOf(kSort);
    options.shouldCompress = true;
    options.wipeSpent = true;
    try {
        auto picking = picker->pickFiles(PickFileType::image, options);
        QList<PickedFileData> files = co_await picking;
        if (files.isEmpty()) co_return std::nullopt;
        PickedFileData& first = files.front();
        co_return EntityPicked{std::move(first.bytes), first.name, first.extension};
    } catch (const std::exception& error) {
        qDebug().noquote() << "entity: image pick failed:" << error.what();
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate minimum, QDate maximum) {
    auto chosen = std::make_shared<std::optional<QDate>>();
    WheelSheetArgs args;
    args.title = zk::tr(QStringLiteral("entity_expire"));
    args.mode = WheelMode::date;
    args.initial = QDateTime(initial, QTime(12, 0));
    args.minimum = QDateTime(minimum, QTime(0, 0));
    args.maximum = QDateTime(maximum, QTime(23, 59));
    args.onConfirm = [chosen](WheelValue v) -> QCoro::Task<bool> {
        if (v.dateTime) *chosen = v.dateTime->date();
        co_return true;
    };
    auto shown = showDateTimeWheel(std::move(args));
    co_await shown;
    co_return std::as_const(*chosen);
}

}  // namespace register_entity_ui_detail

void registerEntityUi(EntityUiDeps ui) {
    namespace d = register_entity_ui_detail;
    const VerifyServices& verify = needPart(ui.verify, "verify");
    EntityRepository* repo = &needPart(verify.entity, "verify.entity");
    auto deps = std::make_shared<EntityDeps>();
    deps->repo = repo;
    deps->live = verify.live;
    deps->shell = ui.shell;
    deps->refreshIcon = AppIcons::themed(AppIcon::refresh);
    deps->confirm = d::confirm;
    deps->openAndWait = [](RouteId id, std::any argument) -> QCoro::Task<std::any> {
        co_return co_await pushRoute(id, {}, std::move(argument));
    };
    deps->back = [](std::any result) { safeBack(routePath(RouteId::mainEntityVerify), std::move(result)); };
    const StepUpParts* stepUp = ui.stepUp;
    deps->stepUp = keepCaptures([repo, stepUp](QString path, Json data) -> QCoro::Task<std::optional<Result>> {
        UserStepUpOptions options;
        options.verifier = stepUp ? stepUp->verifier.get() : nullptr;
        auto begin = [repo](QString p, Json body) { return repo->cancelBegin(std::move(p), std::move(body)); };
        co_return co_await userStepUp(std::move(path), std::move(data), std::move(begin), std::move(options));
    });
    deps->dict = ui.dicts;
    deps->pick = d::pick;
    QPointer<FileService> files(ui.files);
    deps->upload = keepCaptures([files](QByteArray bytes, QString contentType, QString name) -> QCoro::Task<QString> {
        if (!files) co_return QString();
        // An entity's documents are stored sealed, whatever the presign says.
        FileUploadOptions sealed;
        sealed.sealed = true;
        auto uploading = files->upload(std::move(bytes), std::move(contentType), std::move(name), d::kSort,
                                       std::move(sealed));
        const std::optional<FileRecord> record = co_await uploading;
        co_return record ? record->filekey : QString();
    });
    FileRepository* fileRepository = ui.fileRepository;
    deps->remove = keepCaptures([fileRepository](QString key) -> QCoro::Task<bool> {
        if (!fileRepository) co_return false;
        auto removing = fileRepository->remove(std::move(key), d::kSort, true);
        const Result r = co_await removing;
        co_return r.isSuccess();
    });
    deps->pickDate = d::pickDate;
    deps->askLeave = []() -> QCoro::Task<bool> {
        co_return co_await d::confirm(zk::tr(QStringLiteral("sys_discard_title")), zk::tr(QStringLiteral("sys_discard_desc")),
                                      zk::tr(QStringLiteral("entity_leave_discard")), true);
    };
    deps->holdSecure = [screen = QPointer<ScreenService>(ui.screen)](QString tag, std::function<bool()> alive)
        -> std::function<void()> {
        if (!screen) return [] {};
        std::shared_ptr<ScreenHold> hold = screen->holdSecure(tag, std::move(alive));
        return [hold] {
            if (hold) hold->release();
        };
    };
    registerEntityPages(deps);
}

}  // namespace zk
