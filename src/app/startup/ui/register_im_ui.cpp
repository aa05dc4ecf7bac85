#include "app/startup/ui/register_im_ui.h"

#include "core/registry.h"
#include "features/im_backup/ui/register_backup_page.h"
#include "layout/ui/shell_parts.h"
#include "platform/image/file_picker.h"
#include "platform/platform_pc.h"
#include "routing/chat_room.h"
#include "services/auth/auth_service.h"
#include "services/im/im_backup.h"
#include "services/im/im_service.h"
#include "services/im/im_store.h"
#include "widgets/secure_clipboard.h"

#include <QPointer>

#include <stdexcept>

namespace zk {

void fillImShellParts(ShellParts& parts, ImShellDeps deps) {
    if (!deps.counts) return;
    parts.im.unread = &deps.counts->unread;
    parts.im.requests = &deps.counts->requests;
}

namespace register_im_ui_detail {

// One file of any type through the host picker, read whole; none when cancelled.
QCoro::Task<std::optional<QByteArray>> pickOne(FilePickSource* picker, PlatformPC* platform) {
    const QList<PickedFile> files = co_await picker->pickPaths(PickFileType::any, false);
    if (files.isEmpty()) co_return std::nullopt;
    co_return co_await platform->readPickedFileBytes(files.first());
}

}  // namespace register_im_ui_detail

void registerImPages(Registry& reg, const ShellSlot* imShell) {
    namespace d = register_im_ui_detail;
    auto* backup = reg.tryFind<ImBackup>();
    auto* store = reg.tryFind<ImStore>();
    if (!backup || !store) return;
    BackupDeps deps;
    deps.backup = backup;
    deps.store = store;
    deps.shell = imShell;
    deps.clock = &Clock::registered();
    QPointer<AuthService> auth(reg.tryFind<AuthService>());
    deps.mySn = [auth] { return auth && auth->loggedIn.get() ? auth->sn() : QString(); };
    QPointer<ImService> service(reg.tryFind<ImService>());
    deps.reloadLists = [service]() -> QCoro::Task<> {
        if (service) co_await service->reloadLists();
    };
    // The host joins in the window phase, after the pages are set: found when used.
    Registry* at = &reg;
    deps.saveFile = [at](QByteArray bytes, QString name) -> QCoro::Task<QString> {
        QPointer<PlatformPC> host(at->tryFind<PlatformPC>());
        if (!host) throw std::runtime_error("no host to save the file");
        co_return co_await host->saveFile(std::move(bytes), std::move(name));
    };
    deps.pick = [at]() -> QCoro::Task<std::optional<QByteArray>> {
        FilePickSource* picker = at->tryFind<FilePickSource>();
        PlatformPC* host = at->tryFind<PlatformPC>();
        if (!picker || !host) throw std::runtime_error("no file picker");
        co_return co_await d::pickOne(picker, host);
    };
    deps.clipboard = reg.tryFind<SecureClipboard>();
    registerBackupPage(std::move(deps));
}

}  // namespace zk
