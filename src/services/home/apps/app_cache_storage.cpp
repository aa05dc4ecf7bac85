#include "services/home/apps/app_cache_storage.h"

#include "core/kv_box.h"
#include "services/home/apps/apps_service.h"
#include "services/diagnostics/error_report_service.h"

#include <QDebug>
#include <QPointer>

namespace zk {

namespace app_cache_storage_detail {

const QString kErrorBox = QStringLiteral("errrep");
const QString kLogs = QStringLiteral("logs");
const QStringList kErasedBoxes = {QStringLiteral("apps"), QStringLiteral("notice")};

QCoro::Task<qint64> measure() {
    qint64 total = 0;
    for (const QString& name : kErasedBoxes) {
        try {
            total += storageBoxBytes(KvBox::open(name), {});
        } catch (...) {
            // a box that cannot be opened counts 0
        }
    }
    try {
        total += storageBoxBytes(KvBox::open(kErrorBox), [](const QString& key) { return key == kLogs; });
    } catch (...) {
    }
    co_return total;
}

QCoro::Task<> clear(QPointer<ErrorReportService> log, QPointer<AppsService> apps) {
    // Each step is on its own: a box that cannot be written stays as it is.
    for (const QString& name : kErasedBoxes) {
        try {
            if (!KvBox::open(name).clear()) qWarning().noquote() << "storage: box not erased:" << name;
        } catch (const std::exception& e) {
            qWarning().noquote() << "storage: box not erased:" << name << e.what();
        }
    }
    // The error log keeps its entries in memory too and writes them all back
    // with the next entry, so the running log is emptied, not just its box.
    try {
        if (log) {
            auto clearing = log->clear();
            co_await clearing;
        }
        KvBox::open(kErrorBox).remove(kLogs);
    } catch (const std::exception& e) {
        qWarning().noquote() << "storage: error log not cleared:" << e.what();
    }
    if (apps) apps->forSession();
}

QCoro::Task<> clearThen(QPointer<ErrorReportService> log, QPointer<AppsService> apps, std::function<void()> cleared) {
    co_await clear(log, apps);
    if (cleared) cleared();
}

}  // namespace app_cache_storage_detail

StorageCategorySource appCacheStorageSource(ErrorReportService* log, AppsService* apps, std::function<void()> cleared) {
    StorageCategorySource source;
    source.id = QStringLiteral("appcache");
    source.titleKey = QStringLiteral("storage_appcache");
    source.descKey = QStringLiteral("storage_appcache_desc");
    source.measure = &app_cache_storage_detail::measure;
    source.clear = [log = QPointer<ErrorReportService>(log), apps = QPointer<AppsService>(apps),
                    cleared = std::move(cleared)](bool) { return app_cache_storage_detail::clearThen(log, apps, cleared); };
    return source;
}

}  // namespace zk
