// The friend page: header, remark, chat settings, permission flags, safety
// code, tags and friend group, source, block and delete; or the notices of a
// contact that is gone, a stranger or support account, and the own account.
//
// Object names: "friend_page", cards by their keys ("friend_header_card",
// "friend_remark_card", "friend_chat_card", "friend_perm_card",
// "friend_e2e_card", "friend_tags_card", "friend_more_card",
// "friend_danger_card"), "friend_remark_input", "friend_desc_input",
// "friend_flag_<bit>", "chat_mute", "chat_burn", "friend_labels",
// "friend_group", "friend_block", "friend_delete", "friend_gone"; sheets
// "friend_group_sheet" ("friend_group_manage"), "friend_tag_sheet"
// ("friend_tag_manage"), "friend_manage_sheet" with "friend_manage_new_name",
// "friend_manage_new", "friend_manage_none", "friend_manage_<id>",
// "friend_tag_rename_<id>", "friend_tag_delete_<id>".
#pragma once

#include "features/chat/contacts/ui/contact_avatar.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppFormSheet;
class FriendController;

class FriendView : public QWidget {
    Q_OBJECT
public:
    FriendView(FriendController& controller, ContactAvatarMaker avatars, QWidget* parent = nullptr);

    // The sheets of the tag and group rows, on the window's overlay.
    AppFormSheet* openGroupPicker();
    AppFormSheet* openTagPicker();
    // The list of friend groups (kind 2) or tags (else) to create, rename and delete.
    AppFormSheet* openTagManager(int kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Form { none, stranger, gone, self, full };
    // Opened to compare the safety code: brings it into view whenever the
    // page lays out anew, until the user scrolls.
    void revealSafetySoon();
    Form formNow() const;
    void rebuild();
    void fill(QVBoxLayout* layout, const std::function<void(QVBoxLayout*)>& build);
    QWidget* header();
    QWidget* remarkCard();
    void chatCard(QVBoxLayout* box);
    void permCard(QVBoxLayout* box);
    void e2eCard(QVBoxLayout* box);
    void tagsCard(QVBoxLayout* box);
    QWidget* moreCard();
    QWidget* dangerCard(bool blockOnly);
    void confirmBlock();
    void confirmRemove();
    void pickBurn();

    FriendController& m_controller;
    ContactAvatarMaker m_avatars;
    QVBoxLayout* m_column;
    QScrollArea* m_scroll = nullptr;
    bool m_revealPending = false;
    Form m_form = Form::none;
    QVBoxLayout* m_chat = nullptr;
    QVBoxLayout* m_perm = nullptr;
    QVBoxLayout* m_e2e = nullptr;
    QVBoxLayout* m_tags = nullptr;
    QWidget* m_savingLine = nullptr;
};

}  // namespace zk
