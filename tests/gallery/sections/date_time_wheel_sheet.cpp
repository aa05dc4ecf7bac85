#include "gallery/gallery_section.h"
#include "widgets/ui/date_time_wheel_sheet.h"

ZK_GALLERY_SECTION(date_time_wheel_sheet, "Date-time wheel sheet") {
    auto* page = new SectionPage(QStringLiteral("Date-time wheel sheet"));
    const QDateTime now(QDate(2024, 3, 7), QTime(9, 5));
    auto sheet = [&](zk::WheelSheetArgs args) {
        auto* s = new zk::DateTimeWheelSheet(zk::WheelSheetSetup::prepare(args, now), {});
        s->setMinimumWidth(360);
        return s;
    };
    zk::WheelSheetArgs dateTime;
    dateTime.title = QStringLiteral("Delivery time");
    dateTime.mode = zk::WheelMode::dateTime;
    dateTime.minimum = now;
    page->add(QStringLiteral("Date and time, not before now"), sheet(dateTime));
    zk::WheelSheetArgs date;
    date.title = QStringLiteral("Birthday");
    date.mode = zk::WheelMode::date;
    date.initial = QDateTime(QDate(1990, 12, 31), QTime(0, 0));
    page->add(QStringLiteral("Date"), sheet(date));
    zk::WheelSheetArgs duration;
    duration.title = QStringLiteral("Clip length");
    duration.mode = zk::WheelMode::duration;
    duration.initialDurationSec = 62 * 60 + 5;
    page->add(QStringLiteral("Duration"), sheet(duration));
    return page;
}
