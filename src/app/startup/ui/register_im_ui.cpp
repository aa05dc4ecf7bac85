#include "app/startup/ui/register_im_ui.h"

#include "app/startup/im_startup.h"
#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"

#include "core/keep_captures.h"
#include "core/media_cache/media_cache.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/net/app_lifecycle.h"
#include "features/chat/list/ui/register_chat_list_page.h"
#include "features/account/device_pair/ui/register_device_pair_page.h"
#include "features/chat/contacts/pinyin_cache.h"
#include "features/chat/contacts/ui/register_contacts_pages.h"
#include "features/chat/backup/ui/register_backup_page.h"
#include "features/chat/settings/ui/register_im_settings_page.h"
#include "layout/ui/shell_parts.h"
#include "platform/image/file_picker.h"
#include "platform/platform_pc.h"
#include "routing/chat_room.h"
#include "routing/navigation.h"
#include "services/home/apps/apps_service.h"
#include "services/account/auth/auth_service.h"
#include "platform/media/media_cache_store.h"
#include "platform/media/media_partition.h"
#include "platform/media/scan_source.h"
#include "services/chat/im/device_pairing.h"
#include "services/chat/im/im_backup.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_notifier.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_burn.h"
#include "services/chat/im/im_open.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "services/chat/im/ui/im_avatar.h"
#include "services/chat/im/ui/im_support_name.h"
#include "widgets/kit_account.h"
#include "widgets/secure_clipboard.h"
#include "widgets/ui/app_icons.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace zk {

namespace register_im_ui_detail {

std::shared_ptr<ImSupportSource> supportSource(AppsService* apps) {
    auto source = std::make_shared<ImSupportSource>();
    if (!apps) return source;
    QPointer<AppsService> guard(apps);
    source->isSupport = [guard](const QString& sn) { return guard && guard->isSupport(sn); };
    source->supports = &apps->supports();
    return source;
}

ImAvatarPorts avatarPorts(AvatarCache* avatars, ImService* im) {
    QPointer<ImService> guard(im);
    return ImAvatarPorts{avatars, [guard] { return guard ? guard->mySn() : QString(); }};
}

}  // namespace register_im_ui_detail

void fillImShellParts(ShellParts& parts, ImShellDeps deps) {
    namespace d = register_im_ui_detail;
    if (deps.counts) {
        parts.im.unread = &deps.counts->unread();
        parts.im.requests = &deps.counts->requests();
    }
    ImService* im = &needPart(needPart(deps.im, "im").service, "im.service");
    const ImAvatarPorts ports = d::avatarPorts(deps.avatars, im);
    parts.im.avatar = [ports](const TitleAvatar& who, QWidget* parent) -> QWidget* {
        return new ImAvatar(ports, ImAvatarSpec{who.id, who.avatarKey, who.remark, who.name, 15, who.group, who.greyed},
                            parent);
    };
    const std::shared_ptr<ImSupportSource> support = d::supportSource(deps.apps);
    parts.im.title = [support](const TitleAvatar& who, const QString& title, QWidget* parent) -> QWidget* {
        return imSupportTitle(support.get(), who.id, title, who.group, parent);
    };
}

void registerImPages(ImShellDeps deps) {
    namespace d = register_im_ui_detail;
    const ImServices& engine = needPart(deps.im, "im");
    ImService* im = &needPart(engine.service, "im.service");
    QPointer<ImService> svc(im);
    ImStore* store = &needPart(engine.store, "im.store");
    ChatListPageDeps page;
    ChatListDeps& list = page.list;
    list.conversations = &im->conversations();
    list.conversationsEdit = [svc] { return svc ? svc->conversationsEdit() : ConvListEdit{}; };
    list.syncing = &im->syncing();
    list.keyChanged = &needPart(engine.opener, "im.opener").keyChangedPeers();
    list.syncAll = keepCaptures([svc](bool force) -> QCoro::Task<> {
        if (svc) co_await svc->syncAll(force);
    });
    list.syncConversations = keepCaptures([svc]() -> QCoro::Task<> {
        if (svc) co_await svc->syncConversations();
    });
    list.fillPreviews = [svc](const QStringList& keys) {
        if (svc) svc->fillShownPreviews(keys);
    };
    list.toggleFlag = keepCaptures([svc](int convtype, QString id, qint64 bit) -> QCoro::Task<> {
        if (svc) co_await svc->toggleConvFlag(convtype, std::move(id), bit);
    });
    list.softDelete = keepCaptures([svc](int convtype, QString id) -> QCoro::Task<Result> {
        if (!svc) co_return Result();
        co_return co_await svc->softDeleteConv(convtype, std::move(id));
    });
    list.clearHistory = keepCaptures([svc](int convtype, QString id, int scope) -> QCoro::Task<bool> {
        if (!svc) co_return false;
        co_return co_await svc->clearHistory(convtype, std::move(id), scope);
    });
    list.searchMessages = keepCaptures([store](QString query, std::function<bool()> stop) -> QCoro::Task<ChatHits> {
        ChatHits hits;
        if (!store) co_return hits;
        const QList<ImStore::ConvHits> found = co_await store->searchMessages(std::move(query), std::move(stop));
        for (const ImStore::ConvHits& h : found) hits.append({h.convKey, h.messages});
        co_return hits;
    });
    list.friendRemark = [svc](const QString& sn) {
        if (!svc) return QString();
        const std::optional<Friend> f = svc->friendBySN(sn);
        return f ? f->remark : QString();
    };
    ChatDeleteScope* scope = deps.scopes;
    list.chooseScope = keepCaptures([scope](bool direct, QString id) -> QCoro::Task<std::optional<int>> {
        if (!scope) co_return std::nullopt;
        co_return co_await scope->confirm(direct, std::move(id));
    });
    ChatRoomOpener* rooms = deps.rooms;
    list.openChat = [rooms](const ChatRoomArgs& args) { openChatRoomIn(rooms, args); };
    const std::shared_ptr<ImSupportSource> support = d::supportSource(deps.apps);
    list.isSupport = [support](const QString& sn) { return imIsSupportSn(support.get(), sn); };
    list.supports = support->supports;
    list.shell = deps.shell;
    list.time = deps.time;
    page.avatars = d::avatarPorts(deps.avatars, im);
    registerChatListPage(std::move(page));
}

void registerContactsUi(Registry& reg, ImShellDeps deps, AppLifecycle* lifecycle, const KitSession* session,
                        QrSharePorts qrShare) {
    namespace d = register_im_ui_detail;
    const ImServices& engine = needPart(deps.im, "im");
    ImService* im = &needPart(engine.service, "im.service");
    ImRepository* repo = &needPart(engine.repository, "im.repository");
    // Made once per process: the transliterator behind it is slow to build.
    auto* pinyin = reg.put(std::make_unique<PinyinCache>(), {}, true);
    auto* pages = reg.put(std::make_unique<FriendPages>(), {}, true);
    if (lifecycle) lifecycle->hooks().flushSteps.prepend([pages] { pages->flushPending(); });
    ContactsPagesDeps contacts;
    PeopleDeps& people = contacts.people;
    people.im = im;
    people.repo = repo;
    people.keys = &needPart(engine.opener, "im.opener");
    people.burn = &needPart(engine.burn, "im.burn");
    people.pinyin = pinyin;
    people.shell = deps.shell;
    people.time = deps.time;
    ChatRoomOpener* rooms = deps.rooms;
    people.openChat = [rooms](const ChatRoomArgs& args) { openChatRoomIn(rooms, args); };
    people.replaceWithChat = [rooms](const ChatRoomArgs& args) { openChatRoomIn(rooms, args, true); };
    const std::shared_ptr<ImSupportSource> support = d::supportSource(deps.apps);
    people.isSupport = [support](const QString& sn) { return imIsSupportSn(support.get(), sn); };
    people.myName = [session] { return session ? session->account().name : QString(); };
    people.addIcon = [] { return AppIcons::themed(AppIcon::plus); };
    contacts.avatars = d::avatarPorts(deps.avatars, im);
    contacts.friendPages = pages;
    contacts.qrShare = std::move(qrShare);
    registerContactsPages(std::move(contacts));
}

namespace register_im_ui_detail {

// One file of any type through the host picker, read whole; none when cancelled.
QCoro::Task<std::optional<QByteArray>> pickOne(FilePickSource* picker, PlatformPC* platform) {
    const QList<PickedFile> files = co_await picker->pickPaths(PickFileType::any, false);
    if (files.isEmpty()) co_return std::nullopt;
    co_return co_await platform->readPickedFileBytes(files.first());
}

// One image through the host picker and the first code in it ("" for none);
// none when nothing was picked.
QCoro::Task<std::optional<QString>> pickImageCode(FilePickSource* picker, PlatformPC* platform) {
    const QList<PickedFile> files = co_await picker->pickPaths(PickFileType::image, false);
    if (files.isEmpty()) co_return std::nullopt;
    co_return co_await platform->analyzeBarcodesImage(files.first().path);
}

}  // namespace register_im_ui_detail

void registerImBackupPage(const ImPagesDeps& pages) {
    namespace d = register_im_ui_detail;
    const ImServices& engine = needPart(pages.im, "im");
    BackupDeps deps;
    deps.backup = &needPart(engine.backup, "im.backup");
    deps.store = &needPart(engine.store, "im.store");
    deps.shell = pages.shell;
    deps.clock = &Clock::registered();
    QPointer<AuthService> auth(pages.auth);
    deps.mySn = [auth] { return auth && auth->loggedIn().get() ? auth->sn() : QString(); };
    QPointer<ImService> service(engine.service);
    deps.reloadLists = keepCaptures([service]() -> QCoro::Task<> {
        if (service) co_await service->reloadLists();
    });
    // The host joins with the window, after the pages are set: reached when used.
    deps.saveFile = [](QByteArray bytes, QString name) -> QCoro::Task<QString> {
        QPointer<PlatformPC> host(windowHost());
        if (!host) throw std::runtime_error("no host to save the file");
        co_return co_await host->saveFile(std::move(bytes), std::move(name));
    };
    deps.pick = []() -> QCoro::Task<std::optional<QByteArray>> {
        FilePickSource* picker = windowFilePicker();
        PlatformPC* host = windowHost();
        if (!picker || !host) throw std::runtime_error("no file picker");
        co_return co_await d::pickOne(picker, host);
    };
    deps.clipboard = pages.clipboard;
    registerBackupPage(std::move(deps));
}

void registerImDevicePairPage(const ImPagesDeps& pages) {
    namespace d = register_im_ui_detail;
    DevicePairDeps deps;
    deps.pairing = &needPart(needPart(pages.im, "im").pairing, "im.pairing");
    deps.shell = pages.shell;
    deps.lifecycle = pages.lifecycle;
    // The host joins with the window, after the pages are set: reached when used.
    deps.createSource = []() -> std::unique_ptr<ScanSource> {
        PlatformPC* host = windowHost();
        if (!host) throw std::runtime_error("no camera host");
        return host->createScanSource();
    };
    deps.pickImageCode = []() -> QCoro::Task<std::optional<QString>> {
        FilePickSource* picker = windowFilePicker();
        PlatformPC* host = windowHost();
        if (!picker || !host) throw std::runtime_error("no image picker");
        co_return co_await d::pickImageCode(picker, host);
    };
    registerDevicePairPage(std::move(deps));
}

void registerImSettingsPage(const ImPagesDeps& pages) {
    const ImServices& engine = needPart(pages.im, "im");
    ImService* im = &needPart(engine.service, "im.service");
    ImSettingsDeps deps;
    deps.shell = pages.shell;
    QPointer<ImService> svc(im);
    deps.connState = &im->connectionState();
    deps.connReason = &im->socket().reason();
    deps.reconnect = keepCaptures([svc]() -> QCoro::Task<> {
        if (!svc) co_return;
        svc->socket().close();
        co_await svc->socket().connect();
    });
    deps.e2eReady = &im->e2eReady();
    QPointer<ImOpen> opener(&needPart(engine.opener, "im.opener"));
    deps.unverifiedDevices = keepCaptures([opener]() -> QCoro::Task<int> {
        if (!opener) co_return 0;
        co_return co_await opener->myUnverifiedDevices();
    });
    deps.conversations = &im->conversations();
    deps.friends = &im->friends();
    deps.resync = keepCaptures([svc]() -> QCoro::Task<> {
        if (svc) co_await svc->syncAll(true);
    });
    deps.clearCache = keepCaptures([svc]() -> QCoro::Task<> {
        if (!svc) co_return;
        co_await svc->clearLocalData();
        if (svc) co_await svc->syncAll(true);
    });
    deps.repo = engine.repository;
    if (ImBackup* backup = engine.backup) deps.lastBackupAt = [backup] { return backup->lastBackupAt(); };
    if (QPointer<ImNotifier> notifier = pages.notifier) {
        deps.notifyPreview = &notifier->showPreview();
        deps.notifySound = &notifier->soundOn();
        deps.setNotifyPreview = [notifier](bool on) {
            if (notifier) notifier->setShowPreview(on);
        };
        deps.setNotifySound = [notifier](bool on) {
            if (notifier) notifier->setSoundOn(on);
        };
    }
    if (QPointer<ImMediaService> media = engine.media) {
        deps.mediaCap = [media] { return media ? media->cap() : qint64(0); };
        deps.setMediaCap = keepCaptures([media](qint64 bytes) -> QCoro::Task<> {
            if (media) co_await media->setCap(bytes);
        });
        deps.mediaUsage = []() -> QCoro::Task<qint64> {
            if (!MediaCaches::installed()) throw std::runtime_error("no media cache");
            const MediaCacheUsage used = co_await MediaCaches::of(toCachePartition(MediaPartitions::im()))->usage();
            co_return qint64(used.bytes);
        };
    }
    registerImSettingsPage(std::move(deps));
}

}  // namespace zk
