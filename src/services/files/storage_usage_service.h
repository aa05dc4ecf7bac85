// What the app keeps on the device, measured and cleared by category for the
// storage page: avatars, chat media, icon and news pictures, temporary files,
// other data and the stored accounts. Areas that own a category of their own
// (chat records, shop pictures, app caches) add it to StorageCategories at
// start-up; only categories present are listed and cleared. wipeCaches is one
// step of the local-data wipe.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace zk {

class AppTempFiles;
class AvatarCache;
class KvBox;
class SqliteLocalDatabase;
class UrlMediaCaches;

// One row of the storage page.
struct StorageCategory {
    QString id;
    QString titleKey;
    QString descKey;
    qint64 bytes = 0;
    int count = 0;  // stored accounts (account row only)
    bool signsOut = false;
    std::optional<QString> confirmKey;
    bool clearable = true;
    bool operator==(const StorageCategory&) const = default;
};

// A category that another area owns: its texts, its size and its clearing.
struct StorageCategorySource {
    QString id;
    QString titleKey;
    QString descKey;
    std::optional<QString> confirmKey;
    std::function<QCoro::Task<qint64>()> measure;
    std::function<QCoro::Task<>(bool resync)> clear;
};

// The categories areas add ("chat", "shopimg", "appcache"), a list start-up
// owns (AppExtensions) and hands to them. A later source of the same id
// replaces the earlier one.
class StorageCategories {
public:
    void add(StorageCategorySource source);
    const std::vector<StorageCategorySource>& sources() const { return m_sources; }
    const StorageCategorySource* find(const QString& id) const;

private:
    std::vector<StorageCategorySource> m_sources;
};

// The bytes a box keeps under the keys that pass keep: the UTF-8 length of
// each key and of its value's text (none adds nothing). An error while
// counting keeps what was counted until then.
qint64 storageBoxBytes(const KvBox& box, const std::function<bool(const QString&)>& keep);

struct StorageUsageDeps {
    // The open local database; null while storage is not open.
    std::function<SqliteLocalDatabase*()> database;
    // The app's temporary files; null: none measured or cleared.
    std::function<AppTempFiles*()> temp;
    // A key-value box by name ("" the default box).
    std::function<KvBox&(const QString&)> boxOf;
    // Signs the user out when signed in; none: nothing to sign out of.
    std::function<QCoro::Task<>()> signOut;
    // The categories other areas add; null: none.
    const StorageCategories* categories = nullptr;
    // The URL caches whose pictures the "appicon" and "news" rows clear; null: none.
    UrlMediaCaches* urlCaches = nullptr;
    // The avatars held in memory, dropped with the "avatar" row; null: none.
    AvatarCache* avatars = nullptr;
};

class StorageUsageService : public QObject {
    Q_OBJECT
public:
    // Every category id in the page's order.
    static const QStringList& order();

    explicit StorageUsageService(StorageUsageDeps deps, QObject* parent = nullptr);

    // The rows of the categories present, in the page's order. Database and
    // file errors come through; a partition or box that cannot be measured counts 0.
    QCoro::Task<QList<StorageCategory>> scan();
    // Clears one category; errors come through. Unknown ids and "other" do nothing.
    QCoro::Task<> clear(QString id, bool resync = true);
    // Clears every category but "account" and "other"; a failing one is logged and skipped.
    QCoro::Task<> wipeCaches();
    // wipeCaches, then the stored accounts, then sign-out.
    QCoro::Task<> clearAll();

    static QString formatBytes(qint64 bytes);

private:
    SqliteLocalDatabase& db() const;
    const StorageCategorySource* categoryOf(const QString& id) const;
    qint64 boxBytes(const QString& box, const std::function<bool(const QString&)>& keep) const;
    QCoro::Task<qint64> partitionBytes(QStringList names) const;
    QCoro::Task<> clearCategory(QString id, bool resync);

    StorageUsageDeps m_deps;
};

}  // namespace zk
