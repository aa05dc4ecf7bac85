// The state of one shop business-licence review: the submission, the state of
// each of its images and the approve gate they make (see DocReviewModel). A
// slot without an entry counts as failed, and so does a slot a retry could
// not give a fresh token.
#pragma once

#include "features/flow/forms/doc_review_model.h"
#include "models/staff/admin/admin_license_detail.h"
#include "repositories/staff/admin/admin_review_error.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

class AdminLicenseApi;

struct LicenseReviewTraits {
    using Key = int;
    using Detail = AdminLicenseDetail;
    using Api = AdminLicenseApi;
    using Error = AdminLicenseError;
    static constexpr const char* kName = "licence review";
    static constexpr const char* kFilesTask = "images";
    static constexpr std::optional<ReviewImageState> kGone = ReviewImageState::Failed;
    static constexpr bool kFailedReadForgets = true;

    static bool staleKey(const QString& key);
    static const QList<QPair<int, QString>>& slotsOf(const Detail& detail) { return detail.files; }
    static QString tokenOf(const Detail& detail, int slot) { return detail.token(slot); }
    static ReviewGate gate(bool stale, const std::optional<Detail>& detail, const QMap<Key, ReviewImageState>& images) {
        return licenseReviewGate(stale, detail, images);
    }
};

extern template class DocReviewModel<LicenseReviewTraits>;

class LicenseReviewModel : public DocReviewModel<LicenseReviewTraits> {
public:
    LicenseReviewModel(QString instid, bool open, std::shared_ptr<AdminLicenseApi> api, QObject* parent = nullptr)
        : DocReviewModel(std::move(instid), open, std::move(api), parent) {}

    Image image(int slot) const { return entry(slot).value_or(Image{ReviewImageState::Failed, {}, 0}); }
    void retryImages() { retryFailed(); }
};

}  // namespace zk
