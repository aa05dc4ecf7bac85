/*
 * Wraps two repository calls as coroutines that turn their outcome into an optional. An expected
 * UgcFailure ends quietly, while any other exception is kept, recorded through the diagnostics
 * object after the handler, and then also gives none. The repository and diagnostics pointers are
 * used across suspensions, so both must outlive the task.
 */
#include "services/content/ugc/ugc_loaders.h"

#include "core/diag/stack_text.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_shape_diag.h"

#include <QSet>

namespace zk {

namespace ugc_loaders_detail {

constexpr int kNewsType = 1;

// Keeps the first occurrence and its place: "b", "", "a", "b" becomes "b", "a".
QStringList distinctNonEmpty(const QStringList& refs) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& r : refs) {
        if (r.isEmpty() || seen.contains(r)) continue;
        seen.insert(r);
        out.append(r);
    }
    return out;
}

}  // namespace ugc_loaders_detail

QCoro::Task<std::optional<UgcAreaData>> loadUgcArea(UgcRepository* repository, UgcShapeDiag* diag, QString target) {
    namespace d = ugc_loaders_detail;
    std::exception_ptr odd;
    // Built before the await: g++ 12 cannot keep a braced list alive across a suspension.
    QStringList one;
    one.append(target);
    try {
        const QList<UgcAreaData> areas = co_await repository->area(d::kNewsType, std::move(one));
        for (const UgcAreaData& a : areas)
            if (a.target == target) co_return a;
        // A reply without this target counts as an answer, a hidden area, and so does
        // "ugc.not_found" below. None is left for loads that failed.
        co_return UgcAreaData::hiddenOf(d::kNewsType, target);
    } catch (const UgcFailure& failure) {
        if (failure.key() == QLatin1String("ugc.not_found")) co_return UgcAreaData::hiddenOf(d::kNewsType, target);
        co_return std::nullopt;
    } catch (...) {
        odd = std::current_exception();
    }
    diag->record(QStringLiteral("ugc_area"), odd, currentStackText());
    co_return std::nullopt;
}

QCoro::Task<std::optional<UgcReviewedResult>> loadUgcReviewed(UgcRepository* repository, UgcShapeDiag* diag,
                                                              QStringList refs) {
    namespace d = ugc_loaders_detail;
    const QStringList ids = d::distinctNonEmpty(refs);
    UgcReviewedResult result;
    result.pending = QStringList();
    std::exception_ptr odd;
    try {
        // 120 references make calls of 50, 50 and 20; mid() stops at the end of the list by
        // itself.
        for (qsizetype from = 0; from < ids.size(); from += kUgcReviewedChunk) {
            const UgcReviewedResult part = co_await repository->reviewedItems(ids.mid(from, kUgcReviewedChunk));
            result = result.merge(part);
        }
        co_return result;
    } catch (const UgcFailure&) {
        // Results of earlier chunks are dropped too, so a caller never takes a partial answer for
        // a complete one.
        co_return std::nullopt;
    } catch (...) {
        odd = std::current_exception();
    }
    diag->record(QStringLiteral("ugc_reviewed"), odd, currentStackText());
    co_return std::nullopt;
}

}  // namespace zk
