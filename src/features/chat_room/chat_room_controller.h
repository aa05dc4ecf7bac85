// The chat room ("/im/chat"): one conversation's messages, paged from the
// store and the server and kept current by the engine's events; the input
// with its reply target and mentions; sending, resending, recall and delete;
// read marks, group members and read statistics; the peer's presence and
// typing; the IM shell's title, avatar and menu.
//
// Every step that waits finds its messages again by id afterwards and stops
// when the page has closed.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/one_shot_timer.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/translator.h"
#include "features/chat_room/bubble_media_loader.h"
#include "features/chat_room/chat_room_actions.h"
#include "features/chat_room/chat_room_engine.h"
#include "features/chat_room/chat_room_media.h"
#include "features/chat_room/file_viewer_controller.h"
#include "features/chat_room/image_viewer_controller.h"
#include "features/chat_room/message_list_edit.h"
#include "features/chat_room/video_page_controller.h"
#include "features/chat_room/chat_room_rules.h"
#include "features/chat_room/chat_room_sheets.h"
#include "features/chat_room/chat_screen_guard.h"
#include "features/chat_room/mention_picker.h"
#include "features/chat_room/recall_tracker.h"
#include "routing/chat_room.h"
#include "services/im/im_kind_hooks.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImPageChrome;
class ShellSlot;

struct ChatRoomDeps {
    ChatRoomEngine* engine = nullptr;
    const ShellSlot* shell = nullptr;  // the "/im" shell's; none: the chrome is kept here
    // The texts of kinds other areas own; none: their content as plain text.
    const ImKindHooks* kinds = nullptr;
    TimeSource time;
    QIcon floatIcon;  // the leading action that minimises the chat
    // Toasts; default: the app's snackbar.
    std::function<void(const QString& text, bool failed)> toast;
    std::function<void(const Result&)> showResult;
    // The friend ("/im/friend", {"sn"}) or group ("/im/group", {"id"}) page; none: nothing.
    std::function<void(bool group, const QString& id)> openProfile;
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
    std::function<void(const QString&)> log;
    // Pictures, files, voice notes and locations; none: only texts and cards go.
    ChatRoomMedia* media = nullptr;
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
    // The card picker over the friend list, the direct chat's peer left out; none: dismissed. Unset: no cards.
    std::function<QCoro::Task<std::optional<Friend>>(const Rx<QList<Friend>>& friends, QString peerSn)> pickCard;
    // The menu, read statistics, mention picker and viewers the room awaits.
    ChatRoomSheets sheets;
};

// A video being prepared and uploaded, by its bubble's local id.
struct VideoSendPrep {
    QString id;
    ImPickedVideo picked;
    std::shared_ptr<VideoPrepareTask> task;
    VideoPrepProgress progress;
};

// What the bubble of an unsent video shows: its poster or blur, the stage and
// fraction of its preparation or upload, failed, and whether it can be cancelled.
struct VideoSendLook {
    QString blur;
    QByteArray poster;
    std::optional<VideoPrepStage> stage;
    std::optional<double> progress;
    bool failed = false;
    bool cancellable = false;
    QString stageText;  // the stage's label (uploading when there is no stage)
};

class ChatRoomController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kTypingMs = 5000;
    static constexpr qint64 kHighlightMs = 1200;
    static constexpr int kMaxMembers = 5000;
    static constexpr int kRecordMaxSeconds = 60;
    static constexpr qint64 kRecordShortestMs = 800;

    ChatRoomController(ChatRoomDeps deps, ChatRoomArgs args, QObject* parent = nullptr);
    ~ChatRoomController() override;

    // The route's arguments: a map {"convtype","id","name"} (absent keys: 1, "", "").
    static ChatRoomArgs argsOf(const Json& map);

    void onInit() override;
    void onClose() override;

    // --- state
    int convType() const { return m_args.convtype == 2 ? 2 : 1; }
    const QString& convId() const { return m_args.id; }
    QString convKey() const;
    bool isGroup() const { return convType() == 2; }
    const Rx<QString>& convName() const { return m_convName; }
    const Rx<QList<ChatMessage>>& messages() const { return m_messages; }
    // What the latest write of messages did (read while it notifies).
    const MessageListEdit& lastEdit() const { return m_lastEdit; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& noMore() const { return m_noMore; }
    const Rx<bool>& sending() const { return m_sending; }
    const Rx<QString>& input() const { return m_input; }
    const Rx<int>& inputRev() const { return m_inputRev; }
    const Rx<std::optional<ChatMessage>>& replyTo() const { return m_replyTo; }
    const Rx<QString>& highlightId() const { return m_highlightId; }
    const Rx<bool>& peerTyping() const { return m_peerTyping; }

    // --- the key-changed notice
    // True in a direct chat while the engine holds a change of the peer's
    // device keys the user has not looked at.
    const Rx<bool>& peerKeyChanged() const { return m_peerKeyChanged; }
    // The peer's friend page, whose safety code the user compares; looking
    // at it clears the notice.
    void openSafetyCode();
    const Rx<bool>& peerOnline() const { return m_peerOnline; }
    const Rx<QList<GroupMember>>& members() const { return m_members; }
    const Rx<std::optional<GroupReadStat>>& readStat() const { return m_readStat; }
    const Rx<bool>& historyHintDismissed() const { return m_hintDismissed; }
    MentionRegistry& mentions() { return m_mentions; }
    // Own messages whose recall was asked for and has not come back yet.
    const Rx<QSet<QString>>& recalling() const { return m_recalls.recalling(); }
    ImPageChrome& chrome() { return *m_chrome; }
    bool burnOn() const;
    // Whether the burn-after-reading screen hold is taken.
    bool screenHeld() const { return m_screen && m_screen->holding(); }
    bool historyLocked() const;
    // Media sending: the running upload's fraction (0: none), the position
    // being determined, the voice note being recorded and its seconds.
    const Rx<double>& uploadProgress() const { return m_uploadProgress; }
    const Rx<bool>& locating() const { return m_locating; }
    const Rx<bool>& recording() const { return m_recording; }
    const Rx<int>& recordSeconds() const { return m_recordSeconds; }
    bool canSendMedia() const { return m_deps.media != nullptr; }
    ChatRoomMedia* media() const { return m_deps.media; }
    // What the media bubbles show and play, kept for the visit; null without media.
    BubbleMediaLoader* bubbleMedia() const { return m_bubbleMedia; }
    // Whether a failed media message can go again without being picked again.
    bool keepsFailedMedia(const QString& id) const {
        return m_failedMedia.contains(id) || m_failedVideos.contains(id);
    }
    // Videos: one prepares at a time; each preparing or uploading one by its local id.
    const Rx<bool>& preparingVideo() const { return m_preparingVideo; }
    const VideoSendPrep* videoPrepOf(const QString& id) const;
    // The blur and poster known here for an unsent video, or none.
    std::optional<std::pair<QString, QByteArray>> localVideoPoster(const QString& id) const;
    // Whether the waiting resend of that message prepares its video again.
    bool videoResendReprepares(const QString& id) const;
    // The bubble of a video message without content (pending or failed).
    VideoSendLook videoSendLook(const ChatMessage& message) const;
    void cancelVideoPrep(const QString& id);
    // The blur placeholder's picture for the bubbles; null without one.
    QImage blurImage(const QString& blur, QSize size) const {
        return m_deps.blurImage ? m_deps.blurImage(blur, size) : QImage();
    }

    // --- intents
    void setInput(const QString& text);
    // Where the input's cursor is (the box tells on every move); -1: the end.
    void setInputCursor(int position) { m_inputCursor = position; }
    int inputCursor() const { return m_inputCursor; }
    // The "@" picker of a group: its rows for a query, and the picks it writes into the input.
    QList<MentionRow> mentionRows(const QString& query) const {
        return m_mentionEdit.rows(m_members.get(), m_deps.engine->mySn(), query);
    }
    void insertMention(const GroupMember& member) { applyInput(m_mentionEdit.insertMention(inputState(), member)); }
    void removeMention(const GroupMember& member) { applyInput(m_mentionEdit.removeMention(inputState(), member)); }
    void mentionAll() { applyInput(m_mentionEdit.mentionAll(inputState())); }
    void removeMentionAll() { applyInput(m_mentionEdit.removeMentionAll(inputState())); }
    void send() { launch(sendText(std::nullopt)); }
    void resendMessage(const ChatMessage& message) { launch(resend(message)); }
    void recallMessage(const ChatMessage& message) { launch(recall(message)); }
    void deleteMessage(const ChatMessage& message) { launch(deleteLocal(message)); }
    // Lets the user pick a target, then forwards the message there.
    void forwardMessage(const ChatMessage& message) { launch(pickAndForward(message)); }
    void copyMessage(const ChatMessage& message);
    // Asks the server for an own group message's read statistics: shown
    // through readStatReady and the read statistics sheet, or the toast "chat_read_unavailable".
    void askReadStat(const ChatMessage& message) { launch(showReadStat(message)); }
    void startReply(const ChatMessage& message);
    void cancelReply();
    void jumpToQuoted(const ChatMessage& message);
    void dismissHistoryHint() { m_hintDismissed.set(true); }
    // The IM connection the status notice shows, and its reconnect.
    const Rx<ImConnState>& connState() const { return m_deps.engine->connState(); }
    void reconnect() { m_deps.engine->reconnect(); }
    // The chat backup page, where a locked history may be restored.
    void openBackup() {
        if (m_deps.openBackup) m_deps.openBackup();
    }
    // The list came within 200 px of its oldest end.
    void nearOldestEnd();
    void minimizeToBubble();
    void openProfile();
    void confirmClearHistory();
    // The attach menu and the voice button.
    void attachImage() { launch(sendImage()); }
    void attachFile() { launch(sendFile()); }
    void attachVideo() { launch(sendVideo()); }
    void shareLocation() { launch(sendLocation()); }
    void shareCard(const Friend& contact) { launch(sendCard(contact)); }
    // The attach menu's card entry: the picker, then the chosen friend's card.
    bool canPickCard() const { return bool(m_deps.pickCard); }
    void pickCard() { launch(pickAndSendCard()); }
    // The attach menu's transfer entry: a direct chat with another account while transfers are on.
    bool canWalletTransfer() const;
    // Opens the transfer to the peer; the finished transfer's card is posted here once.
    void startWalletTransfer();
    void holdToTalk() { launch(startRecord()); }
    void releaseToTalk() { launch(stopRecord()); }
    void slideToCancel() { launch(cancelRecord()); }
    // A toast of the room (the bubbles' and the voice button's).
    void notify(const QString& text, bool failed) const { toast(text, failed); }
    // A tap on a location or contact card bubble.
    void openLocation(const ChatMessage& message);
    void openCard(const ChatMessage& message);
    // Saves the input as the conversation's draft when it differs from the stored one.
    void flushDraft();
    // Writes the bar again when the language changed since; the view built anew asks.
    void refreshChrome();

    // --- the work the intents launch (awaited by tests)
    QCoro::Task<> boot();
    QCoro::Task<> loadMore();
    QCoro::Task<> pullMissed();
    QCoro::Task<> sendText(std::optional<QString> text);
    QCoro::Task<> resend(ChatMessage message);
    QCoro::Task<SendResult> sendWithBubble(int kind, QString content);
    QCoro::Task<> recall(ChatMessage message);
    QCoro::Task<> deleteLocal(ChatMessage message);
    // Sends a copy of the message to another conversation; media go up again
    // under a new content key for the target. The outcome is toasted.
    QCoro::Task<> forward(ChatMessage message, Conversation target);
    QCoro::Task<> pickAndForward(ChatMessage message);
    QCoro::Task<> markRead(qint64 seq = 0);
    QCoro::Task<> refreshReadStat();
    QCoro::Task<> loadMembers();
    QCoro::Task<> sendImage();
    QCoro::Task<> sendFile();
    QCoro::Task<> sendVideo();
    // Prepares one picked video, shows its bubble once it transcodes or is ready, then uploads and sends it.
    QCoro::Task<> sendPickedVideo(ImPickedVideo picked);
    // Sends a prepared draft; a voice note passes its recorded seconds.
    QCoro::Task<> sendMedia(MediaDraft draft, int seconds = 0);
    QCoro::Task<> sendLocation();
    QCoro::Task<> sendCard(Friend contact);
    QCoro::Task<> pickAndSendCard();
    // Posts the card of a transfer started here by sn; nothing when the room closed,
    // another account signed in or the id was posted already.
    QCoro::Task<> postTransferCard(ImTransferSent sent, QString sn);
    QCoro::Task<> startRecord();
    QCoro::Task<> stopRecord();
    QCoro::Task<> cancelRecord();
    // The read statistics of one own group message; none outside groups, for
    // a message the server has not numbered, or when the server gives none.
    QCoro::Task<std::optional<GroupReadStat>> readStatOf(ChatMessage message);
    QCoro::Task<> showReadStat(ChatMessage message);

    // --- what bubbles ask
    std::optional<ChatMessage> quoted(const ChatMessage& message) const;
    // What a bubble or a quote reads for a message: texts as they are, system
    // lines in words, the kinds other areas own through their hooks.
    QString bodyText(const ChatMessage& message) const;
    QString displayName(const QString& sn) const;
    SenderInfo senderOf(const QString& sn) const;
    bool statBelongsTo(const ChatMessage& message) const;
    bool canAskReadStat(const ChatMessage& message) const;
    bool isOwn(const ChatMessage& message) const;
    // The viewer of an image message; none for other kinds or without viewer parts.
    std::unique_ptr<ImageViewerController> imageViewerFor(const ChatMessage& message) const;
    // The player page of a sent video message; none for other kinds or without page parts.
    std::unique_ptr<VideoPageController> videoPageFor(const ChatMessage& message) const;
    // The viewer of a sent file message; none for other kinds or without viewer parts.
    std::unique_ptr<FileViewerController> fileViewerFor(const ChatMessage& message) const;
    const TimeSource& time() const { return m_deps.time; }
    // The kinds other areas own; null without them.
    const ImKindHooks* kinds() const { return m_deps.kinds; }
    // The long-press menu's actions for a message, in order.
    QList<MessageAction> menuOf(const ChatMessage& message) const;

    // --- the sheets and viewers (chat_room_sheets.cpp)
    // The message menu, then the action picked; nothing for a message without actions.
    void openMenu(const ChatMessage& message) { launch(runMenu(message)); }
    QCoro::Task<> runMenu(ChatMessage message);
    void openMentionPicker();
    // Each opens its viewer of the message; false when the message has none.
    bool openImage(const ChatMessage& message);
    bool openVideo(const ChatMessage& message);
    bool openFile(const ChatMessage& message);

Q_SIGNALS:
    // The list shows its newest end after the next frame.
    void jumpToNewest();
    // The list scrolls to a message and flashes it.
    void jumpTo(const QString& id);
    void sendIdle();
    // The read statistics asked for from the menu came.
    void readStatReady(const zk::GroupReadStat& stat);
    // A video's preparation or upload moved (its bubble repaints).
    void videoPrepChanged(const QString& id);

protected:
    void retranslate() override;

private:
    void writeChrome();
    // --- events
    void onIncoming(const ChatMessage& message);
    void onAck(const ImAck& ack);
    void onRead(const ImRead& receipt);
    void onDelivered(const ImDelivered& receipt);
    void onReplaced(const ChatMessage& message);
    void onOutbox(const QString& localId, bool sent);
    void onSendRejected(const SendReject& reject);
    void onKeysRefreshed(const QString& sn);
    void onClearedLocally(const QString& key);
    void onTyping(const QString& sn);
    void recallExpired(const QString& id);

    struct TypedText {
        QString text;
        QString replyId;
        QStringList at;
        bool atAll = false;
    };
    // Sends a text through the outbox under a new local id; the caller took it from the input.
    QCoro::Task<> sendTyped(TypedText typed);
    QCoro::Task<> catchUpNewest();
    QCoro::Task<> syncAfterDuplicateAck();
    QCoro::Task<QList<ChatMessage>> openAll(QList<ChatMessage> page);
    QCoro::Task<QList<ChatMessage>> keepLocal(QList<ChatMessage> page);
    QList<ChatMessage> messagesOf(const Result& reply) const;
    QCoro::Task<> waitSendIdle();
    QCoro::Task<> storeAck(QString cid, ChatMessage acked);
    // --- media
    ChatMessage newMediaBubble(int kind);
    // source: the picked video the draft was prepared from, kept should the upload throw.
    QCoro::Task<> uploadAndSend(MediaDraft draft, ChatMessage bubble, int seconds,
                                std::optional<ImPickedVideo> source = std::nullopt);
    QCoro::Task<> resendMedia(ChatMessage message);
    static QCoro::Task<> sendDetached(ChatRoomEngine* engine, ChatMessage local, int convType, QString convId);
    void forgetDraft(const QString& id);
    void closeMedia();
    void recordTick();

    void setSending(bool on);
    void setBubble(const QString& id, bool failed, bool pending);
    std::optional<qsizetype> indexOf(const QString& id) const;
    // Every write of messages goes through these, each noting its edit.
    void writeMessages(QList<ChatMessage> list);
    void appendMessage(const ChatMessage& message);
    void replaceAt(qsizetype index, const ChatMessage& message);
    void dropMessage(const QString& id);
    void takeInput();
    InputState inputState() const { return InputState{m_input.get(), m_inputCursor}; }
    void applyInput(const InputState& edited);
    void refreshTitleAvatar();
    void applyPresence();
    std::optional<ChatMessage> lastOwnSent() const;
    std::optional<Conversation> conversation() const;
    ChatMessage localMessage(const QString& id, int kind, const QString& content, const QString& extra,
                             const QString& replyTo) const;
    void toast(const QString& text, bool failed) const;
    void log(const QString& line) const;

    ChatRoomDeps m_deps;
    ChatRoomArgs m_args;
    std::unique_ptr<ImPageChrome> m_chrome;
    RecallTracker m_recalls;
    std::unique_ptr<ChatScreenGuard> m_screen;
    QObject m_subscriptions;  // every engine connection and watch, dropped at close

    Rx<QString> m_convName;
    Rx<QList<ChatMessage>> m_messages;
    MessageListEdit m_lastEdit;
    quint64 m_editSerial = 0;
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_noMore{false};
    Rx<bool> m_sending{false};
    Rx<QString> m_input;
    Rx<int> m_inputRev{0};
    Rx<std::optional<ChatMessage>> m_replyTo;
    Rx<QString> m_highlightId;
    Rx<bool> m_peerTyping{false};
    Rx<bool> m_peerKeyChanged{false};
    Rx<bool> m_peerOnline{false};
    Rx<QList<GroupMember>> m_members;
    Rx<std::optional<GroupReadStat>> m_readStat;
    Rx<bool> m_hintDismissed{false};
    MentionRegistry m_mentions;
    MentionEditor m_mentionEdit{m_mentions, [] { return zk::tr(QStringLiteral("chat_at_all")); }};
    int m_inputCursor = -1;

    QString m_readStatFor;
    bool m_membersLoading = false;
    QHash<QString, GroupMember> m_memberIndex;
    QSet<QString> m_resent;
    QSet<QString> m_deleted;  // ids deleted on this device
    QSet<QString> m_postedTxids;  // transfers whose card this room posted
    bool m_takeReply = true;
    std::optional<QString> m_resendReplyTo;
    std::optional<QString> m_resendExtra;
    std::optional<QString> m_resendId;
    std::unique_ptr<OneShotTimer> m_typingTimer;
    std::unique_ptr<OneShotTimer> m_highlightTimer;
    std::unique_ptr<OneShotTimer> m_membersRefresh;
    std::function<void()> m_presenceLease;
    bool m_closed = false;
    bool m_chromeStale = false;

    Rx<double> m_uploadProgress{0.0};
    Rx<bool> m_locating{false};
    Rx<bool> m_recording{false};
    Rx<int> m_recordSeconds{0};
    struct FailedMedia {
        MediaDraft draft;
        int seconds = 0;
    };
    QHash<QString, FailedMedia> m_failedMedia;  // by local id, until resent, deleted or closed
    QHash<QString, ImPickedVideo> m_failedVideos;  // failed preparations, prepared again on resend
    struct VideoResend {
        QString blur;
        QByteArray poster;
        bool reprepare = false;
    };
    QHash<QString, VideoResend> m_videoResend;  // while a video's resend waits its turn
    QHash<QString, VideoSendPrep> m_videoPreps;
    Rx<bool> m_preparingVideo{false};
    std::unique_ptr<PeriodicTimer> m_recordTimer;
    std::optional<qint64> m_recordStart;  // monotonic ms
    BubbleMediaLoader* m_bubbleMedia = nullptr;
};

}  // namespace zk
