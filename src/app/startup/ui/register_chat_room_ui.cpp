#include "app/startup/ui/register_chat_room_ui.h"

#include "core/clock.h"
#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "features/chat_room/im_room_engine.h"
#include "features/chat_room/ui/register_chat_room_page.h"
#include "core/snackbar_util.h"
#include "core/text/position_source.h"
#include "layout/shell_controller.h"
#include "locales/locales.h"
#include "platform/platform_pc.h"
#include "repositories/location/location_repository.h"
#include "repositories/im/im_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/chat_float/chat_float_service.h"
#include "services/im/im_burn.h"
#include "services/im/im_media.h"
#include "services/im/im_media_pick.h"
#include "services/im/im_voice.h"
#include "services/im/im_open.h"
#include "services/im/im_outbox.h"
#include "services/im/im_receipts.h"
#include "services/im/im_sender.h"
#include "services/im/im_service.h"
#include "services/im/im_store.h"
#include "widgets/ui/app_icons.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QUrl>
#include <QGuiApplication>

namespace zk {

namespace register_chat_room_ui_detail {

// The room's media over the IM media service, the voice notes, the host's
// picker (it joins in the window phase: found when used), the position
// source and the place search.
ChatRoomMedia* roomMedia(Registry& reg, ImService* service) {
    auto* media = reg.tryFind<ImMediaService>();
    if (!media) return nullptr;
    Registry* at = &reg;
    ImMediaPickDeps pick;
    pick.picker = [at]() -> FilePickSource* { return at->tryFind<FilePickSource>(); };
    pick.convert = [at](QByteArray bytes, QString ext) -> QCoro::Task<std::optional<ConvertedImage>> {
        QPointer<PlatformPC> host(at->tryFind<PlatformPC>());
        if (!host) co_return std::nullopt;
        co_return co_await host->convertImageForUpload(std::move(bytes), std::move(ext), ImMediaPicker::kMaxSide,
                                                       ImMediaPicker::kQuality, ImMediaPicker::kMaxSide, false, true,
                                                       true);
    };
    pick.notifyFailure = [](const QString& text) {
        SnackbarUtil::show(Result::fromMsgWithState(text, int(MessageType::fail)));
    };
    ImChatRoomMediaParts parts;
    parts.picker = reg.put(std::make_unique<ImMediaPicker>(std::move(pick)), {}, true);
    parts.media = media;
    parts.voice = reg.tryFind<ImVoice>();
    parts.position = reg.tryFind<PositionSource>();
    parts.places = reg.tryFind<LocationRepository>();
    QPointer<Locales> locales(reg.tryFind<Locales>());
    parts.language = [locales] {
        // The place search takes the language part of "en_US".
        return locales ? locales->present().get().section(QLatin1Char('_'), 0, 0) : QString();
    };
    QPointer<ImService> im(service);
    parts.mySn = [im] { return im ? im->mySn() : QString(); };
    return reg.put(std::make_unique<ImChatRoomMedia>(std::move(parts)), {}, true);
}

void openMap(double lat, double lng) {
    const QString point = QString::number(lat, 'g', QLocale::FloatingPointShortest) + QLatin1Char(',') +
                          QString::number(lng, 'g', QLocale::FloatingPointShortest);
    // A map application for geo links when the desktop has one, else the web map.
    if (QDesktopServices::openUrl(QUrl(QStringLiteral("geo:") + point + QStringLiteral("?q=") + point))) return;
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://maps.apple.com/?ll=") + point));
}

}  // namespace register_chat_room_ui_detail

ChatRooms* registerChatRoomUi(Registry& reg, ChatRoomUiDeps deps) {
    ImService* service = reg.tryFind<ImService>();
    ImStore* store = reg.tryFind<ImStore>();
    ImRepository* repository = reg.tryFind<ImRepository>();
    if (!service || !store || !repository) return nullptr;
    const TimeSource* time = reg.tryFind<TimeSource>();
    ImRoomEngineParts parts;
    parts.service = service;
    parts.store = store;
    parts.repository = repository;
    parts.opener = service->findChild<ImOpen*>();
    parts.burn = service->findChild<ImBurn*>();
    parts.sender = service->findChild<ImSender*>();
    parts.outbox = service->findChild<ImOutbox*>();
    parts.receipts = service->findChild<ImReceipts*>();
    parts.clock = time ? time->clock : &Clock::system();
    auto* engine = reg.put(std::make_unique<ImRoomEngine>(parts), {}, true);

    auto* rooms = reg.put(std::make_unique<ChatRooms>([](const ChatRoomArgs& args, bool replace) {
        if (replace) {
            replaceRoute(RouteId::imChat, {}, args);
        } else {
            openRoute(RouteId::imChat, {}, args);
        }
    }), {}, true);
    reg.bind<ChatRoomOpener>(rooms, {}, true);
    if (deps.lifecycle) deps.lifecycle->hooks().flushSteps << [rooms] { rooms->flushDraft(); };

    auto room = std::make_shared<ChatRoomDeps>();
    room->engine = engine;
    room->shell = deps.shells ? &deps.shells->im : nullptr;
    room->kinds = deps.kinds;
    if (time) room->time = *time;
    room->floatIcon = AppIcons::themed(AppIcon::chatBubble);
    room->openProfile = [](bool group, const QString& id) {
        if (group) {
            openRoute(RouteId::imGroup, {}, Json{{"id", id.toStdString()}});
        } else {
            openRoute(RouteId::imFriend, {}, Json{{"sn", id.toStdString()}});
        }
    };
    room->back = [] { safeBack(routePath(RouteId::imList)); };
    room->minimize = [](int type, const QString& id, const QString& name) {
        if (ChatFloatService* bubble = tryFind<ChatFloatService>()) bubble->minimize(type, id, name);
    };
    room->media = register_chat_room_ui_detail::roomMedia(reg, service);
    room->openMap = &register_chat_room_ui_detail::openMap;
    room->openContact = [](const QString& sn, bool isFriend) {
        const Json args{{"sn", sn.toStdString()}, {"source", 5}};
        openRoute(isFriend ? RouteId::imFriend : RouteId::imAddFriend, {}, args);
    };
    room->copyText = [](const QString& text) {
        if (QClipboard* board = QGuiApplication::clipboard()) board->setText(text);
    };
    registerChatRoomPage(room, rooms);
    return rooms;
}

}  // namespace zk
