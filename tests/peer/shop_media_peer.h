// The shop's pictures on the test server, kept in its own object store: what
// the server took in (a catalogue entry's uploads, moved in on save) is served
// as uploaded; any other key is drawn with QPainter the first time it is asked
// for. Covers are public plain downloads; gallery pictures are private,
// reached only through the expiring presigned GETs that the signing calls hand
// out (the shared catalogue's only for its entry's keys). Scripts make a key's
// next answer pending or its next signed URL refused once.
#pragma once

#include "peer/object_store.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

namespace zk::peer {

class ShopMediaPeer {
public:
    ShopMediaPeer();

    // Serves "/shop/media/sign", "/admin/shop/media/sign" and "/shop/catalog/sign" on api.
    void install(TestPeer& api);
    ObjectStore& store() { return m_store; }

    // A public cover's address (drawn on its first download).
    QString coverUrl(const QString& key);
    // The picture behind a key, as drawn.
    static QByteArray draw(const QString& key, int side = 320);
    // Holds the key's picture: what the store already keeps, else the drawn one.
    void ensure(const QString& key);

    int expiresSec = 900;
    // A re-sign within a pass answers a shorter signature (the client must still use it).
    int resignExpiresSec = 600;
    // The key's next signing answer is "pending" (once).
    void pendingOnce(const QString& key) { m_pending.insert(key); }
    // The key's next signed URL is refused with 403 (once); the next signature works.
    void refuseOnce(const QString& key) { m_refuse.insert(key); }
    // Keys of the products the server no longer has ("merchantid:productid").
    QSet<QString> goneProducts;
    // Pictures the server does not hold as pictures (a text file under a picture's key).
    QSet<QString> textFiles;

    // Who may have drafts signed: the store's staff (the shop wires its staff record in).
    std::function<bool(const QString& merchantid, const QString& sn)> storeStaff;
    // Who may sign through the admin path: the platform's staff; unset, nobody.
    std::function<bool(const QString& sn)> platformStaff;
    // The keys of a shared-catalogue entry that the caller may have signed for that
    // store (the catalogue wires its entries in); unset, every key asked for.
    std::function<QSet<QString>(const QString& merchantid, const QString& catalogid, const QString& sn)> catalogKeys;

    int signCalls() const { return m_signCalls; }
    QStringList signedKeys() const { return m_signed; }

private:
    SealedReply signProducts(const SealedCall& call, bool admin);
    SealedReply signCatalog(const SealedCall& call);
    Json urlOf(const QString& key);

    ObjectStore m_store;
    QSet<QString> m_pending;
    QSet<QString> m_refuse;
    QSet<QString> m_drawnCovers;
    QHash<QString, int> m_asked;
    int m_signCalls = 0;
    QStringList m_signed;
};

// Every storage key ("k" and "th") anywhere in a value: the pictures a
// document names.
void shopMediaKeysIn(const Json& value, QSet<QString>& out);

}  // namespace zk::peer
