// The contact pages' routes: "/im/contacts", "/im/friend" and "/im/add-friend".
#pragma once

#include "services/chat/im/ui/qr_share.h"
#include "features/chat/contacts/friend_pages.h"
#include "features/chat/contacts/people_deps.h"
#include "services/chat/im/ui/im_avatar.h"

namespace zk {

struct ContactsPagesDeps {
    PeopleDeps people;
    ImAvatarPorts avatars;
    FriendPages* friendPages = nullptr;  // the open friend page; none: not followed
    QrSharePorts qrShare;                // the save and send entries under the own QR card
};

void registerContactsPages(ContactsPagesDeps deps);

}  // namespace zk
