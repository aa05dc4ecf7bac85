// A system notice or announcement as the staff's notice list shows it, the line
// under its title and the body its editor saves.
#pragma once

#include "core/json.h"
#include "core/text/time_format.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace zk {

struct AdminNotice {
    static constexpr int kSystem = 1;
    static constexpr int kAnnouncement = 2;

    qint64 noticeid = 0;
    qint64 level = 0;
    QString lang;
    QString title;
    QString content;
    std::optional<QDateTime> publishtime;  // local time
    std::optional<QDateTime> expiretime;
    bool on = false;  // "state" 1

    // None when "noticeid", "level" or "state" holds something other than a number.
    static std::optional<AdminNotice> fromMap(const Json& map);
    bool expired(const QDateTime& now) const { return expiretime && *expiretime < now; }
};

// The level (when above 0), the publish time and "expired", joined with " · ".
QString adminNoticeSubtitle(const AdminNotice& notice, const TimeBasis& basis = TimeBasis::system());

struct AdminNoticeDraft {
    qint64 noticeid = 0;  // 0 for a new notice
    int kind = AdminNotice::kSystem;
    qint64 level = 0;
    QString lang;
    QString title;
    QString content;
    std::optional<QDateTime> publish;  // none: at once
    std::optional<QDateTime> expire;   // none: never
};

// The save body in its key order; texts trimmed, times in ms UTC or 0.
Json adminNoticeSaveBody(const AdminNoticeDraft& draft);

}  // namespace zk
