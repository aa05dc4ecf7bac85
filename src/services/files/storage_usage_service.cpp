/*
 * Measures and clears the app's stored data one category at a time. scan walks order(), takes each
 * id from the built-in table or from the registered categories, and adds up media partitions,
 * database prefixes, key-value boxes and temporary files. clearCategory holds the clearing rules;
 * clear and wipeCaches go through it, and clearAll builds on wipeCaches. The service can be
 * destroyed while a task is suspended, so scan, wipeCaches and clearAll hold a QPointer to it and
 * stop once it is gone.
 */
#include "services/files/storage_usage_service.h"

#include "core/json.h"
#include "core/caught.h"
#include "core/cache/byte_lru.h"
#include "core/kv_box.h"
#include "core/media_cache/media_cache.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/files/app_temp_files.h"
#include "services/files/avatar_cache.h"
#include "services/files/media_cache_disks.h"
#include "services/files/url_media_cache.h"

#include <QDebug>
#include <QPointer>

#include <stdexcept>

namespace zk {

namespace storage_usage_detail {

const QString kImPrefix = QStringLiteral("im:");
const QString kAvatarPrefix = QStringLiteral("avatar:");

// Texts are named by key. A null confirmKey leaves the row's confirmKey unset, which scan relies
// on when it copies the entry.
struct Builtin {
    const char* id;
    const char* titleKey;
    const char* descKey;
    const char* confirmKey;
};

// The rows this service measures itself; the others come from StorageCategories.
constexpr Builtin kBuiltins[] = {
    {"media", "storage_media", "storage_media_desc", "storage_media_confirm"},
    {"avatar", "storage_avatar", "storage_avatar_desc", nullptr},
    {"appicon", "storage_appicon", "storage_appicon_desc", nullptr},
    {"news", "storage_news", "storage_news_desc", nullptr},
    {"temp", "storage_temp", "storage_temp_desc", nullptr},
    {"other", "storage_other", "storage_other_desc", nullptr},
    {"account", "storage_account", "storage_account_desc", nullptr},
};

// These two lists name the partitions behind iconCaches and newsCaches. Keep each pair in step,
// otherwise a row would measure bytes that its clearing does not reach, or the reverse.
const QStringList kIconPartitions = {"app_icon", "wallet_icon", "bank_logo", "shop_icon"};
const QStringList kNewsPartitions = {"news", "news_full", "ugc", "ugc_full"};

// The media partitions a built-in row measures.
QStringList partitionsOf(const QString& id) {
    if (id == "media") return {QStringLiteral("im")};
    if (id == "avatar") return {QStringLiteral("avatar")};
    if (id == "appicon") return kIconPartitions;
    if (id == "news") return kNewsPartitions;
    // An empty list tells scan that the row is not measured by partition, and it goes on to the
    // id-specific branches.
    return {};
}

const Builtin* builtinOf(const QString& id) {
    for (const Builtin& b : kBuiltins)
        if (id == QLatin1String(b.id)) return &b;
    return nullptr;
}

// Asking the set for a cache creates it if it is not there yet, so clearing also reaches the disk
// partition of a cache that nobody has used since start-up.
QList<UrlMediaCache*> iconCaches(UrlMediaCaches* set) {
    if (!set) return {};
    return {&set->appIcons(), &set->walletIcons(), &set->bankLogos(), &set->shopIcons()};
}

QList<UrlMediaCache*> newsCaches(UrlMediaCaches* set) {
    if (!set) return {};
    return {&set->newsThumbs(), &set->newsFull(), &set->ugcThumbs(), &set->ugcFull()};
}

// An exception_ptr can only be inspected by rethrowing it. It must not be null, so wipeCaches
// calls this only after checking that there is an error.
QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

}  // namespace storage_usage_detail

void StorageCategories::add(StorageCategorySource source) {
    for (StorageCategorySource& s : m_sources) {
        if (s.id == source.id) {
            // Replacing in place keeps the position of the entry and leaves one source per id.
            s = std::move(source);
            return;
        }
    }
    m_sources.push_back(std::move(source));
}

// The pointer leads into the vector, so a later add can overwrite the entry or move it. Callers
// copy what they need before they suspend.
const StorageCategorySource* StorageCategories::find(const QString& id) const {
    for (const StorageCategorySource& s : m_sources)
        if (s.id == id) return &s;
    return nullptr;
}

const QStringList& StorageUsageService::order() {
    static const QStringList kOrder = {"chat",    "media",    "avatar", "appicon", "news",
                                       "shopimg", "appcache", "temp",   "other",   "account"};
    return kOrder;
}

StorageUsageService::StorageUsageService(StorageUsageDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {
    if (!m_deps.boxOf) m_deps.boxOf = [](const QString& name) -> KvBox& { return KvBox::open(name); };
}

SqliteLocalDatabase& StorageUsageService::db() const {
    SqliteLocalDatabase* db = m_deps.database ? m_deps.database() : nullptr;
    if (!db) throw std::runtime_error("local storage is not open");
    // Callers get a reference that is valid now; closed storage ends them with an exception
    // instead of a null check in each.
    return *db;
}

const StorageCategorySource* StorageUsageService::categoryOf(const QString& id) const {
    return m_deps.categories ? m_deps.categories->find(id) : nullptr;
}

qint64 storageBoxBytes(const KvBox& box, const std::function<bool(const QString&)>& keep) {
    // Declared outside the try so that a failure halfway still returns the sum so far. A string
    // counts without quotes, other values as their JSON text: key "lang" with the string "de" adds
    // 4 + 2 = 6, with true it adds 4 + 4 = 8.
    qint64 total = 0;
    try {
        const QStringList keys = box.keys();
        for (const QString& key : keys) {
            if (keep && !keep(key)) continue;
            const std::optional<Json> value = box.get(key);
            if (!value || value->is_null()) continue;
            total += utf8Len(key);
            total += value->is_string() ? utf8Len(toQString(value->get<std::string>()))
                                        : utf8Len(toQString(value->dump()));
        }
    } catch (...) {
        // What was counted stays.
    }
    return total;
}

qint64 StorageUsageService::boxBytes(const QString& box, const std::function<bool(const QString&)>& keep) const {
    try {
        return storageBoxBytes(m_deps.boxOf(box), keep);
    } catch (...) {
        return 0;  // a box that cannot be opened counts 0
    }
}

QCoro::Task<qint64> StorageUsageService::partitionBytes(QStringList names) const {
    qint64 total = 0;
    for (const QString& name : std::as_const(names)) {
        // The try sits inside the loop, so a partition that fails adds nothing while the others
        // are still counted.
        try {
            std::shared_ptr<MediaCache> cache = mediaCacheOfPartition(name);
            const MediaCacheUsage usage = co_await cache->usage();
            total += usage.bytes + usage.indexBytes;
        } catch (...) {
            qWarning().noquote() << "storage: 统计媒体分区失败 " + currentErrorTypeName();
        }
    }
    co_return total;
}

QCoro::Task<QList<StorageCategory>> StorageUsageService::scan() {
    using namespace storage_usage_detail;
    QPointer<StorageUsageService> guard = this;
    // All database reads happen before the first co_await. Later rows use the copied numbers, so
    // the reference is not needed after a suspension, when storage might have been closed.
    SqliteLocalDatabase& database = db();
    const QMap<QString, qint64> byPrefix = database.bytesByPrefix({kImPrefix, kAvatarPrefix});
    const qint64 accountBytes = database.userSafeBytes();
    const int accounts = int(database.listUserSafe().size());
    qint64 tempBytes = 0;
    if (AppTempFiles* temp = m_deps.temp ? m_deps.temp() : nullptr) tempBytes = co_await temp->tempDirBytes();
    if (!guard) co_return QList<StorageCategory>();

    QList<StorageCategory> rows;
    for (const QString& id : order()) {
        StorageCategory row;
        row.id = id;
        if (const Builtin* b = builtinOf(id)) {
            row.titleKey = QString::fromLatin1(b->titleKey);
            row.descKey = QString::fromLatin1(b->descKey);
            if (b->confirmKey) row.confirmKey = QString::fromLatin1(b->confirmKey);
            if (const QStringList parts = partitionsOf(id); !parts.isEmpty()) {
                auto measured = partitionBytes(parts);
                row.bytes = co_await measured;
                // Avatars live in two places, the media partition and database entries under the
                // avatar prefix. Clearing the row empties both.
                if (id == "avatar") row.bytes += byPrefix.value(kAvatarPrefix);
            } else if (id == "temp") {
                row.bytes = tempBytes;
            } else if (id == "other") {
                row.clearable = false;
                const auto all = [](const QString&) { return true; };
                // This row gathers the database bytes filed under the empty prefix and a few named
                // boxes. The "logs" key of "errrep" is left out of the sum.
                row.bytes = byPrefix.value(QString()) + boxBytes(QString(), all) + boxBytes("langs", all) +
                            boxBytes("chat_float", all) +
                            boxBytes("errrep", [](const QString& k) { return k != QLatin1String("logs"); });
            } else if (id == "account") {
                row.bytes = accountBytes;
                row.count = accounts;
                row.signsOut = true;
            }
        } else if (const StorageCategorySource* source = categoryOf(id)) {
            // Copied out of the source, because the entry may be replaced while the measurement is
            // suspended.
            const std::function<QCoro::Task<qint64>()> measure = source->measure;
            row.titleKey = source->titleKey;
            row.descKey = source->descKey;
            row.confirmKey = source->confirmKey;
            if (measure) row.bytes = co_await measure();
        } else {
            continue;  // its area is not part of this build
        }
        // The measurements above may have suspended. If the service went away meanwhile, the next
        // row must not touch its members, and the caller gets an empty list rather than a partial
        // one.
        if (!guard) co_return QList<StorageCategory>();
        rows.append(row);
    }
    co_return rows;
}

QCoro::Task<> StorageUsageService::clear(QString id, bool resync) {
    co_await clearCategory(std::move(id), resync);
}

QCoro::Task<> StorageUsageService::clearCategory(QString id, bool resync) {
    using namespace storage_usage_detail;
    if (id == "media") {
        std::shared_ptr<MediaCache> cache = mediaCacheOfPartition(QStringLiteral("im"));
        co_await cache->clear();
    } else if (id == "avatar") {
        std::shared_ptr<MediaCache> cache = mediaCacheOfPartition(QStringLiteral("avatar"));
        co_await cache->clear();
        if (m_deps.avatars) m_deps.avatars->forSession();
        // Fetched only now, so with closed storage the partition and the avatars in memory are
        // already dropped when db() throws.
        SqliteLocalDatabase& database = db();
        database.deleteByPrefix(kAvatarPrefix);
        database.deleteMediaByPrefix(kAvatarPrefix);
    } else if (id == "appicon" || id == "news") {
        const QList<UrlMediaCache*> caches = id == "appicon" ? iconCaches(m_deps.urlCaches) : newsCaches(m_deps.urlCaches);
        for (UrlMediaCache* cache : caches) co_await cache->clear();
    } else if (id == "temp") {
        if (AppTempFiles* temp = m_deps.temp ? m_deps.temp() : nullptr) co_await temp->clearTempDir();
    } else if (id == "account") {
        // The records go before the sign-out; if removing them throws, no sign-out follows.
        db().clearAllUserSafe();
        if (m_deps.signOut) co_await m_deps.signOut();
    } else if (id != "other") {
        // "other" is kept away from this lookup, so it stays untouched even if an area registers a
        // source under that id. An id without a source falls through and does nothing.
        if (const StorageCategorySource* source = categoryOf(id)) {
            const std::function<QCoro::Task<>(bool)> run = source->clear;
            if (run) co_await run(resync);
        }
    }
}

QCoro::Task<> StorageUsageService::wipeCaches() {
    QPointer<StorageUsageService> guard = this;
    for (const QString& id : order()) {
        if (id == "other" || id == "account") continue;
        // The error comes back as a value, so one failing category does not end the loop.
        // Categories are told not to resync here.
        auto clearing = caught([&] { return clearCategory(id, false); });
        const Caught<void> cleared = co_await clearing;
        // Needed before the next round, which would call clearCategory on a destroyed service.
        if (!guard) co_return;
        if (cleared.error)
            qWarning().noquote() << "storage: 全部清理时 " + id + " 这一类没清掉 " +
                                        storage_usage_detail::errorText(cleared.error);
    }
}

QCoro::Task<> StorageUsageService::clearAll() {
    QPointer<StorageUsageService> guard = this;
    co_await wipeCaches();
    if (!guard) co_return;
    // A failure here is logged and the sign-out still runs. An error from the sign-out itself
    // reaches the caller.
    try {
        db().clearAllUserSafe();
    } catch (const std::exception& e) {
        qWarning().noquote() << "storage: 全部清理时账号记录没清掉 " + QString::fromUtf8(e.what());
    }
    if (m_deps.signOut) co_await m_deps.signOut();
}

// Below 1024 bytes the text is "0 KB". Otherwise the value is divided by 1024 until it is under
// 1024 or the unit is TB: 1536 gives "1.5 KB", and 15,728,640 goes through 15,360 KB to "15 MB".
// Values under 10 keep one decimal.
QString StorageUsageService::formatBytes(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("0 KB");
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    const QString number = value < 10 ? QString::number(value, 'f', 1) : QString::number(value, 'f', 0);
    return number + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
}

}  // namespace zk
