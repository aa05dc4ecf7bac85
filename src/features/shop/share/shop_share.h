// The share sheet's actions and the rules behind them. Two actions are built
// in (copy the web link, the QR card); features add theirs at start-up (a
// card into a chat, a news post). Each action says per target whether it is
// offered; the sheet lists those, in order. Sharing into a chat sends the
// card message and counts only a message that left sealed.
#pragma once

#include "models/chat/im/conversation.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_card_msg.h"
#include "models/shop/common/shop_share_target.h"
#include "services/shop/share/shop_link.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QObject;

namespace zk {

struct ShopShareAction {
    QString id;  // unique among actions; the row's key is "shop_share_" + id
    int order = 0;
    QString icon;  // "link", "qr", "chat", "news"
    std::function<QString(const ShopShareTarget&)> label;
    std::function<bool(const ShopShareTarget&)> when;
    // context: the page that opened the sheet.
    std::function<QCoro::Task<>(QObject* context, ShopShareTarget target)> run;
};

class ShopShareSheet {
public:
    explicit ShopShareSheet(QList<ShopShareAction> builtins = {}) : m_builtins(std::move(builtins)) {}

    // Replaces an action of the same id; the later one is offered from the next opening on.
    void registerAction(ShopShareAction action);
    // The built-in actions and the registered ones, by order, those offered for the target.
    QList<ShopShareAction> actionsFor(const ShopShareTarget& target) const;
    bool available(const ShopShareTarget& target) const { return !actionsFor(target).isEmpty(); }

private:
    QList<ShopShareAction> m_builtins;
    QList<ShopShareAction> m_extra;
};

// Links and QR cards: only for a public target, on a public web base.
bool shopShareLinkOk(const ShopShareTarget& target, const QString& setting = ShopStoreLink::setting());
// "/shop/product?merchantid=..&productid=.." or "/shop/store?merchantid=..".
QString shopShareRouteOf(const ShopShareTarget& target);
// The card text a share into a chat sends.
QString shopShareCardText(const ShopShareTarget& target, const QString& setting = ShopStoreLink::setting());
// The publishing page's "shop" argument: kind "1" or "2", merchantid, productid ("" for a store).
QVariantMap shopShareNewsArg(const ShopShareTarget& target);
// The card a news article's "shop" block names; none for data that names none.
std::optional<ShopCardRef> shopBlockRef(const QMap<QString, QString>& data);

// Opens the product ("/shop/product" with merchantid, productid and a set
// locationid as parameters) or the store ("/shop/store" with an argument map).
void shopOpenCard(const ShopCardMsgData& card);
void shopOpenLink(const ShopLink& link);

struct ShopShareChatDeps {
    std::function<bool()> signedIn;
    // The login page that continues to a route text.
    std::function<void(QString then)> login;
    std::function<QCoro::Task<std::optional<Conversation>>()> pick;
    // True only when the message left as sent.
    std::function<QCoro::Task<bool>(Conversation target, QString text)> send;
    std::function<void(QString text, bool failed)> toast;
};
QCoro::Task<> shopShareToChat(ShopShareChatDeps deps, ShopShareTarget target);

struct ShopShareNewsDeps {
    std::function<bool()> signedIn;
    std::function<void(QString then)> login;
    // Pushes the news publishing page with its "shop" argument; completes when it closes.
    std::function<QCoro::Task<>(QVariantMap shop)> publish;
};
QCoro::Task<> shopShareToNews(ShopShareNewsDeps deps, ShopShareTarget target);

}  // namespace zk
