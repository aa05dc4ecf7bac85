/*
 * Reports replies of an unexpected shape to the diagnostics and remembers their call sites in a
 * bounded ring.
 */
#include "services/content/ugc/ugc_shape_diag.h"

#include "core/diag/app_diag.h"

namespace zk {

void UgcLastRing::add(QString entry) {
    // Without room nothing is kept, and removeFirst below never meets an empty list.
    if (m_capacity <= 0) return;
    if (m_entries.size() >= m_capacity) m_entries.removeFirst();
    m_entries.append(std::move(entry));
}

void UgcShapeDiag::record(const QString& where, const std::exception_ptr& error, const QString& stack) {
    // The ring keeps the call site as given, even where the stage becomes "ugc_reviewed".
    m_seen.add(where);
    const bool known = where == QLatin1String("ugc_area") || where == QLatin1String("ugc_area_list");
    const QString stage = known ? where : QStringLiteral("ugc_reviewed");
    AppDiag::failDetached(AppDiagArea::ugcArea, stage, QStringLiteral("shape"), DiagError::of(error), stack);
}

}  // namespace zk
