// What a user report group's card says, worked out without a widget: the type
// chip, the host line, the appeal prefix of a detail, which details and
// evidence links show, the preset reasons, and what a decision's answer does
// to the card.
#pragma once

#include "models/content/news/news_records.h"
#include "models/staff/admin/admin_news_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

constexpr qint64 kReportNews = 1;
constexpr qint64 kReportUgcPost = 2;
// The reason an author gives when appealing a removal; details then start with the reviewer's serial.
constexpr qint64 kReportAppealReason = 8;

// The single preset of a dismissal.
QStringList adminDismissPresets();
QString adminReportTypeLabel(qint64 targettype);
// A post's form label; "#<form>" for a form without one.
QString adminUgcFormLabel(qint64 form);
// A post type's label as the server names it: the label, else the name, else "#<type>".
QString adminUgcTypeLabel(qint64 type, const QString& typeName, const QString& typeLabel);
// One reporter's detail between curly quotes; in an appeal, a leading "[sn:N] "
// becomes the "appealed by" head.
QString adminReportDetailText(const QString& detail, bool appeal);
// The group's identity in the list: "<targettype>:<targetid>".
QString adminReportKey(const ReportGroup& group);
// The test key stem of a group's controls: "admin_report_<targettype>_<targetid>".
QString adminReportObjectName(const ReportGroup& group);
QString adminReportChipText(const ReportGroup& group);
// A UGC post's type and host page, joined by " · "; empty for other targets.
QString adminReportHostLine(const ReportGroup& group);

struct AdminReportLink {
    QString url;
    bool opens = false;  // only a web address with a host is ever handed to the desktop
};

// Everything one group's card shows.
struct AdminReportCard {
    QString chip, count, host;
    bool canHandle = true;
    QString preview;  // the preview, or the "no preview" text; empty when it cannot be handled
    QStringList reasons;
    QStringList details;  // at most 3
    QList<AdminReportLink> links;  // at most 2
    bool tappable = false;
};

// postsOpen: the UGC unit is on and the post page is there.
AdminReportCard adminReportCard(const ReportGroup& group, bool postsOpen);

// What a decision's answer does to its card.
enum class AdminReportDecided { removed, denied, kept };
// ok: the server took it; failKey: the failure's key otherwise ("" for a left verification).
AdminReportDecided adminReportDecided(bool ok, const QString& failKey);

}  // namespace zk
