// A product or store sent into a chat as a card message (an IM message of
// kind 11): the card its text names, and the preview key the conversation
// list shows for it. The text is a JSON object; reading is lenient where the
// writer is strict ("kind" may be a decimal text, members of another type
// count as empty) and never throws.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_browse.h"

#include <QString>

#include <optional>

namespace zk {

struct ShopCardMsgData {
    int kind = 1;        // 1 product, 2 store
    QString merchantid;  // a valid shop id
    QString productid;   // a valid shop id for a product, else ""
    QString locationid;  // a valid shop id or ""

    ShopCardRef ref() const;
    bool operator==(const ShopCardMsgData&) const = default;

    // The object of a text that begins with "{"; none for anything else.
    static std::optional<Json> mapOf(const QString& text);
    // The card of a card text; none when any member fails.
    static std::optional<ShopCardMsgData> parse(const QString& text);
    // The plain "text" member; "" when absent, not a text or not a card object.
    static QString textOf(const QString& text);
};

// "msg_shop_card_store" when the text is an object whose "kind" is 2 (a number
// or a decimal text), else "msg_shop_card", for any text at all.
QString shopCardPreviewKey(const QString& text);

}  // namespace zk
