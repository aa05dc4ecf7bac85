#include "gallery/gallery_section.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/image_rotation_widget.h"

ZK_GALLERY_SECTION(app_logo_busy, "Busy logo, spinner and spinning logo") {
    auto* page = new SectionPage(QStringLiteral("Busy logo, spinner and spinning logo"));
    zk::AppLogoBusyArgs busy;
    busy.caption = QStringLiteral("Loading your devices…");
    busy.time = env.time;
    auto* withCaption = new zk::AppLogoBusy(busy);
    zk::AppLogoBusyArgs longCaption = busy;
    longCaption.caption = QStringLiteral("First line\nSecond line\nThird line\nFourth line is never shown");
    longCaption.delayMs = 0;
    auto* clamped = new zk::AppLogoBusy(longCaption);
    clamped->setFixedWidth(220);
    page->addRow(QStringLiteral("After its 200 ms delay, with a caption; four caption lines show three"),
                 {withCaption, clamped});
    zk::ImageRotationArgs still;
    still.time = env.time;
    zk::ImageRotationArgs spinning = still;
    spinning.rotating = true;
    page->addRow(QStringLiteral("Logo still and turning; the inline spinner"),
                 {new zk::ImageRotationWidget(still), new zk::ImageRotationWidget(spinning),
                  new zk::AppInlineSpinner(env.time)});
    return page;
}
