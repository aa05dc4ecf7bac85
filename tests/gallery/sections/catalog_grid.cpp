#include "gallery/gallery_section.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/catalog_grid.h"
#include "widgets/ui/icon_badges.h"
#include "widgets/ui/service_box_icon.h"

ZK_GALLERY_SECTION(catalog_grid, "Catalogue grid and tiles") {
    auto* page = new SectionPage(QStringLiteral("Catalogue grid and tiles"));
    struct Demo {
        zk::AppIcon icon;
        const char* title;
        bool in;
        bool dimmed;
    };
    const QList<Demo> demos = {{zk::AppIcon::wallet, "Wallet", true, false},
                               {zk::AppIcon::settings, "Settings", false, false},
                               {zk::AppIcon::qrCode, "Receive with a long name", false, false},
                               {zk::AppIcon::devices, "Devices", false, true},
                               {zk::AppIcon::apps, "Services", true, false}};
    auto* grid = new zk::CatalogGrid(
        int(demos.size()),
        [demos](int i, QWidget* parent) -> QWidget* {
            const Demo& d = demos[i];
            zk::IconBadgesArgs marks;
            marks.size = 44;
            marks.added = d.in;
            marks.addable = !d.in;
            zk::CatalogTile::Args a;
            a.icon = new zk::IconBadges(new zk::ServiceBoxIcon(d.icon, 44), marks);
            a.title = QString::fromUtf8(d.title);
            a.dimmed = d.dimmed;
            if (!d.in && !d.dimmed) a.onTap = [] {};
            return new zk::CatalogTile(std::move(a), parent);
        },
        false, false);
    grid->setMinimumWidth(420);
    page->add(QStringLiteral("Add tiles in a card: in the bar (inactive), addable, a dimmed one"),
              new zk::AppFormCard({grid}, QMargins(4, 4, 4, 0)));

    auto* rich = new zk::CatalogGrid(
        3,
        [](int i, QWidget* parent) -> QWidget* {
            zk::CatalogTile::Args a;
            a.icon = new zk::ServiceBoxIcon(i == 0 ? zk::AppIcon::globe : zk::AppIcon::storefront, 44);
            a.title = i == 2 ? QStringLiteral("Dimmed") : QStringLiteral("Mini-app %1").arg(i + 1);
            a.subtitle = QStringLiteral("shop.example.com");
            a.badge = new zk::AppBadge(QStringLiteral("New"), zk::BadgeTone::primary);
            a.dimmed = i == 2;
            a.onTap = [] {};
            return new zk::CatalogTile(std::move(a), parent);
        },
        true, true);
    rich->setMinimumWidth(320);
    page->add(QStringLiteral("With subtitles and badges"), rich);
    return page;
}
