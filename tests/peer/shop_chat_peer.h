// The buyer's chats with stores on the demo marketplace. The demo store (the
// first of the seed) answers through its contact, an account the peer plays:
// "/shop/contact" names it, and once a buyer writes to it the contact answers
// in the chat (a receipt, then a scripted line). "/shop/chat/list" lists the
// stores the buyer asked for or wrote to, newest first, with their state (a
// paused store is closed, a removed one unavailable); "/shop/chat/remove"
// takes a store off that list. Scripts: the list answered degraded, a refused
// removal, the shop switched off (ShopPeer's as well).
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace zk::peer {

class ImPeer;
struct ImPeerFrame;
class ShopPeer;

class ShopChatPeer : public QObject {
    Q_OBJECT
public:
    // The demo store's contact: its sn and the name the server gives it.
    static constexpr const char* kContactSn = "880001";
    static constexpr const char* kContactName = "Demo store service";

    explicit ShopChatPeer(ShopPeer* shop) : m_shop(shop) {}

    void install(TestPeer& api);
    // The contact answers the buyers' chats over im (once; im must outlive this).
    void answerIn(ImPeer& im);

    // The contact's sn of a store, "" for a store without one.
    QString contactOf(const QString& merchantid) const;
    // What the contact writes back to a chat.
    static QString answerText();

    // Scripts.
    int degradedLists = 0;      // the next n lists answer only the first store, marked degraded
    int refuseRemoves = 0;      // the next n removals fail with "shop.busy"
    bool featureOff = false;    // also when the marketplace's featureOff is set
    QHash<QString, QString> contacts;  // more stores with a contact: merchantid -> sn
    // Seals the contact's line (contact sn, buyer sn, text); unset or empty: a plain body.
    std::function<QByteArray(const QString&, const QString&, const QString&)> seal;

    // The stores of an account's list, newest first (merchantid, last activity).
    struct Chat {
        QString merchantid;
        qint64 lastMs = 0;
    };
    QList<Chat> chatsOf(const QString& sn) const { return m_chats.value(sn); }
    // Puts a store at the top of an account's list.
    void touch(const QString& sn, const QString& merchantid);

    // What was asked.
    int lists = 0;
    int removes = 0;
    int contactsAsked = 0;

private:
    SealedReply contact(const SealedCall& call);
    SealedReply list(const SealedCall& call);
    SealedReply remove(const SealedCall& call);
    void onChat(ImPeer& im, const ImPeerFrame& frame);

    ShopPeer* m_shop;
    QHash<QString, QList<Chat>> m_chats;  // by account
    qint64 m_nextMs = 0;
    bool m_answering = false;
};

}  // namespace zk::peer
