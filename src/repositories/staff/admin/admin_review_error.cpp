#include "repositories/staff/admin/admin_review_error.h"

#include "core/translator.h"

namespace zk {

QString AdminReviewError::text() const {
    return m_result.message().isEmpty() ? tr(QStringLiteral("msg_load_failed")) : m_result.message();
}

QString adminReviewErrorText(const std::exception& error) {
    if (const auto* e = dynamic_cast<const AdminReviewError*>(&error)) return e->text();
    return tr(QStringLiteral("msg_load_failed"));
}

QString adminReviewErrorKey(const std::exception& error) {
    if (const auto* e = dynamic_cast<const AdminReviewError*>(&error)) return e->key();
    return {};
}

QByteArray adminReviewFileBytes(const Result& result) {
    if (!result.isSuccess() || result.blobs().isEmpty() || result.blobs().first().isEmpty()) return {};
    const ByteSlice& blob = result.blobs().first();
    return QByteArray(blob.data(), blob.size());
}

}  // namespace zk
