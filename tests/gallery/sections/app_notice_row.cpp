#include "gallery/gallery_section.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice_row.h"

#include <QDateTime>
#include <QLabel>

ZK_GALLERY_SECTION(app_notice_row, "Notice rows") {
    auto* page = new SectionPage(QStringLiteral("Notice rows"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    zk::AppNoticeRowArgs unread;
    unread.title = QStringLiteral("Your withdrawal has been approved");
    unread.unread = true;
    unread.time = now - 600;
    unread.summary = QStringLiteral("RM 250.00 will reach your bank account within one working day.");
    unread.onTap = [] {};
    auto* a = new zk::AppNoticeRow(unread);
    a->setFixedWidth(380);
    zk::AppNoticeRowArgs read;
    read.title = QStringLiteral("Scheduled maintenance on Sunday night");
    read.time = now - 86400 * 40;
    read.badge = new zk::AppBadge(QStringLiteral("System"), zk::BadgeTone::warn);
    read.accent = QColor(0xFFA34A00);
    auto* b = new zk::AppNoticeRow(read);
    b->setFixedWidth(380);
    page->add(QStringLiteral("Unread with summary; read with a badge, an older date and an accent bar"), a);
    page->add(QString(), b);
    return page;
}
