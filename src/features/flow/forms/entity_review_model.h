// The state of one legal-entity review: the submission, the state of each
// submitted document and the approve gate they make (see DocReviewModel).
// Only submitted documents have an entry. A retry whose fresh read is another
// submission goes stale, and a document the fresh read no longer has drops
// its entry, so it counts as missing.
#pragma once

#include "features/flow/forms/doc_review_model.h"
#include "models/staff/admin/admin_entity_detail.h"
#include "repositories/staff/admin/admin_review_error.h"

#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace zk {

class AdminEntityApi;

struct EntityReviewTraits {
    using Key = QString;
    using Detail = AdminEntityDetail;
    using Api = AdminEntityApi;
    using Error = AdminEntityError;
    static constexpr const char* kName = "entity review";
    static constexpr const char* kFilesTask = "documents";
    static constexpr std::optional<ReviewImageState> kGone = std::nullopt;
    static constexpr bool kFailedReadForgets = false;

    static bool staleKey(const QString& key);
    static const QList<QPair<QString, QString>>& slotsOf(const Detail& detail) { return detail.files; }
    static QString tokenOf(const Detail& detail, const QString& slot) { return detail.token(slot); }
    static ReviewGate gate(bool stale, const std::optional<Detail>& detail, const QMap<Key, ReviewImageState>& images) {
        return entityReviewGate(stale, detail, images);
    }
    static bool changedSubmission(const Detail& shown, const Detail& fresh) { return !shown.sameSubmission(fresh); }
    static QString changedText();
    static std::exception_ptr changedError();
};

extern template class DocReviewModel<EntityReviewTraits>;

class EntityReviewModel : public DocReviewModel<EntityReviewTraits> {
public:
    EntityReviewModel(QString instid, bool open, std::shared_ptr<AdminEntityApi> api, QObject* parent = nullptr)
        : DocReviewModel(std::move(instid), open, std::move(api), parent) {}

    // An entry per submitted document still held; none for the others.
    std::optional<Image> image(const QString& slot) const { return entry(slot); }
    void retryDocuments() { retryFailed(); }
};

}  // namespace zk
