// Operations on the media_cache table: the catalogue of the media file store's
// files. Every operation first validates its partition (and, for most, the
// account against the partition's scope) through a MediaIndexValidator, so a
// wrong partition fails before any statement runs.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class SqliteLocalDatabase;

// One row of media_cache (all twelve columns).
struct MediaIndexRow {
    QString ns;
    QString sn;
    QString key;
    QString grp;
    QString item;
    qint64 kind = 0;
    bool thumb = false;
    qint64 size = 0;
    qint64 state = 0;  // 0 stored, 1 gone mark
    qint64 origin = 0;
    qint64 createdAt = 0;
    qint64 lastAccess = 0;
    bool operator==(const MediaIndexRow&) const = default;
};

// Where mediaLru continues: the last row the caller looked at.
struct MediaLruCursor {
    QString key;
    qint64 lastAccess = 0;
    QString sn;
};

struct MediaUsage {
    qint64 bytes = 0;       // sum of size
    qint64 indexBytes = 0;  // UTF-8 bytes of ns, sn, key, grp, item plus 48, per row
    qint64 rows = 0;
    bool operator==(const MediaUsage&) const = default;
};

struct MediaDeletedPair {
    QString sn;
    QString key;
    bool operator==(const MediaDeletedPair&) const = default;
};

// The partition registry's checks; each throws its own error.
class MediaIndexValidator {
public:
    virtual ~MediaIndexValidator() = default;
    // The partition is registered and sn fits its scope.
    virtual void checkScopeOf(const QString& ns, const QString& sn) const = 0;
    // The partition is registered.
    virtual void checkPartition(const QString& ns) const = 0;
    // keep is not empty and holds every registered partition.
    virtual void checkKeep(const QStringList& keep) const = 0;
};

class MediaCacheIndex {
public:
    static constexpr int kBatch = 400;

    // Without a validator every validated operation fails (std::logic_error).
    MediaCacheIndex(SqliteLocalDatabase& db, std::shared_ptr<const MediaIndexValidator> validator);

    void setValidator(std::shared_ptr<const MediaIndexValidator> validator);

    // Writes the whole row (insert or replace); an empty key is ignored.
    void mediaPut(const MediaIndexRow& row);
    std::optional<MediaIndexRow> mediaGet(const QString& ns, const QString& sn, const QString& key);
    void mediaTouch(const QString& ns, const QString& sn, const QString& key, qint64 timeMs);
    // item old -> new; 0 when any text is empty or the old item does not match.
    int mediaSetItem(const QString& ns, const QString& sn, const QString& key, const QString& oldItem,
                     const QString& newItem);
    // Sets item where it is still ""; gives the rows changed.
    int mediaFillItem(const QString& ns, const QString& sn, const QString& key, const QString& item);
    QSet<QString> mediaKeys(const QString& ns, const QString& sn, std::optional<int> state = std::nullopt);
    // Stored rows (state 0) by last_access, sn, key ascending, after the cursor.
    QList<MediaIndexRow> mediaLru(const QString& ns, int pageSize,
                                  const std::optional<MediaLruCursor>& cursor = std::nullopt);
    qint64 mediaTotalSize(const QString& ns);
    MediaUsage mediaUsage(const QString& ns);

    // Deletions that return what they removed run in one transaction each.
    QStringList mediaDeleteKeys(const QString& ns, const QString& sn, const QStringList& keys);
    QStringList mediaDeleteItem(const QString& ns, const QString& sn, const QString& grp, const QString& item);
    QStringList mediaDeleteGroup(const QString& ns, const QString& sn, const QString& grp,
                                 const std::function<bool(const QString& item)>& filter = {});
    // Deletes each row only while its last_access is still the listed one.
    QList<MediaDeletedPair> mediaDeleteEntries(const QString& ns, const QList<MediaIndexRow>& rows);

    void mediaDeleteScope(const QString& ns, const QString& sn);
    void mediaClearPartition(const QString& ns);
    // An empty sn does nothing (it would match every device-scoped row).
    void mediaDeleteAccount(const QString& sn);
    void mediaClearAll();
    // Deletes gone marks of ns created before the time; gives their number.
    int mediaDropExpiredMarks(const QString& ns, qint64 beforeMs);
    // Deletes rows whose ns is not in keep; gives their number.
    int mediaDropUnregistered(const QStringList& keep);

private:
    const MediaIndexValidator& validator() const;

    SqliteLocalDatabase& m_db;
    std::shared_ptr<const MediaIndexValidator> m_validator;
};

}  // namespace zk
