// The "appcache" storage category over the real boxes, the apps service of the
// apps fixture and a running error log.
#include "services/home/apps/apps_fixture.h"

#include "services/home/apps/app_cache_storage.h"
#include "services/diagnostics/error_report_service.h"

#include <QFile>

namespace zk::test {
namespace {

using AppCacheStorageTest = AppsFixture;

qint64 bytesOf(const QString& key, const std::string& text) { return key.toUtf8().size() + qint64(text.size()); }

TEST_F(AppCacheStorageTest, MeasuresItsBoxesAndClearingEmptiesThemAndTheRunningServices) {
    auto* log = Registry::instance().put(std::make_unique<ErrorReportService>(ErrorReportDeps{}), {}, true);
    log->init();
    await(log->setEnabled(true));
    await(log->report(DiagError{QStringLiteral("E"), QStringLiteral("boom")}));
    ASSERT_EQ(log->logs().get().size(), 1);
    ASSERT_TRUE(await(service->refreshCatalog()));
    ASSERT_TRUE(await(service->refreshMine()));
    ASSERT_FALSE(service->sorts().get().isEmpty());
    KvBox& notice = KvBox::open(QStringLiteral("notice"));
    notice.put(QStringLiteral("1001:sys"), Json("[1,2]"));
    notice.put(QStringLiteral("1001:marks"), Json{{"a", 1}});
    KvBox& errrep = KvBox::open(QStringLiteral("errrep"));
    KvBox::open(QStringLiteral("langs")).put(QStringLiteral("en"), Json("pack"));

    // Every key and value of "apps" and "notice", and only "logs" of "errrep".
    qint64 expected = 0;
    for (KvBox* b : {&box(), &notice}) {
        for (const QString& key : b->keys()) {
            const Json v = *b->get(key);
            expected += bytesOf(key, v.is_string() ? v.get<std::string>() : v.dump());
        }
    }
    ASSERT_TRUE(errrep.contains(QStringLiteral("on")));
    expected += bytesOf(QStringLiteral("logs"), errrep.text(QStringLiteral("logs")).toStdString());
    const StorageCategorySource source = appCacheStorageSource(log, service.get());
    EXPECT_EQ(source.id, QStringLiteral("appcache"));
    EXPECT_EQ(source.titleKey, QStringLiteral("storage_appcache"));
    EXPECT_EQ(source.descKey, QStringLiteral("storage_appcache_desc"));
    EXPECT_FALSE(source.confirmKey.has_value());
    EXPECT_EQ(await(source.measure()), expected);

    await(source.clear(true));
    EXPECT_TRUE(notice.keys().isEmpty());
    EXPECT_FALSE(errrep.contains(QStringLiteral("logs")));
    EXPECT_TRUE(errrep.contains(QStringLiteral("on"))) << "the log's switch is other data";
    EXPECT_TRUE(KvBox::open(QStringLiteral("langs")).contains(QStringLiteral("en")));
    // The running services hold nothing of the account until their next refresh.
    EXPECT_TRUE(service->sorts().get().isEmpty());
    EXPECT_TRUE(service->mineEntries().isEmpty());
    EXPECT_TRUE(log->logs().get().isEmpty());
    // A new entry does not bring the cleared ones back.
    await(log->report(DiagError{QStringLiteral("E"), QStringLiteral("again")}));
    EXPECT_EQ(log->logs().get().size(), 1);
    // What stays in "apps" is the service's own marker of the account, not cached data.
    for (const QString& key : box().keys()) EXPECT_TRUE(key.startsWith(QStringLiteral("scoped:"))) << key.toStdString();
    // On files, too.
    const auto fileOf = [](KvBox& b) {
        QFile f(b.filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_FALSE(fileOf(notice).contains("1001:"));
    EXPECT_FALSE(fileOf(errrep).contains("boom"));
}

TEST_F(AppCacheStorageTest, WithoutRunningServicesItStillEmptiesTheBoxes) {
    service.reset();
    const StorageCategorySource source = appCacheStorageSource(nullptr, nullptr);
    KvBox::open(QStringLiteral("errrep")).put(QStringLiteral("logs"), Json("[]"));
    KvBox::open(QStringLiteral("apps")).put(QStringLiteral("1001:mine"), Json("[1]"));
    EXPECT_GT(await(source.measure()), 0);
    await(source.clear(false));
    EXPECT_EQ(await(source.measure()), 0);
}

}  // namespace
}  // namespace zk::test
