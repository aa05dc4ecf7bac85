// The shop shell's messages tab: the four notice categories with their unread
// counts and newest notice, then the buyer's chats with stores, newest first.
// A category opens its notice list; a chat opens the chat with the store's
// contact (or the store, when there is no chat yet); a swipe or a long press
// takes a chat off the list. Pulling down loads everything again.
//
// Object names: "shop_msg_tab", the bar "shop_msg_appbar" with "shop_msg_back",
// the failure "shop_msg_fail", the cards "shop_msg_notices" and "shop_msg_chats",
// a category "shop_msg_<cat>" with its count "shop_msg_<cat>_n", the empty
// chats "shop_msg_chats_empty", a chat "shop_msg_chat_<merchantid>" (its swipe
// "shop_msg_chat_row_", name "shop_msg_chat_name_", closed badge
// "shop_msg_chat_closed_", count "shop_msg_chat_n_", each with the merchantid).
#pragma once

#include "features/shop/shell/shop_msg_tab_state.h"
#include "features/shop/shell/ui/shop_shell_parts.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace zk {

class AppFormBody;

class ShopMsgTabView : public QWidget {
    Q_OBJECT
public:
    ShopMsgTabView(std::shared_ptr<ShopMsgSource> source, const ShopShellParts* parts, QWidget* parent = nullptr);

    ShopMsgTabState& state() { return *m_state; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* noticeRow(const ShopMsgCatLook& look);
    QWidget* chatRow(const ShopChatEntry& entry);
    void openChat(const ShopChatEntry& entry);

    const ShopShellParts* m_parts;
    ShopMsgTabState* m_state;
    AppFormBody* m_body = nullptr;
    QPointer<QWidget> m_content;
    bool m_chatOpen = false;  // a chat was opened from here: merge again when shown
};

}  // namespace zk
