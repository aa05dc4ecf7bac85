/*
 * Reduces a review's detail and image states to one gate value that says whether approval may go
 * ahead. Each of the three review functions works out its own missing flag, asks everyShown about
 * its image map, and passes both to reviewGateOf, which alone fixes the precedence.
 */
#include "models/staff/admin/admin_review_gate.h"

namespace zk {

namespace admin_review_gate_detail {

// An empty map gives true. noneCounts lets None pass, which KYC uses for optional slots left
// empty; Loaded does not pass, as that image is not painted yet.
template <typename K>
bool everyShown(const QMap<K, ReviewImageState>& images, bool noneCounts) {
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        const ReviewImageState s = it.value();
        if (s == ReviewImageState::Shown) continue;
        if (noneCounts && s == ReviewImageState::None) continue;
        return false;
    }
    return true;
}

}  // namespace admin_review_gate_detail

// Without a detail the result is Stale or Wait, whatever the last two flags say.
ReviewGate reviewGateOf(bool stale, bool hasDetail, bool missing, bool allShown) {
    if (stale) return ReviewGate::Stale;
    if (hasDetail && missing) return ReviewGate::Missing;
    if (hasDetail && allShown) return ReviewGate::Free;
    return ReviewGate::Wait;
}

ReviewGate kycReviewGate(bool stale, const std::optional<AdminKycDetail>& detail,
                         const QMap<KycFileSlot, ReviewImageState>& images) {
    bool missing = false;
    if (detail) {
        for (KycFileSlot slot : kycRequiredSlots(detail->doctype)) {
            // A slot with no entry reads as None through the default, so both cases count.
            if (images.value(slot, ReviewImageState::None) == ReviewImageState::None) missing = true;
        }
    }
    return reviewGateOf(stale, detail.has_value(), missing, admin_review_gate_detail::everyShown(images, true));
}

ReviewGate entityReviewGate(bool stale, const std::optional<AdminEntityDetail>& detail,
                            const QMap<QString, ReviewImageState>& images) {
    bool missing = false;
    if (detail) {
        for (const QString& slot : entityRequiredSlots(*detail)) {
            if (detail->token(slot).isEmpty()) missing = true;
        }
        for (const auto& file : detail->files) {
            if (!images.contains(file.first)) missing = true;
        }
    }
    return reviewGateOf(stale, detail.has_value(), missing, admin_review_gate_detail::everyShown(images, false));
}

ReviewGate licenseReviewGate(bool stale, const std::optional<AdminLicenseDetail>& detail,
                             const QMap<int, ReviewImageState>& images) {
    // 3 files against a fileCount of 4 is missing.
    const bool missing = detail && (detail->files.isEmpty() || detail->files.size() < detail->fileCount);
    return reviewGateOf(stale, detail.has_value(), missing, admin_review_gate_detail::everyShown(images, false));
}

}  // namespace zk
