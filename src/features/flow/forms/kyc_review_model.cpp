/*
 * Instantiates the shared review model for identity reviews and supplies two of its traits: which
 * error keys mean the submission has moved on, and the list of slots with their tokens.
 */
#include "features/flow/forms/kyc_review_model.h"

#include "repositories/staff/admin/admin_kyc_api.h"

namespace zk {

template class DocReviewModel<KycReviewTraits>;

bool KycReviewTraits::staleKey(const QString& key) {
    return key == QLatin1String("verify.kyc_changed") || key == QLatin1String("verify.kyc_not_pending");
}

QList<QPair<KycFileSlot, QString>> KycReviewTraits::slotsOf(const AdminKycDetail& detail) {
    QList<QPair<KycFileSlot, QString>> out;
    // Walks the fixed slot list, not the files, so a slot without a file still gets an entry.
    for (KycFileSlot slot : kKycFileSlots) out.append({slot, detail.files.value(slot)});
    return out;
}

}  // namespace zk
