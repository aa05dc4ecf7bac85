// The account's external pending document ("ext_pending/<sn>.json"): pending
// payment records, tombstones of cleared ones, settled hashes and alerts, with
// the reading rules that report damage instead of repairing it silently.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zk {

inline constexpr qint64 kExtDayMs = 86400000;
inline constexpr int kExtMaxTombs = 20;
inline constexpr int kExtMaxSettled = 50;
inline constexpr int kExtMaxAlerts = 20;

enum class ExtPendingState { created, requested, unknown, submitted, mismatch };
QString extStateName(ExtPendingState s);  // "created"
std::optional<ExtPendingState> extStateOf(const QString& name);

// A record that does not read: "ext_pending.<key>" or "ext_tombstones".
class ExtRecordFormatError : public std::runtime_error {
public:
    explicit ExtRecordFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return toQString(what()); }
};

// A damaged section: "ext_pending" or "ext_tombstones", with the bad record
// keys or list positions (empty: the section as a whole).
class ExtStoreCorrupt : public std::logic_error {
public:
    ExtStoreCorrupt(QString section, QStringList bad)
        : std::logic_error(("wallet " + section + " corrupt").toStdString()),
          m_section(std::move(section)),
          m_bad(std::move(bad)) {}
    const QString& section() const { return m_section; }
    const QStringList& bad() const { return m_bad; }

private:
    QString m_section;
    QStringList m_bad;
};

struct ExtPendingTx {
    QString key;
    QString net;
    QString network;
    qint64 chainId = 0;
    QString from;  // EIP-55
    qint64 kind = 0;
    QString to;
    QString contract;
    QString amount;  // minor units, digits
    QString symbol;
    qint64 decimals = 0;
    QString txTo;
    QString value;
    QString data;
    qint64 nonce = 0;
    QString via;  // "wc:<topic>:<request id>"
    ExtPendingState state = ExtPendingState::created;
    QString txid;  // "" or "0x" + 64 lower-case hex
    qint64 sentAt = 0;
    qint64 seenAt = 0;
    qint64 hashAt = 0;
    QString source;  // "chat", "news", "wallet"
    QString peer;
    QString reqid;
    bool looked = false;

    static QString keyOf(const QString& net, const QString& network, const QString& from);
    Json toJson() const;
    // Throws ExtRecordFormatError naming the first failing key.
    static ExtPendingTx fromJson(const Json& map);
    bool sameAs(const ExtPendingTx& other) const { return toJson().dump() == other.toJson().dump(); }
};

struct ExtTombstone {
    QString to;
    QString contract;
    QString amount;
    QString symbol;
    QString network;
    qint64 clearedAt = 0;
    std::optional<ExtPendingTx> cleared;
    bool revived = false;
    qint64 seq = 0;  // the document's position; not part of the tombstone itself

    static ExtTombstone of(const ExtPendingTx& record, qint64 now);
    ExtTombstone revivedCopy() const {
        ExtTombstone t = *this;
        t.revived = true;
        return t;
    }
    Json toJson() const;
    // Throws ExtRecordFormatError("ext_tombstones") (or a record's own error for "cleared").
    static ExtTombstone fromJson(const Json& map);
};

struct ExtSettled {
    QString key;
    QString txid;
    qint64 at = 0;
};

struct ExtAlert {
    QString key;
    QString network;
    QString txid;
    qint64 at = 0;
    qint64 seq = 0;
    // The txid when shorter than 13 characters, else 8 + "…" + 4.
    QString shortTxid() const;
};

// The document in memory while one locked operation runs.
class ExtPendingDoc {
public:
    static ExtPendingDoc parse(const std::optional<QString>& text);
    bool broken() const { return m_broken; }
    const Json& object() const { return m_doc; }

    // The "pending" object in stored order; ExtStoreCorrupt when broken or not an object.
    QList<QPair<QString, Json>> pendingRaw() const;
    // Every record; ExtStoreCorrupt naming the unreadable keys.
    QList<ExtPendingTx> pending() const;
    void setPending(const QList<QPair<QString, Json>>& map);
    // Tombstone objects sorted by "seq"; ExtStoreCorrupt on damage.
    QList<Json> tombsRaw() const;
    void setTombs(const QList<Json>& list);
    QList<ExtSettled> settledRaw() const;
    void addSettled(const QString& key, const QString& txid, qint64 at);
    QList<ExtAlert> alertsRaw() const;
    void setAlerts(const QList<ExtAlert>& list);
    void addAlert(const QString& key, const QString& network, const QString& txid, qint64 at);
    bool has(const char* key) const { return m_doc.contains(key); }
    void erase(const char* key) { m_doc.erase(key); }
    // The text to write, or none to delete the file.
    std::optional<QString> encode() const;

    // One pending entry: the record when it reads and its "key" is the map key, else none.
    static std::optional<ExtPendingTx> parseEntry(const QString& key, const Json& value);
    // Appends with seq = highest + 1, keeps the newest 20.
    static QList<Json> tombAppend(QList<Json> list, const ExtTombstone& tomb);

private:
    Json m_doc = Json::object();
    bool m_broken = false;
};

bool extIsEip55(const QString& text);

}  // namespace zk
