#include "gallery/gallery_section.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/notice_time_text.h"

#include <QLabel>
#include <QVBoxLayout>

ZK_GALLERY_SECTION(notice_time_text, "Notice time and form gaps") {
    auto* page = new SectionPage(QStringLiteral("Notice time and form gaps"));
    const QTimeZone zone(8 * 3600);
    const zk::TimeBasis basis{QDateTime(QDate(2024, 3, 7), QTime(12, 0), zone), zone};
    auto text = [&](QDateTime at, int width) {
        auto* t = new zk::NoticeTimeText;
        t->setSeconds(at.toSecsSinceEpoch(), basis);
        t->setFixedWidth(width);
        return t;
    };
    page->addRow(QStringLiteral("Today, another day, another day too narrow for the time"),
                 {text(QDateTime(QDate(2024, 3, 7), QTime(9, 30), zone), 120),
                  text(QDateTime(QDate(2024, 3, 6), QTime(23, 59), zone), 120),
                  text(QDateTime(QDate(2024, 3, 6), QTime(23, 59), zone), 44)});

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<QWidget*> blocks;
    for (const char* label : {"Name", "Phone", "Address"}) {
        auto* block = new QLabel(QString::fromUtf8(label));
        block->setStyleSheet(QStringLiteral("background: #E3F2FD; padding: 8px;"));
        blocks << block;
    }
    zk::addGapBetween(column, blocks);
    page->add(QStringLiteral("Three blocks with the form gap (16) between them"), form);
    return page;
}
