// When a document review may be approved. Every review answers the same four
// questions in the same precedence: is the submission stale, is a required
// document missing, is any document not yet on screen, else approval is free.
#pragma once

#include "models/staff/admin/admin_entity_detail.h"
#include "models/staff/admin/admin_kyc_detail.h"
#include "models/staff/admin/admin_license_detail.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// One document image of a review. None: the submission has no file for the
// slot. Loaded: bytes in memory, not yet painted. Shown: painted once.
enum class ReviewImageState { None, Loading, Loaded, Shown, Failed };

enum class ReviewGate { Stale, Missing, Wait, Free };

// Stale before missing before wait; free only with a detail that misses
// nothing and shows everything.
ReviewGate reviewGateOf(bool stale, bool hasDetail, bool missing, bool allShown);

// Missing: a required slot without a file (or whose entry says none).
// Shown: every entry shown or none.
ReviewGate kycReviewGate(bool stale, const std::optional<AdminKycDetail>& detail,
                         const QMap<KycFileSlot, ReviewImageState>& images);
// Missing: a required slot without a file, or a file slot without an entry.
// Shown: every entry shown.
ReviewGate entityReviewGate(bool stale, const std::optional<AdminEntityDetail>& detail,
                            const QMap<QString, ReviewImageState>& images);
// Missing: no files, or fewer than the submission's file count.
// Shown: every entry shown.
ReviewGate licenseReviewGate(bool stale, const std::optional<AdminLicenseDetail>& detail,
                             const QMap<int, ReviewImageState>& images);

}  // namespace zk
