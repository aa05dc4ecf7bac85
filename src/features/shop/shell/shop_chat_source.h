// The rows of the messages tab's store chats: the server's list merged with
// the IM engine's direct conversations, and the chat with a store's contact
// opened from a product or store page.
//
// The source remembers the last full (not degraded) answer, so a degraded
// answer shows the remembered stores instead. What it remembers belongs to
// the account that was signed in when it was answered: once another account
// is signed in it is forgotten, and an answer that arrives after the account
// changed is dropped, so one account never sees another's store chats.
#pragma once

#include "models/chat/im/conversation.h"
#include "models/shop/common/shop_chat.h"
#include "repositories/shop/common/shop_chat_api.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// The cancel token of one load of the messages tab.
class ShopMsgCancel {
public:
    bool cancelled() const { return m_cancelled; }
    void cancel() { m_cancelled = true; }

private:
    bool m_cancelled = false;
};
using ShopMsgCancelPtr = std::shared_ptr<ShopMsgCancel>;

struct ShopChatSourceDeps {
    ShopChatApi* api = nullptr;  // required
    // The present IM conversations (none: no conversations).
    std::function<QList<Conversation>()> convs;
    // Whether the IM unit is on (none: on).
    std::function<bool()> imOn;
    // The signed-in account's sn, "" for none (none: one account throughout).
    std::function<QString()> account;
};

class ShopChatSource {
public:
    explicit ShopChatSource(ShopChatSourceDeps deps);

    // The merged, newest-first rows; empty without asking when the IM unit is off.
    // Server failures throw (ShopNoticeFailure, ShopFeatureOffError).
    QCoro::Task<QList<ShopChatEntry>> chats(ShopMsgCancelPtr cancel = {});
    // Removes the store on the server (a failure throws and keeps what is remembered), then here.
    QCoro::Task<> remove(QString merchantid);
    // The given rows merged again with the present conversations, without asking the server.
    QList<ShopChatEntry> mergeAll(const QList<ShopChatEntry>& entries) const;

    // What is remembered (for tests and the degraded answer).
    const std::optional<QList<ShopChatEntry>>& last() const { return m_last; }

private:
    QString accountNow() const;
    // Drops what was remembered for another account.
    void followAccount();

    ShopChatSourceDeps m_deps;
    std::optional<QList<ShopChatEntry>> m_last;
    QString m_lastAccount;
};

struct ShopContactDeps {
    ShopChatApi* api = nullptr;  // required
    // Opens the direct chat with peer under name.
    std::function<void(QString peer, QString name)> openChat;
    // The signed-in user's sn, "" for none.
    std::function<QString()> selfSn;
    // Shows a translated text: in the warning style when warn, else as a prompt.
    std::function<void(QString text, bool warn)> toast;
    // Whether the IM unit is on (none: on).
    std::function<bool()> imOn;
};

// The contact button of the product and store pages.
class ShopContact {
public:
    explicit ShopContact(ShopContactDeps deps) : m_deps(std::move(deps)) {}

    // Only personal and group stores (kinds 1 and 2) take chats, and only while the IM unit is on.
    bool contactable(int storeKind) const;
    // True when a chat was opened; a second call while one asks the server answers false at once.
    QCoro::Task<bool> open(QString merchantid, QString name);

    bool busy() const { return m_busy; }

private:
    ShopContactDeps m_deps;
    bool m_busy = false;
};

}  // namespace zk
