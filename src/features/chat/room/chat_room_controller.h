// The chat room ("/im/chat"): one conversation, built from four parts it
// owns and sequences: the timeline (messages, paging, the engine's events),
// the composer (input, reply, mentions, draft, texts), the media send
// (pictures, files, videos, voice notes, locations, cards, forwards) and the
// peer (presence, typing, members, read statistics). The controller keeps the
// deps, the route's arguments, the IM shell's title, avatar and menu, the
// burn-after-reading screen hold, and the intents that span parts.
//
// Every step that waits finds its messages again by id afterwards and stops
// when the page has closed.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "features/chat/room/bubble_media_loader.h"
#include "features/chat/room/chat_room_actions.h"
#include "features/chat/room/chat_room_composer.h"
#include "features/chat/room/chat_room_engine.h"
#include "features/chat/room/chat_room_media_send.h"
#include "features/chat/room/chat_room_peer.h"
#include "features/chat/room/chat_room_scope.h"
#include "features/chat/room/chat_room_sheets.h"
#include "features/chat/room/chat_room_timeline.h"
#include "features/chat/room/chat_screen_guard.h"
#include "features/chat/room/file_viewer_controller.h"
#include "features/chat/room/image_viewer_controller.h"
#include "features/chat/room/video_page_controller.h"
#include "routing/chat_room.h"
#include "services/chat/im/im_kind_hooks.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImPageChrome;
class ShellSlot;

struct ChatRoomDeps {
    // --- shared by every part (the room's scope)
    ChatRoomEngine* engine = nullptr;
    TimeSource time;
    // The texts of kinds other areas own; none: their content as plain text.
    const ImKindHooks* kinds = nullptr;
    // Toasts; default: the app's snackbar.
    std::function<void(const QString& text, bool failed)> toast;
    std::function<void(const QString&)> log;

    // --- the parts' own (the peer needs only the scope)
    ChatRoomTimelineDeps timeline;  // showResult; default: the app's snackbar
    ChatRoomComposerDeps composer;
    ChatRoomMediaSendDeps mediaSend;

    // --- the controller's: the bar, navigation, sheets and viewers
    const ShellSlot* shell = nullptr;  // the "/im" shell's; none: the chrome is kept here
    QIcon floatIcon;  // the leading action that minimises the chat
    // The friend ("/im/friend", {"sn"}) or group ("/im/group", {"id"}) page; none: nothing.
    std::function<void(bool group, const QString& id)> openProfile;
    // The friend page opened to compare sn's safety code; none: the friend page.
    std::function<void(const QString& sn)> openSafetyCode;
    // The capture guard and screenshot reports of burn-after-reading chats; empty: none.
    ScreenGuardPorts screen;
    // The chat backup page ("/im/backup"); none: nothing.
    std::function<void()> openBackup;
    // Leaves the page; none: nothing.
    std::function<void()> back;
    // The floating chat bubble remembers the conversation; none: nothing.
    std::function<void(int convType, const QString& id, const QString& name)> minimize;
    // The user picks how far the history goes (none: cancelled).
    std::function<QCoro::Task<std::optional<int>>(bool direct, QString id)> confirmClearScope;
    std::function<void(const QString& text)> copyText;
    // A map application at the point; none: nothing.
    std::function<void(double lat, double lng)> openMap;
    // A contact card's person: their page when a friend, else the add-friend page.
    std::function<void(const QString& sn, bool isFriend)> openContact;
    // What the image viewer of a message uses; none: images do not open.
    std::function<ImageViewerDeps()> imageViewer;
    // The forward target among conversations and friends; none: dismissed. Unset: no forward.
    std::function<QCoro::Task<std::optional<Conversation>>(QList<Conversation>, QList<Friend>)> pickForwardTarget;
    // What the player page of a video message uses; none: videos do not open.
    std::function<VideoPageDeps()> videoPage;
    // The blurred colour grid of a blur text at a size; none or a null image: a plain fill.
    std::function<QImage(const QString& blur, QSize size)> blurImage;
    // What the viewer of a file message uses; none: files do not open.
    std::function<FileViewerDeps()> fileViewer;
    // The menu, read statistics, mention picker and viewers the room awaits.
    ChatRoomSheets sheets;
};

class ChatRoomController : public BaseController {
    Q_OBJECT
public:
    ChatRoomController(ChatRoomDeps deps, ChatRoomArgs args, QObject* parent = nullptr);
    ~ChatRoomController() override;

    // The route's arguments: a map {"convtype","id","name"} (absent keys: 1, "", "").
    static ChatRoomArgs argsOf(const Json& map);

    void onInit() override;
    void onClose() override;

    // --- the parts
    ChatRoomTimeline& timeline() { return *m_timeline; }
    const ChatRoomTimeline& timeline() const { return *m_timeline; }
    ChatRoomComposer& composer() { return *m_composer; }
    const ChatRoomComposer& composer() const { return *m_composer; }
    ChatRoomMediaSend& mediaSend() { return *m_mediaSend; }
    const ChatRoomMediaSend& mediaSend() const { return *m_mediaSend; }
    ChatRoomPeer& peer() { return *m_peer; }
    const ChatRoomPeer& peer() const { return *m_peer; }

    // --- state
    int convType() const { return m_scope.convType; }
    const QString& convId() const { return m_scope.convId; }
    QString convKey() const { return m_scope.convKey(); }
    bool isGroup() const { return m_scope.isGroup(); }
    const Rx<QString>& convName() const { return m_convName; }
    ImPageChrome& chrome() { return *m_chrome; }
    bool burnOn() const;
    // Whether the burn-after-reading screen hold is taken.
    bool screenHeld() const { return m_screen && m_screen->holding(); }
    // The IM connection the status notice shows, and its reconnect.
    const Rx<ImConnState>& connState() const { return m_deps.engine->connState(); }
    void reconnect() { m_deps.engine->reconnect(); }

    // --- intents that span parts or leave the page
    void resendMessage(const ChatMessage& message) { launch(resend(message)); }
    void deleteMessage(const ChatMessage& message) { launch(deleteLocal(message)); }
    // Lets the user pick a target, then forwards the message there.
    void forwardMessage(const ChatMessage& message) { launch(pickAndForward(message)); }
    void copyMessage(const ChatMessage& message);
    // The peer's friend page, whose safety code the user compares; looking
    // at it clears the key-changed notice.
    void openSafetyCode();
    // The chat backup page, where a locked history may be restored.
    void openBackup() {
        if (m_deps.openBackup) m_deps.openBackup();
    }
    void minimizeToBubble();
    void openProfile();
    void confirmClearHistory();
    // Opens the transfer to the peer; the finished transfer's card is posted here once.
    void startWalletTransfer() { m_composer->startWalletTransfer(m_convName.get()); }
    // A tap on a location or contact card bubble.
    void openLocation(const ChatMessage& message);
    void openCard(const ChatMessage& message);
    // A toast of the room (the bubbles' and the voice button's).
    void notify(const QString& text, bool failed) const { m_scope.say(text, failed); }
    // Saves the input as the conversation's draft when it differs from the stored one.
    void flushDraft() { m_composer->flushDraft(); }
    // Writes the bar again when the language changed since; the view built anew asks.
    void refreshChrome();

    // --- the work the intents launch (awaited by tests)
    QCoro::Task<> boot();
    // A failed message goes again: media that never went up through the media
    // send, everything else through the composer. Pending ones stay as they are.
    QCoro::Task<> resend(ChatMessage message);
    QCoro::Task<> deleteLocal(ChatMessage message);
    QCoro::Task<> pickAndForward(ChatMessage message);

    // --- the sheets and viewers (chat_room_sheets.cpp)
    // The message menu, then the action picked; nothing for a message without actions.
    void openMenu(const ChatMessage& message) { launch(runMenu(message)); }
    QCoro::Task<> runMenu(ChatMessage message);
    void openMentionPicker();
    // Each opens its viewer of the message; false when the message has none.
    bool openImage(const ChatMessage& message);
    bool openVideo(const ChatMessage& message);
    bool openFile(const ChatMessage& message);
    // What the media bubbles show and play, kept for the visit; null without media.
    BubbleMediaLoader* bubbleMedia() const { return m_bubbleMedia; }

    // --- what bubbles ask
    // What a bubble or a quote reads for a message: texts as they are, system
    // lines in words, the kinds other areas own through their hooks.
    QString bodyText(const ChatMessage& message) const;
    bool isOwn(const ChatMessage& message) const { return m_scope.isOwn(message); }
    // The long-press menu's actions for a message, in order.
    QList<MessageAction> menuOf(const ChatMessage& message) const;
    // The viewer of an image message; none for other kinds or without viewer parts.
    std::unique_ptr<ImageViewerController> imageViewerFor(const ChatMessage& message) const;
    // The player page of a sent video message; none for other kinds or without page parts.
    std::unique_ptr<VideoPageController> videoPageFor(const ChatMessage& message) const;
    // The viewer of a sent file message; none for other kinds or without viewer parts.
    std::unique_ptr<FileViewerController> fileViewerFor(const ChatMessage& message) const;
    // The blur placeholder's picture for the bubbles; null without one.
    QImage blurImage(const QString& blur, QSize size) const {
        return m_deps.blurImage ? m_deps.blurImage(blur, size) : QImage();
    }
    const TimeSource& time() const { return m_deps.time; }
    // The kinds other areas own; null without them.
    const ImKindHooks* kinds() const { return m_deps.kinds; }

protected:
    void retranslate() override;

private:
    void writeChrome();
    void refreshTitleAvatar();
    void applyPresence();
    // A message came: a group's own system line renames the room; an own one renews the read statistics.
    void onArrived(const ChatMessage& message);
    std::optional<Conversation> conversation() const;

    ChatRoomDeps m_deps;
    ChatRoomArgs m_args;
    ChatRoomScope m_scope;
    std::unique_ptr<ImPageChrome> m_chrome;
    std::unique_ptr<ChatRoomTimeline> m_timeline;
    std::unique_ptr<ChatRoomPeer> m_peer;
    std::unique_ptr<ChatRoomComposer> m_composer;
    std::unique_ptr<ChatRoomMediaSend> m_mediaSend;
    std::unique_ptr<ChatScreenGuard> m_screen;
    QObject m_subscriptions;  // the conversation list's watch, dropped at close
    Rx<QString> m_convName;
    bool m_closed = false;
    bool m_chromeStale = false;
    BubbleMediaLoader* m_bubbleMedia = nullptr;
};

}  // namespace zk
