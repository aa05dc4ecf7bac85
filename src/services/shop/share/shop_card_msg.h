// Writing and reading the text of a card message (a product or store in a
// chat, IM kind 11), and what the chat room's menu does with one: copy its web
// link, forward it with the present title. The members are written in a
// fixed order, so the same card always gives the same text; "text" carries
// the title and link for a client that shows the message as a plain line.
#pragma once

#include "models/shop/common/shop_card_msg.h"
#include "services/shop/share/shop_link.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopCardBatcher;

class ShopCardMsg {
public:
    // The card text; the productid of any kind but 1 is dropped; "url" is the
    // web link only where links are offered.
    static QString build(int kind, const QString& merchantid, const QString& title, const QString& productid,
                         const QString& locationid = {}, const QString& setting = ShopStoreLink::setting());
    static std::optional<ShopCardMsgData> parse(const QString& text) { return ShopCardMsgData::parse(text); }
    static QString textOf(const QString& text) { return ShopCardMsgData::textOf(text); }
    // The product's or store's web link.
    static QString linkOf(const ShopCardMsgData& card, const QString& setting = ShopStoreLink::setting());
    // Whether the menu offers the copy of the card's link.
    static bool copyable(const QString& text, const QString& setting = ShopStoreLink::setting());
    // The content a forward sends: the card anew with the present title; ""
    // when the product or store is gone (gone() has said so: no message);
    // none when the text is no card or the card cannot be loaded.
    static QCoro::Task<std::optional<QString>> forwardBody(ShopCardBatcher* batcher, QString text,
                                                           std::function<void()> gone,
                                                           QString setting = ShopStoreLink::setting());
};

}  // namespace zk
