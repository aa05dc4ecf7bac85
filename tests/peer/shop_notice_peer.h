// The buyer's shop notices on the demo marketplace, below "/api/v1/shop/notice/":
// "digest" (per category the unread count, cut at 99 with "more", and the
// latest notice), "list" (newest first by id, "before" a cursor id, at most
// "limit" of 30), "get" ("shop.notice_gone" for a notice that is not there),
// "read" (by "ids", else the whole "cat"), "delete" and "prefs" (read, or "set"
// the muted list; "promo" and "bcast" may be muted). Every account finds its
// notices seeded at its first call: orders, shipping, more than a page of
// promotions (one with a 20-digit id) and broadcasts that offer "unsub" and
// "tr"; each of its orders (ShopOrderPeer's) brings an order notice that lands
// on it. A guest is refused.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zk::peer {

class DataPeer;
class ShopPeer;

class ShopNoticePeer {
public:
    static constexpr int kPageMax = 30;
    static constexpr int kCountCap = 99;
    // The id of the seeded promotion with 20 digits, and of the translatable broadcast.
    static constexpr const char* kLongId = "18000000000000000001";
    static constexpr const char* kBcastId = "7001";
    static constexpr const char* kBcastSrc = "9001";

    struct Notice {
        QString noticeid, cat, key, title, body;
        qint64 atMs = 0;
        bool unread = true;
        Json land = Json::object();
        QString unsub;
        bool tr = false;
        QString srcid;
        Json toJson() const;
    };
    struct Account {
        QList<Notice> notices;  // any order; lists sort newest first
        QStringList mute;
        QSet<QString> orderNoticed;  // orders that brought their notice
    };

    explicit ShopNoticePeer(ShopPeer* shop) : m_shop(shop) {}

    void install(TestPeer& api);

    // An account's notices, seeded on first use.
    Account& account(const QString& sn);
    // Adds a notice to the account; its id when none is given is the next one.
    Notice& add(const QString& sn, Notice notice);
    // The translatable broadcast's title ("t") and body ("b") in each language.
    void putTranslations(DataPeer& data) const;
    // The lines the demo seed prints.
    QStringList seedLines() const;

    // Scripts.
    QStringList mutableCats{QStringLiteral("promo"), QStringLiteral("bcast")};
    QSet<QString> gone;          // ids "get" answers gone (also removed from lists)
    int extraUnread = 0;         // added to every category's unread count (before the cap)
    bool failList = false;       // "list" answers "shop.busy"
    bool failDelete = false;     // "delete" answers "shop.busy"
    bool failPrefsSet = false;   // a "set" of "prefs" answers "shop.busy"
    bool failPrefsRead = false;  // reading "prefs" answers "shop.busy"
    bool featureOff = false;
    int holdDigestMs = 0;  // "digest" answers after this long

    // What was asked.
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<Json> bodies;  // every body in order, "path" added

private:
    SealedReply answer(const QString& path, const SealedCall& call);
    void syncOrders(const QString& sn, Account& a);
    QList<Notice> listed(const Account& a, const QString& cat) const;

    ShopPeer* m_shop;
    QHash<QString, Account> m_accounts;
    QHash<QString, int> m_posts;
    qint64 m_nextId = 8000;  // above the seeded ids, so what arrives later lists first
};

}  // namespace zk::peer
