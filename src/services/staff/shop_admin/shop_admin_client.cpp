/*
 * Builds the two administration clients by packing a repository, a step-up verifier and a file
 * service into the callbacks those clients call. Plain posts go straight to the repository, writes
 * go through the step-up helpers, and icon bytes go to the file service. The repository and
 * verifier are held as raw pointers, so both must stay alive as long as a client can still call
 * them; the file service is held through a QPointer.
 */
#include "services/staff/shop_admin/shop_admin_client.h"

#include "core/net/base_repository.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/files/file_service.h"

#include <QDebug>
#include <QPointer>

namespace zk {

namespace shop_admin_client_detail {

// Free coroutines: their frames keep their own copies, not a closure's.
QCoro::Task<Result> postVia(SysadminRepository* repository, QString path, Json body, bool silent) {
    // Without a repository the call ends with a default Result instead of touching the null
    // pointer.
    if (!repository) co_return Result();
    co_return co_await repository->post(std::move(path), std::move(body), silent);
}

QCoro::Task<std::optional<QString>> uploadVia(QPointer<FileService> files, ShopImageFile file) {
    // The QPointer turns null when the service is destroyed, so an upload begun after that ends as
    // none.
    if (!files) co_return std::nullopt;
    try {
        // Worked out before the upload call, which moves the bytes out of file.
        const QString type = shopImageContentType(file);
        std::optional<FileRecord> record =
            co_await files->upload(std::move(file.bytes), type, file.name, QStringLiteral("shop_category"));
        // A record with an empty filekey counts as a failed upload, as does no record at all;
        // neither of the two is logged, unlike an exception.
        if (!record || record->filekey.isEmpty()) co_return std::nullopt;
        co_return QString(record->filekey);
    } catch (const std::exception& e) {
        qWarning().noquote() << "shop admin: category icon upload failed" << e.what();
    }
    co_return std::nullopt;
}

ShopAdminApi::Post postOver(SysadminRepository* repository) {
    return [repository](QString path, Json body, bool silent) {
        return postVia(repository, std::move(path), std::move(body), silent);
    };
}

}  // namespace shop_admin_client_detail

ShopAdminApi shopAdminApiOver(SysadminRepository* repository, StepUpVerifier* verifier, FileService* files,
                              ShopAdminApi::PickIcon pickIcon) {
    namespace d = shop_admin_client_detail;
    QPointer<FileService> guarded(files);
    ShopAdminApi::Ops ops;
    ops.post = d::postOver(repository);
    ops.write = staffStepUpWriteOver(repository, verifier);
    ops.pickIcon = std::move(pickIcon);
    ops.uploadIcon = [guarded](ShopImageFile file) { return d::uploadVia(guarded, std::move(file)); };
    return ShopAdminApi(std::move(ops));
}

ShopCapsAdminApi shopCapsAdminApiOver(SysadminRepository* repository, StepUpVerifier* verifier) {
    // Not a coroutine itself: the task holds its own copies, not the closure's.
    auto stepUp = [repository, verifier](QString path, Json body) {
        return stepUpWrite(repository, verifier, std::move(path), std::move(body),
                           QStringList{QStringLiteral("shop.conflict"), QStringLiteral("shop.bad_caps_rule")});
    };
    return ShopCapsAdminApi(shop_admin_client_detail::postOver(repository), std::move(stepUp));
}

}  // namespace zk
