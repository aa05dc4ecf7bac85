// The state of one identity review: the submission, the state of each of its
// three photos and the approve gate they make (see DocReviewModel). Every
// photo slot has an entry; a slot without a file reads as none.
#pragma once

#include "features/flow/forms/doc_review_model.h"
#include "models/staff/admin/admin_kyc_detail.h"
#include "repositories/staff/admin/admin_review_error.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

class AdminKycApi;

struct KycReviewTraits {
    using Key = KycFileSlot;
    using Detail = AdminKycDetail;
    using Api = AdminKycApi;
    using Error = AdminKycError;
    static constexpr const char* kName = "kyc review";
    static constexpr const char* kFilesTask = "photos";
    // A photo the fresh read no longer has reads as none.
    static constexpr std::optional<ReviewImageState> kGone = ReviewImageState::None;
    static constexpr bool kFailedReadForgets = false;

    static bool staleKey(const QString& key);
    // Every slot, with its token or "".
    static QList<QPair<Key, QString>> slotsOf(const Detail& detail);
    static QString tokenOf(const Detail& detail, Key slot) { return detail.files.value(slot); }
    static ReviewGate gate(bool stale, const std::optional<Detail>& detail, const QMap<Key, ReviewImageState>& images) {
        return kycReviewGate(stale, detail, images);
    }
};

extern template class DocReviewModel<KycReviewTraits>;

class KycReviewModel : public DocReviewModel<KycReviewTraits> {
public:
    KycReviewModel(QString instid, bool open, std::shared_ptr<AdminKycApi> api, QObject* parent = nullptr)
        : DocReviewModel(std::move(instid), open, std::move(api), parent) {}

    Image image(KycFileSlot slot) const { return entry(slot).value_or(Image{}); }
    void retryPhotos() { retryFailed(); }
};

}  // namespace zk
