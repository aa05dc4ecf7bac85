#include "gallery/gallery_section.h"
#include "widgets/ui/app_tab_strip.h"

#include <QPointer>

#include <memory>

ZK_GALLERY_SECTION(app_tab_strip, "Tab strip") {
    auto* page = new zk::gallery::SectionPage(QStringLiteral("Tab strip"));
    const QStringList few{QStringLiteral("All"), QStringLiteral("Unpaid"), QStringLiteral("Shipped"),
                          QStringLiteral("Refunds")};
    QStringList many;
    for (const char* l : {"Pending", "Approved", "Rejected", "Withdrawn", "Expired", "Disputed", "Archived", "Flagged",
                          "Escalated", "Closed"})
        many << QString::fromLatin1(l);
    const auto demo = [&env](const QStringList& labels, int index, bool divider) {
        // A tap moves the selection, as the page's rebuild would.
        auto self = std::make_shared<QPointer<zk::AppTabStrip>>();
        auto* strip = new zk::AppTabStrip(
            labels, index,
            [self](int i) {
                if (*self) (*self)->setIndex(i);
            },
            divider, QMargins{}, env.time);
        *self = strip;
        strip->setFixedWidth(360);
        return strip;
    };
    page->add(QStringLiteral("Four tabs, the second selected"), demo(few, 1, true));
    page->add(QStringLiteral("Ten tabs scrolling, the seventh centred"), demo(many, 6, true));
    auto* counted = demo(few, 0, true);
    counted->setCount(0, 3);
    counted->setCount(1, 128);
    page->add(QStringLiteral("Counts after the first two labels"), counted);
    page->add(QStringLiteral("A long label cut at 160 pixels, no divider"),
              demo({QStringLiteral("Orders waiting for the merchant's confirmation"), QStringLiteral("Done")}, 0,
                   false));
    return page;
}
