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

#include "features/chat/contacts/ui/contact_avatar.h"

#include <functional>

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AddFriendController;

// What the own QR card carries below it, built by the page's registration.
struct AddFriendQrParts {
    // The entries under the card (save, send to a chat) for its capture region.
    std::function<QList<QWidget*>(QWidget* capture)> entries;
    // The own sn as a line that copies it.
    std::function<QWidget*(const QString& sn)> idLine;
};

class AddFriendView : public QWidget {
    Q_OBJECT
public:
    AddFriendView(AddFriendController& controller, ContactAvatarMaker avatars, AddFriendQrParts qrParts = {},
                  QWidget* parent = nullptr);

private:
    void rebuildResult();
    QWidget* qrCard();

    AddFriendController& m_controller;
    ContactAvatarMaker m_avatars;
    AddFriendQrParts m_qrParts;
    QVBoxLayout* m_result;
};

}  // namespace zk
