#include "gallery/gallery_section.h"
#include "widgets/ui/app_step_timeline.h"

ZK_GALLERY_SECTION(app_step_timeline, "Step timeline") {
    auto* page = new SectionPage(QStringLiteral("Step timeline"));
    auto step = [](const char* title, const char* time, zk::BadgeTone tone, zk::AppIcon icon) {
        zk::AppStepEntry e;
        e.title = QString::fromUtf8(title);
        e.time = QString::fromUtf8(time);
        e.tone = tone;
        e.icon = icon;
        return e;
    };
    zk::AppStepEntry paid = step("Payment received", "03-03 09:06", zk::BadgeTone::primary, zk::AppIcon::wallet);
    paid.subtitle = QStringLiteral("Wallet");
    paid.note = QStringLiteral("The seller has two days to ship the order; after that the payment is refunded.");
    paid.onTap = [] {};
    auto* timeline = new zk::AppStepTimeline({step("Order placed", "03-03 09:05", zk::BadgeTone::success, zk::AppIcon::check),
                                              paid,
                                              step("Refund requested", "", zk::BadgeTone::warn, zk::AppIcon::hourglass)});
    timeline->setFixedWidth(360);
    page->add(QStringLiteral("Three steps: plain, tappable with a note, and one without a time"), timeline);
    page->add(QStringLiteral("A single step: no line, no gap"),
              new zk::AppStepTimeline({step("Job finished", "10:00", zk::BadgeTone::success, zk::AppIcon::check)}));
    return page;
}
