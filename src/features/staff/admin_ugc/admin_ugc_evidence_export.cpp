#include "features/staff/admin_ugc/admin_ugc_evidence_export.h"

#include "models/staff/admin/admin_ugc_rules.h"
#include "platform/files/file_stream_io.h"
#include "platform/keys/key_bytes.h"

#include <QStandardPaths>

namespace zk {

QString adminUgcEvidenceDir() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : downloads;
}

QCoro::Task<QString> adminUgcSaveEvidence(QString dir, QString postId, qint64 fetchedMs, Json data, QString tz,
                                          std::shared_ptr<QByteArray> buffer) {
    if (!buffer) buffer = std::make_shared<QByteArray>();
    *buffer = adminUgcEvidenceBytes(data, fetchedMs, tz);
    const QString name = adminUgcEvidenceFileName(postId, fetchedMs);
    std::exception_ptr failure;
    QString path;
    try {
        path = co_await savePrivateNoOverwrite(std::move(dir), *buffer, name);
    } catch (...) {
        failure = std::current_exception();
    }
    // In place: the writer's worker may still share the buffer, and a detach
    // would zero a fresh copy and leave that one as it was.
    keybytes::wipe(*buffer);
    if (failure) std::rethrow_exception(failure);
    co_return path;
}

}  // namespace zk
