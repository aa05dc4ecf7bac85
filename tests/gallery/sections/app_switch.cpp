#include "gallery/gallery_section.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"

ZK_GALLERY_SECTION(app_switch, "Switch") {
    auto* page = new SectionPage(QStringLiteral("Switch"));
    auto* off = new zk::AppSwitch(false);
    auto* on = new zk::AppSwitch(true);
    auto* offDisabled = new zk::AppSwitch(false);
    offDisabled->setEnabled(false);
    auto* onDisabled = new zk::AppSwitch(true);
    onDisabled->setEnabled(false);
    page->addRow(QStringLiteral("Off, on, then both disabled"), {off, on, offDisabled, onDisabled});

    // In a row, as the settings pages use it: a tap anywhere on the row flips it.
    auto* sw = new zk::AppSwitch(true);
    zk::AppRecordRowArgs a;
    a.titleText = QStringLiteral("Report errors");
    a.subtitleText = QStringLiteral("Keep a redacted log on this device\nNo reports yet");
    a.subtitleLines = 3;
    a.trailing = sw;
    a.chevron = false;
    a.padding = QMargins(16, 10, 16, 10);
    a.onTap = [sw] { sw->click(); };
    auto* row = new zk::AppRecordRow(std::move(a));
    row->setFixedWidth(360);
    page->add(QStringLiteral("In a settings row with a three-line subtitle"), row);
    return page;
}
