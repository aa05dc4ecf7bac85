// The wallet back end's chain catalogue on the test server
// ("/api/v1/admin/walletnode/..."): mainnet and testnet networks with their
// nodes and tokens, the node providers and their API keys, the testnet switch
// and a trash. Only system administrators are answered.
//
// Every write but a re-probe must carry the current revision ("rev"; else
// "walletnode.stale") and answers the new one with the catalogue's warnings.
// Keys are stored and never returned: a provider shows only "has_key",
// "key_invalid" and "key_time". A node whose URL is plain http on mainnet, or
// whose host is local or private, is refused ("walletnode.url_denied") as a
// server must, by the client's own rule (sysChainUrlError). A record whose network (or a
// child network whose parent) is in the trash cannot be restored
// ("walletnode.parent_deleted"). A re-probe clears the offline mark of its
// network kReprobeMs later on the peer's clock. Writes answer behind an
// AuthPeer plan (the authenticator code) when one is given.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;

class ChainCatalogPeer {
public:
    static constexpr qint64 kReprobeMs = 3000;

    // staff: who may call; auth: the plans of the writes (none: plain). Both outlive this.
    ChainCatalogPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs);

    // Both nets: an EVM parent with a child, Bitcoin, Solana and TRON; providers with
    // and without keys (one marked invalid) and a public one; primary and backup nodes
    // (mainnet Bitcoin without a backup); tokens with icons; a trash; an offline mark.
    void seed();

    // The catalogue as the list reply shows it; deleted: the trash included.
    Json list(bool deleted) const;
    qint64 rev = 1;
    int testnetState = 1;
    QList<Json> networks;   // reply form, nodes and tokens inside, "deleted" 1 in the trash
    QList<Json> providers;  // reply form without "has_key"
    QHash<QString, QString> keys;  // providerid -> the stored key
    QStringList warnings;
    struct Offline {
        QString net;
        QString netkey;
        int servers = 0;
        qint64 clearAtMs = 0;  // 0: until a re-probe
    };
    QList<Offline> offline;
    // Every request body by path.
    QHash<QString, QList<Json>> bodies;

    // The records by identifier (none when missing).
    Json* network(const QString& id);
    Json* provider(const QString& id);
    // A rename by a second administrator: the revision moves. table: "network" or "provider".
    bool otherAdminRenames(const QString& table, const QString& id, const QString& name);
    // The wallet's networks of a net following the catalogue: a network of the same family (an EVM one
    // by its chain id) drops the tokens the catalogue holds off or in the trash, and gains those it holds on.
    // A token's stored icon key is given to the wallet as an address under iconBase (when set).
    void applyToWallet(const QString& net, Json& networks) const;
    QString iconBase;

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api);

private:
    SealedReply apply(const QString& path, const Json& body);
    SealedReply written(const QString& idField = {}, const QString& id = {});
    Json* child(const QString& list, const QString& idField, const QString& id, Json** owner = nullptr);

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    std::function<qint64()> m_now;
    qint64 m_nextId = 100;
};

// "/dev/syschain": a second administrator renames a network or a provider
// ("?table=network&id=ID&name=NAME"), so an editor the app has open meets a newer copy.
void installSysChainDevPage(TestPeer& peer, ChainCatalogPeer& chain);

}  // namespace zk::peer
