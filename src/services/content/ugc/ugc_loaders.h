// Loads pages use without the area component: a news article's area and
// which sources (orders) were reviewed already. Neither throws: a failure
// gives none, and a reply of an unexpected shape is recorded first.
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_batch.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class UgcRepository;
class UgcShapeDiag;

// At most this many references per "/ugc/reviewed" call.
inline constexpr int kUgcReviewedChunk = 50;

// The area of a news article; a hidden area when the server has none for it.
QCoro::Task<std::optional<UgcAreaData>> loadUgcArea(UgcRepository* repository, UgcShapeDiag* diag, QString target);
// The reviewed state of every non-empty distinct reference, asked in chunks
// one after the other and merged; none when any chunk fails. No references:
// the empty result, without a call.
QCoro::Task<std::optional<UgcReviewedResult>> loadUgcReviewed(UgcRepository* repository, UgcShapeDiag* diag,
                                                              QStringList refs);

}  // namespace zk
