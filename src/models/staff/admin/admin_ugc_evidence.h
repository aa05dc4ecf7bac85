// A post's evidence bundle as moderators read it on screen: the post, its
// earlier versions, the user reports against it and the moderation log. The
// reader never fails: odd members read as "", 0 or empty lists, and list
// elements that are not maps are skipped. The raw reply, not this record, is
// what an export writes.
#pragma once

#include "core/json.h"
#include "core/text/time_format.h"
#include "models/staff/admin/admin_ugc_records.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct AdminUgcEvEdit {
    qint64 seq = 0;
    qint64 stars = 0;
    qint64 editMs = 0;
    QString content;
};

struct AdminUgcEvReport {
    qint64 reason = 0;
    qint64 state = 0;
    qint64 atMs = 0;
    QString detail;
    QString evidenceUrl;  // shown as text, never opened
    QString reporterSn;
};

struct AdminUgcEvLog {
    qint64 action = 0;
    qint64 atMs = 0;
    QString operatorSn;
    QString reason;
    bool hasEvidence = false;  // a snapshot came with the entry (not kept here)
};

struct AdminUgcEvidence {
    QString postId;
    std::optional<AdminUgcItem> post;
    QList<AdminUgcEvEdit> edits;  // ascending by seq
    QList<AdminUgcEvReport> reports;
    QList<AdminUgcEvLog> logs;

    static AdminUgcEvidence fromJson(const Json& m);
};

// The post's author line: the gone or anonymous wording, else name and account number joined by " · ".
QString adminUgcEvAuthor(const UgcAuthor& author);
// A report's reason: "report_reason_1".."_8" translated, else "#" and the code.
QString adminUgcEvReason(qint64 code);
// A report's state: "admin_ugc_ev_rstate_1".."_3" translated, else "#" and the state.
QString adminUgcEvReportState(qint64 state);
// A log entry's action by its own text where it has one, else "admin_ugc_ev_action_n" with the code.
QString adminUgcEvAction(qint64 code);
// Local date and minute; "—" for anything below 1.
QString adminUgcEvTime(qint64 ms, const TimeBasis& basis = TimeBasis::system());
// "admin_ugc_ev_media_n" with the counts of pictures, videos and voice clips.
QString adminUgcEvMedia(const QList<UgcMedia>& media);

}  // namespace zk
