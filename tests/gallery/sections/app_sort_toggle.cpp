#include "gallery/gallery_section.h"
#include "widgets/ui/app_sort_toggle.h"

#include <QPointer>

#include <memory>

ZK_GALLERY_SECTION(app_sort_toggle, "Sort toggle") {
    auto* page = new SectionPage(QStringLiteral("Sort toggle"));
    const QStringList all{QStringLiteral("latest"), QStringLiteral("useful"), QStringLiteral("hot")};
    for (const QString& current : all) {
        // A tap moves the bold word, as the page's rebuild would.
        auto self = std::make_shared<QPointer<zk::AppSortToggle>>();
        auto* toggle = zk::AppSortToggle::of(
            [self](const QString& order) {
                if (*self) (*self)->setCurrent(order);
            },
            all, current);
        *self = toggle;
        page->add(QStringLiteral("Three orders, \"%1\" in force").arg(current), toggle);
    }
    page->add(QStringLiteral("Two orders allowed (an unknown one is left out)"),
              zk::AppSortToggle::of([](const QString&) {}, {QStringLiteral("hot"), QStringLiteral("oldest"), QStringLiteral("latest")},
                                    QStringLiteral("latest")));
    return page;
}
