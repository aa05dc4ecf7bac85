#include "gallery/gallery_section.h"
#include "widgets/ui/app_icon_view.h"
#include "widgets/ui/icon_badges.h"
#include "widgets/ui/service_box_icon.h"

ZK_GALLERY_SECTION(app_icon_view, "App icons and corner marks") {
    auto* page = new SectionPage(QStringLiteral("App icons and corner marks"));
    QList<QWidget*> letters;
    for (const char* name : {"Maps", "  notes", "   ", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 Family", "日历"})
        letters << new zk::AppIconView({QString(), QString::fromUtf8(name), 44});
    page->addRow(QStringLiteral("Letter tiles (44): Maps, \"  notes\", blanks, a joined emoji, 日历"), letters);

    QList<QWidget*> marked;
    marked << new zk::AppIconView({QString(), QStringLiteral("Verified"), 44, true});
    marked << new zk::AppIconView({QString(), QStringLiteral("Add"), 44, false, [] {}});
    marked << new zk::AppIconView({QString(), QStringLiteral("Both"), 56, true, [] {}});
    page->addRow(QStringLiteral("Verified mark, tappable add mark, both at 56"), marked);

    QList<QWidget*> states;
    for (bool added : {false, true}) {
        zk::IconBadgesArgs a;
        a.size = 44;
        a.added = added;
        a.addable = !added;
        a.badgeKey = added ? QStringLiteral("in") : QStringLiteral("add");
        states << new zk::IconBadges(new zk::ServiceBoxIcon(zk::AppIcon::wallet, 44), a);
    }
    zk::IconBadgesArgs plain;
    plain.size = 44;
    states << new zk::IconBadges(new zk::ServiceBoxIcon(zk::AppIcon::settings, 44), plain);
    page->addRow(QStringLiteral("Service boxes: addable, added, no mark"), states);
    return page;
}
