// Shop links inside a chat text: the text cut into plain pieces and pieces
// that are a store or product web link, which the chat underlines and opens
// in the app. Positions count UTF-16 units; the pieces joined give the text.
// Only links written "http://" or "https://" in lower case are read; the
// host is not compared with the app's own web base.
#pragma once

#include "services/shop/share/shop_link.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct ShopChatSpan {
    QString text;
    std::optional<ShopLink> link;  // none: plain text
    int start = 0;                 // where the piece begins in the text
    bool operator==(const ShopChatSpan&) const = default;
};

QList<ShopChatSpan> shopChatSpans(const QString& text);
// Whether the text holds a shop link; two plain searches keep the scan off most texts.
bool shopChatHasLink(const QString& text);

}  // namespace zk
