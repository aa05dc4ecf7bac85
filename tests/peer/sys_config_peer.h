// The server configuration of the test server ("/api/v1/admin/sys/config/list",
// "/get", "/history", "/save" and "/rollback"). Items keep their values with
// the real secrets; a read puts a fresh keep marker ("«keep:N»") in place of
// each stored secret and remembers where it put it. A write must carry the
// item's current version ("sysadmin.config_stale" otherwise); a marker at
// another path than it was issued for, or one never issued, is refused
// ("sysadmin.config_marker"); a marker sent back keeps the stored secret, an
// empty text clears it and any other text replaces it. A json item only takes
// a value that parses (or blank text). Read-only items are refused
// ("sysadmin.config_readonly"), one item always answers
// "sysadmin.config_suspect". Every write records a history entry with the
// leaves it touched; a rollback restores the value an entry recorded. Writes
// answer behind an AuthPeer plan (the authenticator code AuthPeer::kDemoCode)
// when one is given. Only system administrators (kSysRole, or the super administrator) are answered
// ("system.permission_denied" otherwise).
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;

class SysConfigPeer {
public:
    // The system administrators' role.
    static constexpr int kSysRole = 2;  // the system administrator; the super administrator (1) too
    // The colleague whose saves the dev page and otherAdminSaves make.
    static constexpr qint64 kOtherAdmin = 100000000000000041;
    static constexpr const char* kSuspectItem = "FraudRules";

    struct Item {
        QString name;
        QString sort;
        QString remarks;
        QString format;
        bool sealed = false;
        bool readonly = false;
        int state = 1;
        // The value with its real secrets; the pointers of its secret leaves
        // (the empty pointer: the whole value of a secret item).
        QString value;
        QStringList secretPaths;
        qint64 version = 1;
    };
    struct Entry {
        QString id;
        int action = 1;  // 1 a save, 2 a rollback
        QStringList paths;
        qint64 operatorSn = 0;
        qint64 created = 0;
        // What the item held after this change.
        QString value;
        QStringList secretPaths;
    };

    // staff: who may call; auth: the plans of the writes (none: plain). Both outlive this.
    SysConfigPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs);

    // About twenty items in five categories, each with one history entry.
    void seed();
    void addItem(Item item);
    Item* item(const QString& name);
    QList<Item> items;
    QHash<QString, QList<Entry>> history;  // newest first
    // Every request body by path.
    QHash<QString, QList<Json>> bodies;
    int writes = 0;

    // A save by the colleague: value (none: the stored one) saved with its
    // secrets kept where their paths still hold strings; the version moves.
    bool otherAdminSaves(const QString& name, const std::optional<QString>& value = std::nullopt);

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api);

private:
    Json listItem(const Item& item) const;
    Json detail(Item& item);
    SealedReply save(const Json& body, qint64 operatorSn);
    SealedReply rollback(const Json& body, qint64 operatorSn);
    SealedReply stepped(const QString& path, const Json& body, const QString& sn, const std::function<SealedReply()>& apply);
    void record(Item& item, int action, const QString& before, qint64 operatorSn);

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    std::function<qint64()> m_now;
    // Markers issued per item: token -> the pointer it stood at.
    QHash<QString, QHash<QString, QString>> m_markers;
    int m_nextMarker = 1;
    int m_nextEntry = 500;
};

// "/dev/sysconfig": saves an item as a second administrator, so the app's
// next save of it meets a newer version ("?name=NAME", and "value=TEXT" to
// store a new value).
void installSysConfigDevPage(TestPeer& peer, SysConfigPeer& config);

}  // namespace zk::peer
