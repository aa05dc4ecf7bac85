// The contacts page ("/im/contacts", the IM shell's Contacts tab): the friends
// in index sections with the own account among them, the keyword search
// (quiet for 150 ms after the last change), the friend requests, sent requests
// and blacklist with their actions. The lists are the engine's; the page only
// filters, groups and drives them.
#pragma once

#include "core/controller/base_controller.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "features/chat/contacts/contact_index.h"
#include "features/chat/contacts/people_deps.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/group_records.h"

#include <memory>

namespace zk {

class ImPageChrome;

class ContactsController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kKeywordQuietMs = 150;

    explicit ContactsController(PeopleDeps deps, QObject* parent = nullptr);
    ~ContactsController() override;

    void onInit() override;
    // Writes the bar again when the language changed since; the view built
    // anew asks, so only the page shown writes the shell's bar.
    void refreshChrome();
    void onClose() override;

    const Rx<QString>& keyword() const { return m_keyword; }
    // Rebuilt whenever the keyword, the friends or the signed-in account change.
    const Rx<ContactSections>& sections() const { return m_sections; }
    const Rx<QList<Friend>>& friends() const;
    const Rx<QList<FriendRequest>>& requests() const;
    const Rx<QList<FriendRequest>>& sentRequests() const;
    const Rx<QList<Friend>>& blocked() const;
    const Rx<QList<GroupRequest>>& groupInvites() const;
    int pendingCount() const;
    bool isSelf(const Friend& f) const;
    ImPageChrome& chrome() const { return *m_chrome; }

    // Intents.
    void setKeyword(const QString& text);
    void syncNow();
    QCoro::Task<> sync();
    void openRequests();  // loads the sent list and the blacklist for the requests sheet
    void accept(const FriendRequest& request);
    void reject(const FriendRequest& request);
    void revoke(const FriendRequest& request);
    void unblock(const Friend& f);
    void openFriend(const Friend& f);
    void openSelfChat();
    void openGroups();
    void openAddFriend();
    void activate(const Friend& f);

protected:
    void retranslate() override;

private:
    bool m_chromeStale = false;
    void rebuild();
    QCoro::Task<> acceptTask(FriendRequest request);
    QCoro::Task<> rejectTask(FriendRequest request);
    QCoro::Task<> revokeTask(FriendRequest request);
    QCoro::Task<> unblockTask(Friend f);

    PeopleDeps m_deps;
    std::unique_ptr<ImPageChrome> m_chrome;
    Rx<QString> m_keyword;
    Rx<ContactSections> m_sections;
    QString m_typed;
    std::unique_ptr<OneShotTimer> m_debounce;
};

}  // namespace zk
