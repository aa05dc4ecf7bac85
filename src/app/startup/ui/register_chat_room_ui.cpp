/*
 * Builds the chat room's services and registers its page. registerChatRoomUi checks the IM parts,
 * puts the engine and the room opener into the registry, fills one shared ChatRoomDeps with
 * closures for navigation, media, viewers, sharing and sheets, and registers the page with it at
 * the end. The closures run later, at a tap or when a viewer opens, so many hold their service by
 * QPointer and answer with nothing once it is gone. The window host is looked up at each use, as
 * it may join after this step. The returned struct only points to objects the registry owns.
 */
#include "app/startup/ui/register_chat_room_ui.h"

#include "app/startup/im_startup.h"
#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"

#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "features/chat/room/im_room_engine.h"
#include "features/chat/room/ui/register_chat_room_page.h"
#include "core/snackbar_util.h"
#include "core/text/position_source.h"
#include "layout/shell_controller.h"
#include "locales/locales.h"
#include "platform/oauth/external_launchers.h"
#include "platform/platform_pc.h"
#include "repositories/system/location/location_repository.h"
#include "repositories/chat/im/im_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/chat/float/chat_float_service.h"
#include "services/chat/im/im_burn.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_media_pick.h"
#include "services/chat/im/im_voice.h"
#include "services/chat/im/im_open.h"
#include "services/chat/im/im_outbox.h"
#include "services/chat/im/im_receipts.h"
#include "services/chat/im/im_sender.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_display_rules.h"
#include "services/chat/im/ui/forward_picker.h"
#include "services/chat/im/ui/card_picker.h"
#include "services/chat/im/ui/im_avatar.h"
#include "core/uncaught_error.h"
#include "platform/files/app_temp_files.h"
#include "platform/media/video_playback.h"
#include "services/diagnostics/error_report_service.h"
#include "services/files/image_saver.h"
#include "services/chat/im/im_media_share.h"
#include "widgets/block_media_services.h"
#include "services/chat/im/ui/blur_box.h"
#include "services/chat/im/ui/chat_delete_scope_sheet.h"
#include "services/home/apps/apps_service.h"
#include "services/display/screen_service.h"
#include "widgets/ui/app_icons.h"

#include <QClipboard>
#include <QUrl>
#include <QGuiApplication>

namespace zk {

namespace register_chat_room_ui_detail {

// The room's media over the IM media service, the voice notes, the host's
// picker (it joins with the window: reached when used), the position
// source and the place search.
ChatRoomMedia* roomMedia(Registry& reg, const ChatRoomUiDeps& deps) {
    ImMediaService* media = deps.im->media;
    // Without a media service the room gets a null media part, and neither the picker nor the
    // media object is made.
    if (!media) return nullptr;
    ImMediaPickDeps pick;
    pick.picker = [] { return windowFilePicker(); };
    // The host is looked up when a picture is picked. With no window the answer is nullopt, so the
    // picker must treat that as a picture that was not converted.
    pick.convert = [](QByteArray bytes, QString ext) -> QCoro::Task<std::optional<ConvertedImage>> {
        QPointer<PlatformPC> host(windowHost());
        if (!host) co_return std::nullopt;
        co_return co_await host->convertImageForUpload(std::move(bytes), std::move(ext), ImMediaPicker::kMaxSide,
                                                       ImMediaPicker::kQuality, ImMediaPicker::kMaxSide, false, true,
                                                       true);
    };
    pick.notifyFailure = [](const QString& text) {
        SnackbarUtil::show(Result::fromMsgWithState(text, int(MessageType::fail)));
    };
    pick.videoPoster = [](QString path) -> QCoro::Task<std::optional<QByteArray>> {
        QPointer<PlatformPC> host(windowHost());
        if (!host) co_return std::nullopt;
        co_return co_await host->videoPoster(std::move(path));
    };
    VideoPrepare* prepare = deps.videoPrepare;
    // Handed over as a getter, which may answer null: deps.videoPrepare is not a required part.
    pick.prepare = [prepare]() { return prepare; };
    ImChatRoomMediaParts parts;
    // The registry owns the picker and the parts only point to it, so it is put in before the
    // media object that uses it.
    parts.picker = reg.put(std::make_unique<ImMediaPicker>(std::move(pick)), {}, true);
    parts.media = media;
    parts.voice = deps.im->voice;
    parts.position = deps.position;
    parts.places = deps.places;
    QPointer<Locales> locales(deps.locales);
    // Read at each search, so a language changed later is followed. A locale without an
    // underscore, such as "de", is returned whole; with no locale service the text is empty.
    parts.language = [locales] {
        // The place search takes the language part of "en_US".
        return locales ? locales->present().get().section(QLatin1Char('_'), 0, 0) : QString();
    };
    QPointer<ImService> im(deps.im->service);
    // Asked at each use instead of stored, so a change of account is followed.
    parts.mySn = [im] { return im ? im->mySn() : QString(); };
    return reg.put(std::make_unique<ImChatRoomMedia>(std::move(parts)), {}, true);
}

void openMap(double lat, double lng) {
    // QString::number ignores the system's language: the decimal sign is a point, and the comma
    // only parts the two values. The shortest form that reads back as the same number is used, so
    // 48.5 and 2.25 give "48.5,2.25" and the link geo:48.5,2.25?q=48.5,2.25.
    const QString point = QString::number(lat, 'g', QLocale::FloatingPointShortest) + QLatin1Char(',') +
                          QString::number(lng, 'g', QLocale::FloatingPointShortest);
    // A map application for geo links when the desktop has one, else the web map.
    if (launchExternal(QUrl(QStringLiteral("geo:") + point + QStringLiteral("?q=") + point))) return;
    launchExternal(QUrl(QStringLiteral("https://maps.apple.com/?ll=") + point));
}

// What every media viewer of a message takes from the engine: the download,
// the own sn, and the recall, burn and media-drop events that end it.
template <typename ViewerDeps>
void fillViewerBase(ViewerDeps& v, QPointer<ImService> im, QPointer<ImMediaService> media, QPointer<ImBurn> burns) {
        // A null service leaves fetch unset. keepCaptures is needed because a lambda's captures
        // live in the lambda, not in the coroutine it starts: without it, media could dangle after
        // the co_await when the viewer drops the function.
        if (media)
            v.fetch = keepCaptures([media](Attachment a, int kind, ImFetchOptions o) -> QCoro::Task<ImMediaFetch> {
                // The service may have gone since the viewer was opened; the viewer then gets a
                // failed download instead of a call on a dead object.
                if (!media) co_return ImMediaFetch::of(MediaFetchState::failed);
                co_return co_await media->fetch(std::move(a), kind, std::move(o));
            });
        v.mySn = [im] { return im ? im->mySn() : QString(); };
        // The same pattern serves all three notices: ctx is the receiver, so Qt ends the
        // connection when the viewer's object is destroyed. If the service has already gone, no
        // connection is made and the notice stays silent.
        v.onRecall = [im](QObject* ctx, std::function<void(const ChatMessage&)> fn) {
            if (im) QObject::connect(im, &ImService::recalled, ctx, std::move(fn));
        };
        v.onBurned = [burns](QObject* ctx, std::function<void(const ChatMessage&)> fn) {
            if (burns) QObject::connect(burns, &ImBurn::burned, ctx, std::move(fn));
        };
        v.onGone = [media](QObject* ctx, std::function<void(const ImMediaGone&)> fn) {
            if (media) QObject::connect(media, &ImMediaService::gone, ctx, std::move(fn));
        };
}

}  // namespace register_chat_room_ui_detail

ChatRoomUi registerChatRoomUi(Registry& reg, ChatRoomUiDeps deps) {
    // needPart refuses a missing part here at start-up, before anything has been put into the
    // registry, so the parts below can be used without null checks.
    const ImServices& im = needPart(deps.im, "im");
    ImService* service = &needPart(im.service, "im.service");
    ImRepository* repository = &needPart(im.repository, "im.repository");
    ImRoomEngineParts parts;
    parts.service = service;
    parts.store = &needPart(im.store, "im.store");
    parts.repository = repository;
    parts.opener = &needPart(im.opener, "im.opener");
    parts.burn = &needPart(im.burn, "im.burn");
    parts.sender = &needPart(im.sender, "im.sender");
    parts.outbox = &needPart(im.outbox, "im.outbox");
    parts.receipts = &needPart(im.receipts, "im.receipts");
    parts.clock = deps.time.clock;
    ChatRoomUi out;
    auto* engine = out.engine = reg.put(std::make_unique<ImRoomEngine>(parts), {}, true);

    // One callback serves both ways of opening a room: replace swaps the current route for the new
    // room, otherwise the room is opened on top. The args travel with the route in both cases.
    auto* rooms = reg.put(std::make_unique<ChatRooms>([](const ChatRoomArgs& args, bool replace) {
        if (replace) {
            replaceRoute(RouteId::imChat, {}, args);
        } else {
            openRoute(RouteId::imChat, {}, args);
        }
    }), {}, true);
    out.rooms = rooms;
    // The same object is also registered under its interface, so code that asks for a
    // ChatRoomOpener gets these rooms.
    reg.bind<ChatRoomOpener>(rooms, {}, true);
    // Hands the open room's draft on when the app runs its flush steps. The plain pointer relies
    // on the registry keeping the rooms for as long as the hooks can run.
    if (deps.lifecycle) deps.lifecycle->hooks().flushSteps << [rooms] { rooms->flushDraft(); };

    // Shared, since the page and its closures use it long after this method has returned.
    auto room = std::make_shared<ChatRoomDeps>();
    room->engine = engine;
    // Without shells the room gets a null shell.
    room->shell = deps.shells ? &deps.shells->im : nullptr;
    room->kinds = deps.kinds;
    room->time = deps.time;
    room->floatIcon = AppIcons::themed(AppIcon::chatBubble);
    // The two pages read different argument names: a group is passed as "id", a friend as "sn".
    room->openProfile = [](bool group, const QString& id) {
        if (group) {
            openRoute(RouteId::imGroup, {}, Json{{"id", id.toStdString()}});
        } else {
            openRoute(RouteId::imFriend, {}, Json{{"sn", id.toStdString()}});
        }
    };
    // Opens the same friend page as the profile does; the extra "safety" flag is what tells the
    // two apart.
    room->openSafetyCode = [](const QString& sn) {
        openRoute(RouteId::imFriend, {}, Json{{"sn", sn.toStdString()}, {"safety", true}});
    };
    // The chat list's path goes along as the place to land when there is nothing to go back to.
    room->back = [] { safeBack(routePath(RouteId::imList)); };
    room->openBackup = [] { openRoute(RouteId::imBackup); };
    // Burn-after-reading chats hold the screen (no privacy mask) and report screenshots.
    if (ScreenService* screen = deps.screen) {
        QPointer<ScreenService> guard(screen);
        ImRepository* repo = repository;  // the registry's, as long as the rooms
        room->screen.hold = [guard]() -> std::function<void()> {
            // Still a callable release step, so the room needs no check for a service that has
            // gone.
            if (!guard) return [] {};
            // The screen service asks this flag, through the callback, whether the hold is still
            // wanted. The release step sets it to false before it releases, so a check made during
            // the release already sees the hold as ended.
            auto hold = std::make_shared<bool>(true);
            std::shared_ptr<ScreenHold> held = guard->holdSecure(QStringLiteral("im_chat_room"), [hold] { return *hold; }, false);
            return [hold, held] {
                *hold = false;
                if (held) held->release();
            };
        };
        room->screen.blocksCaptures = hostScreenFacts.canBlockScreenshot;
        room->screen.onScreenshot = [guard](QObject* ctx, std::function<void()> shot) {
            // Bound to ctx, so the screenshot notices stop when the room's object is destroyed.
            if (guard) QObject::connect(guard, &ScreenService::screenshot, ctx, std::move(shot));
        };
        room->screen.report = [repo](const QString& id) {
            // Runs on its own: the room does not wait for the report, and a failure goes to the
            // detached task's handler under this name.
            if (repo) runDetached(repo->notifyScreenshot(id), QStringLiteral("chat room: screenshot report"));
        };
    }
    // The bubble is optional: without one, the call does nothing.
    room->minimize = [bubble = QPointer<ChatFloatService>(deps.bubble)](int type, const QString& id, const QString& name) {
        if (bubble) bubble->minimize(type, id, name);
    };
    // May be null when the IM services have no media service.
    room->mediaSend.media = register_chat_room_ui_detail::roomMedia(reg, deps);
    room->openMap = &register_chat_room_ui_detail::openMap;
    room->openContact = [](const QString& sn, bool isFriend) {
        // Both pages get the same arguments; only the route depends on whether the person is
        // already a friend.
        const Json args{{"sn", sn.toStdString()}, {"source", 5}};
        openRoute(isFriend ? RouteId::imFriend : RouteId::imAddFriend, {}, args);
    };
    // The scope sheets of clearing a history, also the conversation list's.
    QPointer<ImService> imGuard(service);
    QPointer<AppsService> apps(deps.apps);
    auto* scopes = out.scopes = reg.put(std::make_unique<ChatDeleteScopeSheets>([im = imGuard, apps](const QString& peerSn) {
        // Tells the sheets whether the peer is a support contact only. Without the IM service the
        // answer is false, so the peer counts as an ordinary one.
        if (!im) return false;
        ImSupportSource support;
        support.isSupport = [apps](const QString& sn) { return apps && apps->isSupport(sn); };
        // support is a local passed by address and lasts only for this call. The last argument
        // lets the rule see whether the peer is also a friend; with no apps service, nobody counts
        // as support.
        return imSupportOnlyPeer(&support, peerSn, im->mySn(),
                                 [im](const QString& sn) { return im && im->friendBySN(sn).has_value(); });
    }), {}, true);
    reg.bind<ChatDeleteScope>(scopes, {}, true);
    QPointer<ChatDeleteScopeSheets> scopeGuard(scopes);
    // The captures are kept across the wait for the user's choice. Should the sheets be gone, the
    // answer is nullopt and no scope is chosen.
    room->confirmClearScope = keepCaptures([scopeGuard](bool direct, QString id) -> QCoro::Task<std::optional<int>> {
        if (!scopeGuard) co_return std::nullopt;
        co_return co_await scopeGuard->confirm(direct, std::move(id));
    });
    room->copyText = [](const QString& text) {
        if (QClipboard* board = QGuiApplication::clipboard()) board->setText(text);
    };
    // Image messages open in the viewer: the IM media download, the shared
    // picture saver, and the engine's recall, burn, media-drop and list changes.
    QPointer<ImMediaService> media(im.media);
    QPointer<ImageSaver> saver(deps.saver);
    QPointer<ImBurn> burns(parts.burn);
    // A factory: each opened viewer gets its own deps, filled from the services that are alive at
    // that moment.
    room->imageViewer = [im = imGuard, media, saver, burns] {
        ImageViewerDeps v;
        register_chat_room_ui_detail::fillViewerBase(v, im, media, burns);
        v.placeholder = [](const QString& blur, QWidget* parent) -> QWidget* { return new BlurBox(blur, 0, 0, parent); };
        v.convFlag = [im](int type, const QString& id, qint64 bit) { return im && im->convFlag(type, id, bit); };
        // Without a saver the function stays unset, which is how the viewer can tell that saving
        // is not on offer. The second check inside covers a saver that goes while the viewer is
        // open.
        if (saver)
            v.saveBytes = keepCaptures([saver](QByteArray bytes, QString name) -> QCoro::Task<> {
                if (saver) co_await saver->saveBytes(std::move(bytes), std::move(name));
            });
        v.onConversations = [im](QObject* ctx, std::function<void()> fn) {
            // The changed list is dropped and only the fact of a change is passed on; the viewer
            // can ask convFlag above for the new value.
            if (im) im->conversations().changes(ctx, [fn](const ConvList&) { fn(); });
        };
        return v;
    };
    // Forwarding picks its target on the shared IM sheet.
    room->pickForwardTarget = [](QList<Conversation> conversations, QList<Friend> friends) {
        return ForwardPicker::show(std::move(conversations), std::move(friends));
    };
    // Contact cards: the picker over the engine's friends, with their avatars.
    room->composer.pickCard = [avatars = deps.avatars, im = imGuard](const Rx<QList<Friend>>& friends, QString peerSn) {
        // The own sn is a function here too, so the avatars drawn later in the picker ask for the
        // account of that moment.
        const ImAvatarPorts ports{avatars, [im] { return im ? im->mySn() : QString(); }};
        return CardPicker::show(friends, std::move(peerSn), ports);
    };
    // Video messages open in the player page: the same download and notices,
    // playable copies in the app's temporary directory, the media backend's
    // players, and the bytes handed on by the share-or-save step.
    QPointer<AppTempFiles> temp(deps.temp);
    QPointer<ErrorReportService> reports(deps.reports);
    ImMediaShareDeps shareDeps;
    shareDeps.temp = temp;
    shareDeps.saveFile = [](QByteArray bytes, QString name) -> QCoro::Task<QString> {
        QPointer<PlatformPC> host(windowHost());
        // A missing window is thrown, not returned, because the result is a path and an empty one
        // would not name the reason.
        if (!host) throw std::runtime_error("no host");
        co_return co_await host->saveFile(std::move(bytes), std::move(name));
    };
    shareDeps.toast = [](const QString& text, bool failed) {
        SnackbarUtil::show(Result::fromMsgWithState(text, int(failed ? MessageType::fail : MessageType::success)));
    };
    // The registry owns the share step. The video and the file viewer below use this one object
    // through a QPointer.
    QPointer<ImMediaShare> share(reg.put(std::make_unique<ImMediaShare>(std::move(shareDeps)), {}, true));
    // Copied out because the video page's factory runs after deps, a parameter of this method, has
    // ended.
    const TimeSource pageTime = deps.time;
    room->videoPage = [im = imGuard, media, burns, temp, reports, share, pageTime] {
        VideoPageDeps v;
        register_chat_room_ui_detail::fillViewerBase(v, im, media, burns);
        // Asked of the present window at each call; without a window, playback counts as not
        // supported.
        v.supportsPlayback = [] {
            const PlatformPC* host = windowHost();
            return host && host->supportsVideoPlayback();
        };
        // Playing needs a file in the temporary directory, so without one the open step stays
        // unset. If the directory goes later, the step throws, since there is no video it could
        // return.
        if (temp)
            v.open = keepCaptures([temp](QByteArray bytes, QString name, QString mime) -> QCoro::Task<std::unique_ptr<PlayableVideo>> {
                if (!temp) throw std::runtime_error("no temporary directory");
                co_return co_await openVideoBytesIo(std::move(bytes), std::move(name), std::move(mime),
                                                    appTempVideoHost(temp), qtVideoPlayerFactory());
            });
        // Worked out once for each opened page, while share below checks the object again at the
        // moment of use.
        v.canShareFiles = share && share->canShareFiles();
        v.share = keepCaptures([share](QByteArray bytes, QString mime, QString name) -> QCoro::Task<> {
            if (share) co_await share->shareBytes(std::move(bytes), std::move(mime), std::move(name));
        });
        // The line goes to the local log first, so it is kept even when there is no report
        // service. The report itself is sent without waiting.
        v.logFailure = [reports](const QString& line) {
            qWarning().noquote() << line;
            if (reports) runDetached(reports->report(DiagError{QStringLiteral("VideoPlayFailure"), line}),
                                     QStringLiteral("video failure report"));
        };
        v.time = pageTime;
        return v;
    };
    room->blurImage = [](const QString& blur, QSize size) { return BlurBox::render(blur, size); };
    // Takes the same base and share step as the video page, without the player parts: a file is
    // only fetched and handed on.
    room->fileViewer = [im = imGuard, media, burns, share] {
        FileViewerDeps v;
        register_chat_room_ui_detail::fillViewerBase(v, im, media, burns);
        v.canShareFiles = share && share->canShareFiles();
        v.share = keepCaptures([share](QByteArray bytes, QString mime, QString name) -> QCoro::Task<> {
            if (share) co_await share->shareBytes(std::move(bytes), std::move(mime), std::move(name));
        });
        return v;
    };
    // Draws the member's avatar for the sheets. The name comes from the caller, not from the
    // member, so a sheet can show the name it uses for that person.
    room->sheets = chatRoomSheets([avatars = deps.avatars, im = imGuard](const GroupMember& member, const QString& name) -> QWidget* {
        const ImAvatarPorts ports{avatars, [im] { return im ? im->mySn() : QString(); }};
        ImAvatarSpec spec;
        spec.sn = member.sn;
        spec.avatar = member.avatar;
        spec.name = name;
        spec.radius = 18;
        return new ImAvatar(ports, spec);
    });
    // Comes after the room has been filled, so the page starts with complete deps; the page shares
    // the same object.
    registerChatRoomPage(room, rooms);
    return out;
}

}  // namespace zk
