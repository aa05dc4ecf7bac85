// The fixed table of media-cache partitions (name, scope, form, caps, age) and
// the checks every media store and index operation runs before touching
// anything; plus MediaRow, one row of the media cache index.
#pragma once

#include "core/json.h"
#include "platform/db/media_cache_index.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace zk {

// A caller used a partition or the store in a way that is not allowed.
class MediaStateError : public std::logic_error {
public:
    explicit MediaStateError(const QString& message) : std::logic_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A bad argument (scope mismatch, empty key, bad keep set).
class MediaArgumentError : public std::invalid_argument {
public:
    explicit MediaArgumentError(const QString& message)
        : std::invalid_argument(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

enum class MediaScope { account, device };
enum class MediaForm { sealed, plain };

inline constexpr qint64 kMediaMaxCap = 107374182400LL;  // 100 GiB

struct MediaPartition {
    QString name;
    MediaScope scope = MediaScope::device;
    MediaForm form = MediaForm::plain;
    qint64 defaultCap = 0;
    qint64 minCap = 0;
    QList<qint64> capSteps;
    std::optional<std::chrono::seconds> maxAge;

    bool operator==(const MediaPartition&) const = default;
    // The first inconsistency of the settings, or none.
    std::optional<QString> problem() const;
    // Throws MediaStateError unless consistent and equal to the registered one.
    void check() const;
    qint64 capOf(std::optional<qint64> chosen) const;
    QString capKey() const { return QStringLiteral("media.") + name + QStringLiteral(".cap_bytes"); }
    QString toString() const { return QStringLiteral("MediaPartition(") + name + QLatin1Char(')'); }
};

size_t qHash(const MediaPartition& p, size_t seed = 0);

struct MediaPartitions {
    static const QList<MediaPartition>& all();
    static std::optional<MediaPartition> byName(const QString& name);
    static const MediaPartition& im();
};

MediaPartition mediaPartitionOf(const QString& name);
void mediaCheckScope(const MediaPartition& partition, const QString& sn);
void mediaCheckScopeOf(const QString& name, const QString& sn);
void mediaCheckKeep(const QStringList& keep);

// The partition table's checks for the media cache index.
class MediaPartitionValidator : public MediaIndexValidator {
public:
    void checkScopeOf(const QString& ns, const QString& sn) const override { mediaCheckScopeOf(ns, sn); }
    void checkPartition(const QString& ns) const override { mediaPartitionOf(ns); }
    void checkKeep(const QStringList& keep) const override { mediaCheckKeep(keep); }
};

struct MediaRow {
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

    bool operator==(const MediaRow&) const = default;
    // Throws MediaArgumentError on a value of the wrong type.
    static MediaRow fromRow(const Json& map);
    Json toRow() const;
    static MediaRow fromIndexRow(const MediaIndexRow& r);
    MediaIndexRow toIndexRow() const;
    // Names the partition and the numbers only, never account, key or group.
    QString toString() const;
};

size_t qHash(const MediaRow& r, size_t seed = 0);

}  // namespace zk
