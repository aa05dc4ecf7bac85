/*
 * Checks a report's reason code and evidence link, and separately builds the trimmed input;
 * building checks nothing, so a caller has to ask canSubmit() itself.
 */
#include "services/content/news/news_report.h"

namespace zk {

bool NewsReportRules::canSubmit(int reason, const QString& evidence) {
    if (reason < kFirstReason || reason > kLastReason) return false;
    if (reason != kEvidenceReason) return true;
    return evidence.trimmed().startsWith(QLatin1String("https://"));
}

ReportInput NewsReportRules::input(int reason, const QString& detail, const QString& evidence) {
    return ReportInput{reason, detail.trimmed().left(kMaxDetail), evidence.trimmed()};
}

}  // namespace zk
