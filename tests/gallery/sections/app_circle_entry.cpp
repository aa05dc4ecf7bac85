#include "gallery/gallery_section.h"
#include "widgets/ui/app_circle_entry.h"

ZK_GALLERY_SECTION(app_circle_entry, "Circle entry") {
    auto* page = new SectionPage(QStringLiteral("Circle entry"));
    auto entry = [&env](zk::AppIcon icon, const char* label, bool action, bool busy, bool compact = false) {
        zk::AppCircleEntryArgs a;
        a.icon = icon;
        a.label = QString::fromLatin1(label);
        if (action) a.onTap = [] {};
        a.busy = busy;
        a.compact = compact;
        a.time = env.time;
        return static_cast<QWidget*>(new zk::AppCircleEntry(a));
    };
    page->addRow(QStringLiteral("Normal, busy (still tappable), without an action, compact"),
                 {entry(zk::AppIcon::download, "Save", true, false), entry(zk::AppIcon::share, "Share", true, true),
                  entry(zk::AppIcon::copy, "Copy", false, false), entry(zk::AppIcon::scan, "Scan", true, false, true)});
    QList<QWidget*> five;
    const std::pair<zk::AppIcon, const char*> items[] = {{zk::AppIcon::wallet, "Wallet"}, {zk::AppIcon::bill, "Bills"},
                                                         {zk::AppIcon::scan, "Scan"},     {zk::AppIcon::cart, "Cart"},
                                                         {zk::AppIcon::storefront, "Store"}};
    for (const auto& [icon, label] : items) five << entry(icon, label, true, false);
    auto* row = new zk::AppCircleEntryRow(five);
    row->setFixedWidth(300);
    page->add(QStringLiteral("Five entries in 300 points: four per row"), row);
    return page;
}
