// What the report sheet gives: a reason code 1 to 7, the user's words and an
// evidence link (required, as https, for reason 6). Each caller sends it
// through its own report call.
#pragma once

#include <QString>

namespace zk {

struct ReportInput {
    int reason = 0;
    QString detail;       // trimmed, at most kMaxDetail characters
    QString evidenceurl;  // trimmed
    bool operator==(const ReportInput&) const = default;
};

class NewsReportRules {
public:
    static constexpr int kMaxDetail = 500;
    static constexpr int kFirstReason = 1;
    static constexpr int kLastReason = 7;
    static constexpr int kEvidenceReason = 6;

    // A reason is chosen and, for the evidence reason, the trimmed link starts with "https://".
    static bool canSubmit(int reason, const QString& evidence);
    // The sheet's answer: texts trimmed, the detail cut to kMaxDetail.
    static ReportInput input(int reason, const QString& detail, const QString& evidence);
};

}  // namespace zk
