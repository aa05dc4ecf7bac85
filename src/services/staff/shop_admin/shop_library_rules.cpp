/*
 * Plain functions without state that decide how a typed text searches, when a catalogue list may
 * be sorted and how a clone job is titled.
 */
#include "services/staff/shop_admin/shop_library_rules.h"

namespace zk {

namespace shop_library_rules_detail {

// Compares with '0' to '9' directly, as QChar::isDigit would also take digits of other scripts.
bool barcodeDigits(const QString& text) {
    if (text.size() < 8 || text.size() > 32) return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("—") : text; }

}  // namespace shop_library_rules_detail

// Nothing is trimmed: "12345678" is a barcode, but with a trailing blank it is a keyword.
ShopLibSearch shopLibSearchOf(const QString& typed) {
    if (shop_library_rules_detail::barcodeDigits(typed)) return {QString(), typed};
    return {typed, QString()};
}

bool shopLibSortDomain(bool submissions, const AdminCatalogFilter& filter) {
    return !submissions && !filter.category.isEmpty();
}

// An empty cursor counts only together with loaded, since it is also empty before the first page
// arrives.
bool shopLibSortable(bool submissions, const AdminCatalogFilter& filter, const QString& keyword, bool loaded,
                     const QString& cursor) {
    return shopLibSortDomain(submissions, filter) && keyword.isEmpty() && filter.state == 0 && filter.tier == 0 &&
           filter.source == 0 && loaded && cursor.isEmpty();
}

QString shopLibCloneTitle(const ShopCloneJob& job) {
    namespace d = shop_library_rules_detail;
    const QString target = job.targetName.isEmpty() ? job.targetMerchantid : job.targetName;
    return d::orDash(job.sourceName) + QStringLiteral(" → ") + d::orDash(target);
}

}  // namespace zk
