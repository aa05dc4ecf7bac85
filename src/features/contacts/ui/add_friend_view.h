// The add-friend page: the id search, the scanner entry, the outcome of the
// search (sent, self, blocked, not found, someone to ask, a friend) and the
// own friend QR card.
//
// Object names: "add_friend_page", "add_friend_sn", "add_friend_search",
// "add_friend_scan_card", "add_friend_self_card", "add_friend_blocked_card",
// "add_friend_not_found", "add_friend_remote_card", "add_friend_greeting",
// "add_friend_send", "add_friend_found_card", "add_friend_sent",
// "add_friend_qr_card", "add_friend_qr_save", "add_friend_qr_share".
#pragma once

#include "features/contacts/ui/contact_avatar.h"
#include "services/im/ui/qr_share.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AddFriendController;

class AddFriendView : public QWidget {
    Q_OBJECT
public:
    AddFriendView(AddFriendController& controller, ContactAvatarMaker avatars, QrSharePorts qrShare = {},
                  QWidget* parent = nullptr);

private:
    void rebuildResult();
    QWidget* qrCard();

    AddFriendController& m_controller;
    ContactAvatarMaker m_avatars;
    QrSharePorts m_qrShare;
    QVBoxLayout* m_result;
};

}  // namespace zk
