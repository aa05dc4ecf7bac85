#include "features/staff/admin_ugc/admin_ugc_evidence_export.h"

#include "models/staff/admin/admin_ugc_rules.h"
#include "platform/files/file_system_error.h"
#include "support/held_workers.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <optional>

namespace zk {
namespace admin_ugc_evidence_export_test {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the workers from starting the write until the test holds the bytes
// being written: a write that ended first would have wiped them already. The
// pool always keeps one thread, so that one is held.
struct WorkersHeld {
    WorkersHeld() : threads(QThreadPool::globalInstance()->maxThreadCount()) {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        held.emplace(1);
    }
    ~WorkersHeld() { release(); }
    void release() {
        if (threads == 0) return;
        held.reset();
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        threads = 0;
    }
    int threads;
    std::optional<test::HeldWorkers> held;
};

TEST(AdminUgcEvidenceExport, AnOwnerOnlyFileNeverOverwrittenAndTheBufferCleared) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Json data = parseJsonOrThrow(QByteArrayLiteral(R"({"postid":"123","reports":[{"reporter_sn":"61000008"}]})"));
    const qint64 fetched = 1'798'732'799'900;
    const QString name = adminUgcEvidenceFileName(QStringLiteral("123"), fetched);
    auto buffer = std::make_shared<QByteArray>();
    WorkersHeld workers;
    auto saving = adminUgcSaveEvidence(dir.path(), QStringLiteral("123"), fetched, data,
                                       QStringLiteral("Asia/Kuala_Lumpur"), buffer);
    // Shares the bytes being written, as the writer's worker does.
    const QByteArray held = *buffer;
    workers.release();
    const char* at = held.constData();
    ASSERT_FALSE(held.isEmpty());
    const QString first = test::await(std::move(saving));
    EXPECT_EQ(QFileInfo(first).fileName(), name);
    EXPECT_EQ(contentOf(first), adminUgcEvidenceBytes(data, fetched, QStringLiteral("Asia/Kuala_Lumpur")));
    EXPECT_EQ(QFileInfo(first).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    ASSERT_EQ(held.constData(), at);
    EXPECT_EQ(held.count('\0'), held.size()) << "the very bytes written are zero afterwards";
    EXPECT_TRUE(buffer->isEmpty());

    // The same bundle again: a second file with the same content, the first untouched.
    const QString second = test::await(adminUgcSaveEvidence(dir.path(), QStringLiteral("123"), fetched, data,
                                                            QStringLiteral("Asia/Kuala_Lumpur"), buffer));
    EXPECT_EQ(QFileInfo(second).fileName(), name.chopped(5) + QStringLiteral(" (1).json"));
    EXPECT_EQ(contentOf(second), contentOf(first));
    // No temporary file is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(AdminUgcEvidenceExport, AFailedWriteStillClearsTheBuffer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto buffer = std::make_shared<QByteArray>();
    WorkersHeld workers;
    // A folder that cannot be made: a plain file stands in its way.
    auto saving = adminUgcSaveEvidence(dir.filePath(QStringLiteral("file/sub")), QStringLiteral("9"), 5,
                                       Json::object(), {}, buffer);
    const QByteArray held = *buffer;
    workers.release();
    const char* at = held.constData();
    ASSERT_FALSE(held.isEmpty());
    EXPECT_THROW(test::await(std::move(saving)), FileSystemError);
    ASSERT_EQ(held.constData(), at);
    EXPECT_EQ(held.count('\0'), held.size());
}

}  // namespace admin_ugc_evidence_export_test
}  // namespace zk
