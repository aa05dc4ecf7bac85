/*
 * Gives the review pages what they take from a caught exception, its text and key, and moves a
 * file reply's bytes out of the Result.
 */
#include "repositories/staff/admin/admin_review_error.h"

#include "core/translator.h"
#include "platform/keys/key_bytes.h"

namespace zk {

QString AdminReviewError::text() const {
    return m_result.message().isEmpty() ? tr(QStringLiteral("msg_load_failed")) : m_result.message();
}

QString adminReviewErrorText(const std::exception& error) {
    // Matches the three error classes derived from AdminReviewError; other exceptions get the
    // general text.
    if (const auto* e = dynamic_cast<const AdminReviewError*>(&error)) return e->text();
    return tr(QStringLiteral("msg_load_failed"));
}

QString adminReviewErrorKey(const std::exception& error) {
    if (const auto* e = dynamic_cast<const AdminReviewError*>(&error)) return e->key();
    return {};
}

QByteArray adminReviewFileBytes(const Result& result) {
    QByteArray out;
    if (result.isSuccess() && !result.blobs().isEmpty()) {
        const ByteSlice& blob = result.blobs().first();
        // This constructor copies the bytes, and must run before the wipe: a buffer shared with
        // the blob would be zeroed too.
        out = QByteArray(blob.data(), blob.size());
    }
    // Handed over: the opened reply is zero-filled, the page holds the one copy.
    keybytes::wipe(result.blobs());
    return out;
}

}  // namespace zk
