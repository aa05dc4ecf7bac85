// The user's address book ("/api/v1/user/address/list", "get", "save",
// "delete", "default", "sort"), one book per account, and the region tree
// "shop_region" with its six country roots. Every account finds one default
// address in its book the first time it asks. A save is checked as the server
// would: a field it cannot take answers "address.bad_field" naming the field.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zk::peer {

class DataPeer;

class AddressPeer {
public:
    static constexpr int kMax = 20;

    // The tree "shop_region" as the dictionary endpoint answers it.
    static Json regionTree();

    // Scripts.
    QString rejectField;  // not empty: the next save names this field as bad
    int max = kMax;
    bool seedDefault = true;  // a new account's book starts with one address

    // Every call's path and body, with the calling account.
    struct Call {
        QString path;
        Json body;
        QString sn;
    };
    QList<Call> calls;

    // The reply to one call of path ("/user/address/list" and so on).
    SealedReply answer(const QString& path, const SealedCall& call);
    void install(TestPeer& api);
    // The region tree and the demo's places on the data peer.
    void installDemo(DataPeer& data);
    // An account's addresses, in the book's order.
    QList<Json>& bookOf(const QString& sn);

private:
    SealedReply list(const SealedCall& call);
    SealedReply get(const SealedCall& call);
    SealedReply save(const SealedCall& call);
    SealedReply remove(const SealedCall& call);
    SealedReply setDefault(const SealedCall& call);
    SealedReply sort(const SealedCall& call);
    // The field a save cannot take, "" when it can.
    QString badFieldOf(const Json& body) const;

    QHash<QString, QList<Json>> m_books;
    qint64 m_nextId = 5000;
};

}  // namespace zk::peer
