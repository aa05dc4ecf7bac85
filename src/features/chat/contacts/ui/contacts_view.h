// The contacts page: the search box, the two entry rows (new friends, groups),
// the index sections of friend tiles, and the requests sheet with its three
// tabs (incoming, sent, blacklist).
//
// Object names: "contacts_page", "contacts_search", "contacts_entry_requests",
// "contacts_entry_groups", "contacts_section_<key>", "contacts_tile_<sn>",
// "contacts_empty"; the sheet "contacts_requests" with "contacts_req_tab",
// "contacts_accept_<id>", "contacts_reject_<id>", "contacts_revoke_<id>",
// "contacts_unblock_<sn>".
#pragma once

#include "features/chat/contacts/ui/contact_avatar.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QStackedWidget;

namespace zk {

class ContactsController;

class ContactRequestsPanel : public QWidget {
    Q_OBJECT
public:
    ContactRequestsPanel(ContactsController& controller, ContactAvatarMaker avatars, QWidget* parent = nullptr);
    void showTab(int index);

private:
    void rebuildIncoming();
    void rebuildSent();
    void rebuildBlocked();

    ContactsController& m_controller;
    ContactAvatarMaker m_avatars;
    QStackedWidget* m_pages;
    QVBoxLayout* m_incoming;
    QVBoxLayout* m_sent;
    QVBoxLayout* m_blocked;
};

class ContactsView : public QWidget {
    Q_OBJECT
public:
    ContactsView(ContactsController& controller, ContactAvatarMaker avatars, QWidget* parent = nullptr);

    // Opens the requests sheet on the window's overlay; answers the panel shown.
    ContactRequestsPanel* openRequests();

private:
    void rebuild();

    ContactsController& m_controller;
    ContactAvatarMaker m_avatars;
    QVBoxLayout* m_list;
};

// The rows of the views: a label in the kit's text sizes.
QWidget* contactsSectionHeader(const QString& key);

}  // namespace zk
