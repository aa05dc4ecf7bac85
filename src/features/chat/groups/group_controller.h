// One IM group as a member sees it ("/im/group", {"id", "name"}): the group's
// info and flags, the member list by pages with the member actions the own
// role allows, and the join-request history for owners and admins. Every
// server operation that changes the group runs one at a time under busy and
// reloads the group (and the lists once their tabs were shown); a system
// message of the group that touches its info reloads it too. Leaving or
// disbanding forgets the group locally and closes only this group's pages.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "core/rx.h"
#include "features/chat/groups/group_sheets.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/conv_list.h"
#include "models/chat/im/conversation.h"
#include "models/chat/im/group_records.h"
#include "routing/chat_room.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImGroupKeys;
class ImPageChrome;
class ImRepository;
class ImService;
class ShellSlot;

// Rights of one role over a group (3 when the group is not loaded).
struct GroupRights {
    int role = GroupRole::member;
    bool loaded = false;
    qint64 flags = 0;

    bool iAmOwner() const { return loaded && role == GroupRole::owner; }
    bool iAmAdmin() const { return loaded && role < GroupRole::member; }
    bool canApprove() const { return loaded && role <= GroupRole::admin; }
    bool canEditInfo() const { return loaded && !((flags & GroupFlag::adminOnlyEdit) && role > GroupRole::admin); }
    bool canManage(const GroupMember& m) const {
        const int r = loaded ? role : GroupRole::member;
        return r < GroupRole::member && r < m.role;
    }
    static GroupRights of(const std::optional<GroupInfo>& info) {
        if (!info) return {};
        // A role outside owner to member is an unknown one and gets a member's rights, never wrapped
        // into a known one (4294967297 is no owner).
        const qint64 role = info->myrole;
        const bool known = role >= GroupRole::owner && role <= GroupRole::member;
        return GroupRights{known ? int(role) : GroupRole::member, true, info->flags};
    }
};

// What the QR page of a group shows.
struct GroupQrShow {
    GroupInfo info;
    QString payload;  // "" when the server gave none
    bool canReset = false;
    std::function<void()> reset;  // renews the join token (the page closes first)
};

struct GroupDeps {
    ImRepository* repo = nullptr;  // required
    ImService* im = nullptr;       // required: conversations, friends, messages, local clean-up
    ImGroupKeys* groupKeys = nullptr;  // none: no group key cached to drop
    const ShellSlot* shell = nullptr;  // the "/im" shell
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;  // none: never confirmed
    // A text prompt (title, initial text, lines); none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString initial, int lines)> prompt;
    // The friend picker (sns to leave out, title); the picked sns, none when closed.
    std::function<QCoro::Task<std::optional<QStringList>>(QSet<QString> leaveOut, QString title)> pickMembers;
    // Picks and uploads a group picture; its file key, "" when the upload failed, none when nothing was picked.
    std::function<QCoro::Task<std::optional<QString>>(QString groupId)> uploadAvatar;
    std::function<void(const ChatRoomArgs&)> openChat;
    std::function<QCoro::Task<>(GroupQrShow)> showQr;  // the QR page, until it closes; none: no QR page
    // Closes this group's page and its chat room (only those); default: nothing.
    std::function<void(const QString& groupId)> closeGroupPages;
    std::function<void(const Result&)> showResult;            // default: SnackbarUtil::show
    std::function<void(const QString& key, bool failed)> toast;  // translated key; default: SnackbarUtil::say
    GroupSheets sheets;  // the member, mute and request menus and the notice; none: not shown
};

class GroupController : public BaseController {
    Q_OBJECT
public:
    // Minutes offered for muting a member, with their label keys; 0 lifts the mute.
    struct MuteChoice {
        int minutes;
        const char* key;
    };
    static constexpr MuteChoice kMuteChoices[] = {
        {10, "group_mute_10m"}, {60, "group_mute_1h"}, {1440, "group_mute_1d"}, {0, "group_unmute"}};
    static constexpr qint64 kConvMuted = 2;
    static constexpr qint64 kConvMentionAlert = 16;

    GroupController(GroupDeps deps, QString groupId, QString name, QObject* parent = nullptr);
    ~GroupController() override;

    void onInit() override;
    void onClose() override;

    const QString& groupId() const { return m_groupId; }
    const Rx<std::optional<GroupInfo>>& info() const { return m_info; }
    // Set while the group is not shown because its load failed (no id, refused, offline).
    const Rx<bool>& loadFailed() const { return m_loadFailed; }
    const Result& failure() const { return m_failure; }
    bool notFound() const { return m_failure.key() == QLatin1String("verify.group_not_found"); }
    void retry();
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<bool>& avatarBusy() const { return m_avatarBusy; }
    const Rx<QList<GroupMember>>& members() const { return m_members; }
    const Rx<bool>& loadingMembers() const { return m_loadingMembers; }
    bool membersEnd() const { return m_membersEnd; }
    const Rx<bool>& removing() const { return m_removing; }
    const Rx<QStringList>& picked() const { return m_picked; }
    const Rx<QList<GroupRequest>>& requests() const { return m_requests; }
    const Rx<bool>& loadingRequests() const { return m_loadingRequests; }
    // The last request page asked for did not come (the tab offers a retry).
    bool requestsFailed() const { return m_requestsFailed; }
    const QString& requestCursor() const { return m_requestCursor; }
    // The conversation list changed (remark, notification flags).
    const Rx<ConvList>& conversations() const;

    GroupRights rights() const { return GroupRights::of(m_info.get()); }
    QString title() const;
    QString myNickname() const;
    QString myRemark() const;
    bool muted() const;
    bool mentionAlert() const;
    bool moreMembers() const { return m_loadingMembers.get() || !m_membersEnd; }

    // --- loading
    QCoro::Task<> load();
    QCoro::Task<> reloadMembers();
    QCoro::Task<> loadMoreMembers();
    QCoro::Task<> loadRequests();
    QCoro::Task<> loadMoreRequests();
    // The first showing of a tab: its list is loaded and kept current from then on.
    void ensureMembers();
    void ensureRequests();

    // --- operations (each completes when its steps are done)
    QCoro::Task<> act(std::function<QCoro::Task<Result>()> operation);
    QCoro::Task<> updateInfo(std::optional<QString> name, std::optional<QString> notice, std::optional<QString> avatar);
    QCoro::Task<> toggleGroupFlag(qint64 bit);
    QCoro::Task<> setMyNickname(QString text);
    QCoro::Task<> setMyRemark(QString text);
    QCoro::Task<> setMuted(bool on);
    QCoro::Task<> setMentionAlert(bool on);
    QCoro::Task<QString> qrPayload();
    QCoro::Task<> resetQrToken();
    QCoro::Task<> pickGroupAvatar();
    QCoro::Task<> leave();
    QCoro::Task<> disband();
    QCoro::Task<> invite(QStringList sns);
    QCoro::Task<> kick(GroupMember member);
    QCoro::Task<> transfer(GroupMember member);
    QCoro::Task<> mute(GroupMember member, int minutes);
    QCoro::Task<> setAdmin(GroupMember member, bool on);
    QCoro::Task<> removePicked();
    QCoro::Task<> handleRequest(GroupRequest request, bool accept);
    QCoro::Task<> revokeInvite(GroupRequest request);
    QCoro::Task<> deleteRecord(GroupRequest request);
    QCoro::Task<> clearRequestHistory();

    // --- removing mode
    void startRemoving();
    void toggle(const GroupMember& member);
    void cancelRemoving();

    // --- intents of the view (each launches its operation; dialogs first where asked)
    void openChat();
    void editName();
    // --- the sheets (group_sheets.cpp)
    // A managed member's menu: admin (the owner only), mute, transfer (the owner only), kick.
    void openMemberMenu(const GroupMember& member);
    void openMuteMenu(const GroupMember& member);
    // The notice as a text to read (members who cannot edit it).
    void readNotice();
    // A settled join request's menu: delete.
    void openRequestMenu(const GroupRequest& request);
    void editNotice();
    void editRemark();
    void editNickname();
    void pickAvatar() { launch(pickGroupAvatar()); }
    void switchFlag(qint64 bit) { launch(toggleGroupFlag(bit)); }
    void switchMuted(bool on) { launch(setMuted(on)); }
    void switchMentionAlert(bool on) { launch(setMentionAlert(on)); }
    void askLeave();
    void askDisband();
    void askInvite();
    void askKick(const GroupMember& member);
    void askTransfer(const GroupMember& member);
    void muteMember(const GroupMember& member, int minutes) { launch(mute(member, minutes)); }
    void switchAdmin(const GroupMember& member) { launch(setAdmin(member, member.role != GroupRole::admin)); }
    void confirmRemovePicked() { launch(removePicked()); }
    void moreMembers_() { launch(loadMoreMembers()); }
    void moreRequests() { launch(loadMoreRequests()); }
    void retryRequests() { launch(loadRequests()); }
    void answerRequest(const GroupRequest& r, bool accept) { launch(handleRequest(r, accept)); }
    void revoke(const GroupRequest& r) { launch(revokeInvite(r)); }
    void deleteRequest(const GroupRequest& r) { launch(deleteRecord(r)); }
    void clearRequests() { launch(clearRequestHistory()); }
    void resetQr();
    void openQr();

private:
    void onMessage(const QString& convKey, const ChatMessage& message);
    QCoro::Task<> leftGroup();
    static ConfirmDialogArgs dangerArgs(const QString& title, const QString& content, const QString& word);
    QCoro::Task<bool> confirm(ConfirmDialogArgs args);
    void showFailure(const Result& r);
    void toast(const QString& key, bool failed);

    GroupDeps m_deps;
    QString m_groupId;
    QString m_initialName;
    std::unique_ptr<ImPageChrome> m_chrome;
    bool m_closed = false;

    Rx<std::optional<GroupInfo>> m_info;
    static Result notFoundResult();
    Rx<bool> m_loadFailed{false};
    Result m_failure;
    Rx<bool> m_busy{false};
    Rx<bool> m_avatarBusy{false};
    Rx<QList<GroupMember>> m_members;
    Rx<bool> m_loadingMembers{false};
    QString m_memberCursor;
    bool m_membersEnd = false;
    bool m_membersWanted = false;
    Rx<bool> m_removing{false};
    Rx<QStringList> m_picked;
    Rx<QList<GroupRequest>> m_requests;
    Rx<bool> m_loadingRequests{false};
    QString m_requestCursor;
    bool m_requestsWanted = false;
    bool m_requestsFailed = false;
};

}  // namespace zk
